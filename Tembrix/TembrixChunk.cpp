// Tembrix's state chunk: the host saves the effect's whole record as it is and hands
// such a block back on restore. A restore never trusts the block: it finds the record
// version and the byte order, copies the known fields one by one with a range check on
// each, counts the corrections, and takes the defaults with preset 0 when the block is
// unusable. Then the editor, the preset browser and the engine are brought in step.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "Tembrix/Tembrix.h"
#include "platform/sys/text.h"
#include "presets/NomPreset.h"

namespace {

// Copy status of a block whose version this effect cannot read.
constexpr int kVersionInconnue = -10000;

// The record version a block's version float stands for: 1 for every finite value from
// 1.0 up to (not including) 2.0, 0 for anything else, NaN and infinities included.
int VersionDuBloc(float version) { return std::isfinite(version) && version >= 1.0f && version < 2.0f ? 1 : 0; }

// What one step of a zone's copy reads from the block.
enum class Champ : std::uint8_t {
    Entier,    // ints, `nombre` in a row
    Flottant,  // floats, `nombre` in a row
    Texte,     // a stored text of `nombre` bytes: checked
    Libre,     // a text of `nombre` bytes that is not checked, copied with a bound
    Masques,   // the four mask blocks
};

struct EtapeCopie {
    Champ champ;
    unsigned offset;  // byte offset in the zone
    int nombre;
    float min;
    float max;
    int compte;  // a correction lowers the status
};

constexpr unsigned Mot(int k) { return 4u * static_cast<unsigned>(k); }
constexpr float kSansBorne = 0.0f;  // int upper bound of the preset number: none

#define ZONE(champ) static_cast<unsigned>(offsetof(ParamProgramme_1_0, champ))

// A zone's copy, in this order: the status arithmetic (a rejected text sets it to 0,
// later corrections go on counting from there) depends on it.
constexpr EtapeCopie kCopieZone[] = {
    {Champ::Entier, ZONE(modifiedMarkShown), 1, 0, 1, 1},
    {Champ::Entier, ZONE(modifiedMark), 1, 0, 1, 1},
    {Champ::Texte, ZONE(programName), sizeof(ParamProgramme_1_0::programName), 0, 0, 0},
    {Champ::Texte, ZONE(info.dateCreation), sizeof(InfoPreset::dateCreation), 0, 0, 0},
    {Champ::Texte, ZONE(info.dateModification), sizeof(InfoPreset::dateModification), 0, 0, 0},
    {Champ::Texte, ZONE(info.nomAuteur), sizeof(InfoPreset::nomAuteur), 0, 0, 0},
    {Champ::Texte, ZONE(info.nomBanque), sizeof(InfoPreset::nomBanque), 0, 0, 0},
    {Champ::Texte, ZONE(info.nomPreset), sizeof(InfoPreset::nomPreset), 0, 0, 0},
    {Champ::Texte, ZONE(info.nomProjet), sizeof(InfoPreset::nomProjet), 0, 0, 0},
    // Genre, type, feeling and comments travel with the preset too: kept from the
    // previous state they would make the next save write a mix of two presets. They
    // were never checked, so they never refuse a block.
    {Champ::Libre, ZONE(info.nomGenre), sizeof(InfoPreset::nomGenre), 0, 0, 0},
    {Champ::Libre, ZONE(info.nomType), sizeof(InfoPreset::nomType), 0, 0, 0},
    {Champ::Libre, ZONE(info.nomFeeling), sizeof(InfoPreset::nomFeeling), 0, 0, 0},
    {Champ::Libre, ZONE(info.commentaires), sizeof(InfoPreset::commentaires), 0, 0, 0},
    {Champ::Entier, ZONE(info.numero), 1, 0, kSansBorne, 0},
    {Champ::Entier, ZONE(info.usine), 1, 0, 1, 1},
    {Champ::Flottant, Mot(motzone::SELECT_CHOIX_SETTINGS), 1, 0, 30, 0},
    {Champ::Flottant, Mot(0), 19, 0, 1, 1},
    {Champ::Flottant, Mot(23), 60, 0, 1, 1},
    {Champ::Flottant, Mot(83), 22, 0, 50, 1},
    {Champ::Flottant, Mot(105), 1, 0, 130, 1},
    {Champ::Masques, Mot(motzone::kPremierMasque), 4, 0, 0, 0},
    {Champ::Flottant, ZONE(selectAllMode), 3, 0, 1, 1},
    {Champ::Entier, ZONE(sequencerPresetNumber), 3, 0, 1000, 0},
    {Champ::Flottant, ZONE(restartMode), 2, 0, 1, 1},
};

// One mask block: the header, then per locator its start, end, on flag and two levels,
// then the mask settings in this order.
constexpr int kChampsLocator[5] = {1, 17, 33, 49, 65};  // block words of locator 0's five fields
constexpr int kLocatorCompte[5] = {0, 0, 1, 1, 1};      // start and end positions are not counted
constexpr int kReglagesMasque[] = {113, 114, 115, 116, 119, 117, 118, 120, 121, 122, 123};

#undef ZONE

// The whole record's own fields, before the zones.
constexpr EtapeCopie kCopieChunk[] = {
    {Champ::Flottant, offsetof(ZoneChunk_1_0, sortChoiceLevel1), 1, 0, 30, 1},
    {Champ::Flottant, offsetof(ZoneChunk_1_0, sortChoiceLevel2), 1, 0, 30, 1},
    {Champ::Flottant, offsetof(ZoneChunk_1_0, zoneSelector), 1, 0, 1, 1},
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

int CTembrix::EndianSwapInt(int value) {
    return swapBytes ? static_cast<int>(__builtin_bswap32(static_cast<std::uint32_t>(value))) : value;
}

float CTembrix::EndianSwapFloat(float value) { return std::bit_cast<float>(EndianSwapInt(std::bit_cast<int>(value))); }

float CTembrix::CopieVerifFloat(float raw, int* status, float min, float max, int counted) {
    // A value that is no number is out of range too: it would reach the engine otherwise.
    float v = raw;
    if (std::isnan(v) || v < min) {
        v = min;
    } else if (v > max) {
        v = max;
    } else {
        return v;
    }
    if (counted) *status -= 1;
    return v;
}

int CTembrix::CopieVerifInt(int raw, int* status, int min, int max, int counted) {
    int v = raw;
    if (v < min) {
        v = min;
        if (counted) *status -= 1;
    } else if (v > max && max > 0) {
        v = max;
        if (counted) *status -= 1;
    }
    if (v > 100000) v = min;
    return v;
}

void CTembrix::CopieVerifChaine(char* destination, const char* source, int* status, unsigned size) {
    // Every text the effect itself stores passes; what fails can only be damage. The
    // whole field is copied, the bytes after the terminator too, so that a restored
    // state is the saved one to the byte.
    if (qpresets::LongueurTexteStocke(source, size) >= 0) {
        std::memcpy(destination, source, size);
    } else {
        qsys::copyText(destination, size, "error");
        *status = 0;
    }
}

namespace {

// Runs one step of a copy: `bloc` and `dest` point at the same place (the zone or the
// record) of the host's block and of the effect's record.
struct Copieur {
    CTembrix& effet;
    const unsigned char* bloc;
    unsigned char* dest;
    int* status;

    int LitEntier(unsigned offset) const {
        int v;
        std::memcpy(&v, bloc + offset, sizeof v);
        return effet.EndianSwapInt(v);
    }

    void Flottant(unsigned offset, float min, float max, int compte) const {
        const float v = effet.CopieVerifFloat(std::bit_cast<float>(LitEntier(offset)), status, min, max, compte);
        std::memcpy(dest + offset, &v, sizeof v);
    }

    void Masque(unsigned debut) const {
        const auto mot = [debut](int k) { return debut + Mot(k); };
        Flottant(mot(0), 0.0f, 32.0f, 1);  // maskHeader (MotDansBornes holds files to these bounds too)
        for (int j = 0; j < 16; ++j) {
            for (int c = 0; c < 5; ++c) Flottant(mot(kChampsLocator[c] + j), 0.0f, 1.0f, kLocatorCompte[c]);
        }
        for (int k : kReglagesMasque) Flottant(mot(k), 0.0f, 1.0f, 1);
    }

    void Execute(const EtapeCopie& e) const {
        const int repetitions = e.champ == Champ::Entier || e.champ == Champ::Flottant ? e.nombre : 1;
        for (int n = 0; n < repetitions; ++n) {
            const unsigned offset = e.offset + Mot(n);
            switch (e.champ) {
                case Champ::Entier: {
                    const int v = effet.CopieVerifInt(LitEntier(offset), status, static_cast<int>(e.min),
                                                      static_cast<int>(e.max), e.compte);
                    std::memcpy(dest + offset, &v, sizeof v);
                    break;
                }
                case Champ::Flottant:
                    Flottant(offset, e.min, e.max, e.compte);
                    break;
                case Champ::Texte:
                    effet.CopieVerifChaine(reinterpret_cast<char*>(dest + offset),
                                           reinterpret_cast<const char*>(bloc + offset), status,
                                           static_cast<unsigned>(e.nombre));
                    break;
                case Champ::Libre: {
                    // The whole field (line ends allowed), cut when unterminated.
                    const std::size_t taille = static_cast<std::size_t>(e.nombre);
                    std::memcpy(dest + offset, bloc + offset, taille);
                    if (strnlen(reinterpret_cast<const char*>(bloc + offset), taille) == taille) {
                        dest[offset + taille - 1] = 0;
                    }
                    break;
                }
                case Champ::Masques:
                    for (int m = 0; m < e.nombre; ++m) Masque(e.offset + Mot(motzone::kMotsMasque * m));
                    break;
            }
        }
    }
};

}  // namespace

float CTembrix::MotDansBornes(int mot, float value) {
    const auto tient = [value](float min, float max) {
        int ignore = 1;
        return CopieVerifFloat(value, &ignore, min, max, 0);
    };
    for (const EtapeCopie& e : kCopieZone) {
        if (e.champ == Champ::Flottant) {
            const int premier = static_cast<int>(e.offset / 4);
            if (mot >= premier && mot < premier + e.nombre) return tient(e.min, e.max);
        } else if (e.champ == Champ::Masques) {
            const int premier = static_cast<int>(e.offset / 4);
            if (mot < premier || mot >= premier + e.nombre * motzone::kMotsMasque) continue;
            const int k = (mot - premier) % motzone::kMotsMasque;
            if (k == 0) return tient(0.0f, 32.0f);
            for (int c : kChampsLocator) {
                if (k >= c && k < c + 16) return tient(0.0f, 1.0f);
            }
            for (int r : kReglagesMasque) {
                if (k == r) return tient(0.0f, 1.0f);
            }
        }
    }
    return value;
}

void CTembrix::CopieMem1_1(ZoneChunk_1_0* destination, const void* source, int zone, int* status) {
    const std::size_t debut = zone == 0 ? offsetof(ZoneChunk_1_0, zoneA) : offsetof(ZoneChunk_1_0, zoneB);
    const Copieur copieur{*this, static_cast<const unsigned char*>(source) + debut,
                          reinterpret_cast<unsigned char*>(destination) + debut, status};
    for (const EtapeCopie& e : kCopieZone) copieur.Execute(e);
}

int CTembrix::Copie1_1(ZoneChunk_1_0* destination, const void* source) {
    int status = 1;
    const Copieur copieur{*this, static_cast<const unsigned char*>(source),
                          reinterpret_cast<unsigned char*>(destination), &status};
    for (const EtapeCopie& e : kCopieChunk) copieur.Execute(e);
    CopieMem1_1(destination, source, 0, &status);
    CopieMem1_1(destination, source, 1, &status);
    return status;
}

int CTembrix::CopieChunk(int kind, int version, ZoneChunk_1_0* destination, const void* source) {
    if (kind == 1 && version == 1) return Copie1_1(destination, source);
    return kVersionInconnue;
}

vst2::VstInt32 CTembrix::setChunk(void* data, vst2::VstInt32 byteSize, bool /*isPreset*/) {
    // A block shorter than the record is refused whole: restored as far as it goes, it
    // would leave a mix of the saved state and the current one. Bytes past the record
    // are ignored.
    if (!data || byteSize < static_cast<vst2::VstInt32>(sizeof(ZoneChunk_1_0))) return 1;
    reprogrammingActive = 1;

    // The block is copied over a copy of the record and taken only when it was accepted
    // whole: a refused block leaves no trace in the fields that the defaults do not
    // reset. The copy also keeps the record apart from the block when a host hands
    // back the pointer that getChunk gave it.
    ZoneChunk_1_0 copie;
    std::memcpy(&copie, zoneChunk, sizeof copie);
    float version;
    std::memcpy(&version, data, sizeof version);
    swapBytes = 0;
    int status = CopieChunk(1, VersionDuBloc(version), &copie, data);
    if (status == kVersionInconnue) {
        // Perhaps written on a machine of the other byte order.
        swapBytes = 1;
        version = EndianSwapFloat(version);
        status = CopieChunk(1, VersionDuBloc(version), &copie, data);
    }

    if (status >= 1) {
        std::memcpy(zoneChunk, &copie, sizeof copie);
    } else {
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
