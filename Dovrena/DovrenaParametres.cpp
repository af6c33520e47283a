// Dovrena's store and read-back. Most indices own one zone word; the linked delay
// settings move their twin on the other side, the filter type is quantised, the
// settings page, measure and grid value drive their radio words, and the locator edits
// keep every window at least the grid step (or 0.04) wide and within the mask.
#include <algorithm>
#include <cmath>

#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "Dovrena/MotsParametres.h"
#include "effet/Boutons.h"
#include "effet/Decodage.h"
#include "effet/TempsHote.h"

namespace dovrena {

namespace {

using qeffet::kLocatorsParMasque;

using namespace dovrenaidx;
namespace mz = motzone;

// The right channel's word k is kMotDroite + k; locator field k of the left block is word
// mz::Locator(0, j, k).
constexpr int kMotDroite = mz::kMotsChannel;
constexpr int kMotModesSelection = mz::selectAllMode;  // all, even ranks, odd ranks

// Without snapping a window stays this wide.
constexpr double kLargeurLibre = 0.04;

// The radio groups: a choice (settings page by thirds, measure and grid value by
// quarters) and its buttons, each with a word of its own.
struct GroupeRadio {
    int choix;
    qsys::IndexRange boutons;
    int motChoix;
    int motBoutons;
};
constexpr GroupeRadio kGroupesRadio[] = {
    {SELECT_CHOIX_SETTINGS, kBoutonsPage, mz::SELECT_CHOIX_SETTINGS, mz::pageButton},
    {CHOIX_MESURE, kBoutonsMesure, mz::CHOIX_MESURE, mz::measureButton},
    {SNAP_PRO_GRID_VALUE, kBoutonsGrille, mz::SNAP_PRO_GRID_VALUE, mz::gridValueButton},
};

// The other side's word of a linked setting's word.
constexpr int MotJumeau(int mot) { return mot < kMotDroite ? mot + kMotDroite : mot - kMotDroite; }

float Borne(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// Of n consecutive zone words, the one whose part holds v is 1.
void UnParmi(const MotsZone& z, int premier, int n, float v) {
    float* mots[4];
    for (int k = 0; k < n; ++k) mots[k] = &z[premier + k];
    qeffet::UnParmiN(mots, n, v);
}

}  // namespace

AccesChunk AccesDe(ZoneChunk_1_0& c) {
    AccesChunk a;
    a.zones[0] = &c.zoneA;
    a.zones[1] = &c.zoneB;
    a.selecteur = &c.zoneSelector;
    float* const options[12] = {&c.gainOutOn,   &c.wheelIncrement,    &c.guiFollowPreset,  &c.outputFollowPreset,
                                &c.popUpActive, &c.popUpSwitchActive, &c.namePopUpActive,  &c.freqAsBpm,
                                &c.dualKnob,    &c.meterRefresh,      &c.sortChoiceLevel1, &c.sortChoiceLevel2};
    for (int k = 0; k < 12; ++k) a.options[k] = options[k];
    return a;
}

CParametresDovrena::CParametresDovrena(const AccesChunk& chunk, ServicesParametres& services)
    : chunk_(chunk), services_(services) {
    for (int j = 0; j < kLocatorsParMasque; ++j) {
        ordre[j] = j;
        startCopie[j] = 2.0f;
    }
}

// A linked side's move goes to the other side too while the link is on. The other side's
// word is not held to 0..1, so that the two keep their distance (readers clamp), but it
// stays within what a restored state accepts. A side's word past its end reads as the end,
// and the move is counted from there, to a value within 0..1: the other side moves by no
// more than the host and the user saw this side move, and the excess this side held is
// dropped. A write of the end a side reads at (a host writing back what it read, or what
// it was told of the other side) moves nothing.
void CParametresDovrena::StockeLie(const MotsZone& z, int index, float value) {
    const int mot = MotDuParametre(index);
    const float avant = Borne(z[mot]);
    const float nouveau = Borne(value);
    if (avant == nouveau) return;
    z[mot] = nouveau;
    const int autre = dovrenaidx::ParametreEntraine(index, z[mz::LINK_LEFT_RIGHT]);
    if (autre < 0) return;
    const auto& l = LigneDe(autre);
    float& jumeau = z[MotDuParametre(autre)];
    jumeau = std::clamp(jumeau - (avant - nouveau), l.minimum, l.maximum);
}

// A radio button: the lit one stays lit, another takes its group's choice to its centre.
void CParametresDovrena::BoutonRadio(float* choix, float* const rangee[], int n, int k, float value, float* precedent) {
    const float ancien = *choix;
    if (!qeffet::ActiveBouton(rangee, n, k, qeffet::BoutonTient(k, n, ancien), value)) return;
    if (precedent) *precedent = ancien;
    *choix = qeffet::CentreBouton(k, n);
}

bool CParametresDovrena::StockageMots(ParamProgramme_1_0& zone, int index, float value) {
    if (!kParametresHote.contains(index)) return false;
    const MotsZone z(zone);
    if (kLiesGauche.contains(index) || kLiesDroite.contains(index)) {
        StockeLie(z, index, value);
    } else if (index == FILTER_TYPE_LEFT) {
        const double d = value;
        z[mz::FILTER_TYPE] = d < 0.2 ? 0.0f : d < 0.4 ? 0.3f : d < 0.6 ? 0.5f : d < 0.9 ? 0.8f : 1.0f;
    } else if (const int mot = MotDuParametre(index); mot >= 0) {
        z[mot] = value;
    }
    return true;
}

int CParametresDovrena::MotsEcrits(int index, int (&mots)[4]) {
    const int mot = MotDuParametre(index);
    if (mot < 0) return 0;
    mots[0] = mot;
    if (!kLiesGauche.contains(index) && !kLiesDroite.contains(index)) return 1;
    mots[1] = MotJumeau(mot);
    return 2;
}

int CParametresDovrena::ParametreEntraine(int index) const {
    return dovrenaidx::ParametreEntraine(index, Zone()[mz::LINK_LEFT_RIGHT]);
}

void CParametresDovrena::ProgrammationUI(int index, double beatsPerBar) {
    const Groupe groupe = GroupeDuParametre(index);
    if (groupe == Groupe::ReglagesMasque) {
        const MotsZone z = Zone();
        // A host that has not told its time signature, or told a meaningless one, counts
        // as 4/4 here, so that the snap step stays finite.
        const double temps = beatsPerBar > 0.0 ? beatsPerBar : qeffet::kMesureQuatreQuatre;
        snapOn = qeffet::Drapeau(z[mz::SNAP_PRO_GRID]);
        snapStep = qeffet::PasGrille(qeffet::Mesures(z[mz::CHOIX_MESURE]),
                                     qeffet::DivisionGrille(z[mz::SNAP_PRO_GRID_VALUE]), temps);
        return;
    }
    if (groupe == Groupe::MiroirOption) {
        const int flag = qeffet::Drapeau(*chunk_.options[index - kOptions.first]);
        miroirs_[index - kPremierMiroir] = flag;
        if (index == FREQ_AS_BPM) tempoEnBpm = flag;
    }
}

void CParametresDovrena::DeriveDeLaZone(double beatsPerBar) {
    // Each zone's radio buttons (the inactive one's too: a restore takes them from neither)
    // lit as a store of their choice lights them.
    for (ParamProgramme_1_0* zone : chunk_.zones) {
        const MotsZone mots(*zone);
        for (const GroupeRadio& g : kGroupesRadio) UnParmi(mots, g.motBoutons, g.boutons.size(), mots[g.motChoix]);
    }
    const MotsZone z = Zone();
    for (int& s : selection) s = 0;
    for (int m = 0; m < 3; ++m) z[kMotModesSelection + m] = 0.0f;
    mesurePrecedente = z[mz::CHOIX_MESURE];
    synchroPrecedente = z[mz::MIDI_SYNC];
    for (int j = 0; j < kLocatorsParMasque; ++j) {
        startCopie[j] = Borne(z[mz::kChampsLocator[kChampOn] + j]);
        onCopie[j] = z[mz::kChampsLocator[kChampActif] + j];
    }
    qeffet::ReconstruitOrdre(startCopie, onCopie, ordre);
    ProgrammationUI(CHOIX_MESURE, beatsPerBar);
    for (int i = kPremierMiroir; i < kPremierMiroir + kNombreMiroirs; ++i) ProgrammationUI(i, beatsPerBar);
}

void CParametresDovrena::MemorisationParametre(int index, float value, bool geste) {
    if (!kIndices.contains(index)) return;
    const MotsZone z = Zone();
    if (kLiesGauche.contains(index) || kLiesDroite.contains(index) || index == FILTER_TYPE_LEFT) {
        StockageMots(chunk_.ZoneActive(), index, value);
        return;
    }
    if (kLocators.contains(index)) {
        EditionLocator(index, value, geste);
        return;
    }
    if (index >= kSelectionTous && index <= kMarquesSelection.last) {
        Selection(index, value);
        return;
    }
    for (const GroupeRadio& g : kGroupesRadio) {
        float* const choix = &z[g.motChoix];
        float* const precedent = g.choix == CHOIX_MESURE ? &mesurePrecedente : nullptr;
        if (index == g.choix) {
            if (precedent) *precedent = *choix;
            *choix = value;
            UnParmi(z, g.motBoutons, g.boutons.size(), value);
            return;
        }
        if (g.boutons.contains(index)) {
            float* rangee[4];
            for (int k = 0; k < g.boutons.size(); ++k) rangee[k] = &z[g.motBoutons + k];
            BoutonRadio(choix, rangee, g.boutons.size(), index - g.boutons.first, value, precedent);
            return;
        }
    }
    if (index >= kOptions.first && index <= kTriGroupes) {
        *chunk_.options[index - kOptions.first] = value;
        return;
    }
    if (kListesInfoPreset.contains(index)) {
        // A position outside the list is the browser's to ignore.
        services_.ChoixListe(index, value);
        return;
    }
    switch (index) {
        case kStartManuel:
        case kStopManuel:
            if (value > 0.5f && !startPending && !stopPending) {
                services_.MesureHote(&savedBar, &savedBarFraction);
                (index == kStartManuel ? startPending : stopPending) = 1;
            }
            return;
        case MIDI_SYNC:
            synchroPrecedente = z[mz::MIDI_SYNC];
            z[mz::MIDI_SYNC] = value;
            return;
        case kSelecteurAB:
        case kBoutonB:
            *chunk_.selecteur = value < 0.5f ? 0.0f : 1.0f;
            return;
        case kBoutonA:
            *chunk_.selecteur = value < 0.5f ? 1.0f : 0.0f;
            return;
        default:
            break;
    }
    const int mot = MotDuParametre(index);
    if (mot >= 0) z[mot] = value;
}

float CParametresDovrena::getParameter(int index) const {
    if (!kIndices.contains(index)) return 0.0f;
    const MotsZone z = Zone();
    if (kMarquesSelection.contains(index)) return selection[index - kMarquesSelection.first] ? 1.0f : 0.0f;
    if (index >= kOptions.first && index <= kTriGroupes) return *chunk_.options[index - kOptions.first];
    if (kListesInfoPreset.contains(index)) return static_cast<float>(services_.PositionListe(index));
    switch (index) {
        case kSelecteurAB:
            return *chunk_.selecteur;
        case kBoutonA:
            return *chunk_.selecteur > 0.5f ? 0.0f : 1.0f;
        case kBoutonB:
            return *chunk_.selecteur > 0.5f ? 1.0f : 0.0f;
        case kControleurMidi:
            return static_cast<float>(services_.ControleurMidi(learningIndex));
        default:
            break;
    }
    const int mot = MotDuParametre(index);
    return mot >= 0 ? z[mot] : 0.0f;
}

// ---------------------------------------------------------------------------------
// Locators.

void CParametresDovrena::MiseAJourIndirectionLocators(int locator, int field, int /*mask*/, float value) {
    if (locator >= 0 && locator < kLocatorsParMasque) {
        if (field == kLocators.first + kChampOn) startCopie[locator] = value;
        if (field == kLocators.first + kChampActif) onCopie[locator] = value;
    }
    qeffet::ReconstruitOrdre(startCopie, onCopie, ordre);
}

// Every position and level an edit stores stays within 0..1, so that a restore of the
// state accepts it; a window keeps its width w where the mask allows.
void CParametresDovrena::EditionLocator(int index, float v, bool geste) {
    const MotsZone z = Zone();
    const int j = (index - kLocators.first) / 4;
    const int champ = (index - kLocators.first) % 4;
    const auto mot = [z](int k, int i) -> float& { return z[mz::kChampsLocator[k] + i]; };
    const auto ecrit = [z](int k, int i, float x) {
        z[mz::kChampsLocator[k] + i] = x;
        z[mz::kChampsLocator[k] + i + kMotDroite] = x;
    };
    const float pas = static_cast<float>(snapStep);
    const double w = snapOn ? snapStep : kLargeurLibre;
    const bool actif = onCopie[j] != 0.0f;
    const int proche = std::trunc(onCopie[j]) != 0.0f ? 1 : 0;
    if (!geste) {
        // Any other road than a hand's (a host's write, a preset load) stores the
        // locator as it is: no grid, no width, no other locator moved or switched off.
        const float x = champ == kChampActif ? v : Borne(v);
        if (champ == kChampOn || champ == kChampActif) MiseAJourIndirectionLocators(j, index - 4 * j, 0, x);
        ecrit(champ, j, x);
        return;
    }
    switch (champ) {
        case kChampOn: {
            float p = qeffet::AppliqueSnap(snapOn, pas, v, proche);
            if (actif && mot(kChampOff, j) - p < w) p = static_cast<float>(mot(kChampOff, j) - w);
            p = Borne(p);
            MiseAJourIndirectionLocators(j, index - 4 * j, 0, p);
            const float d = mot(kChampOn, j) - p;
            ecrit(kChampOn, j, p);
            if (!actif || d == 0.0f) break;
            for (int i = 0; i < kLocatorsParMasque; ++i) {
                if (i == j || !selection[i] || onCopie[i] == 0.0f) continue;
                float s = qeffet::AppliqueSnap(snapOn, pas, mot(kChampOn, i) - d, 1);
                if (mot(kChampOff, i) - s < w) s = static_cast<float>(mot(kChampOff, i) - w);
                ecrit(kChampOn, i, Borne(s));
            }
            break;
        }
        case kChampOff: {
            float p = qeffet::AppliqueSnapFin(snapOn, pas, v, proche);
            if (p - mot(kChampOn, j) < w) p = static_cast<float>(mot(kChampOn, j) + w);
            p = Borne(p);
            const float d = mot(kChampOff, j) - p;
            ecrit(kChampOff, j, p);
            if (!actif) break;
            for (int i = 0; i < kLocatorsParMasque; ++i) {
                if (i == j || !selection[i] || onCopie[i] == 0.0f) continue;
                float e = mot(kChampOff, i) - d;
                if (e - mot(kChampOn, i) < w) e = static_cast<float>(mot(kChampOn, i) + w);
                ecrit(kChampOff, i, Borne(e));
            }
            break;
        }
        case kChampActif: {
            MiseAJourIndirectionLocators(j, index - 4 * j, 0, v);
            if (mot(kChampActif, j) < 0.5f && mot(kChampOn, j) >= mot(kChampOff, j)) {
                mot(kChampOn, j) = 0.0f;
                mot(kChampOff, j) = 1.0f;
            }
            ecrit(kChampActif, j, v);
            if (v < 0.5f) {
                for (int i = 0; i < kLocatorsParMasque; ++i) {
                    if (!selection[i]) continue;
                    onCopie[i] = v;
                    ecrit(kChampActif, i, v);
                }
                MiseAJourIndirectionLocators(-1, 0, 0, v);
            }
            break;
        }
        default: {
            const float niveau = Borne(v);
            const float d = mot(kChampLevel, j) - niveau;
            ecrit(kChampLevel, j, niveau);
            if (!actif) break;
            for (int i = 0; i < kLocatorsParMasque; ++i) {
                if (i != j) ecrit(kChampLevel, i, Borne(mot(kChampLevel, i) - d));
            }
            break;
        }
    }
}

void CParametresDovrena::Selection(int index, float v) {
    const MotsZone z = Zone();
    float* modes = &z[kMotModesSelection];
    if (index >= kMarquesSelection.first) {
        const int i = index - kMarquesSelection.first;
        if (v < 0.5f) {
            for (int m = 0; m < 3; ++m) {
                if (modes[m] <= 0.5f) continue;
                for (int& s : selection) s = 0;
                qeffet::SelectionneMode(m, onCopie, ordre, selection);
            }
            // With no mode on, nothing stays selected.
            if (modes[0] <= 0.5f && modes[1] <= 0.5f && modes[2] <= 0.5f) {
                for (int& s : selection) s = 0;
            }
        } else if (onCopie[i] != 0.0f) {
            selection[i] = 1;
        }
        return;
    }
    const int mode = index - kSelectionTous;
    for (int& s : selection) s = 0;
    if (v > 0.5f) {
        qeffet::SelectionneMode(mode, onCopie, ordre, selection);
        for (int m = 0; m < 3; ++m) {
            if (m != mode) modes[m] = 0.0f;
        }
    }
    modes[mode] = v;
}

}  // namespace dovrena
