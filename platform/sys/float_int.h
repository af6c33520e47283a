// A float from outside (a host's argument, a stored word) as an int, without the
// undefined behaviour of a plain conversion for a NaN or a value no int holds.
#pragma once

#include <climits>

namespace qsys {

// v truncated toward zero where an int holds it (-2^31 <= v < 2^31); otherwise, and for
// a NaN, `outside`.
constexpr int truncatedInt(float v, int outside) {
    return v >= -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : outside;
}

// v truncated toward zero; a NaN gives 0, a value beyond the range the nearer end.
constexpr int saturatedInt(float v) {
    if (!(v == v)) return 0;
    return truncatedInt(v, v > 0 ? INT_MAX : INT_MIN);
}

}  // namespace qsys
