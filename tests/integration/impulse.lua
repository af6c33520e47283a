-- A test signal for the integration sessions, as an Ardour Lua plug-in: silence on every
-- channel but one sample at the timeline sample set by "Position", of the level set by
-- "Level", as the transport rolls past it. Whatever comes in is replaced. Installed into the work folder's Ardour scripts
-- by the shell script that runs the session.
ardour {
  ["type"] = "dsp",
  name = "Quarvin Impulse",
  category = "Utility",
  license = "MIT",
  author = "Quarvin",
  description = [[One impulse at a timeline sample]],
}

function dsp_ioconfig ()
  return { { audio_in = -1, audio_out = -1 } }
end

function dsp_params ()
  return {
    { ["type"] = "input", name = "Position", min = 0, max = 10000000, default = 0, unit = "samples", integer = true },
    { ["type"] = "input", name = "Level", min = 0, max = 1, default = 0.5 },
  }
end

function dsp_run (ins, outs, n_samples)
  local ctrl = CtrlPorts:array()
  -- The first sample of this cycle on the timeline.
  local at = math.floor(ctrl[1]) - Session:transport_sample()
  if not Session:transport_rolling() then at = -1 end
  for c = 1, #outs do
    local o = outs[c]:array()
    for i = 1, n_samples do o[i] = 0 end
    if at >= 0 and at < n_samples then o[at + 1] = ctrl[2] end
  end
end
