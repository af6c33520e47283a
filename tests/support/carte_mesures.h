// A song's bars as a host's metre map lays them: from each bar line given on, bars of its
// metre, n/d of them a bar of 4n/d quarter notes. The tests' hosts tell a block's bar from
// it as a host does: where the bar that holds the block's first sample began
// (barStartPos, with kVstBarsValid when the host tells it) and its metre.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"

namespace quarvin_test {

struct Metre {
    int num = 4, den = 4;
    double noires() const { return 4.0 * num / den; }
};

class CarteMesures {
public:
    // The song's metre from its start.
    explicit CarteMesures(Metre depart = {}) { troncons_.push_back({0.0, depart}); }
    // From the bar line at quarter note `ligne` on (a bar line of the map so far, after the
    // last change), bars of `metre`.
    CarteMesures& Puis(double ligne, Metre metre) {
        troncons_.push_back({ligne, metre});
        return *this;
    }

    // The bar that holds the position `ppq`: where it began, in quarter notes, and its metre.
    struct Barre {
        double debut;
        Metre metre;
    };
    Barre A(double ppq) const {
        const Troncon* t = &troncons_.front();
        for (const Troncon& u : troncons_) {
            if (u.ligne <= ppq + 1e-9) t = &u;
        }
        const double b = t->metre.noires();
        return {t->ligne + std::floor((ppq - t->ligne) / b + 1e-9) * b, t->metre};
    }

    // The time record's bar of the block at `ppq`: its metre, and its start when `barres`.
    void Decrit(vst2::VstTimeInfo& t, bool barres) const {
        const Barre m = A(t.ppqPos);
        t.timeSigNumerator = m.metre.num;
        t.timeSigDenominator = m.metre.den;
        t.flags |= vst2::kVstTimeSigValid;
        if (barres) {
            t.barStartPos = m.debut;
            t.flags |= vst2::kVstBarsValid;
        } else {
            t.barStartPos = 0.0;
            t.flags &= ~vst2::kVstBarsValid;
        }
    }

private:
    struct Troncon {
        double ligne;
        Metre metre;
    };
    std::vector<Troncon> troncons_;
};

// Songs of 4/4 bars whose metre changes at their third bar, and the bars to measure in
// them: those from the last change on, all of one metre, the first of them numbered
// `numero` as the effects number a host's bars for their masks of several bars played from
// the song's start: the bars as the host played them.
struct Chanson {
    const char* nom;
    CarteMesures carte;
    double ligne;  // the last change's bar line, in quarter notes
    int numero;
    Metre metre;
};
inline const Chanson kChansons[] = {
    {"one 3/4 bar in 4/4", CarteMesures().Puis(8, {3, 4}).Puis(11, {4, 4}), 11, 3, {4, 4}},
    {"4/4, then 7/8", CarteMesures().Puis(8, {7, 8}), 8, 2, {7, 8}},
    {"4/4, then 5/8", CarteMesures().Puis(8, {5, 8}), 8, 2, {5, 8}},
};

// The bars of `carte` from the song's start up to quarter note `fin`, in order: the k-th
// is the song's bar k (0 the first), as a host that plays the song from its start counts
// them.
inline std::vector<CarteMesures::Barre> Barres(const CarteMesures& carte, double fin) {
    std::vector<CarteMesures::Barre> barres;
    for (double ligne = 0.0; ligne < fin - 1e-9; ligne += barres.back().metre.noires()) {
        barres.push_back(carte.A(ligne));
    }
    return barres;
}

// Songs whose metre changes, each change on a bar whose number the bar line's position
// alone does not give (its nearest whole number of bars of the new metre from the song's
// start): 4/4, 7/8 from the fifth bar, 3/4 from the ninth, 5/8 from the thirteenth; 3/4,
// then 4/4 from the fifth bar; 5/8, then 3/4 from the seventh. In the last two that number
// is the bar's before the change. `fin`: four bars after the last change.
struct ChansonChangeante {
    const char* nom;
    CarteMesures carte;
    double fin;
    std::vector<double> changements;  // the bar lines where the metre changes
};
inline const ChansonChangeante kChangements[] = {
    {"4/4, 7/8, 3/4, 5/8", CarteMesures().Puis(16, {7, 8}).Puis(30, {3, 4}).Puis(42, {5, 8}), 52, {16, 30, 42}},
    {"3/4, 4/4", CarteMesures({3, 4}).Puis(12, {4, 4}), 28, {12}},
    {"5/8, 3/4", CarteMesures({5, 8}).Puis(15, {3, 4}), 27, {15}},
};

// A metre's name, "n/d".
inline std::string NomMetre(Metre m) { return std::to_string(m.num) + "/" + std::to_string(m.den); }

}  // namespace quarvin_test
