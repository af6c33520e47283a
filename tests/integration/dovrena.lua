-- A session in Ardour, headless ("None (Dummy)" backend), with Dovrena on a track of
-- impulses at 120 BPM: a new instance (it starts on the first factory preset, the eighth-note
-- echo) after our one-impulse generator (impulse.lua), the impulse on the first beat of the
-- third bar (sixteenth IMPULSE of the grid). Each phase runs in a process of its own and
-- exports once (see ardour_session.sh).
--
-- PHASE=create (a new session at OUT/sess):
--   bounce.wav    an export of the first eight seconds right after the instance is added;
--                 the session saved
-- PHASE=turn (that session opened): both echo times (host parameters 0 and 17) turned to
--   TIME, then
--   before.wav    the same export; the session saved and closed
-- PHASE=reopen (that session opened again): the two times printed ("time L R"), then
--   after.wav     the same export; the session saved again as snapshot "reopened"
-- Every phase writes grid.txt, Ardour's own sixteenths ("k sample" a line), and "onoff N",
-- the effect's on/off switch (parameter 42). The create phase writes "latency N", the
-- effect's latency as Ardour takes it, the reopen phase "latency N M", the effect's and
-- the track's, once the session has been opened.
local H = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session.lua")
H.onoff = 42
local times = { 0, 17 }
H.seconds = 8

AudioEngine:set_backend("None (Dummy)", "", "")

if H.phase == "create" then
  H.create(function(map)
    map:set_tempo(Temporal.Tempo(120, 120, 4), Temporal.timepos_t(0))
  end)
  local at = Temporal.TempoMap.read():sample_at_beats(Temporal.Beats(tonumber(os.getenv("IMPULSE")) // 4, 0))

  local tracks, track, impulse = H.new_track("Impulse", "Quarvin Impulse")
  assert(ARDOUR.LuaAPI.set_processor_param(impulse, 0, at), "cannot place the impulse")

  H.step("a new instance, bounced")
  local fx = H.new_effect()
  track:add_processor_by_index(fx, 1, nil, true)
  H.say("onoff " .. H.param(fx, H.onoff))
  H.say("latency " .. fx:signal_latency())
  H.export("bounce")
  H.save()
  fx, impulse, track, tracks = nil, nil, nil, nil
  H.close()
else
  H.later_phase("Impulse", "the echo times turned", function(fx)
    for _, i in ipairs(times) do
      assert(ARDOUR.LuaAPI.set_processor_param(fx, i, tonumber(os.getenv("TIME"))), "cannot set an echo time")
    end
  end, function(fx)
    H.say(string.format("time %.7g %.7g", H.param(fx, times[1]), H.param(fx, times[2])))
    H.say("latency " .. fx:signal_latency() .. " " .. Session:route_by_name("Impulse"):playback_latency(false))
  end)
end
