#include "effet/Locators.h"

#include <cmath>

namespace qeffet {

float AppliqueSnap(int snap, float step, float value, int nearest) {
    if (snap == 0 || !(step > 0.0f)) return value;
    const float q = value / step;
    return std::trunc(nearest ? q + 0.5f : q) * step;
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
