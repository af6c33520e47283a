#include "effet/Locators.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qeffet {

namespace {
constexpr float kCheveu = 8.0f * FLT_EPSILON;
}  // namespace

float AppliqueSnap(int snap, float step, float value, int nearest) {
    if (snap == 0 || !(step > 0.0f)) return value;
    const float q = value / step;
    if (nearest) return std::trunc(q + 0.5f) * step;
    // A line's own position, as a float holds it, divides to a hair short of the line's
    // number as often as not: that is the line, not the one before. A hair is a few units of
    // the float's last place, far less than any pixel of an editor's grid.
    const float ligne = std::round(q);
    const bool surLaLigne = std::fabs(q - ligne) <= kCheveu * std::max(1.0f, std::fabs(q));
    return (surLaLigne ? ligne : std::trunc(q)) * step;
}

float AppliqueSnapFin(int snap, float step, float value, int nearest) {
    if (snap != 0 && std::fabs(value - 1.0f) <= kCheveu) return 1.0f;
    return AppliqueSnap(snap, step, value, nearest);
}

double PasGrille(int bars, int division, double temps) {
    const double lignes = bars * division * temps;
    return lignes > 1.0 ? 1.0 / lignes : 1.0;
}

void ReconstruitOrdre(const float debut[kLocatorsParMasque], const float actif[kLocatorsParMasque],
                      int ordre[kLocatorsParMasque]) {
    bool pris[kLocatorsParMasque] = {};
    for (int r = 0; r < kLocatorsParMasque; ++r) {
        ordre[r] = -1;
        float meilleure = 3.0f;
        int choix = -1;
        for (int i = 0; i < kLocatorsParMasque; ++i) {
            if (pris[i] || actif[i] == 0.0f) continue;
            if (debut[i] < meilleure) {
                meilleure = debut[i];
                choix = i;
            }
        }
        if (choix < 0) continue;
        pris[choix] = true;
        ordre[r] = choix;
    }
}

void SelectionneMode(int mode, const float actif[kLocatorsParMasque], const int ordre[kLocatorsParMasque],
                     int selection[kLocatorsParMasque]) {
    if (mode == 0) {
        for (int i = 0; i < kLocatorsParMasque; ++i) {
            if (actif[i] != 0.0f) selection[i] = 1;
        }
        return;
    }
    for (int r = mode - 1; r < kLocatorsParMasque; r += 2) {
        const int i = ordre[r];
        if (i >= 0 && i < kLocatorsParMasque && actif[i] != 0.0f) selection[i] = 1;
    }
}

}  // namespace qeffet
