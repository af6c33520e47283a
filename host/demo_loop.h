// Our demo input: a short stereo loop at 120 BPM (kick on every beat, a closed hat on every
// eighth, a sustained minor chord), entirely synthesised and deterministic, so that renders
// can be compared across runs. tools/render.sh writes it to a file (quarvin-demo-source);
// quarvin-host --editor plays it when given no input.
#pragma once

#include <vector>

namespace qhost {

inline constexpr int kDemoRate = 44100;
inline constexpr double kDemoSeconds = 16.0;

// `seconds` of the loop at kDemoRate, interleaved left, right.
std::vector<float> demoLoop(double seconds = kDemoSeconds);

}  // namespace qhost
