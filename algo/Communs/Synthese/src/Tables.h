// Process-wide lookup tables (one sine period, two arctangents, three ranges of
// the semitone power), built by the first CTablesStatiques of the process and
// freed by the last one. Every instance hands out the same descriptors.
//
// Build and free happen under a lock, so engines created and destroyed on
// different host threads never see half-built or freed tables; once built, the
// tables are only read, from any thread, without a lock.
#ifndef QUARVIN_ALGO_SYNTHESE_TABLES_H
#define QUARVIN_ALGO_SYNTHESE_TABLES_H

#include <cmath>

struct stTable {
    int size;              // points of the function (8192 for the sine, 16385 for the others)
    int limit;             // size - 1: the sine's index mask, the others' last index
    const double* values;  // size + 1 elements
    double range;          // half-width R of the input range -R..+R (0 for the sine)
    double scale;          // 1 / (2R) (0 for the sine)
    double lowValue;       // stands for inputs below -R
    double highValue;      // stands for inputs above +R
    double offset;         // input offset of the narrow arctangent, 0 for the others
    // The wide arctangent only (null for the others): each interval i of the table as a
    // line in the table position p, the pair (values[i] - i * slope, slope) at 2 i, so
    // that the interpolated value is segments[2 i] + p * segments[2 i + 1].
    const double* segments;
};

// Descriptor numbers for GetPtrTable.
enum {
    kTableSinus = 0,
    kTableAtan = 1,
    kTableAtanFaible = 2,
    kTablePow48 = 3,
    kTablePow96 = 4,
    kTablePow4 = 5,
    kNbrTables = 6
};

extern stTable stSinus;
extern stTable stAtan;
extern stTable stAtanFaible;
extern stTable stPow48;
extern stTable stPow96;
extern stTable stPow4;

class CTablesStatiques {
public:
    CTablesStatiques();
    ~CTablesStatiques();
    CTablesStatiques(const CTablesStatiques&) = delete;
    CTablesStatiques& operator=(const CTablesStatiques&) = delete;

    // Descriptor of table n (0..5), none otherwise.
    stTable* GetPtrTable(int n);
};

// Interpolated value of a function table (descriptors 1..5) at x in -R..+R:
// p = (x + R) * scale * limit, linear between points i and i + 1. Below -R the
// descriptor's lowValue, above +R its highValue. A NaN input reads as 0, and the
// read never goes past the last point. A table that is not built reads 0.
inline double LectureTable(const stTable* t, double x) {
    if (t == nullptr || t->values == nullptr || t->limit < 1) return 0.0;
    if (x != x) x = 0.0;
    if (x < -t->range) return t->lowValue;
    if (x > t->range) return t->highValue;
    const double p = (x + t->range) * t->scale * t->limit;
    const int i = static_cast<int>(p);
    if (i >= t->limit) return t->values[t->limit];
    const double f = p - i;
    return f * t->values[i + 1] + (1.0 - f) * t->values[i];
}

// Interpolated sine at a phase counted in table points (0..size is one period),
// wrapped into the period. The guard point values[size] serves the last
// interval. A NaN or infinite phase reads as phase 0.
inline double LectureSinus(const stTable* t, double phase) {
    if (t == nullptr || t->values == nullptr || t->size < 1) return 0.0;
    const double n = t->size;
    double p = std::isfinite(phase) ? phase : 0.0;
    if (p < 0.0 || p >= n) p -= n * std::floor(p / n);
    // Huge phases lose their fraction in the wrap; anything still outside the
    // period (or exactly at its end) is the start of the next one.
    if (!(p >= 0.0 && p < n)) p = 0.0;
    const int i = static_cast<int>(p);
    const double f = p - i;
    return f * t->values[i + 1] + (1.0 - f) * t->values[i];
}

#endif
