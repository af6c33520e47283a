// The five modes of the dynamic filter: per-block preparation, coefficient
// derivation from the modulated cutoff, the drive stage and the oversampled
// loop. One step serves every mode and rate; the mode's row of CEM3320::kModes
// picks its damping, extra section, tap and factors at compile time.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "Communs/BoucleLarge.h"
#include "Communs/Delay/Filtrage/FiltreCEM3320Tables.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"

using namespace CEM3320;

namespace {

// kDemiTon^m, the modulated cutoff's ratio for m semitones, as the exponential
// of m ln(kDemiTon): the library power's value to within rounding, at a good
// deal less cost for a cutoff that moves every sample.
const double kLnDemiTon = std::log(kDemiTon);
double DemiTons(double m) { return std::exp(m * kLnDemiTon); }

double Borne(double x, double lo, double hi) {
    if (!(x >= lo)) return lo;
    return x > hi ? hi : x;
}

// Calls f.template operator()<mode, rate>() for a valid mode; answers false otherwise.
template <class F>
bool ParMode(int mode, int qualite, F&& f) {
    const bool huit = qualite == CFiltreDynamique::kQualite8x;
    auto rate = [&]<int M>(std::integral_constant<int, M>) {
        if (huit) {
            f.template operator()<M, 8>();
        } else {
            f.template operator()<M, 2>();
        }
    };
    switch (mode) {
        case kModeLP24:
            rate(std::integral_constant<int, kModeLP24>{});
            return true;
        case kModeLP12:
            rate(std::integral_constant<int, kModeLP12>{});
            return true;
        case kModeHP12:
            rate(std::integral_constant<int, kModeHP12>{});
            return true;
        case kModeBP12:
            rate(std::integral_constant<int, kModeBP12>{});
            return true;
        case kModeBP6:
            rate(std::integral_constant<int, kModeBP6>{});
            return true;
        default:
            return false;
    }
}

// The loops are built twice, for the baseline processor and for AVX2 with FMA,
// everything they call in this file inlined into each build so that the wider
// one covers the whole per-sample work; CFiltreDynamique::BoucleLarge picks one.
// The two differ only by the rounding of the fused multiply-adds.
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

// Calls f(std::bool_constant<fma>{}) in the build chosen.
template <class F>
void ParJeu(bool large, F&& f) {
#if defined(__x86_64__)
    if (large) {
        JeuLarge(f);
        return;
    }
#endif
    (void)large;
    Jeu(f);
}

}  // namespace

bool CFiltreDynamique::LargeDisponible() { return BoucleLarge::Disponible(); }

void CFiltreDynamique::CalculCoeffFiltreDrive() {
    const double a = demiT_ * 2.0 * kPi * 504.0;
    const double n = 1.0 / (1.0 + kRacine2 * a + a * a);
    drive_.a1 = 2.0 * (a * a - 1.0) * n;
    drive_.a2 = 1.0 - 2.828427124 * a * n;
    drive_.b0 = kRacine2 * a * n;
    drive_.b2 = -drive_.b0;
    drive_.r0 = (1.0 + a * a) * n;
    drive_.r1 = drive_.a1;
    drive_.r2 = drive_.r0;
}

// The band around 504 Hz is saturated by the drive, the rest only gently.
double CFiltreDynamique::Drive(double s) {
    stEtatDrive& h = etatDrive_;
    const stCoeffDrive& k = drive_;
    const double bp = k.b0 * s + k.b2 * h.bpIn2 - k.a1 * h.bpOut1 - k.a2 * h.bpOut2;
    h.bpIn2 = h.bpIn1;
    h.bpIn1 = s;
    h.bpOut2 = h.bpOut1;
    h.bpOut1 = bp;
    const double br = k.r0 * s + k.r1 * h.brIn1 + k.r2 * h.brIn2 - k.a1 * h.brOut1 - k.a2 * h.brOut2;
    h.brIn2 = h.brIn1;
    h.brIn1 = s;
    h.brOut2 = h.brOut1;
    h.brOut1 = br;
    return lookup_table_Curtis_Borne14_1(bp * driveLisse_) * invAtanDrive_ +
           lookup_table_Curtis_Borne14_1(0.1 * br) * invAtan01_;
}

void CFiltreDynamique::InitCalculEM3320() {
    if (modeBloc_ < kPremierMode || modeBloc_ >= kPremierMode + kNbrModes) return;
    // Drive: the setting, moved by input 4 and then held within [0.1, 10].
    const float m4 = modulation_[2][0];
    float t = driveReglage_;
    if (m4 != 0.0f) t = static_cast<float>(Borne(driveReglage_ + 10.0 * m4, 0.1, 10.0));
    driveCible_ = t;
    // Resonance: the last hundredth below 4 is stretched so that a setting of 4
    // reaches 4.14, past the loop's oscillation threshold.
    const float m3 = modulation_[1][0];
    double c = resonance_;
    if (m3 != 0.0f) c = resonance_ + 4.0 * m3;
    if (!(c > 0.0)) {
        c = 0.0;
        bruitQuartique_ = 0.0;
    } else {
        if (c >= 3.99) {
            if (c > 4.0) c = 4.0;
            c = 3.99 + (c - 3.99) * 15.0;
        }
        bruitQuartique_ = 5e-5 * c * c * c * c * kModes[modeBloc_ - kPremierMode].facteurBruit;
    }
    driveLisse_ += (driveCible_ - driveLisse_) * K10_;
    invAtanDrive_ = 1.0 / lookup_table_Curtis_Borne14_1(driveLisse_);
    invAtan01_ = 1.0 / lookup_table_Curtis_Borne14_1(0.1);
    resonanceEffective_ = c;
}

// Resonance noise, added to the input of a fed-back loop. It carries no trace of the
// cutoff modulation: held to a semitone, such a trace is a step of the input's DC at each
// turn of the modulation, which the resonant loop and the DC blockers make a tick of,
// heard with nothing coming in.
double CFiltreDynamique::BruitEntree() const { return bruitQuartique_ * (2.0 * bruit_ - 1.0); }

template <int kMode, int kSurEch>
void CFiltreDynamique::CalculParametre(double& x, double fc, double c, stCoeffBoucle& k) const {
    if (CalculCoefficients<kMode, kSurEch>(fc, c, k)) x += BruitEntree();
}

// The coefficients of one sample; answers whether the loop is fed back.
template <int kMode, int kSurEch>
bool CFiltreDynamique::CalculCoefficients(double fc, double c, stCoeffBoucle& k) const {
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
            const stCellule z = CelluleSurEch8(f, c);
            w = demiT_ * FreqSprt8(z.row, z.col, z.a, z.b);
            k.L = L_Sprt8(z.row, z.col, z.a, z.b);
            correctionC = C_Sprt8(z.row, z.col, z.a, z.b);
        }
    } else {
        const double f = Borne(fc / 2.0, 4.0, 10000.0);
        const stCellule z = CelluleSurEch2(f, c);
        w = demiT_ * FreqSprt2(z.row, z.col, z.a, z.b);
        k.L = L_Sprt2(z.row, z.col, z.a, z.b);
        correctionC = C_Sprt2(z.row, z.col, z.a, z.b);
    }
    Sections(w, d, M.numerateur, &k);
    k.C = cBoucle != 0.0 ? 0.5 * cBoucle * correctionC : 0.0;
    return cBoucle != 0.0;
}

namespace {

// Two doubles side by side: the left and right filters' values of the pair
// road, one per lane. Lane-wise sums and products are the same operations the
// scalar road does, so each filter gets the same values.
using Double2 = double __attribute__((vector_size(16)));

struct stAtanLigne2 {
    Double2 c, pente, p;
};

[[gnu::always_inline]] inline stAtanLigne AtanLignes(double p, const double* t, const double* s) {
    return AtanLigne(p, t, s);
}

// The feedback lookup of both lanes, each as AtanLigne gives it.
[[gnu::always_inline]] inline stAtanLigne2 AtanLignes(Double2 p, const double* t, const double* s) {
    if (p[0] >= 0.0 && p[0] < kAtanDernier && p[1] >= 0.0 && p[1] < kAtanDernier) [[likely]] {
        const long i0 = static_cast<long>(p[0]);
        const long i1 = static_cast<long>(p[1]);
        const Double2 c = {s[2 * i0], s[2 * i1]};
        const Double2 pente = {s[2 * i0 + 1], s[2 * i1 + 1]};
        return {c, pente, p};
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
template <bool kFma>
[[gnu::always_inline]] inline Double2 Mad(Double2 a, Double2 b, Double2 c) {
    if constexpr (kFma) {
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(__clang__)
        // Expanded inside the loops' FMA build, where everything is inlined and the
        // instruction is there. Without optimisation (nothing inlined) and under clang
        // (which checks the instruction where it is written), lane by lane: the same
        // values, at a cost.
        return __builtin_ia32_vfmaddpd(a, b, c);
#else
        return Double2{__builtin_fma(a[0], b[0], c[0]), __builtin_fma(a[1], b[1], c[1])};
#endif
    } else {
        return c + a * b;
    }
}
template <bool kFma, class T>
[[gnu::always_inline]] inline T Nmad(T a, T b, T c) {
    return Mad<kFma>(-a, b, c);
}

// The arctangent lookup of both lanes, each AtanTable's value.
[[gnu::always_inline]] inline Double2 AtanTables(Double2 x, const double* t) {
    const Double2 p = kAtanCentre + x * kAtanEchelle;
    if (p[0] >= 0.0 && p[0] < kAtanDernier && p[1] >= 0.0 && p[1] < kAtanDernier) [[likely]] {
        const long i0 = static_cast<long>(p[0]);
        const long i1 = static_cast<long>(p[1]);
        const Double2 t0 = {t[i0], t[i1]};
        const Double2 t1 = {t[i0 + 1], t[i1 + 1]};
        const Double2 base = {static_cast<double>(i0), static_cast<double>(i1)};
        return t0 + (p - base) * (t1 - t0);
    }
    return Double2{AtanPosition(p[0], t), AtanPosition(p[1], t)};
}
[[gnu::always_inline]] inline double AtanTables(double x, const double* t) { return AtanTable(x, t); }

double Bornes20(double x) { return Borne(x, -20.0, 20.0); }

// Borne lane by lane (a NaN lane gives the low bound).
Double2 Bornes20(Double2 x) {
    const Double2 bas = {-20.0, -20.0};
    const Double2 haut = {20.0, 20.0};
    const Double2 r = x > haut ? haut : x;
    return x >= bas ? r : bas;
}

// What the loop's sub-samples read and write, for one filter (double) or two
// (Double2).
template <class T, int kSurEch, bool kFma>
struct stChaine {
    T v1, v2, y11, y12, y21, y22, ein1, ein2, e1, e2;  // loop state, as in the filter's stEtatBoucle
    T b0, b1, b2, a1, a2, C, e0, e1k, e2k;             // coefficients
    T bC, bbC, positionC, position;
    T entreeL[kSurEch], entreeBL[kSurEch], prises[kSurEch];

    // f over the loop state of every object given (chains or filter states).
    template <class F, class... E>
    static void ParEtat(F&& f, E&... e) {
        f(e.v1...), f(e.v2...), f(e.y11...), f(e.y12...), f(e.y21...), f(e.y22...);
        f(e.ein1...), f(e.ein2...), f(e.e1...), f(e.e2...);
    }
    // f over one sample's coefficients and inputs of every chain given.
    template <class F, class... E>
    static void ParEntree(F&& f, E&... e) {
        f(e.b0...), f(e.b1...), f(e.b2...), f(e.a1...), f(e.a2...), f(e.C...), f(e.e0...), f(e.e1k...), f(e.e2k...);
        f(e.bC...), f(e.bbC...), f(e.positionC...);
        for (int j = 0; j < kSurEch; ++j) f(e.entreeL[j]...), f(e.entreeBL[j]...);
    }

    // The soft clip of the taps, summed in order, outside the serial loop.
    T SommePrises(const double* table) const {
        T somme{};
        for (int j = 0; j < kSurEch; ++j) somme += AtanTables(0.1 * prises[j], table);
        return somme;
    }

    // The first lookup position of a sample, from the second section's output.
    void Position() { position = Mad<kFma>(T{} + kAtanEchelle, y21, T{} + kAtanCentre); }
    // Bounds that keep the loop finite.
    void Bornes() {
        y11 = Bornes20(y11);
        y12 = Bornes20(y12);
        y21 = Bornes20(y21);
        y22 = Bornes20(y22);
    }

    // Sub-sample j through the loop.
    template <int kMode>
    [[gnu::always_inline]] void SousEch(int j, const double* table, const double* segments) {
        constexpr const stModeSurEch& M = ModeSurEch(kMode, kSurEch);
        // At 2x the feedback comes from two sub-samples back.
        const T echelle = T{} + kAtanEchelle;
        const T centre = T{} + kAtanCentre;
        const auto r = AtanLignes(kSurEch == 8 ? position : Mad<kFma>(echelle, y22, centre), table, segments);
        const T a = Mad<kFma>(r.pente, r.p, r.c);
        const T v = Nmad<kFma>(C, a, entreeL[j]);
        // y1 = b0 v + b1 v(n-1) + b2 v(n-2) - a1 y1(n-1) - a2 y1(n-2), v = L u - C a.
        const T p1 = Nmad<kFma>(a1, y11, Mad<kFma>(b1, v1, entreeBL[j] + Nmad<kFma>(a2, y12, b2 * v2)));
        const T y1 = Nmad<kFma>(bC, a, p1);
        T e{};
        if constexpr (M.extra != Section::Aucune) {
            const T in = M.extra == Section::SurEntreeBoucle ? v : y1;
            e = Mad<kFma>(e0, in, Nmad<kFma>(a1, e1, Mad<kFma>(e1k, ein1, Nmad<kFma>(a2, e2, e2k * ein2))));
            ein2 = ein1;
            ein1 = in;
            e2 = e1;
            e1 = e;
        }
        // y2 = b0 y1 + b1 y1(n-1) + b2 y1(n-2) - a1 y2(n-1) - a2 y2(n-2).
        const T q = Nmad<kFma>(a1, y21, Mad<kFma>(b0, p1, Mad<kFma>(b1, y11, Nmad<kFma>(a2, y22, b2 * y12))));
        const T y2 = Nmad<kFma>(bbC, a, q);
        if constexpr (kSurEch == 8) {
            position = Nmad<kFma>(positionC * r.pente, r.p, Nmad<kFma>(positionC, r.c, Mad<kFma>(echelle, q, centre)));
        }
        prises[j] = M.prise == Prise::PremiereSection ? y1 : (M.prise == Prise::SecondeSection ? y2 : e);
        v2 = v1;
        v1 = v;
        y12 = y11;
        y11 = y1;
        y22 = y21;
        y21 = y2;
    }
};

}  // namespace

template <int kMode, int kSurEch, bool kFma>
struct CFiltreDynamique::stPas {
    static constexpr const stModeSurEch& M = ModeSurEch(kMode, kSurEch);

    CFiltreDynamique& f;
    double x;
    stChaine<double, kSurEch, kFma> c;

    // 1-5 and the sub-samples' inputs.
    [[gnu::always_inline]] stPas(CFiltreDynamique& filtre, float entree, int i, const stCoeffBloc* bloc)
        : f(filtre), x(entree) {
        constexpr const stPoids* kPoids = kSurEch == 8 ? kPoidsSurEch8 : kPoidsSurEch2;
        // Noise, modulated cutoff and this sample's coefficients.
        f.bruit_ = 4.0 * f.facteurBruit_ * f.bruit_ * (1.0 - f.bruit_);
        const double m = f.modulation_[0][i];
        stCoeffBoucle k;
        if (bloc != nullptr) {
            k = bloc->k;
            if (bloc->bruit) x += f.BruitEntree();
        } else {
            f.CalculParametre<kMode, kSurEch>(x, DemiTons(m) * f.cutoff_, f.resonanceEffective_, k);
        }
        // Level and drive before the loop.
        f.levelLisse_ += (f.level_ - f.levelLisse_) * f.k10_;
        if (f.driveAvant_ != 0) x = f.Drive(x);
        // The sub-samples and their input-gain products first, in a loop
        // without dependencies between its steps.
        const stEtatBoucle& s = f.boucle_;
        const double bL = k.b0 * k.L;
        for (int j = 0; j < kSurEch; ++j) {
            const double u = kPoids[j].x2 * s.x2 + kPoids[j].x1 * s.x1 + kPoids[j].x0 * x;
            c.entreeL[j] = k.L * u;
            c.entreeBL[j] = bL * u;
        }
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
        stEtatBoucle& s = f.boucle_;
        s.x2 = s.x1;
        s.x1 = x;
        // Soft-clipped sum, drive after the loop, mode factor.
        double y = f.levelLisse_ * (kSurEch == 8 ? 0.25 : 1.0) * somme * f.invAtan01_;
        if (f.driveAvant_ == 0) y = f.Drive(y);
        y *= kModes[kMode - kPremierMode].facteurSortie;
        // Bounds that keep the loop finite.
        f.bruit_ = Borne(f.bruit_, 1e-16, 0.9999999999999999);
        return static_cast<float>(y);
    }
};

template <int kMode, int kSurEch, bool kFma>
float CFiltreDynamique::CalculFiltreCEM3320_Ech(float entree, int i, const stCoeffBloc* bloc) {
    stPas<kMode, kSurEch, kFma> p(*this, entree, i, bloc);
    p.Charge();
#pragma GCC unroll 8
    for (int j = 0; j < kSurEch; ++j) p.c.template SousEch<kMode>(j, tableAtan_, segmentsAtan_);
    const float y = p.Fin(p.c.SommePrises(tableAtan_));
    p.Range();
    return y;
}

template <int kMode, int kSurEch>
const CFiltreDynamique::stCoeffBloc* CFiltreDynamique::CoeffBloc(stCoeffBloc& bloc) const {
    // A cutoff modulation that holds one value over the block (none connected, or
    // a control that has settled) gives every sample the same coefficients: they
    // are derived once, the same values the per-sample derivation would give.
    const float* mod = modulation_[0];
    const int n = longueurTrame_;
    for (int i = 1; i < n; ++i) {
        if (mod[i] != mod[0]) return nullptr;
    }
    const double m = mod[0];
    bloc.bruit = CalculCoefficients<kMode, kSurEch>(DemiTons(m) * cutoff_, resonanceEffective_, bloc.k);
    return &bloc;
}

void CFiltreDynamique::PreparationCEM3320() {
    InitCalculEM3320();
    blocTrameFixe_ = 0;
    ParMode(modeBloc_, qualiteBloc_, [&]<int kMode, int kSurEch>() {
        blocTrameFixe_ = CoeffBloc<kMode, kSurEch>(blocTrame_) != nullptr ? 1 : 0;
    });
}

void CFiltreDynamique::BoucleCEM3320(int debut, int len) {
    float* buf = sortie_.buffer;
    const stCoeffBloc* fixes = blocTrameFixe_ != 0 ? &blocTrame_ : nullptr;
    ParJeu(boucleLarge_, [&]<bool kFma>(std::bool_constant<kFma>) {
        ParMode(modeBloc_, qualiteBloc_, [&]<int kMode, int kSurEch>() {
            for (int i = debut; i < debut + len; ++i) {
                buf[i] = CalculFiltreCEM3320_Ech<kMode, kSurEch, kFma>(buf[i], i, fixes);
            }
        });
    });
}

void CFiltreDynamique::CalculFiltreCEM3320() {
    PreparationCEM3320();
    BoucleCEM3320(0, longueurTrame_);
}

// Two filters in the same mode and rate over frames of the same length: each
// sample's sub-samples run for both at once, one filter per lane, so that the
// two independent serial chains overlap. Each filter's arithmetic is the same,
// in the same order, as on its own. Both have made their frame's preparation.
void CFiltreDynamique::BoucleCEM3320Paire(CFiltreDynamique& a, CFiltreDynamique& b, int debut, int len) {
    float* bufA = a.sortie_.buffer;
    float* bufB = b.sortie_.buffer;
    const stCoeffBloc* fixesA = a.blocTrameFixe_ != 0 ? &a.blocTrame_ : nullptr;
    const stCoeffBloc* fixesB = b.blocTrameFixe_ != 0 ? &b.blocTrame_ : nullptr;
    ParJeu(a.boucleLarge_, [&]<bool kFma>(std::bool_constant<kFma>) {
        ParMode(a.modeBloc_, a.qualiteBloc_, [&]<int kMode, int kSurEch>() {
            // The loop states stay in the lanes over the whole part.
            using Chaine = stChaine<Double2, kSurEch, kFma>;
            Chaine c;
            Chaine::ParEtat([](Double2& v, double g, double d) { v = Double2{g, d}; }, c, a.boucle_, b.boucle_);
            for (int i = debut; i < debut + len; ++i) {
                stPas<kMode, kSurEch, kFma> pa(a, bufA[i], i, fixesA);
                stPas<kMode, kSurEch, kFma> pb(b, bufB[i], i, fixesB);
                Chaine::ParEntree([](Double2& v, double g, double d) { v = Double2{g, d}; }, c, pa.c, pb.c);
                c.Position();
#pragma GCC unroll 8
                for (int j = 0; j < kSurEch; ++j) c.template SousEch<kMode>(j, a.tableAtan_, a.segmentsAtan_);
                const Double2 somme = c.SommePrises(a.tableAtan_);
                c.Bornes();
                bufA[i] = pa.Fin(somme[0]);
                bufB[i] = pb.Fin(somme[1]);
            }
            Chaine::ParEtat(
                [](Double2 v, double& g, double& d) {
                    g = v[0];
                    d = v[1];
                },
                c, a.boucle_, b.boucle_);
        });
    });
}

float CFiltreDynamique::CalculFiltreCEM3320_Ech(float x, int i) {
    float y = 0.0f;
    const stCoeffBloc* fixes = blocTrameFixe_ != 0 ? &blocTrame_ : nullptr;
    ParJeu(boucleLarge_, [&]<bool kFma>(std::bool_constant<kFma>) {
        ParMode(modeBloc_, qualiteBloc_,
                [&]<int kMode, int kSurEch>() { y = CalculFiltreCEM3320_Ech<kMode, kSurEch, kFma>(x, i, fixes); });
    });
    return y;
}

stCoeffBoucle CFiltreDynamique::Coefficients(double fc, double c) const {
    stCoeffBoucle k{};
    double x = 0.0;
    ParMode(mode_, qualite_, [&]<int kMode, int kSurEch>() { CalculParametre<kMode, kSurEch>(x, fc, c, k); });
    return k;
}
