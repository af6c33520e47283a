// Locator editing in the mask grids. The editor moves one field of one locator at a
// time (start, end, on flag, two levels) and clicks selection buttons; the store runs
// each such change through here: positions snap to the mask's grid, an end keeps a
// minimum gap after its start, and every other selected locator of all three masks
// moves by the same amount. The grid and the gap are aids for the hand that edits (the
// editor's road, and the MIDI controllers learned there): the host's writes and a preset
// load keep their positions exactly, however short a window or a gap between two windows
// is. The effect keeps mirrors of the starts and on flags so that the active locators'
// order (for the even/odd selections) never has to be read back from the zone; a
// reprogramming (a preset, a restored state, a pasted or random pattern) derives them
// from the zone (DeriveLocators).
#include <algorithm>
#include <cmath>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixIndices.h"
#include "effet/Locators.h"

namespace tembrix {

namespace {

using tembrixidx::kIndicesParMasque;
using tembrixidx::kLocators;

// The five words of a locator, in the order of its parameter indices.
using RangeeLocators = float (MaskBlock::*)[16];
constexpr RangeeLocators kChamps[5] = {&MaskBlock::locatorOn, &MaskBlock::locatorOff, &MaskBlock::locatorActive,
                                       &MaskBlock::locatorLevel1, &MaskBlock::locatorLevel2};
enum Champ {
    kOn = tembrixidx::kChampOn,
    kOff = tembrixidx::kChampOff,
    kActif = tembrixidx::kChampActif,
    kLevel1 = tembrixidx::kChampLevel1,
    kLevel2 = tembrixidx::kChampLevel2
};
// Without a grid an end stays this far after its start.
constexpr double kEcartLibre = 0.04;

// A float truncated toward zero as an int would be, without leaving the int range.
bool EntierNonNul(float v) { return std::trunc(v) != 0.0f; }

}  // namespace

int CTembrix::MasqueDeLaPage(float page) {
    if (page < 0.25f) return -1;
    if (page < 0.5f) return 0;
    if (page < 0.75f) return 1;
    return 2;
}

float CTembrix::AppliqueSnap(int snap, float step, float value, int nearest) {
    return qeffet::AppliqueSnap(snap, step, value, nearest);
}

void CTembrix::MiseAJourIndirectionLocators(int j, int fieldIndex, int m, float value) {
    if (m < 0 || m > 2) return;
    if (j >= 0 && j < 16) {
        if (fieldIndex == kLocators.first + kIndicesParMasque * m + kOn) positionLocator[m][j] = value;
        if (fieldIndex == kLocators.first + kIndicesParMasque * m + kActif) actifLocator[m][j] = value;
    }
    // The active locators by ascending start; on equal starts the lower number first.
    qeffet::ReconstruitOrdre(positionLocator[m], actifLocator[m], ordreLocator[m]);
}

// Moves one field of the selected, active locators of mask m by -delta; the edited
// locator j only with includeEdited. Starts snap to the nearest grid line and both ends
// keep their gap; levels move freely.
void CTembrix::DeplaceSelectionLocators(ParamProgramme_1_0* zone, int m, int j, float delta, int includeEdited,
                                        int champ) {
    if (delta == 0.0f || !zone || m < 0 || m > 2) return;
    MaskBlock& b = zone->masques[m];
    const int snap = snapGrille[m];
    const double ecart = snap ? pasGrille[m] : kEcartLibre;
    for (int i = 0; i < 16; ++i) {
        if (!selectionLocator[m][i] || (i == j && !includeEdited) || actifLocator[m][i] == 0.0f) continue;
        if (champ == kOn) {
            float s = AppliqueSnap(snap, static_cast<float>(pasGrille[m]), b.locatorOn[i] - delta, 1);
            const double e = b.locatorOff[i];
            if (e - s < ecart) s = static_cast<float>(e - ecart);
            b.locatorOn[i] = s;
        } else if (champ == kOff) {
            float e = b.locatorOff[i] - delta;
            const double s = b.locatorOn[i];
            if (e - s < ecart) e = static_cast<float>(s + ecart);
            b.locatorOff[i] = e;
        } else {
            (b.*kChamps[champ])[i] -= delta;
        }
    }
}

void CTembrix::MemorisationMultipleLocatorOn(ParamProgramme_1_0* zone, int m, int j, float delta, int includeEdited) {
    DeplaceSelectionLocators(zone, m, j, delta, includeEdited, kOn);
}
void CTembrix::MemorisationMultipleLocatorOff(ParamProgramme_1_0* zone, int m, int j, float delta, int includeEdited) {
    DeplaceSelectionLocators(zone, m, j, delta, includeEdited, kOff);
}
void CTembrix::MemorisationMultipleLocatorLevel1(ParamProgramme_1_0* zone, int m, int j, float delta,
                                                 int includeEdited) {
    DeplaceSelectionLocators(zone, m, j, delta, includeEdited, kLevel1);
}
void CTembrix::MemorisationMultipleLocatorLevel2(ParamProgramme_1_0* zone, int m, int j, float delta,
                                                 int includeEdited) {
    DeplaceSelectionLocators(zone, m, j, delta, includeEdited, kLevel2);
}

// The same move for the selection of the edited mask (without the edited locator,
// which has its value already), then for the other two masks in ascending order.
void CTembrix::PropageSelectionLocators(int m, int j, float delta, int champ) {
    ParamProgramme_1_0* zone = &ZoneActive();
    DeplaceSelectionLocators(zone, m, j, delta, 0, champ);
    for (int autre = 0; autre < 3; ++autre) {
        if (autre != m) DeplaceSelectionLocators(zone, autre, j, delta, 1, champ);
    }
}

void CTembrix::EditionLocator(int index, float v, bool main) {
    if (!kLocators.contains(index)) return;
    const int m = tembrixidx::MasqueDuLocator(index);
    const int j = tembrixidx::NumeroDuLocator(index);
    const int champ = tembrixidx::ChampDuLocator(index);
    MaskBlock& b = ZoneActive().masques[m];
    const int snap = snapGrille[m];
    const float pas = static_cast<float>(pasGrille[m]);
    const double ecart = snap ? pasGrille[m] : kEcartLibre;
    // Positions of an active locator round to the nearest grid line, of an inactive one
    // down to it; an end in mask 0 always goes down.
    const int proche = EntierNonNul(actifLocator[m][j]) ? 1 : 0;
    const int premier = kLocators.first + kIndicesParMasque * m;
    // Any other road than the hand's sets a position as it is.
    const bool tel = !main;

    switch (champ) {
        case kOn: {
            if (!tel) {
                v = AppliqueSnap(snap, pas, v, proche);
                if (actifLocator[m][j] != 0.0f) {
                    const double e = b.locatorOff[j];
                    if (e - v < ecart) v = static_cast<float>(e - ecart);
                }
            }
            MiseAJourIndirectionLocators(j, premier + kOn, m, v);
            const float delta = b.locatorOn[j] - v;
            b.locatorOn[j] = v;
            PropageSelectionLocators(m, j, delta, kOn);
            break;
        }
        case kOff: {
            if (!tel) {
                v = qeffet::AppliqueSnapFin(snap, pas, v, m == 0 ? 0 : proche);
                const double s = b.locatorOn[j];
                // A step after the start, but never past the mask's end: a locator that starts
                // in the shorter last cell of a bar ends there.
                if (v - s < ecart) v = std::min(static_cast<float>(s + ecart), 1.0f);
            }
            const float delta = b.locatorOff[j] - v;
            b.locatorOff[j] = v;
            PropageSelectionLocators(m, j, delta, kOff);
            break;
        }
        case kActif: {
            MiseAJourIndirectionLocators(j, premier + kActif, m, v);
            const float ancien = b.locatorActive[j];
            // A locator switched on with its ends crossed covers the whole mask.
            if (ancien < 0.5f && b.locatorOn[j] >= b.locatorOff[j]) {
                b.locatorOff[j] = 1.0f;
                b.locatorOn[j] = 0.0f;
            }
            b.locatorActive[j] = v;
            // Switching off takes the mask's selection along. A store of the value the
            // word already holds switches nothing else off.
            if (v < 0.5f && v != ancien) {
                for (int i = 0; i < 16; ++i) {
                    if (!selectionLocator[m][i]) continue;
                    actifLocator[m][i] = v;
                    b.locatorActive[i] = v;
                }
                MiseAJourIndirectionLocators(0, premier + kOff, m, v);
            }
            break;
        }
        default: {
            float& mot = (b.*kChamps[champ])[j];
            const float delta = mot - v;
            mot = v;
            PropageSelectionLocators(m, j, delta, champ);
            break;
        }
    }
}

// As a store of every locator's words as the zone holds them leaves them: the copies
// and the order follow the zone (its words derived first, DeriveMotsZone).
void CTembrix::DeriveLocators() {
    for (int m = 0; m < 3; ++m) {
        const MaskBlock& b = ZoneActive().masques[m];
        for (int j = 0; j < 16; ++j) {
            positionLocator[m][j] = b.locatorOn[j];
            actifLocator[m][j] = b.locatorActive[j];
        }
        qeffet::ReconstruitOrdre(positionLocator[m], actifLocator[m], ordreLocator[m]);
    }
}

void CTembrix::EffaceSelectionLocators(int m) {
    for (int& s : selectionLocator[m]) s = 0;
}

// Selects the locators of mask m that a selection mode takes: every active one (mode 0),
// or those at the even (1) or odd (2) ranks of the start order.
void CTembrix::SelectionModeLocators(int m, int mode) {
    qeffet::SelectionneMode(mode, actifLocator[m], ordreLocator[m], selectionLocator[m]);
}

void CTembrix::MarqueSelectionLocator(int index, float v) {
    if (!tembrixidx::kMarquesSelection.contains(index)) return;
    const int r = index - tembrixidx::kMarquesSelection.first;
    const int m = r / tembrixidx::kLocatorsParMasque;
    const int j = r % tembrixidx::kLocatorsParMasque;
    if (v < 0.5f) {
        EffaceSelectionLocators(m);
        const ParamProgramme_1_0& zone = ZoneActive();
        const float modes[3] = {zone.selectAllMode, zone.selectEvenMode, zone.selectOddMode};
        for (int mode = 0; mode < 3; ++mode) {
            if (modes[mode] > 0.5f) SelectionModeLocators(m, mode);
        }
    } else if (actifLocator[m][j] != 0.0f) {
        // An inactive locator cannot be selected.
        selectionLocator[m][j] = 1;
    }
}

void CTembrix::ModeSelectionLocators(int index, float v) {
    const int mode = index - tembrixidx::kModesSelection.first;
    if (mode < 0 || mode > 2) return;
    ParamProgramme_1_0& zone = ZoneActive();
    float* const mots[3] = {&zone.selectAllMode, &zone.selectEvenMode, &zone.selectOddMode};
    // While a program is loaded or restored the zone may hold another preset: a selection
    // left from before (on any page) must go, lest it move or switch off the new preset's
    // locators.
    const int page = reprogrammingActive ? -1 : MasqueDeLaPage(zone.selectChoixSettings);
    const int premier = page < 0 ? 0 : page;
    const int dernier = page < 0 ? 2 : page;
    for (int m = premier; m <= dernier; ++m) {
        EffaceSelectionLocators(m);
        if (v > 0.5f) SelectionModeLocators(m, mode);
    }
    if (v > 0.5f) {
        for (int autre = 0; autre < 3; ++autre) {
            if (autre != mode) *mots[autre] = 0.0f;
        }
    }
    *mots[mode] = v;
}

}  // namespace tembrix
