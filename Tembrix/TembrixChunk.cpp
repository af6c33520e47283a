// Tembrix's state chunk: the host saves the effect's whole record as it is and hands
// such a block back on restore. A restore never trusts the block: it finds the record
// version and the byte order, copies the known fields one by one with a range check on
// each, counts the corrections, and takes the defaults with preset 0 when the block is
// unusable. Then the editor, the preset browser and the engine are brought in step.
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <mutex>

#include "Tembrix/Tembrix.h"
#include "presets/CopieVerifiee.h"

namespace {

using qpresets::ChampCopie;
using qpresets::EtapeCopie;
using qpresets::kSansBorne;

constexpr unsigned Mot(int k) { return 4u * static_cast<unsigned>(k); }

#define ZONE(champ) static_cast<unsigned>(offsetof(ParamProgramme_1_0, champ))

// A zone's copy before the mask blocks, in this order: the status arithmetic (a rejected
// text sets it to 0, later corrections go on counting from there) depends on it.
constexpr EtapeCopie kAvantMasques[] = {
    {ChampCopie::Entier, ZONE(modifiedMarkShown), 1, 0, 1, 1},
    {ChampCopie::Entier, ZONE(modifiedMark), 1, 0, 1, 1},
    {ChampCopie::Texte, ZONE(programName), sizeof(ParamProgramme_1_0::programName), 0, 0, 0},
    {ChampCopie::Texte, ZONE(info.dateCreation), sizeof(InfoPreset::dateCreation), 0, 0, 0},
    {ChampCopie::Texte, ZONE(info.dateModification), sizeof(InfoPreset::dateModification), 0, 0, 0},
    {ChampCopie::Texte, ZONE(info.nomAuteur), sizeof(InfoPreset::nomAuteur), 0, 0, 0},
    {ChampCopie::Texte, ZONE(info.nomBanque), sizeof(InfoPreset::nomBanque), 0, 0, 0},
    {ChampCopie::Texte, ZONE(info.nomPreset), sizeof(InfoPreset::nomPreset), 0, 0, 0},
    {ChampCopie::Texte, ZONE(info.nomProjet), sizeof(InfoPreset::nomProjet), 0, 0, 0},
    // Genre, type, feeling and comments travel with the preset too: kept from the
    // previous state they would make the next save write a mix of two presets. They
    // were never checked, so they never refuse a block.
    {ChampCopie::Libre, ZONE(info.nomGenre), sizeof(InfoPreset::nomGenre), 0, 0, 0},
    {ChampCopie::Libre, ZONE(info.nomType), sizeof(InfoPreset::nomType), 0, 0, 0},
    {ChampCopie::Libre, ZONE(info.nomFeeling), sizeof(InfoPreset::nomFeeling), 0, 0, 0},
    {ChampCopie::Libre, ZONE(info.commentaires), sizeof(InfoPreset::commentaires), 0, 0, 0},
    {ChampCopie::Entier, ZONE(info.numero), 1, 0, kSansBorne, 0},
    {ChampCopie::Entier, ZONE(info.usine), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::SELECT_CHOIX_SETTINGS), 1, 0, 30, 0},
    {ChampCopie::Flottant, Mot(0), 19, 0, 1, 1},
    {ChampCopie::Flottant, Mot(23), 60, 0, 1, 1},
    {ChampCopie::Flottant, Mot(83), 22, 0, 50, 1},
    {ChampCopie::Flottant, Mot(105), 1, 0, 130, 1},
};

// After them.
constexpr EtapeCopie kApresMasques[] = {
    {ChampCopie::Flottant, ZONE(selectAllMode), 3, 0, 1, 1},
    {ChampCopie::Entier, ZONE(sequencerPresetNumber), 3, 0, 1000, 0},
    {ChampCopie::Flottant, ZONE(restartMode), 2, 0, 1, 1},
};

#undef ZONE

// One mask block: the header, then per locator its start, end, on flag and two levels,
// then the mask settings in this order.
constexpr int kChampsLocator[5] = {1, 17, 33, 49, 65};  // block words of locator 0's five fields
constexpr int kLocatorCompte[5] = {0, 0, 1, 1, 1};      // start and end positions are not counted
constexpr int kReglagesMasque[] = {113, 114, 115, 116, 119, 117, 118, 120, 121, 122, 123};
constexpr int kEtapesMasque = 1 + 16 * 5 + static_cast<int>(std::size(kReglagesMasque));

// The whole zone's copy: the steps before the masks, the four mask blocks, the steps
// after them.
constexpr auto kCopieZone = [] {
    std::array<EtapeCopie, std::size(kAvantMasques) + 4 * kEtapesMasque + std::size(kApresMasques)> t{};
    std::size_t n = 0;
    for (const EtapeCopie& e : kAvantMasques) t[n++] = e;
    for (int m = 0; m < 4; ++m) {
        const auto mot = [m](int k) { return Mot(motzone::Masque(m, k)); };
        t[n++] = {ChampCopie::Flottant, mot(0), 1, 0.0f, 32.0f, 1};  // maskHeader (file values too)
        for (int j = 0; j < 16; ++j) {
            for (int c = 0; c < 5; ++c) {
                t[n++] = {ChampCopie::Flottant, mot(kChampsLocator[c] + j), 1, 0.0f, 1.0f, kLocatorCompte[c]};
            }
        }
        for (int k : kReglagesMasque) t[n++] = {ChampCopie::Flottant, mot(k), 1, 0.0f, 1.0f, 1};
    }
    for (const EtapeCopie& e : kApresMasques) t[n++] = e;
    return t;
}();

// The whole record's own fields, before the zones.
constexpr EtapeCopie kCopieChunk[] = {
    {ChampCopie::Flottant, offsetof(ZoneChunk_1_0, sortChoiceLevel1), 1, 0, 30, 1},
    {ChampCopie::Flottant, offsetof(ZoneChunk_1_0, sortChoiceLevel2), 1, 0, 30, 1},
    {ChampCopie::Flottant, offsetof(ZoneChunk_1_0, zoneSelector), 1, 0, 1, 1},
};

}  // namespace

vst2::VstInt32 CTembrix::getChunk(void** data, bool /*isPreset*/) {
    // Under the UI lock, with what the audio side wrote merged in: a whole state.
    std::lock_guard<qsys::UiLock> verrou(uiLock());
    FusionneEcritsAudio();
    std::memcpy(chunkRemis, zoneChunk, sizeof(ZoneChunk_1_0));
    *data = chunkRemis;
    return static_cast<vst2::VstInt32>(sizeof(ZoneChunk_1_0));
}

int CTembrix::EndianSwapInt(int value) { return qpresets::EndianSwapInt(value, swapBytes); }

float CTembrix::EndianSwapFloat(float value) { return qpresets::EndianSwapFloat(value, swapBytes); }

float CTembrix::CopieVerifFloat(float raw, int* status, float min, float max, int counted) {
    return qpresets::CopieVerifFloat(raw, status, min, max, counted);
}

int CTembrix::CopieVerifInt(int raw, int* status, int min, int max, int counted) {
    return qpresets::CopieVerifInt(raw, status, min, max, counted);
}

void CTembrix::CopieVerifChaine(char* destination, const char* source, int* status, unsigned size) {
    qpresets::CopieVerifChaine(destination, source, status, size);
}

float CTembrix::MotDansBornes(int mot, float value) {
    float min = 0.0f;
    float max = 0.0f;
    if (!qpresets::BornesDuMot(kCopieZone, mot, &min, &max)) return value;
    int ignore = 1;
    return qpresets::CopieVerifFloat(value, &ignore, min, max, 0);
}

void CTembrix::CopieMem1_1(ZoneChunk_1_0* destination, const void* source, int zone, int* status) {
    const std::size_t debut = zone == 0 ? offsetof(ZoneChunk_1_0, zoneA) : offsetof(ZoneChunk_1_0, zoneB);
    qpresets::CopieEtapes(kCopieZone, static_cast<const unsigned char*>(source) + debut,
                          reinterpret_cast<unsigned char*>(destination) + debut, swapBytes, status);
}

int CTembrix::Copie1_1(ZoneChunk_1_0* destination, const void* source) {
    int status = 1;
    qpresets::CopieEtapes(kCopieChunk, static_cast<const unsigned char*>(source),
                          reinterpret_cast<unsigned char*>(destination), swapBytes, &status);
    CopieMem1_1(destination, source, 0, &status);
    CopieMem1_1(destination, source, 1, &status);
    return status;
}

int CTembrix::CopieChunk(int kind, int version, ZoneChunk_1_0* destination, const void* source) {
    if (kind == 1 && version == 1) return Copie1_1(destination, source);
    return qpresets::kVersionInconnue;
}

vst2::VstInt32 CTembrix::setChunk(void* data, vst2::VstInt32 byteSize, bool /*isPreset*/) {
    if (!qpresets::BlocComplet(data, byteSize, sizeof(ZoneChunk_1_0))) return 1;
    reprogrammingActive = 1;

    ZoneChunk_1_0 copie;
    const int status =
        qpresets::RestaurationBloc(zoneChunk, reinterpret_cast<unsigned char*>(&copie), sizeof copie, data, &swapBytes,
                                   [this, data](int version, unsigned char* record) {
                                       return CopieChunk(1, version, reinterpret_cast<ZoneChunk_1_0*>(record), data);
                                   });
    if (status < 1) {
        // Unusable block: both zones start again from the defaults and preset 0.
        InitTotalePresetDefault(1);
        PresetZeroDansLesZones(0);
    }

    curProgram = 1;
    programmeEnCours = 1;
    setProgram(0);

    if (status != 0) RechercheNumeroEnCours();

    // The preset-information dialog and the browser follow the active zone's preset.
    const InfoPreset& info = ZoneActive().info;
    qpresets::RemplitChampsEdition(&presetInfoEditFields, info);
    MiseAJourIndexCourant(info.numero);

    // The zone selector, the option mirrors and the browser's sort choices follow the
    // restored values.
    for (int i = tembrixidx::kSelecteurAB; i <= tembrixidx::kTempoCourant; ++i) setParameter(i, getParameter(i));

    lastGroupSelection1 = RetourneGroupeCourant(7);
    lastGroupSelection2 = RetourneGroupeCourant(8);
    updateDisplay();

    // No fade after a restore: the audio side reprograms the engine at its next block.
    fadeActive = 0;
    ReprogrammationDemandee();
    IdleFunction();
    reprogrammingActive = 0;
    return 0;
}

void CTembrix::PresetZeroDansLesZones(int premiere) {
    for (const int zone : {premiere, 1 - premiere}) {
        zoneChunk->zoneSelector = static_cast<float>(zone);
        MiseAJourIndexCourant(0);
        LecturePreset(0);
    }
}
