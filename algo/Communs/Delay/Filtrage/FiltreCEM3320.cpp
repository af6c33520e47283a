// The five modes of the dynamic filter: per-block preparation, the drive's
// coefficients and the choice of a build and rate for the loops, whose step is in
// FiltreCEM3320Boucle.h. One step serves every mode and rate; the mode's row of
// CEM3320::kModes picks its damping, extra section, tap and factors at compile time.
#include "Communs/BoucleLarge.h"
#include "Communs/Delay/Filtrage/FiltreCEM3320Boucle.h"

namespace {

// Calls f(std::bool_constant<large>{}, std::integral_constant<int, rate>{}): the
// loops of the build chosen at the rate of qualite, each in a file of its own.
template <class F>
void ParJeu(bool large, int qualite, F&& f) {
    const auto surEch = [&](auto jeu) {
        if (qualite == CFiltreDynamique::kQualite8x) {
            f(jeu, std::integral_constant<int, 8>{});
        } else {
            f(jeu, std::integral_constant<int, 2>{});
        }
    };
#if defined(__x86_64__)
    if (large) {
        surEch(std::true_type{});
        return;
    }
#endif
    (void)large;
    surEch(std::false_type{});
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

void CFiltreDynamique::InitCalculEM3320() {
    if (!ModeValide()) return;
    GlisseDrive();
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
    invAtanDrive_ = 1.0 / lookup_table_Curtis_Borne14_1(driveLisse_);
    invAtan01_ = 1.0 / lookup_table_Curtis_Borne14_1(0.1);
    resonanceEffective_ = c;
}

void CFiltreDynamique::GlisseDrive() {
    // Drive: the setting, moved by input 4 and then held within [0.1, 10].
    const float m4 = modulation_[2][0];
    float t = driveReglage_;
    if (m4 != 0.0f) t = static_cast<float>(Borne(driveReglage_ + 10.0 * m4, 0.1, 10.0));
    driveCible_ = t;
    driveLisse_ += (driveCible_ - driveLisse_) * K10_;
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

void CFiltreDynamique::BoucleCEM3320(float* buf, int debut, int len) {
    ParJeu(boucleLarge_, qualiteBloc_,
           [&]<bool kLarge, int kSurEch>(std::bool_constant<kLarge>, std::integral_constant<int, kSurEch>) {
               BoucleCEM3320Jeu<kLarge, kSurEch>(buf, debut, len);
           });
}

void CFiltreDynamique::CalculFiltreCEM3320() {
    PreparationCEM3320();
    BoucleCEM3320(sortie_.buffer, 0, longueurTrame_);
}

void CFiltreDynamique::BoucleCEM3320Paire(CFiltreDynamique& a, float* bufA, CFiltreDynamique& b, float* bufB, int debut,
                                          int len) {
    ParJeu(a.boucleLarge_, a.qualiteBloc_,
           [&]<bool kLarge, int kSurEch>(std::bool_constant<kLarge>, std::integral_constant<int, kSurEch>) {
               BoucleCEM3320PaireJeu<kLarge, kSurEch>(a, bufA, b, bufB, debut, len);
           });
}

float CFiltreDynamique::CalculFiltreCEM3320_Ech(float x, int i) {
    float y = 0.0f;
    ParJeu(boucleLarge_, qualiteBloc_,
           [&]<bool kLarge, int kSurEch>(std::bool_constant<kLarge>, std::integral_constant<int, kSurEch>) {
               y = CalculFiltreCEM3320_EchJeu<kLarge, kSurEch>(x, i);
           });
    return y;
}

stCoeffBoucle CFiltreDynamique::Coefficients(double fc, double c) const {
    stCoeffBoucle k{};
    double x = 0.0;
    ParMode(mode_, qualite_, [&]<int kMode, int kSurEch>() { CalculParametre<kMode, kSurEch>(x, fc, c, k); });
    return k;
}
