// Tembrix's parameters: the names and units of the host parameters, and the store and
// read-back of every parameter index. Every value written lands in the active settings
// zone (or in the chunk's options, or in the effect's own request flags); a few indices
// derive further words (balance pad, width handles) or drive the page and radio
// buttons of the editor.
#include <cmath>
#include <cstring>
#include <mutex>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixIndices.h"
#include "Tembrix/TembrixKeys.h"
#include "Tembrix/TembrixTable.h"
#include "effet/Boutons.h"
#include "effet/TextesValeurs.h"
#include "platform/sys/text.h"

namespace tembrix {

using namespace tembrixidx;

namespace {

using tembrixtable::LigneDe;

// The zone words of the parameters whose store writes more than their own word.
constexpr int kMotBalance = tembrixcles::MotDeCle(BALANCE);
constexpr int kMotLargeur = tembrixcles::MotDeCle(STEREO_WIDTH);
constexpr int kMotSynchroDelai = tembrixcles::MotDeCle(DELAY_SYNCHRO);
constexpr int kMotSynchroOffset = tembrixcles::MotDeCle(DELAY_OFFSET_LR_SYNCHRO);

// Keyed indices whose store derives more than their own word (balance, width, the delay
// syncs, the settings page, bars choice and grid value, the locators), and
// ENABLE_DRY_WET_PRESET, which only the files set.
constexpr bool StockageDerive(int i) {
    switch (i) {
        case BALANCE:
        case STEREO_WIDTH:
        case DELAY_SYNCHRO:
        case DELAY_OFFSET_LR_SYNCHRO:
        case SELECT_CHOIX_SETTINGS:
        case ENABLE_DRY_WET_PRESET:
            return true;
        default:
            break;
    }
    if (kLocators.contains(i)) return true;
    if (!kReglagesMasques.contains(i)) return false;
    const int k = (i - kReglagesMasques.first) % kReglagesParMasque;
    return k == kChoixMesure || k == kValeurGrille;
}

// Indices whose value goes as it is into their key's zone word: every other keyed index.
constexpr bool StockageSimple(int i) { return tembrixcles::AUneCle(i) && !StockageDerive(i); }

// Indices read back from a zone word: every index that has one (the host parameters
// without a value read 0, as every index without a word).
bool LectureMot(int i) { return CTembrix::MotDuParametre(i) >= 0; }

// The option floats of the chunk, in the order of their indices.
float ZoneChunk_1_0::*const kOptionsFlottants[] = {
    &ZoneChunk_1_0::gainOutOn,          &ZoneChunk_1_0::wheelIncrement,   &ZoneChunk_1_0::guiFollowPreset,
    &ZoneChunk_1_0::outputFollowPreset, &ZoneChunk_1_0::popUpActive,      &ZoneChunk_1_0::popUpSwitchActive,
    &ZoneChunk_1_0::namePopUpActive,    &ZoneChunk_1_0::freqAsBpm,        &ZoneChunk_1_0::dualKnob,
    &ZoneChunk_1_0::meterRefresh,       &ZoneChunk_1_0::sortChoiceLevel1, &ZoneChunk_1_0::sortChoiceLevel2,
};
static_assert(sizeof kOptionsFlottants / sizeof kOptionsFlottants[0] == kOptionsChunk.size());

// Whether the page of mask m is on screen; the bounds themselves belong to no page.
bool PageMontree(float page, int m) { return qeffet::BoutonTient(m + 1, 4, page); }

// Whether the four-way value w is the one button k stands for (the bounds belong to none).
bool BoutonTient(int k, float w) { return qeffet::BoutonTient(k, 4, w); }

// The value a four-way button stores: the middle of its quarter.
float ValeurBouton(int k) { return qeffet::CentreBouton(k, 4); }

// Of four words, the one whose quarter holds v is 1, the others 0.
void UnParmiQuatre(float* const mots[4], float v) { qeffet::UnParmiN(mots, 4, v); }

void UnParmiQuatre(float (&mots)[4], float v) {
    float* const p[4] = {&mots[0], &mots[1], &mots[2], &mots[3]};
    UnParmiQuatre(p, v);
}

// A pressed button of a row: the shown one stays on, another one takes over the row.
// Answers whether the row changed hands.
bool ActiveBouton(float* const rangee[4], int k, bool tient, float v) {
    return qeffet::ActiveBouton(rangee, 4, k, tient, v);
}

// The page buttons in their index order: overview, filter, pan/level, advanced.
void BoutonsPage(ParamProgramme_1_0& z, float* (&mots)[4]) {
    mots[0] = &z.pageTabOverview;
    mots[1] = &z.pageTabFilter;
    mots[2] = &z.pageTabPanLev;
    mots[3] = &z.pageTabAdvanced;
}

// y of the balance pad for a balance x: a half ellipse of height 0.6 over 0..1. Outside
// that range the point is on the floor rather than the square root of a negative number.
float HauteurBalance(float x) {
    const double d = static_cast<double>(x) - 0.5;
    const double r = 0.36 * (1.0 - d * d / 0.25);
    return static_cast<float>(r > 0.0 ? std::sqrt(r) : 0.0);
}

}  // namespace

// The zone word an index reads and writes, as its row has it; -1 for none.
int CTembrix::MotDuParametre(int index) {
    const tembrixtable::Ligne* l = LigneDe(index);
    return l ? l->mot : -1;
}

// ---------------------------------------------------------------------------------
// Names and units.

void CTembrix::getParameterName(vst2::VstInt32 index, char* text) {
    const tembrixtable::Ligne* l = LigneDe(index);
    qsys::copyText(text, vst2::kVstMaxParamStrLen + 1, l ? l->nomCourt : "none");
}

const char* CTembrix::ParamName(int index, int /*kind*/) {
    const tembrixtable::Ligne* l = LigneDe(index);
    qsys::copyText(sharedText, l ? l->nom : "");
    return sharedText;
}

const char* CTembrix::ParamToUnit(int index) {
    const tembrixtable::Ligne* l = LigneDe(index);
    const int synchro = tembrixtable::SynchroDe(index);
    const qeffet::EtatUnites etat{noteDisplayModifier != 0, ZoneActive().mots[kMotSynchroDelai] > 0.5f,
                                  freqAsBpmFlag != 0, synchro >= 0 && getParameter(synchro) > 0.5f};
    qsys::copyText(sharedText, qeffet::TexteUnite(l ? l->unite : qeffet::Unite::Aucune, etat));
    return sharedText;
}

bool CTembrix::getParameterProperties(vst2::VstInt32 index, vst2::VstParameterProperties* properties) {
    if (!properties) return false;
    // The whole record: a host that does not clear it first would read its flags, ranges
    // and steps from whatever it held (no flag set: a plain float from 0 to 1).
    std::memset(properties, 0, sizeof *properties);
    qsys::copyText(properties->label, ParamName(index, 0));
    char court[vst2::kVstMaxParamStrLen + 1];
    getParameterName(index, court);
    // Eight characters fill the field without a terminator, as the host's layout has it.
    const std::size_t n = std::strlen(court);
    std::memcpy(properties->shortLabel, court,
                n < sizeof properties->shortLabel ? n + 1 : sizeof properties->shortLabel);
    return index <= tembrixidx::kParametresHote.last;
}

// ---------------------------------------------------------------------------------
// Store (the host's calls are the shell's: setParameter, setParameterAutomated).

void CTembrix::setParameterAutomatedTexte(int /*index*/, char* /*text*/) { programmeEnCours = 1; }

void CTembrix::controlBeginEdit(int index) { beginEdit(index); }
void CTembrix::controlEndEdit(int index) { endEdit(index); }

int CTembrix::GetControlMidi(int index) { return controleursMidi.Controleur(index); }

void CTembrix::RenvoiParametre(int index) { setParameter(index, getParameter(index)); }

// The grid value, then the bars choice of mask m, so that its button rows follow them.
void CTembrix::RenvoiReglagesMasque(int mask) {
    RenvoiParametre(ReglageMasque(mask, kValeurGrille));
    RenvoiParametre(ReglageMasque(mask, kChoixMesure));
}

void CTembrix::StockageMots(ParamProgramme_1_0& zone, int index, float value) {
    if (StockageSimple(index)) {
        EcritMot(zone, MotDuParametre(index), value);
        return;
    }
    switch (index) {
        case BALANCE:
        case kBalancePadX:
            zone.mots[kMotBalance] = value;
            zone.mots[motzone::balancePadX] = value;
            zone.mots[motzone::balancePadY] = HauteurBalance(value);
            break;
        case STEREO_WIDTH:
            zone.mots[kMotLargeur] = value;
            zone.mots[motzone::stereoWidthLeft] = 0.5f - 0.5f * value;
            zone.mots[motzone::stereoWidthRight] = 0.5f + 0.5f * value;
            break;
        case kStereoWidthLeft:
        case kStereoWidthRight:
            // Either handle of the width display moves both.
            if (value < 0.5f) {
                zone.mots[motzone::stereoWidthLeft] = value;
                zone.mots[motzone::stereoWidthRight] = 1.0f - value;
            } else {
                zone.mots[motzone::stereoWidthRight] = value;
                zone.mots[motzone::stereoWidthLeft] = 1.0f - value;
            }
            zone.mots[kMotLargeur] = (0.5f - zone.mots[motzone::stereoWidthLeft]) * 2.0f;
            break;
        case DELAY_SYNCHRO:
            zone.mots[kMotSynchroDelai] = value;
            break;
        case DELAY_OFFSET_LR_SYNCHRO:
            zone.mots[kMotSynchroOffset] = value;
            break;
        default:
            break;
    }
}

void CTembrix::DeriveMotsZone(ParamProgramme_1_0& zone) {
    StockageMots(zone, BALANCE, zone.mots[kMotBalance]);
    StockageMots(zone, STEREO_WIDTH, zone.mots[kMotLargeur]);
    float* onglets[4];
    BoutonsPage(zone, onglets);
    UnParmiQuatre(onglets, zone.selectChoixSettings);
    for (int m = 0; m < 3; ++m) {
        if (!PageMontree(zone.selectChoixSettings, m)) continue;
        UnParmiQuatre(zone.barChoiceButton, zone.masques[m].choixMesure);
        UnParmiQuatre(zone.snapValueButton, zone.masques[m].snapProGridValue);
    }
    // An inactive locator whose ends cross covers the whole mask, as switching it on makes
    // it.
    for (int m = 0; m < 3; ++m) {
        MaskBlock& b = zone.masques[m];
        for (int j = 0; j < 16; ++j) {
            if (b.locatorActive[j] < 0.5f && b.locatorOn[j] >= b.locatorOff[j]) {
                b.locatorOff[j] = 1.0f;
                b.locatorOn[j] = 0.0f;
            }
        }
    }
}

int CTembrix::MotsEcrits(int index, int (&mots)[4]) {
    int n = 0;
    if (const int mot = MotDuParametre(index); mot >= 0) mots[n++] = mot;
    // Either index of the balance pad or of the width stores the three words of its group.
    const auto groupe = [&](int a, int b, int c) {
        for (const int mot : {a, b, c}) {
            if (n < 4 && (n == 0 || mots[0] != mot)) mots[n++] = mot;
        }
    };
    switch (index) {
        case BALANCE:
        case kBalancePadX:
            groupe(kMotBalance, motzone::balancePadX, motzone::balancePadY);
            break;
        case STEREO_WIDTH:
        case kStereoWidthLeft:
        case kStereoWidthRight:
            groupe(kMotLargeur, motzone::stereoWidthLeft, motzone::stereoWidthRight);
            break;
        default:
            break;
    }
    return n;
}

void CTembrix::MemorisationParametre(int index, float value, OrigineParametre origine) {
    ParamProgramme_1_0& zone = ZoneActive();
    if (StockageSimple(index)) {
        StockageMots(zone, index, value);
        return;
    }
    if (kOptionsChunk.contains(index)) {
        zoneChunk->*kOptionsFlottants[index - kOptionsChunk.first] = value;
        return;
    }
    if (kLocators.contains(index)) {
        EditionLocator(index, value, origine == OrigineParametre::Editeur);
        return;
    }
    if (kMarquesSelection.contains(index)) {
        MarqueSelectionLocator(index, value);
        return;
    }
    if (kOnglets.contains(index)) {
        BoutonPage(index, value);
        return;
    }
    if (kBoutonsMasque.contains(index)) {
        BoutonMasque(index, value);
        return;
    }
    if (kListesInfoPreset.contains(index)) {
        // The list entry at that position into the dialog's pending field; the list
        // position itself is read from the browser, not stored.
        presets.ChoixListeValeur(index - kPremiereListeNavigateur, value);
        return;
    }
    switch (index) {
        case BALANCE:
        case kBalancePadX:
        case STEREO_WIDTH:
        case kStereoWidthLeft:
        case kStereoWidthRight:
            StockageMots(zone, index, value);
            break;
        case DELAY_SYNCHRO:
            synchroDelaiPrecedente = zone.mots[kMotSynchroDelai];
            StockageMots(zone, index, value);
            break;
        case DELAY_OFFSET_LR_SYNCHRO:
            synchroOffsetPrecedente = zone.mots[kMotSynchroOffset];
            StockageMots(zone, index, value);
            break;
        case SELECT_CHOIX_SETTINGS: {
            zone.selectChoixSettings = value;
            float* onglets[4];
            BoutonsPage(zone, onglets);
            UnParmiQuatre(onglets, value);
            const int m = MasqueDeLaPage(value);
            if (m >= 0) RenvoiReglagesMasque(m);
            break;
        }
        case MASK_FILTER_CHOIX_MESURE:
        case MASK_PANLEV_CHOIX_MESURE:
        case MASK_ADVANCED_CHOIX_MESURE: {
            const int m = (index - kReglagesMasques.first) / kReglagesParMasque;
            MaskBlock& b = zone.masques[m];
            mesurePrecedente[m] = b.choixMesure;
            b.choixMesure = value;
            if (PageMontree(zone.selectChoixSettings, m)) UnParmiQuatre(zone.barChoiceButton, value);
            break;
        }
        case MASK_FILTER_SNAP_PRO_GRID_VALUE:
        case MASK_PANLEV_SNAP_PRO_GRID_VALUE:
        case MASK_ADVANCED_SNAP_PRO_GRID_VALUE: {
            const int m = (index - kReglagesMasques.first) / kReglagesParMasque;
            zone.masques[m].snapProGridValue = value;
            if (PageMontree(zone.selectChoixSettings, m)) UnParmiQuatre(zone.snapValueButton, value);
            break;
        }
        case kSelecteurAB:
        case kBoutonB:
            zoneChunk->zoneSelector = value < 0.5f ? 0.0f : 1.0f;
            break;
        case kBoutonA:
            zoneChunk->zoneSelector = value < 0.5f ? 1.0f : 0.0f;
            break;
        case kSelectionTous:
        case kSelectionPairs:
        case kSelectionImpairs:
            ModeSelectionLocators(index, value);
            break;
        case kStartManuel:
        case kStopManuel:
            // A manual start (0) or stop (1) of the masks, one pending at a time, asked by a
            // rise of its value through 0.5.
            if (tempsHote.Montee(index - kStartManuel, value)) DemandeStartStopManuel(index - kStartManuel);
            break;
        default:
            // Any other index stores nothing.
            break;
    }
}

// Page buttons: overview, filter, pan/level and advanced page.
void CTembrix::BoutonPage(int index, float value) {
    ParamProgramme_1_0& zone = ZoneActive();
    const int bouton = index - kOnglets.first;
    const float page = zone.selectChoixSettings;
    const bool montree = bouton == 0 ? page < 0.25f : PageMontree(page, bouton - 1);
    float* onglets[4];
    BoutonsPage(zone, onglets);
    if (!ActiveBouton(onglets, bouton, montree, value)) return;
    zone.selectChoixSettings = ValeurBouton(bouton);
    if (bouton > 0) RenvoiReglagesMasque(bouton - 1);
    for (int m = 0; m < 3; ++m) {
        for (int& s : selectionLocator[m]) s = 0;
    }
    zone.selectAllMode = zone.selectEvenMode = zone.selectOddMode = 0.0f;
}

// Bars-choice buttons and grid buttons of the shown mask.
void CTembrix::BoutonMasque(int index, float value) {
    ParamProgramme_1_0& zone = ZoneActive();
    const int m = MasqueDeLaPage(zone.selectChoixSettings);
    if (m < 0) return;
    const bool longueur = kBoutonsMesure.contains(index);
    const int k = (index - kBoutonsMasque.first) % kBoutonsMesure.size();
    MaskBlock& b = zone.masques[m];
    float& w = longueur ? b.choixMesure : b.snapProGridValue;
    float(&mots)[4] = longueur ? zone.barChoiceButton : zone.snapValueButton;
    float* const rangee[4] = {&mots[0], &mots[1], &mots[2], &mots[3]};
    if (!ActiveBouton(rangee, k, BoutonTient(k, w), value)) return;
    if (longueur) mesurePrecedente[m] = w;
    w = ValeurBouton(k);
}

// ---------------------------------------------------------------------------------
// Read-back.

float CTembrix::LectureUI(int index) {
    FusionneEcritsAudio();
    if (LectureMot(index)) {
        const int mot = MotDuParametre(index);
        return mot >= 0 ? LitMot(ZoneActive(), mot) : 0.0f;
    }
    if (index == kSelecteurAB) return zoneChunk->zoneSelector;
    if (kOptionsChunk.contains(index)) return zoneChunk->*kOptionsFlottants[index - kOptionsChunk.first];
    if (kMarquesSelection.contains(index)) {
        const int r = index - kMarquesSelection.first;
        return selectionLocator[r / kLocatorsParMasque][r % kLocatorsParMasque] ? 1.0f : 0.0f;
    }
    if (index == kBoutonA) return zoneChunk->zoneSelector > 0.5f ? 0.0f : 1.0f;
    if (index == kBoutonB) return zoneChunk->zoneSelector > 0.5f ? 1.0f : 0.0f;
    if (index == kControleurMidi) return static_cast<float>(GetControlMidi(indexMidiEnCours));
    if (kListesInfoPreset.contains(index)) return ValeurListeNavigateur(index);
    return 0.0f;
}

}  // namespace tembrix
