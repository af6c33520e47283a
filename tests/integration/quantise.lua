-- A session in Ardour, headless ("None (Dummy)" backend), in 3/4 at 120 BPM (a bar every
-- 1.5 s): Ardour's noise generator into Dovrena. Two phases, each in a process of its own
-- (see ardour_session.sh):
-- PHASE=create (a new session at OUT/sess): the track and a new instance; the session saved.
--   The shell script then gives the saved instance its state (Offbeat Echoes, "Next Bar").
-- PHASE=automate (that session opened): wet only (host parameter 22), no feedback (1 and
--   18), "Manual Stop" (44) automated from 0 to 1 at STOP seconds (a ramp of 10 ms) and "Manual Start" (43)
--   at START, in Ardour's Play mode, as a user draws them; then
--   quantise.wav  an export of the first ten seconds; the session saved
-- Every phase writes grid.txt, Ardour's own sixteenths ("k sample" a line), and "onoff N",
-- the effect's on/off switch (parameter 42).
local H = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session.lua")
H.onoff = 42
H.seconds = 10

AudioEngine:set_backend("None (Dummy)", "", "")

if H.phase == "create" then
  H.create(function(map)
    map:set_tempo(Temporal.Tempo(120, 120, 4), Temporal.timepos_t(0))
    map:set_meter(Temporal.Meter(3, 4), Temporal.timepos_t(0))
  end)
  local tracks, track, noise = H.new_track("Noise", "ACE Noise")
  H.step("a new instance")
  local fx = H.new_effect()
  track:add_processor_by_index(fx, 1, nil, true)
  H.say("onoff " .. H.param(fx, H.onoff))
  H.save()
  fx, noise, track, tracks = nil, nil, nil, nil
  H.close()
elseif H.phase == "automate" then
  local fx = H.open_effect("Noise")
  H.step("wet only, one echo, the manual stop and start automated, bounced")
  for index, value in pairs({ [22] = 1.0, [1] = 0.0, [18] = 0.0 }) do
    assert(ARDOUR.LuaAPI.set_processor_param(fx, index, value), "cannot set parameter " .. index)
  end
  -- Each from 0 to 1, Ardour's ramp ending at the time asked for.
  for index, seconds in pairs({ [44] = tonumber(os.getenv("STOP")), [43] = tonumber(os.getenv("START")) }) do
    local at = math.floor(seconds * H.rate)
    H.automate(fx, index, { { 0, 0.0 }, { at - H.rate // 100, 0.0 }, { at, 1.0 } })
  end
  H.say("onoff " .. H.param(fx, H.onoff))
  H.export("quantise")
  H.save()
  fx = nil
  H.close()
else
  error("PHASE must be create or automate")
end
