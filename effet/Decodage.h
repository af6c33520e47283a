// How both effects decode their stored words when they program an engine: switches,
// thirds and quarters of a choice, the dynamic filter's model and the mask's bars and
// grid division.
#pragma once

namespace qeffet {

// A switch is on from 0.5 up.
inline int Drapeau(float w) { return w >= 0.5f ? 1 : 0; }
// Which third (0, 1, 2) and which quarter (0..3) of 0..1 a word lies in; thirds are
// compared in double precision.
inline int Tiers(float w) {
    const double d = w;
    return d < 1.0 / 3.0 ? 0 : d < 2.0 / 3.0 ? 1 : 2;
}
inline int Quart(float w) { return w < 0.25f ? 0 : w < 0.5f ? 1 : w < 0.75f ? 2 : 3; }

// Filter model of a FILTER_TYPE word: LP12 (9), LP24 (8), BP6 (12), BP12 (11), HP12 (10)
// at the thresholds 0.2, 0.4, 0.6 and 0.9, compared in double precision. The thresholds
// are the floats nearest to them, so that a stored 0.2 or 0.9 lands in the upper choice.
inline int ModeleFiltre(float w) {
    struct Seuil {
        float limite;
        int modele;
    };
    constexpr Seuil kSeuils[] = {{0.2f, 9}, {0.4f, 8}, {0.6f, 12}, {0.9f, 11}};
    for (const Seuil& s : kSeuils) {
        if (static_cast<double>(w) < static_cast<double>(s.limite)) return s.modele;
    }
    return 10;
}

// Mask length in bars (1..4) and grid division (3, 1, 2, 4) of their quarter-choice words.
inline int Mesures(float w) { return Quart(w) + 1; }
inline int DivisionGrille(float w) {
    constexpr int kDivisions[4] = {3, 1, 2, 4};
    return kDivisions[Quart(w)];
}

// The factor that keeps locators in their place in bars when the mask's length goes from
// the measure choice avant to apres.
inline double FacteurMesures(float avant, float apres) {
    return static_cast<double>(Mesures(avant)) / static_cast<double>(Mesures(apres));
}

}  // namespace qeffet
