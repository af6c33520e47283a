// What a click in the editor means beyond storing its value (delay sync conversions,
// locator resets, zone switches and copies, preset saves and steps, mask stretches,
// clipboard and random patterns), and the refresh that pushes a change to the open
// editor with the widgets that depend on it. The actions run only for writes that come
// from the editor or a learned controller; the refresh runs for every write.
#include <cmath>
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixConversions.h"
#include "Tembrix/TembrixProgrammation.h"
#include "Tembrix/ui/TembrixEdit.h"
#include "platform/sys/float_int.h"

namespace {

constexpr int kPremierLocator = 134;
constexpr int kDernierLocator = 373;

// Widget tags of the editor.
constexpr int kTagNote = 524;
constexpr int kTagPad = 519;
constexpr int kTagGrille0 = 525;  // 526, 527: masks 1 and 2
constexpr int kTagAB = 453;
constexpr int kTagA = 499;
constexpr int kTagB = 500;
constexpr int kTagNomPreset = 473;

}  // namespace

// ---------------------------------------------------------------------------------
// Editor-side actions.

void CTembrix::ActionParticuliereGUIParametre(int index, float value) {
    ParamProgramme_1_0& zone = ZoneActive();
    if (index >= kPremierLocator && index <= kDernierLocator) {
        // A locator switched off starts again from the whole mask at mid levels.
        const int r = index - kPremierLocator;
        if (r % 5 == 2 && value < 0.5f) {
            MaskBlock& b = zone.masques[r / 80];
            const int j = (r % 80) / 5;
            b.locatorOn[j] = 0.0f;
            b.locatorOff[j] = 1.0f;
            b.locatorLevel1[j] = 0.5f;
            b.locatorLevel2[j] = 0.5f;
        }
        return;
    }
    if (index >= 375 && index <= 384) {
        EcritureOptions();
        return;
    }
    if (index == 385 || index == 386) {
        // The sort menus: 385 the subgroups, 386 the groups, by the stored choice.
        ChangementTriGroupe(index == 385 ? 7 : 8, qsys::saturatedInt(getParameter(index)));
        return;
    }
    if (index >= 532 && index <= 535) {
        const int m = MasqueDeLaPage(zone.selectChoixSettings);
        if (value > 0.6f && m >= 0) EtireLocators(m);
        return;
    }
    if (index >= 551 && index <= 553) {
        if (value < 0.5f) {
            std::memcpy(pressePapier, &zone.masques[index - 551], sizeof pressePapier);
            pressePapierValide = 1;
        }
        return;
    }
    if (index >= 554 && index <= 556) {
        if (value < 0.5f && pressePapierValide) {
            std::memcpy(&zone.masques[index - 554], pressePapier, sizeof pressePapier);
            DemandeReprogrammation();
        }
        return;
    }
    if (index >= 557 && index <= 559) {
        if (value < 0.5f) {
            MotifAleatoire(index - 557);
            DemandeReprogrammation();
        }
        return;
    }
    switch (index) {
        case 90:
            if (synchroDelaiPrecedente != -1.0f && synchroDelaiPrecedente != zone.mots[11]) BasculeSynchroDelai(0);
            break;
        case 91:
            if (synchroOffsetPrecedente != -1.0f && synchroOffsetPrecedente != zone.mots[12]) BasculeSynchroDelai(1);
            break;
        case 374:
        case 499:
        case 500:
            // Another zone is active: program it, through the program-change fade.
            DemandeReprogrammation();
            setProgram(0);
            break;
        case 453:
            if (value > 0.5f) {
                if (!verrouBouton) {
                    if (zoneChunk->zoneSelector < 0.5f) {
                        zoneChunk->zoneB = zoneChunk->zoneA;
                    } else {
                        zoneChunk->zoneA = zoneChunk->zoneB;
                    }
                    verrouBouton = 1;
                }
            } else {
                verrouBouton = 0;
            }
            break;
        case 454:
            if (value < 0.5f) {
                if (RetourneUsineCourant() != 1 && !verrouBouton) {
                    modeSauvegarde = 0;
                    EcriturePreset(0);
                    verrouBouton = 1;
                }
            } else {
                verrouBouton = 0;
            }
            break;
        case 456:
            if (value < 0.5f) {
                if (!verrouBouton) {
                    char groupe[64], sousGroupe[64], nom[64];
                    RetourneNomPreset(groupe, sousGroupe, nom, browserPosition[0], browserPosition[1],
                                      browserPosition[2]);
                    NouveauPreset(0);
                    ChangeNomPreset(nom);
                    verrouBouton = 1;
                }
            } else {
                verrouBouton = 0;
            }
            break;
        case 503:
        case 504:
            if (value > 0.5f) PresetVoisin(index == 503 ? -1 : 1);
            break;
        case 560:
            if (value > 0.5f) PresetCurrentToFactory();
            break;
        default:
            break;
    }
}

void CTembrix::DemandeReprogrammation() {
    curProgram = 1;
    programmeEnCours = 1;
    ReprogrammationDemandee();
}

// The delay time (which 0) or the left/right offset (which 1) follows a switch of its sync
// mode: the engine's current time in ms becomes the free position of that time, or the
// nearest beat division at the host's tempo. The offset is signed (left or right of the
// centre word 0.5): its magnitude is converted and its side kept.
void CTembrix::BasculeSynchroDelai(int which) {
    ParamProgramme_1_0& zone = ZoneActive();
    const float s = zone.mots[which == 0 ? 11 : 12];
    float temps = 0.0f, decalage = 0.0f;
    algo.GetDelayTemps(&temps, &decalage);
    const float ms = which == 0 ? temps : decalage;
    const float grandeur = std::fabs(ms);
    float position;
    if (s < 0.4f) {
        position = tembrixconv::TempsDelayVersParam(grandeur);
    } else if (s > 0.6f) {
        const double tempo = lastTempo.load();
        const double temps_battement = tempo > 0.0 ? 60000.0 / tempo : 500.0;
        // No time at all is the longest division rather than a division by zero.
        position = grandeur > 0.0f ? tembrixconv::SnapTempoDelayToParam(static_cast<float>(temps_battement / grandeur))
                                   : 0.0f;
    } else {
        return;
    }
    if (ms < 0.0f) position = -position;
    const int mot = MotDuParametre(which == 0 ? 6 : 8);
    EcritMot(zone, mot, which == 0 ? position : 0.5f + 0.5f * position);
}

// The locators of mask m keep their time positions when the mask's length changes.
void CTembrix::EtireLocators(int m) {
    if (mesurePrecedente[m] == -1.0f) return;
    MaskBlock& b = ZoneActive().masques[m];
    const double f = static_cast<double>(tembrixprog::Mesures(mesurePrecedente[m])) /
                     static_cast<double>(tembrixprog::Mesures(b.choixMesure));
    for (int j = 0; j < 16; ++j) {
        if (b.locatorActive[j] == 0.0f) continue;
        b.locatorOn[j] = static_cast<float>(b.locatorOn[j] * f);
        b.locatorOff[j] = static_cast<float>(b.locatorOff[j] * f);
        const int on = kPremierLocator + 80 * m + 5 * j;
        DemandeProgrammation(on + 1, b.locatorOff[j]);
        DemandeProgrammation(on, b.locatorOn[j]);
        if (Editeur()) {
            MajGUIParametre(on + 1, b.locatorOff[j]);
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

// The previous (-1) or next (+1) preset of the browser's group, wrapping at both ends.
// A group without presets, or a browser position that is not in the group, loads nothing
// rather than handing the loader a preset that does not exist.
void CTembrix::PresetVoisin(int sens) {
    const int p0 = browserPosition[0], p1 = browserPosition[1], p2 = browserPosition[2];
    const int n = RetourneNombrePreset(7, p0, p1);
    if (n <= 0 || p2 < 0 || p2 >= n) return;
    const int position = sens < 0 ? (p2 == 0 ? n - 1 : p2 - 1) : (p2 + 1 == n ? 0 : p2 + 1);
    if (SelectionPreset(p0, p1, position) < 0) return;
    // The browser moves to the new position and loads its preset.
    ChangeGroupePreset(p0, p1, position);
    if (TembrixEdit* ed = Editeur()) ed->CheckMenuGroupe2();
}

// ---------------------------------------------------------------------------------
// Editor refresh.

void CTembrix::RafraichitGrille(TembrixEdit* ed, int m) {
    const MaskBlock& b = ZoneActive().masques[m];
    ed->MiseAJourGrid(m, tembrixprog::Mesures(b.choixMesure), tembrixprog::DivisionGrille(b.snapProGridValue),
                      beatsPerBar.load(), tembrixprog::Drapeau(b.snapProGrid));
}

void CTembrix::RafraichissementEditeur(TembrixEdit* ed, int index, float value) {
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
            for (int g = 0; g < 3; ++g) rafraichit(kTagGrille0 + g);
        } else {
            RafraichitGrille(ed, page);
        }
    };

    if (index >= kPremierLocator && index <= kDernierLocator) {
        const int m = (index - kPremierLocator) / 80;
        rafraichit(kTagGrille0 + m);
        if (page < 0) {
            for (int g = 0; g < 3; ++g) {
                if (g != m) rafraichit(kTagGrille0 + g);
            }
        }
    } else if (index >= 394 && index <= 401) {
        const int g = (index - 394) / 2;
        const int tagDecalage = 395 + 2 * g;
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
    } else if (index >= 405 && index <= 452) {
        grillesDeLaPage();
    } else if (index >= 528 && index <= 531) {
        for (int tag : {529, 530, 531, 528}) montre(tag);
        ed->MiseAJourSettings(zone.selectChoixSettings);
        for (int tag : {402, 403, 404}) montre(tag);
        for (int g = 0; g < 3; ++g) rafraichit(kTagGrille0 + g);
    } else if (index >= 532 && index <= 539) {
        for (int tag = 532; tag <= 539; ++tag) montre(tag);
        if ((value > 0.6f || value < 0.4f) && page >= 0) RafraichitGrille(ed, page);
    } else {
        switch (index) {
            case 12:
            case 13:
                rafraichit(kTagNote);
                break;
            case 14:
            case 15:
                rafraichit(kTagPad);
                montre(14);
                montre(15);
                break;
            case 74:
            case 81:
            case 84:
            case 87:
            case 122:
            case 123:
            case 127:
            case 128:
            case 132:
            case 133:
                genre(index, getParameter(index));
                ed->MiseAjourComposantGraphique(index, value);
                break;
            case 120:
            case 121:
            case 125:
            case 126:
            case 130:
            case 131: {
                const int m = (index - 120) / 5;
                const int tagSnap = 120 + 5 * m;
                const MaskBlock& b = zone.masques[m];
                genre(tagSnap, b.snapProGrid);
                ed->MiseAjourComposantGraphique(tagSnap + 1, b.snapProGridValue);
                ed->MiseAjourComposantGraphique(tagSnap, b.snapProGrid);
                RafraichitGrille(ed, m);
                break;
            }
            case 95:
            case 119:
            case 124:
            case 129:
                ed->MiseAJourSettings(getParameter(95));
                for (int tag : {529, 530, 531, 528}) montre(tag);
                for (int m = 0; m < 3; ++m) {
                    RafraichitGrille(ed, m);
                    ed->MiseAjourComposantGraphique(119 + 5 * m, zone.masques[m].choixMesure);
                }
                for (int tag = 536; tag <= 539; ++tag) montre(tag);
                for (int tag = 532; tag <= 535; ++tag) montre(tag);
                for (int tag : {400, 401, 394, 395, 396, 397, 398, 399}) montre(tag);
                break;
            case 374: {
                const bool a = zoneChunk->zoneSelector < 0.5f;
                ed->ChangementTypeComposant(kTagAB, a ? 0 : 1);
                ed->MiseAjourComposantGraphique(kTagA, a ? 1.0f : 0.0f);
                ed->MiseAjourComposantGraphique(kTagB, a ? 0.0f : 1.0f);
                break;
            }
            case 402:
            case 403:
            case 404:
                for (int tag : {402, 403, 404}) montre(tag);
                grillesDeLaPage();
                break;
            case kTagA:
            case kTagB:
                ed->MiseAjourComposantGraphique(index, value);
                MajAPartirNom();
                break;
            case 505:
                SetControlMidi(indexMidiEnCours, qsys::saturatedInt(value));
                break;
            case 506:
                if (value < 0.5f) {
                    ArretApprentissageControlMIDI();
                } else {
                    ApprentissageControlMIDI(indexMidiEnCours);
                }
                break;
            default:
                if (index >= 0 && index <= 387) {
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
        ed->MiseAjourComposantGraphique(kTagNomPreset, value);
    }
}
