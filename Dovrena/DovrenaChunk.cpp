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
#include "Dovrena/DovrenaTable.h"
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
// The global words: the settings page twice, the second time as the first check left it
// (a negative page is the first one without failing, a page above the last fails), then
// every other row of a global word that a restore takes, held to its row's bounds.
constexpr bool Globale(const Ligne& l) {
    return l.restauree && l.mot > motzone::SELECT_CHOIX_SETTINGS && l.mot < motzone::info;
}
// One channel's settings before its masks: every row of a left-channel word that a
// restore takes (not the freeze word, not the locators), held to its row's bounds, and
// the reserved word 29; the right channel's words as the left ones.
constexpr bool DeChannel(const Ligne& l) {
    return l.restauree && l.mot >= 0 && l.mot < motzone::kMotsChannel && l.groupe != Groupe::Locator;
}
constexpr int kReservesChannel[] = {motzone::reserved29};
template <class Test>
constexpr std::size_t Compte(Test test) {
    std::size_t n = 0;
    for (const Ligne& l : kTableParametres) n += test(l) ? 1 : 0;
    return n;
}
constexpr std::size_t kEtapesGlobales = 2 + Compte(Globale);
constexpr std::size_t kReglagesChannel = Compte(DeChannel) + std::size(kReservesChannel);
constexpr EtapeCopie Etape(int mot, const Ligne& l) {
    return {ChampCopie::Flottant, Mot(mot), 1, l.minimum, l.maximum, 1};
}

// Per mask: its value, then per locator its start, end, on flag and level.
constexpr std::size_t kEtapesMasque = 1 + 16 * 4;
constexpr std::size_t kEtapesChannel = kReglagesChannel + 4 * kEtapesMasque;

// The whole zone's copy: the global words, then the left and the right channel.
constexpr auto kCopieZone = [] {
    std::array<EtapeCopie, kMarquesEtTextes.size() + kNumeroEtUsine.size() + kEtapesGlobales + 2 * kEtapesChannel> t{};
    std::size_t n = 0;
    for (const EtapeCopie& e : kMarquesEtTextes) t[n++] = e;
    for (const EtapeCopie& e : kNumeroEtUsine) t[n++] = e;
    const Ligne& page = LigneDe(dovrenaidx::SELECT_CHOIX_SETTINGS);
    t[n++] = {ChampCopie::Flottant, Mot(page.mot), 1, 0, 30, 0};
    t[n++] = {ChampCopie::Recontrole, Mot(page.mot), 1, page.minimum, page.maximum, 1};
    for (const Ligne& l : kTableParametres) {
        if (Globale(l)) t[n++] = Etape(l.mot, l);
    }
    for (int c = 0; c < 2; ++c) {
        const auto mot = [c](int w) { return Mot(motzone::Channel(c, w)); };
        for (const Ligne& l : kTableParametres) {
            if (DeChannel(l)) t[n++] = Etape(motzone::Channel(c, l.mot), l);
        }
        for (const int w : kReservesChannel) t[n++] = {ChampCopie::Flottant, mot(w), 1, 0.0f, 1.0f, 1};
        for (int m = 0; m < 4; ++m) {
            t[n++] = {ChampCopie::Flottant, mot(motzone::maskValue + m), 1, 0.0f, 20.0f, 1};
            for (int j = 0; j < 16; ++j) {
                for (int k = 0; k < 4; ++k) {
                    t[n++] =
                        Etape(motzone::Channel(c, motzone::Locator(m, j, k)), LigneDe(dovrenaidx::IndexLocator(j, k)));
                }
            }
        }
    }
    return n == t.size() ? t : decltype(t){};
}();
static_assert(kCopieZone.back().nombre == 1, "every step of the zone's copy is set");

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
