#include "Communs/OptimFunction.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

double COptimFunction::PowDouziemeDeux(double x) const { return std::pow(kDemiTon, x); }

double COptimFunction::PowDouziemeDeuxPure(double x) const { return PowDouziemeDeux(x); }

double COptimFunction::Atan(double x) const { return std::atan(x); }

double COptimFunction::fast_exp2(double x) const {
    // Outside the exponent field's reach the bit trick has no meaning (and the
    // float-to-integer conversions below would be undefined): answer the limits.
    if (x != x) return x;
    if (x < -1022.0) return 0.0;
    if (x >= 1024.0) return std::numeric_limits<double>::infinity();
    // y = 1 + x - floor(x) lies in 1..2, so its exponent field is 1023; replacing
    // that field with the biased exponent of floor(x) multiplies y by 2^floor(x)
    // without pow. x - floor(x) is exact, so y takes a single rounding; a y that
    // rounds up to 2 (x just below a whole number) is carried into the exponent,
    // which a truncation of x + 1023 would get wrong for tiny negative x.
    // Working on the whole 64-bit pattern keeps this independent of byte order.
    double k = std::floor(x);
    double y = (x - k) + 1.0;
    if (y >= 2.0) {
        y = 1.0;
        k += 1.0;
    }
    const std::uint64_t exponent = static_cast<std::uint64_t>(static_cast<std::int64_t>(k) + 1023);
    std::uint64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    bits = (bits & 0x800FFFFFFFFFFFFFull) + (exponent << 52);
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}
