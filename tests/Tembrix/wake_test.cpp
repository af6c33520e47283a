// Asleep in silence and awake again, every factory preset through the bundle: an instance
// that slept through twenty seconds of silence (its masks triggering the envelopes and
// restarting the LFOs all along, its LFOs moving the filter and the image) sounds, from
// the first sample heard on, as an instance that a whisper just above -140 dBFS kept
// awake: the first 10 ms sample by sample, the first second as a whole. What may set them
// apart is the whisper's own trace and the filters' resonance noise, a sequence that
// follows every sample a loop ran: where a preset drives the resonance high (Offbeat
// Plucks), two instances kept awake whose noise began a hair apart differ by as much.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/Tembrix/factory_presets.h"
#include "tests/support/reveil.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

constexpr int kTaux = 44100;
constexpr double kTempo = 120.0;
// The first second after the wake, under its own RMS; the first 10 ms, sample by sample.
constexpr double kSecondeDb = -80.0;
constexpr double kPremiers = 1e-4;
// Presets whose resonance noise is heard more (the figure two instances kept awake reach
// when their noise starts 1e-7 apart, and a margin).
const std::map<std::string, double> kBruitDb = {{"Offbeat Plucks", -55.0}};

PluginMainProc pluginMain() { return bundleMain(TEMBRIX_BUNDLE); }

struct Stereo {
    std::vector<float> l, r;
};

// `avant` samples of our test input, then `pause` samples of silence (or of a whisper of
// alternating +-2e-7, just above -140 dBFS), then the test input again from its start.
Stereo Entree(const Signal& s, int avant, int pause, float murmure) {
    Stereo x;
    const int n = static_cast<int>(s.l.size());
    for (int i = 0; i < avant + pause + n; ++i) {
        const bool son = i < avant || i >= avant + pause;
        const int j = i < avant ? i : i - avant - pause;
        const float m = (i % 2) != 0 ? murmure : -murmure;
        x.l.push_back(son ? s.l[j] : m);
        x.r.push_back(son ? s.r[j] : -m);
    }
    return x;
}

Stereo Rend(const PresetUsine& p, const Stereo& entree) {
    Stereo out;
    if (!RendPreset(pluginMain(), p, entree.l, entree.r, out.l, out.r, kTempo))
        ADD_FAILURE() << p.nom() << ": not loaded";
    return out;
}

class Reveil : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pluginMain(), nullptr);
        setEnvironment("audio", prefs.path(), builtSupportFolder());
    }
    TempFolder prefs;
};

TEST_F(Reveil, AfterASleepEveryPresetSoundsAsAnInstanceKeptAwake) {
    const std::vector<PresetUsine> presets = LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix");
    ASSERT_FALSE(presets.empty());
    // The wake falls 333 samples into a bar's beat, part-way through a frame and a block.
    const int avant = kTaux, pause = 20 * kTaux + 333;
    const Signal s(kTaux);
    const Stereo dort = Entree(s, avant, pause, 0.0f), veille = Entree(s, avant, pause, 2e-7f);
    const int r = avant + pause;
    for (const PresetUsine& p : presets) {
        SCOPED_TRACE(p.nom());
        const Stereo a = Rend(p, dort), b = Rend(p, veille);
        ASSERT_EQ(a.l.size(), dort.l.size());
        ASSERT_EQ(b.l.size(), dort.l.size());
        // Asleep for the last second before the wake: exact zeros; awake, the whisper's trace.
        const EcartsReveil e = CompareReveil(a.l, a.r, b.l, b.r, r, kTaux);
        EXPECT_EQ(e.nonNuls, 0);
        EXPECT_GT(CompareReveil(b.l, b.r, b.l, b.r, r, kTaux).nonNuls, 0);
        ASSERT_GT(e.energieEveillee, 0.0);
        const auto bruit = kBruitDb.find(p.nom());
        EXPECT_LT(e.premiers, kPremiers);
        EXPECT_LT(e.db, bruit != kBruitDb.end() ? bruit->second : kSecondeDb);
        std::printf("preset %2d %-20s after the wake: the first 10 ms within %.1e, the second %6.1f dB\n", p.numero,
                    p.nom().c_str(), e.premiers, e.db);
    }
}

}  // namespace
