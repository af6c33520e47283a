// The scales of the meters: for each segment (or needle frame), lowest first, the level at
// which it lights, in decibels, and the linear amplitude that the meters compare with the
// value they show (1.0 = 0 dB).
//
// A decibel value d becomes the amplitude float(10 ^ double(0.05f x d)): the product in
// single precision, the power in double, the result kept as a float. So -20 dB is exactly
// 0.1f, and a value of 0.1f is not above it.
#pragma once

#include <vector>

namespace echelles {

// The decibel scale of a bar meter of `count` segments. 14 and 25 segments have tables of
// their own; 29 segments the fine table when `fine` is not 0, else -84 to 0 dB in steps of
// 3; any other count the rule 10 i - 100 for i up to 5, then i - 22. No count (0 or less)
// gives an empty scale.
std::vector<float> decibelsBarre(int count, int fine);
// The multi-meter's: the 14-segment table, or the rule for any other count (its 25 and 29
// segments are no tables of their own).
std::vector<float> decibelsMulti(int count);
// The needle's scale in its own units, one entry per frame: decibels for 64 frames, the
// plain 0-to-10 scale (0 to 10 in steps of 0.5, then six entries of 10) for 27 frames.
// Other frame counts have no scale: empty.
std::vector<float> echelleAiguille(int frames);
// The needle's thresholds: the amplitudes of the 64-frame scale, the 27-frame scale as it
// is (it is compared without conversion), empty for other counts.
std::vector<float> seuilsAiguille(int frames);

// Each decibel value as its amplitude.
std::vector<float> amplitudes(const std::vector<float>& decibels);

}  // namespace echelles
