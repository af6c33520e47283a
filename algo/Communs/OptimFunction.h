// Fast maths helpers: the semitone power, an arctangent and a piecewise-linear
// base-2 exponential. Stateless; held by value by the modules that call them.
#ifndef QUARVIN_ALGO_COMMUNS_OPTIMFUNCTION_H
#define QUARVIN_ALGO_COMMUNS_OPTIMFUNCTION_H

// Ratio of one semitone as the modulation code has always used it: the double
// nearest 1.059463094, a hair below 2^(1/12), so 12 semitones give 1.99999999186
// and not 2. Tables and cutoff/time modulation all use this same constant.
constexpr double kDemiTon = 1.059463094;

class COptimFunction {
public:
    COptimFunction() = default;
    ~COptimFunction() = default;
    void Init() {}

    // kDemiTon^x: x semitones as a frequency or time ratio.
    double PowDouziemeDeux(double x) const;
    // The same value as PowDouziemeDeux.
    double PowDouziemeDeuxPure(double x) const;
    double Atan(double x) const;
    // 2^floor(x) * (1 + x - floor(x)): exact at whole numbers, never below 2^x, at
    // most about 6.1 % above it. Meant for -1022 <= x < 1024; below that it
    // answers 0, from 1024 up +infinity, and a NaN stays NaN.
    double fast_exp2(double x) const;
};

#endif
