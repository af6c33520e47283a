-- A session in Ardour, headless ("None (Dummy)" backend), as a user works with Tembrix:
-- Ardour's noise generator on a track, the effect on it as a new instance starts (the
-- starting preset, the effect on), 120 BPM then 90 BPM from beat 16 (a bar line). Each
-- phase runs in a process of its own and exports once (Ardour 7.3 now and then dies
-- inside an export or its collection, and the test runs a phase again then: see
-- ardour_session.sh).
--
-- PHASE=create (a new session at OUT/sess):
--   bounce.wav    an export of 0..14 s right after the instance is added
--   the effect taken off, the transport rolled from 3.5 s with a second track recording the
--   first one's output (a recorder after the effect), a new instance added at 4.3 s while
--   it rolls (inside a bar), the transport stopped at 11.5 s: recording.txt names the
--   recorded files and where they start, inserted.txt the sample the insert came at; the
--   session saved
-- PHASE=turn (that session opened): the Dry/Wet control turned to DRYWET, then
--   before.wav    an export of 0..14 s; the session saved and closed
-- PHASE=reopen (that session opened again): the Dry/Wet control's value printed
--   ("drywet N"), then
--   after.wav     an export of 0..14 s; the session saved again as snapshot "reopened"
-- Every phase writes grid.txt, Ardour's own sixteenths ("k sample" a line), and "onoff N",
-- the effect's on/off switch (parameter 68).
local H = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session.lua")
local out, phase, plugin, rate = H.out, H.phase, H.plugin, H.rate
local say, step, write, write_grid, export, param, new_effect =
  H.say, H.step, H.write, H.write_grid, H.export, H.param, H.new_effect
H.onoff = 68

-- Waits (in wall-clock time, the transport rolling in real time) until the transport
-- passes a sample; fails after a while.
local function wait_until(sample)
  local limit = ARDOUR.LuaAPI.monotonic_time() + 30e6
  while Session:transport_sample() < sample do
    assert(ARDOUR.LuaAPI.monotonic_time() < limit, "the transport did not reach sample " .. sample)
    ARDOUR.LuaAPI.usleep(2000)
  end
end

AudioEngine:set_backend("None (Dummy)", "", "")

if phase == "create" then
  assert(create_session(out .. "/sess", "sess", rate), "cannot create a session")
  local map = Temporal.TempoMap.write_copy()
  map:set_tempo(Temporal.Tempo(120, 120, 4), Temporal.timepos_t(0))
  map:set_tempo(Temporal.Tempo(90, 90, 4), Temporal.timepos_t.from_ticks(Temporal.ticks_per_beat * 16))
  Temporal.TempoMap.update(map)
  map = nil
  write_grid()

  -- Keep the lists alive while their tracks are used (front() points into them).
  local tracks = Session:new_audio_track(2, 2, nil, 1, "Noise", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  local recorders = Session:new_audio_track(2, 2, nil, 1, "Recorder", ARDOUR.PresentationInfo.max_order,
                                            ARDOUR.TrackMode.Normal, true)
  local track = tracks:front()
  local recorder = recorders:front()
  track:add_processor_by_index(ARDOUR.LuaAPI.new_plugin(Session, "ACE Noise", ARDOUR.PluginType.Lua, ""), 0, nil, true)

  step("a new instance, bounced")
  local fx = new_effect()
  track:add_processor_by_index(fx, 1, nil, true)
  say("onoff " .. param(fx, H.onoff))
  export("bounce")
  track:remove_processor(fx, nil, true)
  fx = nil
  collectgarbage()

  step("a new instance inserted while the transport rolls")
  -- The recorder hears the noise track's output and nothing else, and is heard nowhere.
  recorder:input():disconnect_all(nil)
  recorder:output():disconnect_all(nil)
  for c = 0, 1 do
    assert(recorder:input():audio(c):connect(track:output():audio(c):name()) == 0, "cannot connect the recorder")
  end
  recorder:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
  Session:request_locate(math.floor(3.5 * rate), false, ARDOUR.LocateTransportDisposition.MustStop,
                         ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep(300000)
  Session:maybe_enable_record(false)
  Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  wait_until(math.floor(4.3 * rate))
  assert(Session:transport_rolling() and Session:actively_recording(), "not recording")
  fx = new_effect()
  track:add_processor_by_index(fx, 1, nil, true)
  write("inserted.txt", string.format("%d\n", Session:transport_sample()))
  wait_until(math.floor(11.5 * rate))
  Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  local limit = ARDOUR.LuaAPI.monotonic_time() + 10e6
  while not Session:transport_stopped() or Session:actively_recording() do
    assert(ARDOUR.LuaAPI.monotonic_time() < limit, "the transport did not stop")
    ARDOUR.LuaAPI.usleep(10000)
  end
  recorder:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
  local regions = 0
  for region in recorder:playlist():region_list():iter() do
    local audio = region:to_audioregion()
    local files = {}
    for c = 0, audio:n_channels() - 1 do files[#files + 1] = audio:source(c):to_filesource():path() end
    -- The recorded file's first sample lies at the region's position less its start.
    write("recording.txt", string.format("%d %s\n", region:position():samples() - region:start():samples(),
                                         table.concat(files, " ")))
    regions = regions + 1
    audio = nil
  end
  assert(regions == 1, "expected one recorded region, found " .. regions)

  say("onoff " .. param(fx, H.onoff))
  H.save()
  fx, track, recorder, tracks, recorders = nil, nil, nil, nil, nil
  H.close()
else
  H.later_phase("Noise", "the Dry/Wet control turned", function(fx)
    assert(ARDOUR.LuaAPI.set_processor_param(fx, 2, tonumber(os.getenv("DRYWET"))), "cannot set the Dry/Wet control")
  end, function(fx)
    say("drywet " .. string.format("%.9g", param(fx, 2)))
  end)
end
