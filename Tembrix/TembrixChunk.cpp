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
#include "Tembrix/TembrixTable.h"
#include "presets/CopieVerifiee.h"

namespace tembrix {

namespace {

using qpresets::ChampCopie;
using qpresets::EtapeCopie;

constexpr unsigned Mot(int k) { return 4u * static_cast<unsigned>(k); }

#define ZONE(champ) static_cast<unsigned>(offsetof(ParamProgramme_1_0, champ))

// A zone's copy before the mask blocks, in this order: the status arithmetic (a rejected
// text sets it to 0, later corrections go on counting from there) depends on it.
constexpr auto kMarquesEtTextes = qpresets::EtapesMarquesEtTextes<ParamProgramme_1_0>();
constexpr auto kNumeroEtUsine = qpresets::EtapesNumeroEtUsine<ParamProgramme_1_0>();
// The settings page (its corrections not counted), then the sound words as the parameter
// table bounds them.
constexpr auto kMotsSonores = [] {
    using tembrixtable::kEtapesSonores;
    const tembrixtable::Ligne& page = tembrixtable::kTable[tembrixidx::SELECT_CHOIX_SETTINGS];
    std::array<EtapeCopie, 1 + kEtapesSonores.size()> t{};
    t[0] = {ChampCopie::Flottant, Mot(page.mot), 1, page.minimum, page.maximum, 0};
    for (std::size_t k = 0; k < kEtapesSonores.size(); ++k) t[k + 1] = kEtapesSonores[k];
    return t;
}();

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
    std::array<EtapeCopie, kMarquesEtTextes.size() + kNumeroEtUsine.size() + std::size(kMotsSonores) +
                               4 * kEtapesMasque + std::size(kApresMasques)>
        t{};
    std::size_t n = 0;
    for (const EtapeCopie& e : kMarquesEtTextes) t[n++] = e;
    for (const EtapeCopie& e : kNumeroEtUsine) t[n++] = e;
    for (const EtapeCopie& e : kMotsSonores) t[n++] = e;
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

}  // namespace

std::span<const EtapeCopie> TablesChunk::EtapesZone() { return kCopieZone; }

vst2::VstInt32 CTembrix::setChunk(void* data, vst2::VstInt32 byteSize, bool /*isPreset*/) {
    if (!qpresets::BlocComplet(data, byteSize, sizeof(ZoneChunk_1_0))) return 1;
    reprogrammingActive = 1;

    const int status = RestaurationRecord(zoneChunk, data);
    if (status < 1) {
        // Unusable block: both zones start again from the defaults and preset 0.
        InitTotalePresetDefault(1);
        PresetZeroDansLesZones(0);
    }

    curProgram = 1;
    programmeEnCours = 1;
    setProgram(0);

    if (status != 0) RechercheNumeroEnCours();

    // The browser sorted by the restored choices; the preset-information dialog, the
    // browser and the editor's preset displays follow the active zone's preset.
    presets.SuitEtatRestaure(zoneChunk->sortChoiceLevel1, zoneChunk->sortChoiceLevel2);

    // The UI side follows the restored state at once, as a tick would later (the shell's
    // ReprogrammationSynchrone): the zone selector and the option mirrors, the words a
    // restore does not take derived from those it took (the stereo image's handles, the
    // page tabs and the shown mask's buttons), the editor refreshed for every setting. A
    // host that saves right after the restore reads back the block it gave, and no tick
    // changes it afterwards.
    ReprogrammationSynchrone();
    reprogrammingActive = 1;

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

}  // namespace tembrix
