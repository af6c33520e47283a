// Tembrix's parameters: the names and units of the host parameters, and the store and
// read-back of every parameter index. Every value written lands in the active settings
// zone (or in the chunk's options, or in the effect's own request flags); a few indices
// derive further words (balance pad, width handles) or drive the page and radio
// buttons of the editor.
#include <cmath>
#include <cstring>
#include <mutex>

#include "Tembrix/ParametresHote.h"
#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "platform/sys/text.h"

namespace {

using tembrix::ParametreHoteDe;
using tembrix::Unite;

bool Dans(int i, int a, int b) { return i >= a && i <= b; }

// Zone words that belong to an index but to no preset-file key: the selection modes,
// the displays' handles and the editor's page and radio buttons.
struct MotsSansCle {
    short premier;
    short dernier;
    short mot;
};

constexpr MotsSansCle kMotsSansCle[] = {
    {402, 404, motzone::selectAllMode},
    {520, 520, motzone::balancePadX},
    {521, 521, motzone::balancePadY},
    {522, 523, motzone::stereoWidthLeft},
    {528, 528, motzone::pageTabOverview},
    {529, 531, motzone::pageTabFilter},
    {532, 535, motzone::barChoiceButton},
    {536, 539, motzone::snapValueButton},
};


// Indices whose value goes as it is into their key's zone word.
bool StockageSimple(int i) {
    if (Dans(i, 1, 13) || Dans(i, 16, 89) || Dans(i, 96, 118) || Dans(i, 394, 401)) return true;
    switch (i) {
        case 120: case 122: case 123: case 125: case 127: case 128: case 130: case 132: case 133:
            return true;
        default:
            return false;
    }
}

// Indices read back from a zone word.
bool LectureMot(int i) {
    return Dans(i, 1, 373) || Dans(i, 394, 404) || Dans(i, 520, 523) || Dans(i, 528, 539) || i == 577;
}

// The option floats of the chunk, indices 375..386 in order.
float ZoneChunk_1_0::* const kOptions[] = {
    &ZoneChunk_1_0::gainOutOn,          &ZoneChunk_1_0::wheelIncrement,   &ZoneChunk_1_0::guiFollowPreset,
    &ZoneChunk_1_0::outputFollowPreset, &ZoneChunk_1_0::popUpActive,      &ZoneChunk_1_0::popUpSwitchActive,
    &ZoneChunk_1_0::namePopUpActive,    &ZoneChunk_1_0::freqAsBpm,        &ZoneChunk_1_0::dualKnob,
    &ZoneChunk_1_0::meterRefresh,       &ZoneChunk_1_0::sortChoiceLevel1, &ZoneChunk_1_0::sortChoiceLevel2,
};
constexpr int kPremiereOption = 375;
constexpr int kDerniereOption = 386;
static_assert(sizeof kOptions / sizeof kOptions[0] == kDerniereOption - kPremiereOption + 1);

// Index of the first of the five settings of mask m (bars choice, snap, grid value,
// invert, enable).
constexpr int kReglagesMasque = 119;
constexpr int ReglageMasque(int m, int k) { return kReglagesMasque + 5 * m + k; }
constexpr int kChoixMesure = 0;
constexpr int kValeurGrille = 2;

// Whether the page of mask m is on screen; the bounds themselves belong to no page.
bool PageMontree(float page, int m) {
    switch (m) {
        case 0: return page > 0.25f && page < 0.5f;
        case 1: return page > 0.5f && page < 0.75f;
        default: return page > 0.75f;
    }
}

// Whether the four-way value w is the one button k stands for (the bounds belong to none).
bool BoutonTient(int k, float w) {
    switch (k) {
        case 0: return w < 0.25f;
        case 1: return w > 0.25f && w < 0.5f;
        case 2: return w > 0.5f && w < 0.75f;
        default: return w > 0.75f;
    }
}

// The value a four-way button stores: the middle of its quarter.
constexpr float ValeurBouton(int k) { return 0.125f + 0.25f * static_cast<float>(k); }

// Of four words, the one whose quarter holds v is 1, the others 0.
void UnParmiQuatre(float* const mots[4], float v) {
    const int choisi = v < 0.25f ? 0 : v < 0.5f ? 1 : v < 0.75f ? 2 : 3;
    for (int k = 0; k < 4; ++k) *mots[k] = k == choisi ? 1.0f : 0.0f;
}

void UnParmiQuatre(float (&mots)[4], float v) {
    float* const p[4] = {&mots[0], &mots[1], &mots[2], &mots[3]};
    UnParmiQuatre(p, v);
}

// A pressed button of a row: the shown one stays on, another one takes over the row.
// Answers whether the row changed hands.
bool ActiveBouton(float* const rangee[4], int k, bool tient, float v) {
    if (tient) {
        *rangee[k] = v < 0.4f ? 1.0f : v;
        return false;
    }
    if (!(v >= 0.5f)) return false;
    for (int i = 0; i < 4; ++i) *rangee[i] = i == k ? v : 0.0f;
    return true;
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

// The zone word an index reads and writes: its key's word (the key table is the one map of
// index, key and word), or one of the words without a key above; -1 for none.
int CTembrix::MotDuParametre(int index) {
    const int mot = tembrixcles::MotDeCle(index);
    if (mot >= 0) return mot;
    for (const MotsSansCle& p : kMotsSansCle) {
        if (Dans(index, p.premier, p.dernier)) return p.mot + (index - p.premier);
    }
    return -1;
}

// ---------------------------------------------------------------------------------
// Names and units.

void CTembrix::getParameterName(vst2::VstInt32 index, char* text) {
    const tembrix::ParametreHote* p = ParametreHoteDe(index);
    qsys::copyText(text, vst2::kVstMaxParamStrLen + 1, p ? p->court : "none");
}

const char* CTembrix::ParamName(int index, int /*kind*/) {
    const tembrix::ParametreHote* p = ParametreHoteDe(index);
    qsys::copyText(sharedText, p ? p->nom : "");
    return sharedText;
}

const char* CTembrix::ParamToUnit(int index) {
    const tembrix::ParametreHote* p = ParametreHoteDe(index);
    const char* unite = "";
    switch (p ? p->unite : Unite::Aucune) {
        case Unite::Aucune: break;
        case Unite::Pourcent: unite = "%"; break;
        case Unite::MilliS: unite = "mS"; break;
        case Unite::Coupure: unite = noteDisplayModifier ? "" : "Hz"; break;
        case Unite::TempsDelai: unite = ZoneActive().mots[11] > 0.5f ? "" : "ms"; break;
        case Unite::FrequenceLfo: unite = freqAsBpmFlag ? "Bpm" : "Hz"; break;
    }
    qsys::copyText(sharedText, unite);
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
    std::memcpy(properties->shortLabel, court, n < sizeof properties->shortLabel ? n + 1 : sizeof properties->shortLabel);
    return index <= 94;
}

// ---------------------------------------------------------------------------------
// Store.

void CTembrix::setParameter(vst2::VstInt32 index, float value) { EcritureParametre(index, value, OrigineParametre::Hote); }

void CTembrix::EcritureParametre(int index, float value, OrigineParametre origine) {
    if (SurThreadAudio()) {
        EcritureAudio(index, value, origine);
        return;
    }
    if (HoteSurThreadProcess(index)) {
        const PriseCoteAudio prise(*this);
        if (prise) {
            const ThreadAudio audio(*this);
            EcritureAudio(index, value, origine);
            return;
        }
    }
    // A host may call from a thread of its own without the lock.
    std::lock_guard<qsys::UiLock> verrou(uiLock());
    // What the audio side wrote before comes first, so that this write is the later one.
    FusionneEcritsAudio();
    MemorisationParametre(index, value, origine);
    if (origine == OrigineParametre::Editeur) ActionParticuliereGUIParametre(index, value);
    ProgrammationUI(index);
    DemandeProgrammation(index, value);
    if (Editeur()) MajGUIParametre(index, value);
}

void CTembrix::setParameterAutomated(vst2::VstInt32 index, float value) {
    // The editor's write: the origin goes with the call, so that a host or a MIDI glide
    // writing at the same time on another thread keeps its own.
    EcritureParametre(index, value, OrigineParametre::Editeur);
    // Internal indices never reach the host.
    if (index <= 94 && audioMaster) audioMaster(&cEffect, vst2::audioMasterAutomate, index, 0, nullptr, value);
}

void CTembrix::setParameterAutomatedTexte(int /*index*/, char* /*text*/) { programmeEnCours = 1; }

void CTembrix::controlBeginEdit(int index) { beginEdit(index); }
void CTembrix::controlEndEdit(int index) { endEdit(index); }

int CTembrix::GetControlMidi(int index) {
    return index >= 0 && index < kNombreParametresHote ? controleurParametre[index] : -1;
}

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
        case 14:
        case 520:
            zone.mots[17] = value;
            zone.mots[motzone::balancePadX] = value;
            zone.mots[motzone::balancePadY] = HauteurBalance(value);
            break;
        case 15:
            zone.mots[18] = value;
            zone.mots[motzone::stereoWidthLeft] = 0.5f - 0.5f * value;
            zone.mots[motzone::stereoWidthRight] = 0.5f + 0.5f * value;
            break;
        case 522:
        case 523:
            // Either handle of the width display moves both.
            if (value < 0.5f) {
                zone.mots[motzone::stereoWidthLeft] = value;
                zone.mots[motzone::stereoWidthRight] = 1.0f - value;
            } else {
                zone.mots[motzone::stereoWidthRight] = value;
                zone.mots[motzone::stereoWidthLeft] = 1.0f - value;
            }
            zone.mots[18] = (0.5f - zone.mots[motzone::stereoWidthLeft]) * 2.0f;
            break;
        case 90:
            zone.mots[11] = value;
            break;
        case 91:
            zone.mots[12] = value;
            break;
        default:
            break;
    }
}

void CTembrix::MemorisationParametre(int index, float value, OrigineParametre origine) {
    ParamProgramme_1_0& zone = ZoneActive();
    if (StockageSimple(index)) {
        StockageMots(zone, index, value);
        return;
    }
    if (Dans(index, kPremiereOption, kDerniereOption)) {
        zoneChunk->*kOptions[index - kPremiereOption] = value;
        return;
    }
    if (Dans(index, 134, 373)) {
        EditionLocator(index, value, origine == OrigineParametre::Editeur);
        return;
    }
    if (Dans(index, 405, 452)) {
        MarqueSelectionLocator(index, value);
        return;
    }
    if (Dans(index, 528, 531)) {
        BoutonPage(index, value);
        return;
    }
    if (Dans(index, 532, 539)) {
        BoutonMasque(index, value);
        return;
    }
    switch (index) {
        case 14:
        case 520:
        case 15:
        case 522:
        case 523:
            StockageMots(zone, index, value);
            break;
        case 90:
            synchroDelaiPrecedente = zone.mots[11];
            StockageMots(zone, index, value);
            break;
        case 91:
            synchroOffsetPrecedente = zone.mots[12];
            StockageMots(zone, index, value);
            break;
        case 95: {
            zone.selectChoixSettings = value;
            float* onglets[4];
            BoutonsPage(zone, onglets);
            UnParmiQuatre(onglets, value);
            const int m = MasqueDeLaPage(value);
            if (m >= 0) RenvoiReglagesMasque(m);
            break;
        }
        case 119:
        case 124:
        case 129: {
            const int m = (index - kReglagesMasque) / 5;
            MaskBlock& b = zone.masques[m];
            mesurePrecedente[m] = b.choixMesure;
            b.choixMesure = value;
            if (PageMontree(zone.selectChoixSettings, m)) UnParmiQuatre(zone.barChoiceButton, value);
            break;
        }
        case 121:
        case 126:
        case 131: {
            const int m = (index - kReglagesMasque) / 5;
            zone.masques[m].snapProGridValue = value;
            if (PageMontree(zone.selectChoixSettings, m)) UnParmiQuatre(zone.snapValueButton, value);
            break;
        }
        case 374:
        case 500:
            zoneChunk->zoneSelector = value < 0.5f ? 0.0f : 1.0f;
            break;
        case 499:
            zoneChunk->zoneSelector = value < 0.5f ? 1.0f : 0.0f;
            break;
        case 402:
        case 403:
        case 404:
            ModeSelectionLocators(index, value);
            break;
        case 573:
        case 574:
            // A manual start (573) or stop (574) of the masks, one pending at a time.
            if (value > 0.5f) DemandeStartStopManuel(index - 573);
            break;
        default:
            // The preset dialog's lists (467..472) answer from the browser and store
            // nothing; neither does any other index.
            break;
    }
}

// Page buttons 528..531: overview, filter, pan/level and advanced page.
void CTembrix::BoutonPage(int index, float value) {
    ParamProgramme_1_0& zone = ZoneActive();
    const int bouton = index - 528;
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

// Bars-choice buttons 532..535 and grid buttons 536..539 of the shown mask.
void CTembrix::BoutonMasque(int index, float value) {
    ParamProgramme_1_0& zone = ZoneActive();
    const int m = MasqueDeLaPage(zone.selectChoixSettings);
    if (m < 0) return;
    const bool longueur = index < 536;
    const int k = (index - 532) % 4;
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

float CTembrix::getParameter(vst2::VstInt32 index) {
    // The audio side answers from its own copy of the zone; it has no other state.
    const auto lectureAudio = [this, index] {
        const int mot = LectureMot(index) ? MotDuParametre(index) : -1;
        return mot >= 0 ? LitMot(zoneAudio, mot) : 0.0f;
    };
    if (SurThreadAudio()) return lectureAudio();
    if (HoteSurThreadProcess(index)) {
        const PriseCoteAudio prise(*this);
        if (prise) return lectureAudio();
    }
    std::lock_guard<qsys::UiLock> verrou(uiLock());
    FusionneEcritsAudio();
    if (LectureMot(index)) {
        const int mot = MotDuParametre(index);
        return mot >= 0 ? LitMot(ZoneActive(), mot) : 0.0f;
    }
    if (index == 374) return zoneChunk->zoneSelector;
    if (Dans(index, kPremiereOption, kDerniereOption)) return zoneChunk->*kOptions[index - kPremiereOption];
    if (Dans(index, 405, 452)) {
        const int r = index - 405;
        return selectionLocator[r / 16][r % 16] ? 1.0f : 0.0f;
    }
    if (index == 499) return zoneChunk->zoneSelector > 0.5f ? 0.0f : 1.0f;
    if (index == 500) return zoneChunk->zoneSelector > 0.5f ? 1.0f : 0.0f;
    if (index == 505) return static_cast<float>(GetControlMidi(indexMidiEnCours));
    if (Dans(index, 467, 472)) return ValeurListeNavigateur(index);
    return 0.0f;
}
