-- A test signal for the integration sessions, as an Ardour Lua plug-in: a chord and a noise
-- burst every eighth of a second, each sample a function of its timeline sample alone, so
-- that every pass over the timeline plays the same samples; silent while the transport
-- stands. Whatever comes in is replaced. Installed into the work folder's Ardour scripts by
-- the shell script that runs the session.
ardour {
  ["type"] = "dsp",
  name = "Quarvin Test Signal",
  category = "Utility",
  license = "MIT",
  author = "Quarvin",
  description = [[A chord and noise bursts, the same on every pass over the timeline]],
}

function dsp_ioconfig ()
  return { { audio_in = -1, audio_out = -1 } }
end

function dsp_run (ins, outs, n_samples)
  local rolling = Session:transport_rolling()
  local first = Session:transport_sample()
  local rate = Session:nominal_sample_rate()
  local left = outs[1]:array()
  local right = outs[2] and outs[2]:array() or nil
  for i = 1, n_samples do
    local l, r = 0, 0
    if rolling then
      local s = first + i - 1
      -- A hash of the sample's number: noise that every pass repeats.
      local h = (s * 2654435761 + 12345) % 4294967296
      h = (h ~ (h >> 13)) * 1274126177 % 4294967296
      local noise = (h % 65536) / 65536.0 - 0.5
      local burst = math.exp(-(s % math.floor(rate / 8)) / 900.0)
      local t = s / rate
      local chord = 0.15 * math.sin(2 * math.pi * 110 * t) + 0.1 * math.sin(2 * math.pi * 277 * t)
      l = chord + 0.6 * burst * noise
      r = 0.8 * chord - 0.5 * burst * noise
    end
    left[i] = l
    if right then right[i] = r end
  end
end
