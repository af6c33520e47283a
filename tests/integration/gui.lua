-- The session that ardour_gui.sh opens in Ardour's own window: one track with a new instance
-- of the effect on it (its starting preset, the effect on), saved at OUT/sess. Headless
-- ("None (Dummy)" backend), one phase (PHASE=create). ONOFF is the effect's on/off
-- parameter, PARAM the one the script drags.
local H = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session.lua")
H.onoff = tonumber(os.getenv("ONOFF"))
local dragged = tonumber(os.getenv("PARAM"))

AudioEngine:set_backend("None (Dummy)", "", "")
assert(H.phase == "create", "PHASE must be create")
H.step("a track with the effect, saved")
assert(create_session(H.out .. "/sess", "sess", H.rate), "cannot create the session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local fx = H.new_effect()
tracks:front():add_processor_by_index(fx, 0, nil, true)
H.say("onoff " .. H.param(fx, H.onoff))
H.say("param " .. dragged .. " " .. H.param(fx, dragged))
H.save()
fx = nil
tracks = nil
H.close()
