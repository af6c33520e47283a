// The dynamic filter's oversampled loop, for the files that build it: the
// coefficient derivation, the per-sample step, the chain of sub-samples, the drive
// stage and the loops over a frame. FiltreCEM3320.cpp prepares a frame and picks a
// build and rate; each build and rate of the loops is instantiated in a file of its
// own (FiltreCEM3320Base8x.cpp to FiltreCEM3320PaireLarge2x.cpp), so that they
// compile side by side rather than in one long file. Only the filter's own files
// include this.
#ifndef QUARVIN_ALGO_FILTRAGE_FILTRECEM3320BOUCLE_H
#define QUARVIN_ALGO_FILTRAGE_FILTRECEM3320BOUCLE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Communs/Delay/Filtrage/FiltreCEM3320Tables.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"

using namespace CEM3320;

// Off for the loops' files that include this (they instantiate the loops below it).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace CEM3320 {

// kDemiTon^m, the modulated cutoff's ratio for m semitones, as the exponential
// of m ln(kDemiTon): the library power's value to within rounding, at a good
// deal less cost for a cutoff that moves every sample.
inline const double kLnDemiTon = std::log(kDemiTon);
inline double DemiTons(double m) { return std::exp(m * kLnDemiTon); }

inline double Borne(double x, double lo, double hi) {
    if (!(x >= lo)) return lo;
    return x > hi ? hi : x;
}

// Calls f.template operator()<mode>() for a valid mode; answers false otherwise.
template <class F>
bool ParMode(int mode, F&& f) {
    switch (mode) {
        case kModeLP24:
            f.template operator()<kModeLP24>();
            return true;
        case kModeLP12:
            f.template operator()<kModeLP12>();
            return true;
        case kModeHP12:
            f.template operator()<kModeHP12>();
            return true;
        case kModeBP12:
            f.template operator()<kModeBP12>();
            return true;
        case kModeBP6:
            f.template operator()<kModeBP6>();
            return true;
        default:
            return false;
    }
}

// Calls f.template operator()<mode, rate>() for a valid mode; answers false otherwise.
template <class F>
bool ParMode(int mode, int qualite, F&& f) {
    const bool huit = qualite == CFiltreDynamique::kQualite8x;
    return ParMode(mode, [&]<int M>() {
        if (huit) {
            f.template operator()<M, 8>();
        } else {
            f.template operator()<M, 2>();
        }
    });
}

// The loops are built twice, for the baseline processor and for AVX2 with FMA,
// everything they call here inlined into each build so that the wider one covers
// the whole per-sample work; CFiltreDynamique::BoucleLarge picks one. The two
// differ only by the rounding of the fused multiply-adds.
template <class F>
[[gnu::flatten]] void Jeu(F&& f) {
    f(std::false_type{});
}
#if defined(__x86_64__)
template <class F>
[[gnu::flatten, gnu::target("avx2,fma")]] void JeuLarge(F&& f) {
    f(std::true_type{});
}
#endif

// Calls f(std::bool_constant<fma>{}) in build kLarge (the baseline one where the
// wider one is not built).
template <bool kLarge, class F>
void DansJeu(F&& f) {
#if defined(__x86_64__)
    if constexpr (kLarge) {
        JeuLarge(f);
    } else {
        Jeu(f);
    }
#else
    Jeu(f);
#endif
}

// Two doubles side by side: the left and right filters' values of the pair
// road, one per lane. Lane-wise sums and products are the same operations the
// scalar road does, so each filter gets the same values.
using Double2 = double __attribute__((vector_size(16)));
using Masque2 = long __attribute__((vector_size(16)));

struct stAtanLigne2 {
    Double2 c, pente, p;
};

[[gnu::always_inline]] inline stAtanLigne AtanLignes(double p, const double* t, const double* s) {
    return AtanLigne(p, t, s);
}

// Whether both lanes' positions are inside the table: one comparison of the pair
// and one branch, where lane by lane there are four.
[[gnu::always_inline]] inline bool DansLaTable(Double2 p) {
    const auto dedans = (p >= 0.0) & (p < kAtanDernier);
#if defined(__SSE2__)
    return __builtin_ia32_movmskpd(reinterpret_cast<Double2>(dedans)) == 3;
#else
    return dedans[0] != 0 && dedans[1] != 0;
#endif
}

// The feedback lookup of both lanes, each as AtanLigne gives it: each lane's line
// (c, pente) in one load, the two lines crossed into the lanes.
[[gnu::always_inline]] inline stAtanLigne2 AtanLignes(Double2 p, const double* t, const double* s) {
    if (DansLaTable(p)) [[likely]] {
        const long i0 = static_cast<long>(p[0]);
        const long i1 = static_cast<long>(p[1]);
        Double2 l0, l1;
        std::memcpy(&l0, s + 2 * i0, sizeof l0);
        std::memcpy(&l1, s + 2 * i1, sizeof l1);
        return {__builtin_shufflevector(l0, l1, 0, 2), __builtin_shufflevector(l0, l1, 1, 3), p};
    }
    const stAtanLigne g = AtanLigne(p[0], t, s);
    const stAtanLigne d = AtanLigne(p[1], t, s);
    return {Double2{g.c, d.c}, Double2{g.pente, d.pente}, Double2{g.p, d.p}};
}

// c + a b and c - a b: fused (one rounding) in the build for processors with
// FMA, as written in the baseline build. Lane by lane, the same operations as
// on one double, so that a pair's lanes round as each filter does on its own.
template <bool kFma>
[[gnu::always_inline]] inline double Mad(double a, double b, double c) {
    if constexpr (kFma) {
        return __builtin_fma(a, b, c);
    } else {
        return c + a * b;
    }
}

// Four doubles side by side: two sub-samples of the pair's two lanes, for the work
// before and after the loop, which carries no dependency from one sub-sample to the
// next. Lane by lane the same operations as on one double. Its helpers are always
// inlined, so no call passes one in the baseline build's registers (which have no
// room for it: the warning about a return of one is off for this file), and they take
// it by reference: a parameter of it passed by value draws GCC's note on the ABI of
// 32-byte aligned parameters, which no pragma silences.
using Double4 = double __attribute__((vector_size(32)));
using Entier4 = int __attribute__((vector_size(16)));

// c + a b lane by lane on two doubles (Double2) or four (Double4), as Mad on one.
template <bool kFma, class V>
[[gnu::always_inline]] inline V Mad(const V& a, const V& b, const V& c) {
    static_assert(sizeof(V) == 16 || sizeof(V) == 32);
    if constexpr (kFma) {
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(__clang__)
        // Expanded inside the loops' FMA build, where everything is inlined and the
        // instruction is there. Without optimisation (nothing inlined) and under clang
        // (which checks the instruction where it is written), lane by lane: the same
        // values, at a cost.
        if constexpr (sizeof(V) == 16) {
            return __builtin_ia32_vfmaddpd(a, b, c);
        } else {
            return __builtin_ia32_vfmaddpd256(a, b, c);
        }
#else
        V r;
        for (int k = 0; k < static_cast<int>(sizeof(V) / sizeof(double)); ++k) r[k] = __builtin_fma(a[k], b[k], c[k]);
        return r;
#endif
    } else {
        return c + a * b;
    }
}

template <bool kFma, class T>
[[gnu::always_inline]] inline T Nmad(T a, T b, T c) {
    return Mad<kFma>(-a, b, c);
}

// The arctangent at four table positions, each as AtanLignes and its multiply-add
// give it: the four lines in four loads, crossed into the lanes.
template <bool kFma>
[[gnu::always_inline]] inline Double4 AtanQuatre(const Double4& p, const double* t, const double* s) {
    const auto dedans = (p >= 0.0) & (p < kAtanDernier);
    if ((dedans[0] & dedans[1] & dedans[2] & dedans[3]) != 0) [[likely]] {
        const Entier4 i = __builtin_convertvector(p, Entier4) * 2;
        Double2 l0, l1, l2, l3;
        std::memcpy(&l0, s + i[0], sizeof l0);
        std::memcpy(&l1, s + i[1], sizeof l1);
        std::memcpy(&l2, s + i[2], sizeof l2);
        std::memcpy(&l3, s + i[3], sizeof l3);
        const Double4 l02 = __builtin_shufflevector(l0, l2, 0, 1, 2, 3);
        const Double4 l13 = __builtin_shufflevector(l1, l3, 0, 1, 2, 3);
        const Double4 c = __builtin_shufflevector(l02, l13, 0, 4, 2, 6);
        const Double4 pente = __builtin_shufflevector(l02, l13, 1, 5, 3, 7);
        return Mad<kFma>(pente, p, c);
    }
    Double4 y;
    for (int k = 0; k < 4; ++k) {
        const stAtanLigne r = AtanLigne(p[k], t, s);
        y[k] = Mad<kFma>(r.pente, r.p, r.c);
    }
    return y;
}

inline double Bornes20(double x) { return Borne(x, -20.0, 20.0); }

// Borne lane by lane (a NaN lane gives the low bound).
inline Double2 Bornes20(Double2 x) {
    const Double2 bas = {-20.0, -20.0};
    const Double2 haut = {20.0, 20.0};
    const Double2 r = x > haut ? haut : x;
    return x >= bas ? r : bas;
}

// Whether any lane of a differs from b's.
inline bool Differe(double a, double b) { return a != b; }
inline bool Differe(Double2 a, Double2 b) {
    const auto d = a != b;
    return (d[0] | d[1]) != 0;
}

// One sample's sub-samples as the loop reads them (the upsampled input times the
// input gain, and times b0 too) and its taps as the loop leaves them, for one filter
// (double) or two (Double2).
template <class T, int kSurEch, bool kFma>
struct stSousEch {
    T entreeL[kSurEch], entreeBL[kSurEch], prises[kSurEch];

    // The soft clip of the taps, summed in order, outside the serial loop: the
    // arctangent of 0.1 times each, from the table's intervals as lines, as the
    // feedback takes it (no conversion of the index back to a double). Two lanes'
    // taps are looked up two sub-samples at a time.
    T SommePrises(const double* table, const double* segments) const {
        T valeurs[kSurEch];
        if constexpr (std::is_same_v<T, Double2>) {
            for (int j = 0; j < kSurEch; j += 2) {
                Double4 p;
                std::memcpy(&p, &prises[j], sizeof p);
                p = Mad<kFma>(Double4{} + kAtanEchelle, 0.1 * p, Double4{} + kAtanCentre);
                const Double4 v = AtanQuatre<kFma>(p, table, segments);
                std::memcpy(&valeurs[j], &v, sizeof v);
            }
        } else {
            for (int j = 0; j < kSurEch; ++j) {
                const auto r =
                    AtanLignes(Mad<kFma>(T{} + kAtanEchelle, 0.1 * prises[j], T{} + kAtanCentre), table, segments);
                valeurs[j] = Mad<kFma>(r.pente, r.p, r.c);
            }
        }
        T somme{};
        for (int j = 0; j < kSurEch; ++j) somme += valeurs[j];
        return somme;
    }
};

// What the loop's sub-samples carry from one to the next, for one filter (double)
// or two (Double2).
template <class T, int kSurEch, bool kFma>
struct stChaine {
    T v1, v2, y11, y12, y21, y22, ein1, ein2, e1, e2;  // loop state, as in the filter's stEtatBoucle
    T b0, b1, b2, a1, a2, C, e0, e1k, e2k;             // coefficients
    T bC, bbC, positionC, position;
    T kpSuite, kqSuite;                   // kp and kq of a sample's later sub-samples (see SousEch)
    T aPrec, vA, y1A, y2A, kv, ky1, ky2;  // v1, y11, y21 in parts (stEtatBoucle), 8x

    // f over the loop state of every object given (chains or filter states).
    template <class F, class... E>
    static void ParEtat(F&& f, E&... e) {
        f(e.v1...), f(e.v2...), f(e.y11...), f(e.y12...), f(e.y21...), f(e.y22...);
        f(e.ein1...), f(e.ein2...), f(e.e1...), f(e.e2...);
        f(e.aPrec...), f(e.vA...), f(e.y1A...), f(e.y2A...), f(e.kv...), f(e.ky1...), f(e.ky2...);
    }
    // The first lookup position of a sample, from the second section's output.
    void Position() { position = Mad<kFma>(T{} + kAtanEchelle, y21, T{} + kAtanCentre); }
    // What the sub-samples after a sample's first share, once its coefficients are set:
    // kp and kq as SousEch would take them there (kv, ky1, ky2 = C, bC, bbC).
    void Suites() {
        if constexpr (kSurEch == 8) {
            kpSuite = Nmad<kFma>(b1, C, a1 * bC);
            kqSuite = Mad<kFma>(b0, kpSuite, Nmad<kFma>(b1, bC, a1 * bbC));
        }
    }
    // The last sub-sample's parts as the loop state alone gives them, no part in a:
    // where a bound has moved a state, and after every sample at 2x (which keeps no
    // parts), so that they hold when the rate changes.
    void Parts() {
        vA = v1, y1A = y11, y2A = y21;
        aPrec = kv = ky1 = ky2 = T{};
    }
    // Bounds that keep the loop finite; a state they move takes the parts with it.
    void Bornes() {
        const T y11b = Bornes20(y11), y21b = Bornes20(y21);
        if (Differe(y11b, y11) || Differe(y21b, y21)) {
            y11 = y11b;
            y21 = y21b;
            Parts();
        }
        y12 = Bornes20(y12);
        y22 = Bornes20(y22);
        if constexpr (kSurEch != 8) Parts();
    }

    // Sub-sample j through the loop.
    //
    // y1 = b0 v + b1 v(n-1) + b2 v(n-2) - a1 y1(n-1) - a2 y1(n-2), v = L u - C a, and
    // y2 = b0 y1 + b1 y1(n-1) + b2 y1(n-2) - a1 y2(n-1) - a2 y2(n-2): the feedback a
    // enters y1 as - bC a and y2 as - bbC a; p1 and q are the rest.
    //
    // At 8x the next lookup position is centre + echelle y2, and the serial path from
    // one lookup to the next is what limits the loop: p1 and q are summed from the
    // parts of the last sub-sample's states (vA, y1A, y2A), ready long before, and
    // that sub-sample's feedback aPrec comes in as one term at the end (kp aPrec,
    // kq aPrec), so that from a lookup to the next position there is one
    // multiply-add. At 2x the feedback comes from two sub-samples back, and the sums
    // are taken from the states as they stand.
    template <int kMode>
    [[gnu::always_inline]] void SousEch(int j, stSousEch<T, kSurEch, kFma>& s, const double* table,
                                        const double* segments) {
        constexpr const stModeSurEch& M = ModeSurEch(kMode, kSurEch);
        const T echelle = T{} + kAtanEchelle;
        const T centre = T{} + kAtanCentre;
        const auto r = AtanLignes(kSurEch == 8 ? position : Mad<kFma>(echelle, y22, centre), table, segments);
        const T a = Mad<kFma>(r.pente, r.p, r.c);
        const T v = Nmad<kFma>(C, a, s.entreeL[j]);
        T p1, q;
        if constexpr (kSurEch == 8) {
            const T p1A = Nmad<kFma>(a1, y1A, Mad<kFma>(b1, vA, s.entreeBL[j] + Nmad<kFma>(a2, y12, b2 * v2)));
            const T qA = Nmad<kFma>(a1, y2A, Mad<kFma>(b0, p1A, Mad<kFma>(b1, y1A, Nmad<kFma>(a2, y22, b2 * y12))));
            // From the second sub-sample on, kv, ky1 and ky2 are this sample's C, bC and
            // bbC, so kp and kq are the ones Suites took once.
            const T kp = j == 0 ? Nmad<kFma>(b1, kv, a1 * ky1) : kpSuite;
            const T kq = j == 0 ? Mad<kFma>(b0, kp, Nmad<kFma>(b1, ky1, a1 * ky2)) : kqSuite;
            p1 = Mad<kFma>(kp, aPrec, p1A);
            q = Mad<kFma>(kq, aPrec, qA);
            position = Nmad<kFma>(positionC, a, Mad<kFma>(echelle, q, centre));
            vA = s.entreeL[j], kv = C;
            y1A = p1, ky1 = bC;
            y2A = q, ky2 = bbC;
            aPrec = a;
        } else {
            p1 = Nmad<kFma>(a1, y11, Mad<kFma>(b1, v1, s.entreeBL[j] + Nmad<kFma>(a2, y12, b2 * v2)));
            q = Nmad<kFma>(a1, y21, Mad<kFma>(b0, p1, Mad<kFma>(b1, y11, Nmad<kFma>(a2, y22, b2 * y12))));
        }
        const T y1 = Nmad<kFma>(bC, a, p1);
        const T y2 = Nmad<kFma>(bbC, a, q);
        T e{};
        if constexpr (M.extra != Section::Aucune) {
            const T in = M.extra == Section::SurEntreeBoucle ? v : y1;
            e = Mad<kFma>(e0, in, Nmad<kFma>(a1, e1, Mad<kFma>(e1k, ein1, Nmad<kFma>(a2, e2, e2k * ein2))));
            ein2 = ein1;
            ein1 = in;
            e2 = e1;
            e1 = e;
        }
        s.prises[j] = M.prise == Prise::PremiereSection ? y1 : (M.prise == Prise::SecondeSection ? y2 : e);
        v2 = v1;
        v1 = v;
        y12 = y11;
        y11 = y1;
        y22 = y21;
        y21 = y2;
    }
};

// The drive split's step (CFiltreDynamique::Drive) for one filter (double) or two
// (Double2, the pair's lanes), its states, coefficients and the frame's values in
// locals; the arctangents from the table's intervals as lines.
template <class T, bool kFma>
struct stDriveVoies {
    T bpIn1, bpIn2, bpOut1, bpOut2, brIn1, brIn2, brOut1, brOut2;  // states, as stEtatDrive
    T a1, a2, b0, b2, r0, r1, r2;                                  // coefficients, as stCoeffDrive
    T lisse, invAtanDrive, invAtan01;

    static T Atan(T x, const double* t, const double* s) {
        const auto r = AtanLignes(Mad<kFma>(T{} + kAtanEchelle, x, T{} + kAtanCentre), t, s);
        return Mad<kFma>(r.pente, r.p, r.c);
    }
    [[gnu::always_inline]] T Pas(T s, const double* t, const double* seg) {
        const T bp = Nmad<kFma>(a2, bpOut2, Nmad<kFma>(a1, bpOut1, Mad<kFma>(b2, bpIn2, b0 * s)));
        bpIn2 = bpIn1;
        bpIn1 = s;
        bpOut2 = bpOut1;
        bpOut1 = bp;
        const T br = Nmad<kFma>(a2, brOut2, Nmad<kFma>(a1, brOut1, Mad<kFma>(r2, brIn2, Mad<kFma>(r1, brIn1, r0 * s))));
        brIn2 = brIn1;
        brIn1 = s;
        brOut2 = brOut1;
        brOut1 = br;
        return Mad<kFma>(Atan(bp * lisse, t, seg), invAtanDrive, Atan(0.1 * br, t, seg) * invAtan01);
    }
};

// f over the drive states (or coefficients) of v and of every filter's given.
template <class F, class V, class... E>
void ParEtatDrive(F&& f, V& v, E&... e) {
    f(v.bpIn1, e.bpIn1...), f(v.bpIn2, e.bpIn2...), f(v.bpOut1, e.bpOut1...), f(v.bpOut2, e.bpOut2...);
    f(v.brIn1, e.brIn1...), f(v.brIn2, e.brIn2...), f(v.brOut1, e.brOut1...), f(v.brOut2, e.brOut2...);
}
template <class F, class V, class... K>
void ParCoeffDrive(F&& f, V& v, const K&... k) {
    f(v.a1, k.a1...), f(v.a2, k.a2...), f(v.b0, k.b0...), f(v.b2, k.b2...);
    f(v.r0, k.r0...), f(v.r1, k.r1...), f(v.r2, k.r2...);
}

// The per-sample arithmetic around the loop, for one filter (double) or two (Double2,
// lane by lane the same operations).
// The resonance noise's chaotic step.
template <class T>
[[gnu::always_inline]] inline T PasBruit(T bruit, T facteur) {
    return 4.0 * facteur * bruit * (1.0 - bruit);
}
// Its bounds, which keep it chaotic (a NaN gives the low bound).
[[gnu::always_inline]] inline double BorneBruit(double b) { return Borne(b, 1e-16, 0.9999999999999999); }
[[gnu::always_inline]] inline Double2 BorneBruit(Double2 b) {
    const Double2 bas = {1e-16, 1e-16};
    const Double2 haut = {0.9999999999999999, 0.9999999999999999};
    const Double2 r = b > haut ? haut : b;
    return b >= bas ? r : bas;
}
// The sub-samples of input x (x1, x2 the last two samples) and their input-gain
// products (L, bL = b0 L), in a loop without dependencies between its steps.
// The pair's lanes take two sub-samples at a time.
template <int kSurEch, class T>
[[gnu::always_inline]] inline void EntreesSurEch(T x, T x1, T x2, T L, T bL, T* entreeL, T* entreeBL) {
    constexpr const stPoids* kPoids = kSurEch == 8 ? kPoidsSurEch8 : kPoidsSurEch2;
    if constexpr (std::is_same_v<T, Double2>) {
        const auto quatre = [](Double2 v) { return __builtin_shufflevector(v, v, 0, 1, 0, 1); };
        const Double4 x4 = quatre(x), x14 = quatre(x1), x24 = quatre(x2), L4 = quatre(L), bL4 = quatre(bL);
        for (int j = 0; j < kSurEch; j += 2) {
            const Double4 w2 = {kPoids[j].x2, kPoids[j].x2, kPoids[j + 1].x2, kPoids[j + 1].x2};
            const Double4 w1 = {kPoids[j].x1, kPoids[j].x1, kPoids[j + 1].x1, kPoids[j + 1].x1};
            const Double4 w0 = {kPoids[j].x0, kPoids[j].x0, kPoids[j + 1].x0, kPoids[j + 1].x0};
            const Double4 u = w2 * x24 + w1 * x14 + w0 * x4;
            const Double4 l = L4 * u, bl = bL4 * u;
            std::memcpy(&entreeL[j], &l, sizeof l);
            std::memcpy(&entreeBL[j], &bl, sizeof bl);
        }
    } else {
        for (int j = 0; j < kSurEch; ++j) {
            const T u = kPoids[j].x2 * x2 + kPoids[j].x1 * x1 + kPoids[j].x0 * x;
            entreeL[j] = L * u;
            entreeBL[j] = bL * u;
        }
    }
}

}  // namespace CEM3320

// Resonance noise, added to the input of a fed-back loop. It carries no trace of the
// cutoff modulation: held to a semitone, such a trace is a step of the input's DC at each
// turn of the modulation, which the resonant loop and the DC blockers make a tick of,
// heard with nothing coming in.
inline double CFiltreDynamique::BruitEntree() const { return bruitQuartique_ * (2.0 * bruit_ - 1.0); }

template <int kMode, int kSurEch>
void CFiltreDynamique::CalculParametre(double& x, double fc, double c, stCoeffBoucle& k, stCellule* depart) const {
    if (CalculCoefficients<kMode, kSurEch>(fc, c, k, depart)) x += BruitEntree();
}

// The coefficients of one sample; answers whether the loop is fed back.
template <int kMode, int kSurEch>
bool CFiltreDynamique::CalculCoefficients(double fc, double c, stCoeffBoucle& k, stCellule* depart) const {
    stCellule sansDepart{-1, -1, 0.0f, 0.0f};
    if (depart == nullptr) depart = &sansDepart;
    constexpr const stModeSurEch& M = ModeSurEch(kMode, kSurEch);
    if constexpr (kMode == kModeBP12) fc = static_cast<float>(fc);
    double cBoucle = c;
    const double d = Amortissement(M.amortissementResonance, &cBoucle);
    double w;
    double correctionC = 1.0;
    k.L = 1.0;
    if constexpr (kSurEch == 8) {
        const double f = Borne(fc / 8.0, 1.0, 2500.0);
        if (f < 50.0) {
            w = demiT_ * 2.0 * kPi * f;
        } else {
            const stCorrections z = CorrectionsSurEch8(f, c, depart);
            w = demiT_ * z.freq;
            k.L = z.L;
            correctionC = z.C;
        }
    } else {
        const double f = Borne(fc / 2.0, 4.0, 10000.0);
        const stCorrections z = CorrectionsSurEch2(f, c, depart);
        w = demiT_ * z.freq;
        k.L = z.L;
        correctionC = z.C;
    }
    Sections(w, d, M.numerateur, &k);
    k.C = cBoucle != 0.0 ? 0.5 * cBoucle * correctionC : 0.0;
    return cBoucle != 0.0;
}

template <int kMode, int kSurEch, bool kFma>
struct CFiltreDynamique::stPas {
    static constexpr const stModeSurEch& M = ModeSurEch(kMode, kSurEch);

    CFiltreDynamique& f;
    double x;
    double L;  // input gain of the sample
    stChaine<double, kSurEch, kFma> c;
    stSousEch<double, kSurEch, kFma> sous;

    // 1-5 and the sub-samples' inputs.
    [[gnu::always_inline]] stPas(CFiltreDynamique& filtre, float entree, int i, const stCoeffBloc* bloc)
        : f(filtre), x(entree) {
        // Noise, modulated cutoff and this sample's coefficients.
        f.bruit_ = PasBruit(f.bruit_, f.facteurBruit_);
        const double m = f.modulation_[0][i];
        stCoeffBoucle k;
        if (bloc != nullptr) {
            k = bloc->k;
            if (bloc->bruit) x += f.BruitEntree();
        } else {
            f.CalculParametre<kMode, kSurEch>(x, DemiTons(m) * f.cutoff_, f.resonanceEffective_, k, &f.celluleDepart_);
        }
        // Level.
        f.levelLisse_ += (f.level_ - f.levelLisse_) * f.k10_;
        L = k.L;
        c.b0 = k.b0, c.b1 = k.b1, c.b2 = k.b2, c.a1 = k.a1, c.a2 = k.a2, c.C = k.C;
        c.e0 = k.e0, c.e1k = k.e1, c.e2k = k.e2;
        // The feedback's arctangent a enters both sections through b0: with its
        // products gathered here, the serial path from one sub-sample's feedback to
        // the next is the table lookup and one multiply-add, which at 8x gives the
        // next lookup's table position directly; the rest of each section's sum is
        // ready before the lookup ends.
        c.bC = k.b0 * k.C;
        c.bbC = k.b0 * c.bC;
        c.positionC = kAtanEchelle * c.bbC;
        c.Suites();
        // Drive before the loop, and the sub-samples' inputs.
        if (f.driveAvant_ != 0) x = Drive(x);
        Entrees();
    }

    // The band around 504 Hz is saturated by the drive, the rest only gently.
    [[gnu::always_inline]] double Drive(double s) {
        stDriveVoies<double, kFma> d;
        ParEtatDrive([](double& v, const double& e) { v = e; }, d, f.etatDrive_);
        ParCoeffDrive([](double& v, const double& e) { v = e; }, d, f.drive_);
        d.lisse = f.driveLisse_, d.invAtanDrive = f.invAtanDrive_, d.invAtan01 = f.invAtan01_;
        const double y = d.Pas(s, f.tableAtan_, f.segmentsAtan_);
        ParEtatDrive([](const double& v, double& e) { e = v; }, d, f.etatDrive_);
        return y;
    }

    // The sub-samples and their input-gain products, in a loop without
    // dependencies between its steps.
    [[gnu::always_inline]] void Entrees() {
        EntreesSurEch<kSurEch>(x, f.boucle_.x1, f.boucle_.x2, L, c.b0 * L, sous.entreeL, sous.entreeBL);
    }

    // The loop state into the chain of the one-filter road, and back bounded.
    void Charge() {
        stChaine<double, kSurEch, kFma>::ParEtat([](double& v, const double& e) { v = e; }, c, f.boucle_);
        c.Position();
    }
    void Range() {
        c.Bornes();
        stChaine<double, kSurEch, kFma>::ParEtat([](const double& v, double& e) { e = v; }, c, f.boucle_);
    }

    // The output sample from the soft-clipped taps summed (the loop's state is the caller's).
    [[gnu::always_inline]] float Fin(double somme) {
        double y = Somme(somme);
        if (f.driveAvant_ == 0) y = Drive(y);
        return Termine(y);
    }
    // Fin in two, around the drive after the loop: the soft-clipped sum, then the
    // mode factor.
    [[gnu::always_inline]] double Somme(double somme) {
        stEtatBoucle& s = f.boucle_;
        s.x2 = s.x1;
        s.x1 = x;
        return f.levelLisse_ * (kSurEch == 8 ? 0.25 : 1.0) * somme * f.invAtan01_;
    }
    [[gnu::always_inline]] float Termine(double y) {
        y *= kModes[kMode - kPremierMode].facteurSortie;
        // Bounds that keep the loop finite.
        f.bruit_ = BorneBruit(f.bruit_);
        return static_cast<float>(y);
    }
};

template <int kMode, int kSurEch, bool kFma>
float CFiltreDynamique::CalculFiltreCEM3320_Ech(float entree, int i, const stCoeffBloc* bloc) {
    stPas<kMode, kSurEch, kFma> p(*this, entree, i, bloc);
    p.Charge();
#pragma GCC unroll 8
    for (int j = 0; j < kSurEch; ++j) p.c.template SousEch<kMode>(j, p.sous, tableAtan_, segmentsAtan_);
    const float y = p.Fin(p.sous.SommePrises(tableAtan_, segmentsAtan_));
    p.Range();
    return y;
}

template <bool kLarge, int kSurEch>
void CFiltreDynamique::BoucleCEM3320Jeu(float* buf, int debut, int len) {
    const stCoeffBloc* fixes = blocTrameFixe_ != 0 ? &blocTrame_ : nullptr;
    DansJeu<kLarge>([&]<bool kFma>(std::bool_constant<kFma>) {
        ParMode(modeBloc_, [&]<int kMode>() {
            for (int i = debut; i < debut + len; ++i) {
                buf[i] = CalculFiltreCEM3320_Ech<kMode, kSurEch, kFma>(buf[i], i, fixes);
            }
        });
    });
}

template <bool kLarge, int kSurEch>
float CFiltreDynamique::CalculFiltreCEM3320_EchJeu(float x, int i) {
    float y = 0.0f;
    const stCoeffBloc* fixes = blocTrameFixe_ != 0 ? &blocTrame_ : nullptr;
    DansJeu<kLarge>([&]<bool kFma>(std::bool_constant<kFma>) {
        ParMode(modeBloc_, [&]<int kMode>() { y = CalculFiltreCEM3320_Ech<kMode, kSurEch, kFma>(x, i, fixes); });
    });
    return y;
}

// Two filters in the same mode and rate over frames of the same length, one filter
// per lane, so that the two independent serial chains overlap. Each filter's
// arithmetic is the same, in the same order, as on its own. Both have made their
// frame's preparation.
//
// The frame runs in parts of a few samples, each in three passes: what comes before
// the loop (the noise, the coefficients where the cutoff moves, the level's glide,
// the drive before the loop, the upsampler's sub-samples), the loop's sub-samples
// alone, then what comes after it (the taps' soft clip, the level, the drive after
// the loop). Only the middle pass is serial from one sub-sample to the next; the
// other two carry no dependency from the loop and keep its registers free.
template <bool kLarge, int kSurEch>
void CFiltreDynamique::BoucleCEM3320PaireJeu(CFiltreDynamique& a, float* bufA, CFiltreDynamique& b, float* bufB,
                                             int debut, int len) {
    const stCoeffBloc* fixesA = a.blocTrameFixe_ != 0 ? &a.blocTrame_ : nullptr;
    const stCoeffBloc* fixesB = b.blocTrameFixe_ != 0 ? &b.blocTrame_ : nullptr;
    DansJeu<kLarge>([&]<bool kFma>(std::bool_constant<kFma>) {
        ParMode(a.modeBloc_, [&]<int kMode>() {
            // The loop states stay in the lanes over the whole part.
            using Chaine = stChaine<Double2, kSurEch, kFma>;
            Chaine c{};
            Chaine::ParEtat([](Double2& v, double g, double d) { v = Double2{g, d}; }, c, a.boucle_, b.boucle_);
            // So do the drive split's, the drive running in the lanes too.
            stDriveVoies<Double2, kFma> drive;
            const auto prend = [](Double2& v, double g, double d) { v = Double2{g, d}; };
            ParEtatDrive(prend, drive, a.etatDrive_, b.etatDrive_);
            ParCoeffDrive(prend, drive, a.drive_, b.drive_);
            drive.lisse = Double2{a.driveLisse_, b.driveLisse_};
            drive.invAtanDrive = Double2{a.invAtanDrive_, b.invAtanDrive_};
            drive.invAtan01 = Double2{a.invAtan01_, b.invAtan01_};
            const bool avant = a.driveAvant_ != 0;
            // The per-sample work around the loop runs in the lanes too, from locals: the
            // noise, the level's glide, the upsampler's history and, when both frames'
            // coefficients hold, the coefficients, set into the chain once.
            const auto deux = [](double g, double d) { return Double2{g, d}; };
            Double2 bruit = deux(a.bruit_, b.bruit_);
            const Double2 facteurBruit = deux(a.facteurBruit_, b.facteurBruit_);
            const Double2 quartique = deux(a.bruitQuartique_, b.bruitQuartique_);
            Double2 lisse = deux(a.levelLisse_, b.levelLisse_);
            const Double2 niveau = deux(a.level_, b.level_);
            const Double2 k10 = deux(a.k10_, b.k10_);
            const Double2 invAtan01 = deux(a.invAtan01_, b.invAtan01_);
            Double2 x1 = deux(a.boucle_.x1, b.boucle_.x1);
            Double2 x2 = deux(a.boucle_.x2, b.boucle_.x2);
            // One sample's coefficients as the chain takes them, and the input gain and
            // the noise's presence that the pass before the loop takes.
            struct stCoeffEch {
                Double2 b0, b1, b2, a1, a2, C, e0, e1k, e2k, bC, bbC, positionC, L;
                Masque2 avecBruit;
            };
            const auto coeff = [&](const stCoeffBoucle& g, bool bruitG, const stCoeffBoucle& d, bool bruitD) {
                stCoeffEch k;
                k.b0 = deux(g.b0, d.b0), k.b1 = deux(g.b1, d.b1), k.b2 = deux(g.b2, d.b2);
                k.a1 = deux(g.a1, d.a1), k.a2 = deux(g.a2, d.a2), k.C = deux(g.C, d.C);
                k.e0 = deux(g.e0, d.e0), k.e1k = deux(g.e1, d.e1), k.e2k = deux(g.e2, d.e2);
                k.L = deux(g.L, d.L);
                k.bC = k.b0 * k.C;
                k.bbC = k.b0 * k.bC;
                k.positionC = kAtanEchelle * k.bbC;
                k.avecBruit = Masque2{bruitG ? -1L : 0L, bruitD ? -1L : 0L};
                return k;
            };
            const auto dansChaine = [&c](const stCoeffEch& k) {
                c.b0 = k.b0, c.b1 = k.b1, c.b2 = k.b2, c.a1 = k.a1, c.a2 = k.a2, c.C = k.C;
                c.e0 = k.e0, c.e1k = k.e1k, c.e2k = k.e2k;
                c.bC = k.bC, c.bbC = k.bbC, c.positionC = k.positionC;
                c.Suites();
            };
            const bool fixes = fixesA != nullptr && fixesB != nullptr;
            // Two filters whose cutoffs move alike (the same modulation on the same
            // setting, as a stereo pair's often do) derive the same coefficients: a sample
            // whose modulation is the same on both derives them once.
            const bool memeDerivation = fixesA == nullptr && fixesB == nullptr && a.cutoff_ == b.cutoff_ &&
                                        a.resonanceEffective_ == b.resonanceEffective_ && a.demiT_ == b.demiT_;
            stCoeffEch kFixes{};
            if (fixes) {
                kFixes = coeff(fixesA->k, fixesA->bruit, fixesB->k, fixesB->bruit);
                dansChaine(kFixes);
            }
            // A part's samples: a few, so that its sub-samples stay in the first-level cache.
            constexpr int kPart = 64 / kSurEch;
            stSousEch<Double2, kSurEch, kFma> sous[kPart];
            stCoeffEch coeffs[kPart];
            Double2 niveaux[kPart];
            for (int partie = debut; partie < debut + len; partie += kPart) {
                const int n = std::min(kPart, debut + len - partie);
                // Before the loop.
                for (int e = 0; e < n; ++e) {
                    const int i = partie + e;
                    bruit = PasBruit(bruit, facteurBruit);
                    if (!fixes) {
                        stCoeffBoucle kA, kB;
                        bool bruitA, bruitB;
                        if (fixesA != nullptr) {
                            kA = fixesA->k, bruitA = fixesA->bruit;
                        } else {
                            bruitA = a.CalculCoefficients<kMode, kSurEch>(DemiTons(a.modulation_[0][i]) * a.cutoff_,
                                                                          a.resonanceEffective_, kA, &a.celluleDepart_);
                        }
                        if (fixesB != nullptr) {
                            kB = fixesB->k, bruitB = fixesB->bruit;
                        } else if (memeDerivation && a.modulation_[0][i] == b.modulation_[0][i]) {
                            kB = kA, bruitB = bruitA;
                        } else {
                            bruitB = b.CalculCoefficients<kMode, kSurEch>(DemiTons(b.modulation_[0][i]) * b.cutoff_,
                                                                          b.resonanceEffective_, kB, &b.celluleDepart_);
                        }
                        coeffs[e] = coeff(kA, bruitA, kB, bruitB);
                    }
                    const stCoeffEch& k = fixes ? kFixes : coeffs[e];
                    Double2 x = deux(bufA[i], bufB[i]);
                    x = k.avecBruit ? x + quartique * (2.0 * bruit - 1.0) : x;
                    bruit = BorneBruit(bruit);
                    lisse += (niveau - lisse) * k10;
                    niveaux[e] = lisse;
                    if (avant) x = drive.Pas(x, a.tableAtan_, a.segmentsAtan_);
                    EntreesSurEch<kSurEch>(x, x1, x2, k.L, k.b0 * k.L, sous[e].entreeL, sous[e].entreeBL);
                    x2 = x1;
                    x1 = x;
                }
                // The loop.
                for (int e = 0; e < n; ++e) {
                    if (!fixes) dansChaine(coeffs[e]);
                    c.Position();
#pragma GCC unroll 8
                    for (int j = 0; j < kSurEch; ++j) {
                        c.template SousEch<kMode>(j, sous[e], a.tableAtan_, a.segmentsAtan_);
                    }
                    c.Bornes();
                }
                // After the loop.
                for (int e = 0; e < n; ++e) {
                    const int i = partie + e;
                    const Double2 somme = sous[e].SommePrises(a.tableAtan_, a.segmentsAtan_);
                    Double2 y = niveaux[e] * (kSurEch == 8 ? 0.25 : 1.0) * somme * invAtan01;
                    if (!avant) y = drive.Pas(y, a.tableAtan_, a.segmentsAtan_);
                    y *= kModes[kMode - kPremierMode].facteurSortie;
                    bufA[i] = static_cast<float>(y[0]);
                    bufB[i] = static_cast<float>(y[1]);
                }
            }
            a.bruit_ = bruit[0], b.bruit_ = bruit[1];
            a.levelLisse_ = lisse[0], b.levelLisse_ = lisse[1];
            a.boucle_.x1 = x1[0], b.boucle_.x1 = x1[1];
            a.boucle_.x2 = x2[0], b.boucle_.x2 = x2[1];
            ParEtatDrive(
                [](Double2 v, double& g, double& d) {
                    g = v[0];
                    d = v[1];
                },
                drive, a.etatDrive_, b.etatDrive_);
            Chaine::ParEtat(
                [](Double2 v, double& g, double& d) {
                    g = v[0];
                    d = v[1];
                },
                c, a.boucle_, b.boucle_);
        });
    });
}

// Each build and rate of the loops is instantiated in a file of its own, never
// where they are called.
extern template void CFiltreDynamique::BoucleCEM3320Jeu<false, 8>(float*, int, int);
extern template float CFiltreDynamique::CalculFiltreCEM3320_EchJeu<false, 8>(float, int);
extern template void CFiltreDynamique::BoucleCEM3320PaireJeu<false, 8>(CFiltreDynamique&, float*, CFiltreDynamique&,
                                                                       float*, int, int);
extern template void CFiltreDynamique::BoucleCEM3320Jeu<false, 2>(float*, int, int);
extern template float CFiltreDynamique::CalculFiltreCEM3320_EchJeu<false, 2>(float, int);
extern template void CFiltreDynamique::BoucleCEM3320PaireJeu<false, 2>(CFiltreDynamique&, float*, CFiltreDynamique&,
                                                                       float*, int, int);
#if defined(__x86_64__)
extern template void CFiltreDynamique::BoucleCEM3320Jeu<true, 8>(float*, int, int);
extern template float CFiltreDynamique::CalculFiltreCEM3320_EchJeu<true, 8>(float, int);
extern template void CFiltreDynamique::BoucleCEM3320PaireJeu<true, 8>(CFiltreDynamique&, float*, CFiltreDynamique&,
                                                                      float*, int, int);
extern template void CFiltreDynamique::BoucleCEM3320Jeu<true, 2>(float*, int, int);
extern template float CFiltreDynamique::CalculFiltreCEM3320_EchJeu<true, 2>(float, int);
extern template void CFiltreDynamique::BoucleCEM3320PaireJeu<true, 2>(CFiltreDynamique&, float*, CFiltreDynamique&,
                                                                      float*, int, int);
#endif

#endif
