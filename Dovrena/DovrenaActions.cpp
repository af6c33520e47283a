// What a gesture means beyond storing its value, and the refresh that pushes a write to
// the editor with the widgets that depend on it.
#include "Dovrena/DovrenaActions.h"

#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/MotsParametres.h"
#include "effet/BoutonsPresets.h"
#include "effet/Conversions.h"
#include "effet/Decodage.h"
#include "platform/sys/float_int.h"

namespace dovrena {

using namespace dovrenaidx;

namespace mz = motzone;

namespace {

// The right channel's copy of a left word.
constexpr int kMotDroite = mz::kMotsChannel;

// Within 0..1, what the chunk's restore accepts for a locator or a delay time (not a
// number reads 0).
float Borne(float v) { return !(v > 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v; }

// The preset buttons.
constexpr qeffet::IndexBouton kBoutonsPresets[] = {
    {kCopieZone, qeffet::BoutonPreset::CopieZone},        {kSauvePreset, qeffet::BoutonPreset::Sauve},
    {kNouveauPreset, qeffet::BoutonPreset::SauveNouveau}, {kPresetPrecedent, qeffet::BoutonPreset::Precedent},
    {kPresetSuivant, qeffet::BoutonPreset::Suivant},      {kPresetVersUsine, qeffet::BoutonPreset::VersUsine},
};

// The actions that change only the zone and the engine, which the audio side may run:
// a locator switched off, a measure button, the sync switch.
bool ActionDeZone(int index) {
    return kLocators.contains(index) || kBoutonsMesure.contains(index) || index == MIDI_SYNC;
}

// Two-state widgets: their skin follows their own word.
constexpr int kDeuxEtats[] = {LFO_SYNCHRO_LEFT, ENVELOPE_LOOP_LEFT, LINK_LEFT_RIGHT, TOOGLE_MASK, MIDI_SYNC};
bool DeuxEtats(int index) {
    for (int tag : kDeuxEtats) {
        if (tag == index) return true;
    }
    return false;
}

// The zone header: the copy kick and the two lamps.
constexpr qeffet::TagsZones kEnteteZones{kCopieZone, kBoutonA, kBoutonB};

// The editor's tag of the mask grid, which redraws on any value.
constexpr int kTagGrille = 368;

}  // namespace

// ---------------------------------------------------------------------------------
// Editor-side actions.

void CDovrenaActions::ActionParticuliereGUIParametre(int index, float value) {
    if (!kIndices.contains(index)) return;
    // Off the UI side only what changes the zone and the engine runs: files, preset
    // loads, zone copies, sorts and program changes belong to the user's hand.
    if (!ActionDeZone(index) && !CoteUI()) return;
    if (kLocators.contains(index)) {
        if (ChampDuLocator(index) == kChampActif && value < 0.5f) ReinitialiseLocator(NumeroDuLocator(index));
        return;
    }
    if (kBoutonsMesure.contains(index)) {
        if (value > 0.6f) EtireLocators();
        return;
    }
    if (kOptions.contains(index)) {
        EcritureOptions();
        return;
    }
    switch (index) {
        case MIDI_SYNC:
            BasculeSynchro();
            return;
        case kSelecteurAB:
        case kBoutonA:
        case kBoutonB:
            ReprogrammeZoneActive();
            return;
        default:
            break;
    }
    qeffet::BoutonPreset bouton;
    if (qeffet::BoutonDeIndex(kBoutonsPresets, index, &bouton) &&
        qeffet::ActionBoutonPreset(bouton, value, verrouBouton, *zoneChunk, presets)) {
        if (CDovrenaEditeur* ed = Editeur()) ed->CheckMenuGroupe2();
    }
}

void CDovrenaActions::ProgTriGroupe(int index) {
    if (index != kTriSousGroupes && index != kTriGroupes) return;
    // A sort rebuilds the browser's lists: the UI side's work.
    if (!CoteUI()) return;
    ChangementTriGroupe(index == kTriSousGroupes ? 7 : 8, qsys::saturatedInt(getParameter(index)));
}

// A locator switched off starts again from the whole mask at a middle level, in both
// channels' blocks.
void CDovrenaActions::ReinitialiseLocator(int j) {
    const MotsZone z(ZoneActive());
    for (int c = 0; c < 2; ++c) {
        z[mz::locatorOn + c * kMotDroite + j] = 0.0f;
        z[mz::locatorOff + c * kMotDroite + j] = 1.0f;
        z[mz::locatorLevel + c * kMotDroite + j] = 0.5f;
    }
}

// The delay times follow a switch of the sync mode: the engine's current times in ms (held
// back, those it will start with in the mode before the switch) become the free positions
// of those times, or the nearest beat divisions at the host's tempo.
void CDovrenaActions::BasculeSynchro() {
    const CParametresDovrena& p = Parametres();
    const MotsZone z(ZoneActive());
    const float s = z[mz::MIDI_SYNC];
    if (p.synchroPrecedente == -1.0f || p.synchroPrecedente == s) return;
    float gauche = 0.0f, droite = 0.0f;
    TempsDelaiCourants(p.synchroPrecedente, &gauche, &droite);
    const double tempo = TempoHote();
    const qeffet::TablePoints& table = CParametresDovrena::TableTempsDelay();
    float pg = 0.0f, pd = 0.0f;
    if (!qeffet::PositionApresSynchro(gauche, s, tempo, table, &pg) ||
        !qeffet::PositionApresSynchro(droite, s, tempo, table, &pd)) {
        return;
    }
    // A time the engine could not have (negative, not a number) still leaves a position
    // that a restore accepts.
    z[mz::TIME1] = Borne(pg);
    z[mz::Channel(1, mz::TIME1)] = Borne(pd);
}

// The active locators keep their place in bars when the mask's length in bars changes.
// Positions that would fall beyond the new mask's end stop at it: a locator is never
// stored outside the mask, where a restore would refuse the whole zone.
void CDovrenaActions::EtireLocators() {
    CParametresDovrena& p = Parametres();
    if (p.mesurePrecedente == -1.0f) return;
    const MotsZone z(ZoneActive());
    const double f = qeffet::FacteurMesures(p.mesurePrecedente, z[mz::CHOIX_MESURE]);
    // Stretched once per change: the lit button pressed again finds the same length.
    p.mesurePrecedente = z[mz::CHOIX_MESURE];
    if (f == 1.0) return;
    const auto etire = [f](float& x) { x = Borne(static_cast<float>(x * f)); };
    for (int i = 0; i < kNombreLocators; ++i) {
        if (z[mz::locatorActif + i] == 0.0f) continue;
        float& debut = z[mz::locatorOn + i];
        float& fin = z[mz::locatorOff + i];
        etire(debut);
        etire(fin);
        const int indexDebut = IndexLocator(i, kChampOn);
        const int indexFin = IndexLocator(i, kChampOff);
        ProgLibrairieParametre(indexFin, fin);
        ProgLibrairieParametre(indexDebut, debut);
        MajGUIParametre(indexFin, fin);
        MajGUIParametre(indexDebut, debut);
        etire(z[mz::locatorOn + kMotDroite + i]);
        etire(z[mz::locatorOff + kMotDroite + i]);
    }
}

// ---------------------------------------------------------------------------------
// Editor refresh.

void CDovrenaActions::MajGUIParametre(int index, float value) {
    if (!CoteUI()) {
        DiffereRafraichissement(index, value);
        return;
    }
    if (CDovrenaEditeur* ed = Editeur()) RafraichissementEditeur(*ed, index, value);
}

void CDovrenaActions::RafraichitGrille(CDovrenaEditeur& ed) {
    const MotsZone z(ZoneActive());
    ed.MiseAJourGrid(qeffet::Mesures(z[mz::CHOIX_MESURE]), qeffet::DivisionGrille(z[mz::SNAP_PRO_GRID_VALUE]),
                     TempsParMesure(), qeffet::Drapeau(z[mz::SNAP_PRO_GRID]));
}

void CDovrenaActions::RafraichissementEditeur(CDovrenaEditeur& ed, int index, float value) {
    ParamProgramme_1_0& zone = ZoneActive();
    const MotsZone z(zone);
    const auto montre = [&](int tag) { ed.MiseAjourComposantGraphique(tag, getParameter(tag)); };
    const auto montreBorne = [&](int tag) { ed.MiseAjourComposantGraphique(tag, Borne(getParameter(tag))); };
    // A widget with a skin per state: below 0.4 the first, above 0.6 the second.
    const auto genre = [&](int tag, float w) {
        if (w < 0.4f) {
            ed.ChangementTypeComposant(tag, 0);
        } else if (w > 0.6f) {
            ed.ChangementTypeComposant(tag, 1);
        }
    };
    // Tags first..first+n-1 from words mot..mot+n-1.
    const auto rangee = [&](int first, int mot, int n) {
        for (int k = 0; k < n; ++k) ed.MiseAjourComposantGraphique(first + k, z[mot + k]);
    };
    const auto boutonsGrilleEtMesure = [&] {
        rangee(kBoutonsMesure.first, mz::measureButton, kBoutonsMesure.size());
        rangee(kBoutonsGrille.first, mz::gridValueButton, kBoutonsGrille.size());
    };

    if (kLiesGauche.contains(index) || kLiesDroite.contains(index)) {
        // The pair of linked knobs, the feedbacks right first.
        const int k = kLiesGauche.contains(index) ? index : index - kLiesDroite.first;
        const int droite = kLiesDroite.first + k;
        if (k == FEEDBACK1_LEFT) {
            montreBorne(droite);
            montreBorne(k);
        } else {
            montreBorne(k);
            montreBorne(droite);
        }
    } else if (DeuxEtats(index)) {
        genre(index, z[MotDuParametre(index)]);
        ed.MiseAjourComposantGraphique(index, value);
        // The time knobs change meaning with the sync.
        if (index == MIDI_SYNC) {
            montreBorne(TIME1_LEFT);
            montreBorne(TIME1_RIGHT);
        }
    } else if (index == CHOIX_MESURE || index == SNAP_PRO_GRID || index == SNAP_PRO_GRID_VALUE) {
        genre(SNAP_PRO_GRID, z[mz::SNAP_PRO_GRID]);
        RafraichitGrille(ed);
        ed.MiseAjourComposantGraphique(CHOIX_MESURE, z[mz::CHOIX_MESURE]);
        ed.MiseAjourComposantGraphique(SNAP_PRO_GRID_VALUE, z[mz::SNAP_PRO_GRID_VALUE]);
        ed.MiseAjourComposantGraphique(SNAP_PRO_GRID, z[mz::SNAP_PRO_GRID]);
        rangee(kBoutonsGrille.first, mz::gridValueButton, kBoutonsGrille.size());
        rangee(kBoutonsMesure.first, mz::measureButton, kBoutonsMesure.size());
    } else if (kLocators.contains(index) || kMarquesSelection.contains(index)) {
        ed.MiseAjourComposantGraphique(kTagGrille, 0.0f);
    } else if (kModesSelection.contains(index)) {
        for (int tag = kModesSelection.first; tag <= kModesSelection.last; ++tag) montre(tag);
        ed.MiseAjourComposantGraphique(kTagGrille, 0.0f);
    } else if (kBoutonsPage.contains(index)) {
        rangee(kBoutonsPage.first, mz::pageButton, kBoutonsPage.size());
        ed.MiseAJourSettings(z[mz::SELECT_CHOIX_SETTINGS]);
    } else if (kBoutonsMesure.contains(index) || kBoutonsGrille.contains(index)) {
        boutonsGrilleEtMesure();
        if (value > 0.6f || value < 0.4f) RafraichitGrille(ed);
    } else {
        switch (index) {
            case SELECT_CHOIX_SETTINGS:
                ed.MiseAJourSettings(value);
                for (int tag = kBoutonsPage.first; tag <= kBoutonsPage.last; ++tag) montre(tag);
                break;
            case kSelecteurAB:
                qeffet::MontreZoneActive(ed, kEnteteZones, zoneChunk->zoneSelector);
                break;
            case kZoomGrille:
            case kDefilementGrille: {
                const double zoom = z[mz::gridZoom];
                if (zoom < 1.0 / 3.0) {
                    ed.ZoomGrid(1.0f, z[mz::gridScroll]);
                    ed.ChangementTypeComposant(kDefilementGrille, 0);
                } else if (zoom > 2.0 / 3.0) {
                    ed.ZoomGrid(4.0f, z[mz::gridScroll]);
                    ed.ChangementTypeComposant(kDefilementGrille, 1);
                }
                break;
            }
            case kBoutonA:
            case kBoutonB:
                // Either lamp moves the selector: the whole header follows.
                qeffet::MontreZoneActive(ed, kEnteteZones, zoneChunk->zoneSelector);
                presets.MajAPartirNom();
                break;
            case kControleurMidi:
                SetControlMidi(Parametres().learningIndex, qsys::saturatedInt(value));
                break;
            case kApprentissageMidi:
                if (value < 0.5f) {
                    ArretApprentissageControlMIDI();
                } else {
                    ApprentissageControlMIDI(Parametres().learningIndex);
                }
                break;
            default:
                if (index <= kTempoFixe) {
                    montre(index);
                } else {
                    ed.MiseAjourComposantGraphique(index, value);
                }
                break;
        }
    }
    // The preset name carries "*" while the zone differs from its preset.
    if (zone.modifiedMark != zone.modifiedMarkShown) {
        zone.modifiedMarkShown = zone.modifiedMark;
        ed.MiseAjourComposantGraphique(kNomPreset, value);
    }
}

}  // namespace dovrena
