-- A session in Ardour, headless ("None (Dummy)" backend), whose metre changes: 120 BPM,
-- two bars of 4/4, then 7/8 from beat 8 on. Dovrena, a new instance (it starts on the first
-- factory preset, the eighth-note echo) after our one-impulse generator (impulse.lua), with
-- both echo times (host parameters 0 and 17) turned to TIME, a bar; the impulse on
-- sixteenth IMPULSE of the grid. One phase (PHASE=create, a new session at OUT/sess):
--   metre.wav     an export of the first eleven seconds; the session saved
-- It writes grid.txt, Ardour's own sixteenths ("k sample" a line), and "onoff N", the
-- effect's on/off switch (parameter 42). See ardour_session.sh.
local H = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session.lua")
H.onoff = 42
local times = { 0, 17 }
H.seconds = 11

AudioEngine:set_backend("None (Dummy)", "", "")

assert(H.phase == "create", "PHASE must be create")
H.create(function(map)
  map:set_tempo(Temporal.Tempo(120, 120, 4), Temporal.timepos_t(0))
  map:set_meter(Temporal.Meter(7, 8), Temporal.timepos_t.from_ticks(Temporal.ticks_per_beat * 8))
end)
local k = tonumber(os.getenv("IMPULSE"))
local at = Temporal.TempoMap.read():sample_at_beats(Temporal.Beats(k // 4, (k % 4) * Temporal.ticks_per_beat // 4))

local tracks, track, impulse = H.new_track("Impulse", "Quarvin Impulse")
assert(ARDOUR.LuaAPI.set_processor_param(impulse, 0, at), "cannot place the impulse")

H.step("a new instance, its echo times turned to a bar, bounced")
local fx = H.new_effect()
track:add_processor_by_index(fx, 1, nil, true)
for _, i in ipairs(times) do
  assert(ARDOUR.LuaAPI.set_processor_param(fx, i, tonumber(os.getenv("TIME"))), "cannot set an echo time")
end
H.say("onoff " .. H.param(fx, H.onoff))
H.say(string.format("time %.7g %.7g", H.param(fx, times[1]), H.param(fx, times[2])))
H.export("metre")
H.save()
fx, impulse, track, tracks = nil, nil, nil, nil
H.close()
