// What a click in the editor means beyond storing its value (delay sync conversions,
// locator resets, zone switches and copies, preset saves and steps, mask stretches,
// clipboard and random patterns), and the refresh that pushes a change to the open
// editor with the widgets that depend on it. The actions run only for writes that come
// from the editor or a learned controller; the refresh runs for every write.
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixConversions.h"
#include "Tembrix/TembrixIndices.h"
#include "Tembrix/TembrixKeys.h"
#include "Tembrix/TembrixProgrammation.h"
#include "effet/BoutonsPresets.h"
#include "effet/Conversions.h"
#include "effet/Decodage.h"
#include "platform/sys/float_int.h"

namespace tembrix {

using namespace tembrixidx;

namespace {

// The zone words of the two delay sync switches.
constexpr int kMotSynchroDelai = tembrixcles::MotDeCle(DELAY_SYNCHRO);
constexpr int kMotSynchroOffset = tembrixcles::MotDeCle(DELAY_OFFSET_LR_SYNCHRO);

// The page tabs in the order the editor refreshes them: the three masks' pages, then
// the overview.
constexpr int kOrdreOnglets[] = {kOngletFilter, kOngletPanLev, kOngletAdvanced, kOngletOverview};

// The preset buttons.
constexpr qeffet::IndexBouton kBoutonsPresets[] = {
    {kCopieZone, qeffet::BoutonPreset::CopieZone},         {kSauvePreset, qeffet::BoutonPreset::Sauve},
    {kDupliquePreset, qeffet::BoutonPreset::SauveNouveau}, {kPresetPrecedent, qeffet::BoutonPreset::Precedent},
    {kPresetSuivant, qeffet::BoutonPreset::Suivant},       {kPresetVersUsine, qeffet::BoutonPreset::VersUsine},
};

}  // namespace

// ---------------------------------------------------------------------------------
// Editor-side actions.

void CTembrix::ActionParticuliereGUIParametre(int index, float value) {
    ParamProgramme_1_0& zone = ZoneActive();
    if (kLocators.contains(index)) {
        // A locator switched off starts again from the whole mask at mid levels.
        if (ChampDuLocator(index) == kChampActif && value < 0.5f) {
            MaskBlock& b = zone.masques[MasqueDuLocator(index)];
            const int j = NumeroDuLocator(index);
            b.locatorOn[j] = 0.0f;
            b.locatorOff[j] = 1.0f;
            b.locatorLevel1[j] = 0.5f;
            b.locatorLevel2[j] = 0.5f;
        }
        return;
    }
    if (kOptions.contains(index)) {
        EcritureOptions();
        return;
    }
    if (kBoutonsMesure.contains(index)) {
        const int m = MasqueDeLaPage(zone.selectChoixSettings);
        if (value > 0.6f && m >= 0) EtireLocators(m);
        return;
    }
    if (kCopieMasques.contains(index)) {
        if (value < 0.5f) {
            std::memcpy(pressePapier, &zone.masques[index - kCopieMasques.first], sizeof pressePapier);
            pressePapierValide = 1;
        }
        return;
    }
    if (kCollageMasques.contains(index)) {
        if (value < 0.5f && pressePapierValide) {
            std::memcpy(&zone.masques[index - kCollageMasques.first], pressePapier, sizeof pressePapier);
            DemandeReprogrammation();
        }
        return;
    }
    if (kMotifsAleatoires.contains(index)) {
        if (value < 0.5f) {
            MotifAleatoire(index - kMotifsAleatoires.first);
            DemandeReprogrammation();
        }
        return;
    }
    switch (index) {
        case DELAY_SYNCHRO:
            if (synchroDelaiPrecedente != -1.0f && synchroDelaiPrecedente != zone.mots[kMotSynchroDelai]) {
                BasculeSynchroDelai(0);
            }
            break;
        case DELAY_OFFSET_LR_SYNCHRO:
            if (synchroOffsetPrecedente != -1.0f && synchroOffsetPrecedente != zone.mots[kMotSynchroOffset]) {
                BasculeSynchroDelai(1);
            }
            break;
        case kSelecteurAB:
        case kBoutonA:
        case kBoutonB:
            // Another zone is active: program it, through the program-change fade.
            DemandeReprogrammation();
            setProgram(0);
            break;
        default: {
            qeffet::BoutonPreset bouton;
            if (qeffet::BoutonDeIndex(kBoutonsPresets, index, &bouton) &&
                qeffet::ActionBoutonPreset(bouton, value, verrouBouton, *zoneChunk, presets)) {
                if (CTembrixEditeur* ed = Editeur()) ed->CheckMenuGroupe2();
            }
            break;
        }
    }
}

void CTembrix::DemandeReprogrammation() {
    curProgram = 1;
    programmeEnCours = 1;
    ReprogrammationDemandee();
}

// The delay time (which 0) or the left/right offset (which 1) follows a switch of its sync
// mode: the engine's current time in ms (held back, the one the zone will give it at its
// start) becomes the free position of that time, or the nearest beat division at the host's
// tempo. The offset is signed (left or right of the centre word 0.5): its magnitude is
// converted and its side kept.
void CTembrix::BasculeSynchroDelai(int which) {
    ParamProgramme_1_0& zone = ZoneActive();
    const float s = zone.mots[which == 0 ? kMotSynchroDelai : kMotSynchroOffset];
    float temps = 0.0f, decalage = 0.0f;
    if (MoteurEnAttente()) {
        CProgrammationTembrix::TempsDelai(zone, &temps, &decalage);
    } else {
        algo.GetDelayTemps(&temps, &decalage);
    }
    float position;
    if (!qeffet::PositionApresSynchro(which == 0 ? temps : decalage, s, TempoHoteCourant(), tembrixconv::kTableTempsDelay,
                                      &position)) {
        return;
    }
    const int mot = MotDuParametre(which == 0 ? DELAY_TIME : DELAY_OFFSET_LR);
    EcritMot(zone, mot, which == 0 ? position : 0.5f + 0.5f * position);
}

// The locators of mask m keep their time positions when the mask's length changes.
void CTembrix::EtireLocators(int m) {
    if (mesurePrecedente[m] == -1.0f) return;
    MaskBlock& b = ZoneActive().masques[m];
    const double f = qeffet::FacteurMesures(mesurePrecedente[m], b.choixMesure);
    for (int j = 0; j < 16; ++j) {
        if (b.locatorActive[j] == 0.0f) continue;
        b.locatorOn[j] = static_cast<float>(b.locatorOn[j] * f);
        b.locatorOff[j] = static_cast<float>(b.locatorOff[j] * f);
        const int on = IndexLocator(m, j, kChampOn);
        const int off = IndexLocator(m, j, kChampOff);
        DemandeProgrammation(off, b.locatorOff[j]);
        DemandeProgrammation(on, b.locatorOn[j]);
        if (Editeur()) {
            MajGUIParametre(off, b.locatorOff[j]);
            MajGUIParametre(on, b.locatorOn[j]);
        }
    }
}

// One step of the pattern generator: a logistic map kept inside the open interval.
double CTembrix::TirageAleatoire() {
    double x = 4.0 * facteurAleatoire * etatAleatoire * (1.0 - etatAleatoire);
    if (x < 1e-16) x = 1e-16;
    if (x > 0.9999999999999999) x = 0.9999999999999999;
    etatAleatoire = x;
    return x;
}

void CTembrix::MotifAleatoire(int m) {
    MaskBlock& b = ZoneActive().masques[m];
    const double seuil = m == 0 ? 0.75 : 0.5;
    for (int j = 0; j < 16; ++j) {
        if (TirageAleatoire() < seuil) {
            b.locatorActive[j] = 0.0f;
            b.locatorOn[j] = 0.0f;
            b.locatorOff[j] = 0.1f;
            b.locatorLevel1[j] = 0.5f;
            b.locatorLevel2[j] = 0.5f;
            continue;
        }
        b.locatorActive[j] = 1.0f;
        const double debut = TirageAleatoire();
        double longueur = 0.1 * TirageAleatoire();
        if (longueur < 0.001) longueur = 0.001;
        b.locatorOn[j] = static_cast<float>(debut);
        b.locatorOff[j] = static_cast<float>(debut + longueur);
        b.locatorLevel1[j] = static_cast<float>(TirageAleatoire());
        b.locatorLevel2[j] = static_cast<float>(TirageAleatoire());
    }
}

// ---------------------------------------------------------------------------------
// Editor refresh.

void CTembrix::RafraichitGrille(CTembrixEditeur* ed, int m) {
    const MaskBlock& b = ZoneActive().masques[m];
    ed->MiseAJourGrid(m, tembrixprog::Mesures(b.choixMesure), tembrixprog::DivisionGrille(b.snapProGridValue),
                      beatsPerBar.load(), tembrixprog::Drapeau(b.snapProGrid));
}

void CTembrix::RafraichissementEditeur(CTembrixEditeur* ed, int index, float value) {
    ParamProgramme_1_0& zone = ZoneActive();
    const int page = MasqueDeLaPage(zone.selectChoixSettings);
    const auto montre = [&](int tag) { ed->MiseAjourComposantGraphique(tag, getParameter(tag)); };
    const auto rafraichit = [&](int tag) { ed->MiseAjourComposantGraphique(tag, 0.0f); };
    // A widget that has a skin per state: below 0.4 the first, above 0.6 the second.
    const auto genre = [&](int tag, float w) {
        if (w < 0.4f) {
            ed->ChangementTypeComposant(tag, 0);
        } else if (w > 0.6f) {
            ed->ChangementTypeComposant(tag, 1);
        }
    };
    // The grids that show the page's mask: all three on the overview page.
    const auto grillesDeLaPage = [&]() {
        if (page < 0) {
            for (int g = 0; g < 3; ++g) rafraichit(kGrilles[g]);
        } else {
            RafraichitGrille(ed, page);
        }
    };

    if (kLocators.contains(index)) {
        const int m = MasqueDuLocator(index);
        rafraichit(kGrilles[m]);
        if (page < 0) {
            for (int g = 0; g < 3; ++g) {
                if (g != m) rafraichit(kGrilles[g]);
            }
        }
    } else if (kZooms.contains(index)) {
        const int g = VueDuZoom(index);
        const int tagDecalage = ZoomMasque(g) + 1;
        const MaskBlock& b = zone.masques[g];
        const double v = b.zoomValue;
        if (v < 1.0 / 3.0) {
            ed->ZoomGrid(g, 1.0f, b.zoomOffset);
            ed->ChangementTypeComposant(tagDecalage, 0);
            rafraichit(tagDecalage);
        } else if (v > 2.0 / 3.0) {
            ed->ZoomGrid(g, 4.0f, b.zoomOffset);
            ed->ChangementTypeComposant(tagDecalage, 1);
            ed->MiseAjourComposantGraphique(tagDecalage, b.zoomOffset);
        }
    } else if (kMarquesSelection.contains(index)) {
        grillesDeLaPage();
    } else if (kOnglets.contains(index)) {
        for (int tag : kOrdreOnglets) montre(tag);
        ed->MiseAJourSettings(zone.selectChoixSettings);
        for (int tag = kModesSelection.first; tag <= kModesSelection.last; ++tag) montre(tag);
        for (int g = 0; g < 3; ++g) rafraichit(kGrilles[g]);
    } else if (kBoutonsMasque.contains(index)) {
        for (int tag = kBoutonsMasque.first; tag <= kBoutonsMasque.last; ++tag) montre(tag);
        if ((value > 0.6f || value < 0.4f) && page >= 0) RafraichitGrille(ed, page);
    } else {
        switch (index) {
            case VELOCITE:
            case KEYB_TRACK:
                rafraichit(kAffichageNote);
                break;
            case BALANCE:
            case STEREO_WIDTH:
                rafraichit(kPadBalance);
                montre(BALANCE);
                montre(STEREO_WIDTH);
                break;
            case LFO_FILTER_SYNCHRO:
            case LFO_PANLEV_SYNCHRO:
            case ADSR_FILTER_LOOP:
            case ADSR_PANLEV_LOOP:
            case MASK_FILTER_TOOGLE_MASK:
            case MASK_FILTER_ENABLE:
            case MASK_PANLEV_TOOGLE_MASK:
            case MASK_PANLEV_ENABLE:
            case MASK_ADVANCED_TOOGLE_MASK:
            case MASK_ADVANCED_ENABLE:
                genre(index, getParameter(index));
                ed->MiseAjourComposantGraphique(index, value);
                break;
            case MASK_FILTER_SNAP_PRO_GRID:
            case MASK_FILTER_SNAP_PRO_GRID_VALUE:
            case MASK_PANLEV_SNAP_PRO_GRID:
            case MASK_PANLEV_SNAP_PRO_GRID_VALUE:
            case MASK_ADVANCED_SNAP_PRO_GRID:
            case MASK_ADVANCED_SNAP_PRO_GRID_VALUE: {
                const int m = (index - kReglagesMasques.first) / kReglagesParMasque;
                const int tagSnap = ReglageMasque(m, kSnapGrille);
                const MaskBlock& b = zone.masques[m];
                genre(tagSnap, b.snapProGrid);
                ed->MiseAjourComposantGraphique(ReglageMasque(m, kValeurGrille), b.snapProGridValue);
                ed->MiseAjourComposantGraphique(tagSnap, b.snapProGrid);
                RafraichitGrille(ed, m);
                break;
            }
            case SELECT_CHOIX_SETTINGS:
            case MASK_FILTER_CHOIX_MESURE:
            case MASK_PANLEV_CHOIX_MESURE:
            case MASK_ADVANCED_CHOIX_MESURE:
                ed->MiseAJourSettings(getParameter(SELECT_CHOIX_SETTINGS));
                for (int tag : kOrdreOnglets) montre(tag);
                for (int m = 0; m < 3; ++m) {
                    RafraichitGrille(ed, m);
                    ed->MiseAjourComposantGraphique(ReglageMasque(m, kChoixMesure), zone.masques[m].choixMesure);
                }
                for (int tag = kBoutonsGrille.first; tag <= kBoutonsGrille.last; ++tag) montre(tag);
                for (int tag = kBoutonsMesure.first; tag <= kBoutonsMesure.last; ++tag) montre(tag);
                // The overview's zoom first, then the three masks'.
                for (int tag = ZoomMasque(3); tag <= kZooms.last; ++tag) montre(tag);
                for (int tag = kZooms.first; tag < ZoomMasque(3); ++tag) montre(tag);
                break;
            case kSelecteurAB:
                qeffet::MontreZoneActive(*ed, {kCopieZone, kBoutonA, kBoutonB}, zoneChunk->zoneSelector);
                break;
            case kSelectionTous:
            case kSelectionPairs:
            case kSelectionImpairs:
                for (int tag = kModesSelection.first; tag <= kModesSelection.last; ++tag) montre(tag);
                grillesDeLaPage();
                break;
            case kBoutonA:
            case kBoutonB:
                ed->MiseAjourComposantGraphique(index, value);
                MajAPartirNom();
                break;
            case kControleurMidi:
                SetControlMidi(indexMidiEnCours, qsys::saturatedInt(value));
                break;
            case kApprentissageMidi:
                if (value < 0.5f) {
                    ArretApprentissageControlMIDI();
                } else {
                    ApprentissageControlMIDI(indexMidiEnCours);
                }
                break;
            default:
                if (index >= 0 && index <= kDernierIndexEcrit) {
                    montre(index);
                } else {
                    ed->MiseAjourComposantGraphique(index, value);
                }
                break;
        }
    }
    // The preset-name display shows whether the zone differs from its preset.
    if (zone.modifiedMark != zone.modifiedMarkShown) {
        zone.modifiedMarkShown = zone.modifiedMark;
        ed->MiseAjourComposantGraphique(kNomPreset, value);
    }
}

}  // namespace tembrix
