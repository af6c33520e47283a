#include "Communs/OptimFunction.h"

#include <cmath>
#include <cstdint>
#include <cstring>

double COptimFunction::PowDouziemeDeux(double x) const { return std::pow(kDemiTon, x); }

double COptimFunction::PowDouziemeDeuxPure(double x) const { return PowDouziemeDeux(x); }

double COptimFunction::Atan(double x) const { return std::atan(x); }

double COptimFunction::fast_exp2(double x) const {
  // y lies in 1..2, so its exponent field is 1023; replacing that field with the
  // biased exponent of the whole part multiplies y by 2^floor(x) without pow.
  double y;
  std::uint64_t exponent;
  if (x >= 0.0) {
    const std::int64_t k = static_cast<std::int64_t>(x);
    y = x - static_cast<double>(k - 1);
    exponent = static_cast<std::uint64_t>(k + 1023);
  } else {
    const std::int64_t m = static_cast<std::int64_t>(x + 1023.0);
    y = x - static_cast<double>(m - 1024);
    exponent = static_cast<std::uint64_t>(m);
  }
  std::uint64_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  bits = (bits & 0x800FFFFFFFFFFFFFull) + (exponent << 52);
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}
