-- Renders Ardour's noise generator through one of our plug-ins, headless, with the
-- "None (Dummy)" backend. Environment: OUT (folder), PLUGIN (name), SECONDS, and
-- PARAMS ("index=value,index=value", optional).
local out = os.getenv("OUT")
local seconds = tonumber(os.getenv("SECONDS_TO_RENDER") or "10")
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(out .. "/sess", "sess", 44100), "cannot create a session")
local tm = Temporal.TempoMap.write_copy()
tm:set_tempo(Temporal.Tempo(120, 120, 4), Temporal.timepos_t(0))
Temporal.TempoMap.update(tm)
local t = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                                  ARDOUR.TrackMode.Normal, true):front()
t:add_processor_by_index(ARDOUR.LuaAPI.new_plugin(Session, "ACE Noise", ARDOUR.PluginType.Lua, ""), 0, nil, true)
local fx = ARDOUR.LuaAPI.new_plugin(Session, os.getenv("PLUGIN"), ARDOUR.PluginType.LXVST, "")
assert(not fx:isnil(), "plugin not found: " .. os.getenv("PLUGIN"))
t:add_processor_by_index(fx, 1, nil, true)
for index, value in string.gmatch(os.getenv("PARAMS") or "", "(%d+)=([%d%.]+)") do
  assert(ARDOUR.LuaAPI.set_processor_param(fx, tonumber(index), tonumber(value)), "cannot set parameter " .. index)
end
local e = Session:simple_export()
e:set_name("render")
e:set_folder(out)
e:set_preset("75969a1c-3133-4694-864b-a1fa50e43348") -- Ardour's bundled "WAV @ session-rate"
e:set_range(0, 44100 * seconds)
print("run_export:", e:run_export())
close_session()
quit()
