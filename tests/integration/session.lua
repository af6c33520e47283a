-- What every headless Ardour session of the integration tests does alike, whichever effect
-- it holds: the environment's settings, marks on stdout, files for the shell script, Ardour's
-- grid, the effect's instances and parameters, and the exports. A session script takes it
-- with dofile() and the shell script (ardour_session.sh) sets the environment:
--   OUT     the folder of the session (OUT/sess) and of every file written
--   PHASE   which phase of the session runs in this process
--   PLUGIN  the effect's name as Ardour lists it
local H = {}
H.out = os.getenv("OUT")
H.phase = os.getenv("PHASE")
H.plugin = os.getenv("PLUGIN")
H.rate = 44100
-- The effect's on/off switch (the script sets it).
H.onoff = nil
-- The length of every export and, a little past it, of the grid (the script may change it).
H.seconds = 14
-- The export's format: Ardour's bundled "WAV @ session-rate" (16 bits, dithered), unless the
-- script names another preset (the shell script installs ours).
H.preset = "75969a1c-3133-4694-864b-a1fa50e43348"

-- What the shell script reads, written straight away: a crash loses what print() holds.
function H.say(text)
  io.stdout:write(text .. "\n")
  io.stdout:flush()
end

function H.step(text) H.say("step: " .. text) end

function H.write(name, text)
  local f = assert(io.open(H.out .. "/" .. name, "w"))
  f:write(text)
  f:close()
end

-- Ardour's grid from its tempo map, a sixteenth a line ("k sample"), a little past the renders.
function H.write_grid()
  local map = Temporal.TempoMap.read()
  local lines = {}
  local k = 0
  while true do
    local s = map:sample_at_beats(Temporal.Beats(k // 4, (k % 4) * Temporal.ticks_per_beat // 4))
    lines[#lines + 1] = string.format("%d %d", k, s)
    if s > (H.seconds + 2) * H.rate then break end
    k = k + 1
  end
  map = nil
  H.write("grid.txt", table.concat(lines, "\n") .. "\n")
end

-- A new session at OUT/sess, its tempo map laid by tempo(map) (a copy of the map to write),
-- its grid written.
function H.create(tempo)
  assert(create_session(H.out .. "/sess", "sess", H.rate), "cannot create a session")
  local map = Temporal.TempoMap.write_copy()
  tempo(map)
  Temporal.TempoMap.update(map)
  map = nil
  H.write_grid()
end

-- An export of the session's first H.seconds to OUT/NAME.wav, collected once finished. Marks
-- show where it stands: Ardour 7.3 now and then dies inside an export or its collection
-- (see ardour_session.sh).
function H.export(name)
  local e = Session:simple_export()
  e:set_name(name)
  e:set_folder(H.out)
  e:set_preset(H.preset)
  e:set_range(0, H.rate * H.seconds)
  H.say("export: running " .. name)
  local done = e:run_export()
  H.say("run_export " .. name .. ": " .. tostring(done))
  assert(done, "the export " .. name .. " did not run")
  H.say("export: collecting")
  e = nil
  collectgarbage()
  H.say("export: collected")
end

function H.param(fx, index)
  return ARDOUR.LuaAPI.get_processor_param(fx, index)
end

-- A new stereo track named `name` with the Lua generator `generator` as its first
-- processor: the list Ardour hands back (keep it alive while the track is used: the track
-- is a reference into it), the track and the generator.
function H.new_track(name, generator)
  local tracks = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  local track = tracks:front()
  local source = ARDOUR.LuaAPI.new_plugin(Session, generator, ARDOUR.PluginType.Lua, "")
  assert(not source:isnil(), "the generator " .. generator .. " is not installed")
  track:add_processor_by_index(source, 0, nil, true)
  return tracks, track, source
end

function H.new_effect()
  local fx = ARDOUR.LuaAPI.new_plugin(Session, H.plugin, ARDOUR.PluginType.LXVST, "")
  assert(not fx:isnil(), "plugin not found: " .. H.plugin)
  return fx
end

-- The session as the phase before saved it, opened, its grid written: the effect that
-- follows the generator on the track named `track`.
function H.open_effect(track)
  assert(load_session(H.out .. "/sess", "sess"), "cannot open the saved session")
  H.write_grid()
  local route = Session:route_by_name(track)
  assert(not route:isnil(), "the track " .. track .. " is gone")
  local fx = route:nth_plugin(1)
  assert(not fx:isnil() and fx:display_name() == H.plugin, "the effect is gone")
  return fx
end

-- Parameter `index` of `fx` automated through `points` ({sample, value} pairs, Ardour ramps
-- between them) and played back in Ardour's Play mode, as a user draws it.
function H.automate(fx, index, points)
  local list, values = ARDOUR.LuaAPI.plugin_automation(fx, index)
  assert(not list:isnil(), "no automation for parameter " .. index)
  values:clear_list()
  for _, p in ipairs(points) do values:add(Temporal.timepos_t(p[1]), p[2], false, false) end
  local control = fx:to_insert():to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
  assert(not control:isnil(), "no control for parameter " .. index)
  control:set_automation_state(ARDOUR.AutoState.Play)
end

-- Saves the session, under a new snapshot name when `snapshot` is given.
function H.save(snapshot)
  assert(Session:save_state(snapshot or "", false, false, false, false, false) == 0, "cannot save the session")
end

-- The phases after create, alike for every effect, each on the session as the phase before
-- saved it: PHASE=turn turns some controls (turn(fx), `turned` says what), prints the on/off
-- switch (parameter H.onoff), exports before.wav and saves; PHASE=reopen prints what reads
-- back (report(fx)) and the on/off switch, exports after.wav and saves again as snapshot
-- "reopened". Then ends the session.
function H.later_phase(track, turned, turn, report)
  local fx = H.open_effect(track)
  if H.phase == "turn" then
    H.step(turned .. ", bounced, saved")
    turn(fx)
    H.say("onoff " .. H.param(fx, H.onoff))
    H.export("before")
    H.save()
  elseif H.phase == "reopen" then
    H.step("the saved session opened again")
    report(fx)
    H.say("onoff " .. H.param(fx, H.onoff))
    H.export("after")
    H.save("reopened")
  else
    error("PHASE must be create, turn or reopen")
  end
  fx = nil
  H.close()
end

-- Ends the session and the process; "closed" tells the shell script all went through.
function H.close()
  collectgarbage()
  close_session()
  H.say("closed")
  quit()
end

return H
