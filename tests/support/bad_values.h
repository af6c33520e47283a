// Samples and settings that are not numbers, endless or absurdly large: what a careless
// host, a validator or a broken plug-in upstream may hand over.
#pragma once

#include <limits>

namespace bad_values {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

// Values that no number stands for.
inline constexpr float kNonFinis[] = {kNaN, kInf, -kInf};

// One bad input sample: the above, and finite ones far beyond any audio level.
inline constexpr float kEchantillons[] = {kNaN, kInf, -kInf, 1e30f, -std::numeric_limits<float>::max()};

}  // namespace bad_values
