// Per-frame (44 samples) cost of the shared table lookups and the fast maths,
// against the library calls they stand for.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Communs/OptimFunction.h"
#include "Communs/Synthese/src/Tables.h"

namespace {

constexpr int kTrame = 44;

// One frame of f over inputs sweeping lo..hi by pas, wrapping at hi.
template <typename F>
void Balaye(benchmark::State& state, F f, double lo, double hi, double pas) {
    double x = lo;
    for (auto _ : state) {
        double somme = 0.0;
        for (int n = 0; n < kTrame; ++n) {
            somme += f(x);
            x += pas;
            if (x > hi) x = lo;
        }
        benchmark::DoNotOptimize(somme);
    }
}

void BM_LectureSinus(benchmark::State& state) {
    CTablesStatiques tables;
    const stTable* s = tables.GetPtrTable(kTableSinus);
    Balaye(
        state, [s](double p) { return LectureSinus(s, p); }, 0.0, 8192.0, 13.37);
}
BENCHMARK(BM_LectureSinus);

// Function tables, with a tenth beyond each end so the limits are read too.
void BM_LectureTable(benchmark::State& state) {
    CTablesStatiques tables;
    const stTable* t = tables.GetPtrTable(static_cast<int>(state.range(0)));
    const double r = t->range * 1.1;
    Balaye(
        state, [t](double x) { return LectureTable(t, x); }, -r, r, r * 0.0123);
}
BENCHMARK(BM_LectureTable)->Arg(kTableAtan)->Arg(kTablePow96);

void BM_PowDouziemeDeux(benchmark::State& state) {
    const COptimFunction maths;
    Balaye(
        state, [&maths](double x) { return maths.PowDouziemeDeux(x); }, -48.0, 48.0, 0.37);
}
BENCHMARK(BM_PowDouziemeDeux);

void BM_FastExp2(benchmark::State& state) {
    const COptimFunction maths;
    Balaye(
        state, [&maths](double x) { return maths.fast_exp2(x); }, -8.0, 8.0, 0.037);
}
BENCHMARK(BM_FastExp2);

// The library arctangent the atan table replaces.
void BM_AtanBibliotheque(benchmark::State& state) {
    Balaye(
        state, [](double x) { return std::atan(x); }, -14.0, 14.0, 0.0123 * 14.0);
}
BENCHMARK(BM_AtanBibliotheque);

}  // namespace
