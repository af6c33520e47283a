-- A session in Ardour, headless ("None (Dummy)" backend), whose bounces must repeat to the
-- bit: our test signal (signal.lua, the same samples on every pass) through a new instance
-- of the effect on its starting preset, 133 BPM in 7/8 and 95 BPM from the third bar, the
-- effect's general level automated (a fall with steps). Around each export Ardour switches
-- the effect off and on and plays from the start, after a number of standing blocks that
-- its timing decides. Each phase runs in a process of its own (see ardour_session.sh).
--
-- PHASE=create (a new session at OUT/sess): first.wav and second.wav, two exports in a row;
--   the session saved
-- PHASE=reopen (that session opened again): reopened.wav and again.wav, two exports in a row
-- The environment gives LEVEL, the effect's general level (a host parameter), and ONOFF,
-- its on/off switch, which every phase prints ("onoff N").
local H = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session.lua")
H.onoff = tonumber(os.getenv("ONOFF"))
H.seconds = 8
-- Our float format without dither (quarvin-float-wav.preset), so that equal samples give
-- equal files.
H.preset = "0d3c2b8e-7f4a-4b61-8f2e-5c9a1d6e3b27"
local level = tonumber(os.getenv("LEVEL"))

AudioEngine:set_backend("None (Dummy)", "", "")

if H.phase == "create" then
  H.create(function(map)
    map:set_tempo(Temporal.Tempo(133, 133, 4), Temporal.timepos_t(0))
    map:set_meter(Temporal.Meter(7, 8), Temporal.timepos_t(0))
    -- Bar 3 of 7/8 begins after 7 quarter notes.
    map:set_tempo(Temporal.Tempo(95, 95, 4), Temporal.timepos_t.from_ticks(Temporal.ticks_per_beat * 7))
  end)

  local tracks, track, signal = H.new_track("Signal", "Quarvin Test Signal")
  local fx = H.new_effect()
  track:add_processor_by_index(fx, 1, nil, true)

  H.step("the general level automated")
  local points = {}
  for k = 0, 16 do
    points[#points + 1] = { math.floor(k * 0.5 * H.rate), 0.6 - 0.4 * k / 16 + (k % 2 == 1 and 0.1 or 0) }
  end
  H.automate(fx, level, points)

  H.step("two bounces in a row")
  H.say("onoff " .. H.param(fx, H.onoff))
  H.export("first")
  H.export("second")
  H.save()
  fx, signal, track, tracks = nil, nil, nil, nil
  H.close()
elseif H.phase == "reopen" then
  local fx = H.open_effect("Signal")
  H.step("the saved session opened again, two bounces in a row")
  H.say("onoff " .. H.param(fx, H.onoff))
  H.export("reopened")
  H.export("again")
  fx = nil
  H.close()
else
  error("PHASE must be create or reopen")
end
