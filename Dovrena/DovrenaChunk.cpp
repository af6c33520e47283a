// Dovrena's state chunk: the host saves the effect's whole record as it is and hands such
// a block back on restore. A restore never trusts the block: it finds the record version
// and the byte order, copies the known fields one by one with a range check on each (the
// shared checked copy), counts the corrections, and takes the defaults with preset 0 when
// the block is unusable.
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "Dovrena/DovrenaEtat.h"
#include "presets/CopieVerifiee.h"

namespace dovrena {

namespace {

using qpresets::ChampCopie;
using qpresets::EtapeCopie;

constexpr unsigned Mot(int k) { return 4u * static_cast<unsigned>(k); }

// A zone's copy before the channels, in this order: the status arithmetic (a rejected
// text sets it to 0, later corrections go on counting from there) depends on it. The
// freeze words, the editor's state and the reserved words are not taken from the block.
constexpr auto kMarquesEtTextes = qpresets::EtapesMarquesEtTextes<ParamProgramme_1_0>();
constexpr auto kNumeroEtUsine = qpresets::EtapesNumeroEtUsine<ParamProgramme_1_0>();
constexpr EtapeCopie kGlobaux[] = {
    // The settings page twice, the second time as the first check left it: a negative
    // page is the first one without failing, a page above the last fails.
    {ChampCopie::Flottant, Mot(motzone::SELECT_CHOIX_SETTINGS), 1, 0, 30, 0},
    {ChampCopie::Flottant, Mot(motzone::DRY_WET_LEVEL), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::ACTIF_GENERAL), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::TYPE_GESTION_TEMPO), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::VOLUME_GENERAL), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::MOLETTE), 1, 0, 1, 1},
    {ChampCopie::Recontrole, Mot(motzone::SELECT_CHOIX_SETTINGS), 1, 0, 6, 1},
    {ChampCopie::Flottant, Mot(motzone::CHOIX_MESURE), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::QUANTIZE_START_STOP), 1, 0, 10, 1},
    {ChampCopie::Flottant, Mot(motzone::SNAP_PRO_GRID), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::SNAP_PRO_GRID_VALUE), 1, 0, 20, 1},
    {ChampCopie::Flottant, Mot(motzone::LINK_LEFT_RIGHT), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::TOOGLE_MASK), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::ATTACK_MASK), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::RELEASE_MASK), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::MIDI_SYNC), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::fixedTempo), 1, 0, 900, 1},
    {ChampCopie::Flottant, Mot(motzone::DISABLE_VELMAR), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::ENABLE_VELMAR_LEVEL), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::enableDryWet), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::FILTRE_FEEDBACK), 1, 0, 1, 1},
    {ChampCopie::Flottant, Mot(motzone::FILTRE_HQ), 1, 0, 1, 1},
};

// One channel's settings before its masks: time, feedback, level, pan, then the filter,
// LFO, envelope and gate words, the transient follower (the freeze word skipped), the
// modulation menus and amounts.
struct Run {
    int premier;
    int nombre;
    float min;
    float max;
};
constexpr Run kReglagesChannel[] = {
    {motzone::TIME1, 1, -1, 2},
    {motzone::FEEDBACK1, 1, -1, 2},
    {motzone::LEVEL1, 1, -1, 2},
    {motzone::PAN1, 1, -1, 2},
    {motzone::FILTER_CUTOFF1, motzone::DELAY_FREEZE - motzone::FILTER_CUTOFF1, 0, 1},
    {motzone::reserved29, motzone::SOURCE_MODUL1 - motzone::reserved29, 0, 1},
    {motzone::SOURCE_MODUL1, motzone::AMOUNT_MODUL1 - motzone::SOURCE_MODUL1, 0, 30},
    {motzone::AMOUNT_MODUL1, 4, 0, 1},
};
// Per mask: its value, then per locator its start, end, on flag and level.
constexpr int kEtapesMasque = 1 + 16 * 4;
constexpr int kEtapesChannel = static_cast<int>(std::size(kReglagesChannel)) + 4 * kEtapesMasque;

// The whole zone's copy: the global words, then the left and the right channel.
constexpr auto kCopieZone = [] {
    std::array<EtapeCopie, kMarquesEtTextes.size() + kNumeroEtUsine.size() + std::size(kGlobaux) + 2 * kEtapesChannel>
        t{};
    std::size_t n = 0;
    for (const EtapeCopie& e : kMarquesEtTextes) t[n++] = e;
    for (const EtapeCopie& e : kNumeroEtUsine) t[n++] = e;
    for (const EtapeCopie& e : kGlobaux) t[n++] = e;
    for (int c = 0; c < 2; ++c) {
        const auto mot = [c](int w) { return Mot(motzone::Channel(c, w)); };
        for (const Run& r : kReglagesChannel)
            t[n++] = {ChampCopie::Flottant, mot(r.premier), r.nombre, r.min, r.max, 1};
        for (int m = 0; m < 4; ++m) {
            t[n++] = {ChampCopie::Flottant, mot(motzone::maskValue + m), 1, 0.0f, 20.0f, 1};
            for (int j = 0; j < 16; ++j) {
                for (int k = 0; k < 4; ++k) {
                    t[n++] = {ChampCopie::Flottant, mot(motzone::Locator(m, j, k)), 1, 0.0f, 1.0f, 1};
                }
            }
        }
    }
    return t;
}();

}  // namespace

std::span<const EtapeCopie> TablesChunk::EtapesZone() { return kCopieZone; }

int CDovrenaEtat::RestaurationChunk(const void* data, long byteSize, int* status) {
    if (!qpresets::BlocComplet(data, byteSize, sizeof(ZoneChunk_1_0))) return 1;
    const int resultat = RestaurationRecord(zoneChunk.get(), data);
    if (status) *status = resultat;
    if (resultat < 1) {
        // Unusable block: the defaults, then preset 0 into zone A and zone B; zone B
        // stays active.
        InitTotalePresetDefault(1);
        for (const int zone : {0, 1}) {
            zoneChunk->zoneSelector = static_cast<float>(zone);
            LecturePresetZero();
        }
    }
    return 0;
}

}  // namespace dovrena
