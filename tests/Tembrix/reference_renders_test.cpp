// Every factory preset sounds as it did when its reference render was taken: each one,
// loaded through the bundle as a host loads it (the idle timer following rendered audio,
// so that a render is the same from run to run), plays our stereo test input (noise
// bursts over two detuned tones, different per channel: they open the gate's windows,
// ring the filters, feed the delay and move the image) for a bar at 174 BPM, and the
// RMS of its difference from the stored reference stays at least 70 dB under the
// reference's own RMS. The figure of every preset is printed.
//
// The references are 24-bit stereo FLAC files, one per preset, in
// tests/Tembrix/reference_renders/. Regenerate them only with a change that means to
// change the sound (a new or edited factory preset, a new model), never to make a speed
// change pass:
//
//     cmake --build build --target tembrix_reference_renders
//
// which runs this test with TEMBRIX_REFERENCES_WRITE=1 in its environment: it then writes
// the renders into the source tree instead of comparing them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/Tembrix/factory_presets.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

constexpr int kTaux = 44100;
constexpr double kTempo = 174.0;
constexpr int kLongueur = 61740;  // 1.4 s: a bar at 174 BPM
constexpr double kToleranceDb = -70.0;
constexpr double kPleineEchelle24 = 8388608.0;

PluginMainProc pluginMain() { return bundleMain(TEMBRIX_BUNDLE); }

bool Ecriture() {
    const char* v = std::getenv("TEMBRIX_REFERENCES_WRITE");
    return v != nullptr && *v != '\0' && *v != '0';
}

std::string Chemin(int numero) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "/preset%.2d.flac", numero);
    return std::string(TEMBRIX_SOURCE_DIR) + "/tests/Tembrix/reference_renders" + nom;
}

struct Stereo {
    std::vector<float> l, r;
};

Stereo Rend(const PresetUsine& p, const Signal& entree) {
    Stereo out;
    if (!RendPreset(pluginMain(), p, entree.l, entree.r, out.l, out.r, kTempo))
        ADD_FAILURE() << p.nom() << ": not loaded";
    return out;
}

// Interleaved 24-bit samples, rounded; false when a sample lies beyond full scale (the
// file could not hold it).
bool Quantifie(const Stereo& s, std::vector<int>& entrelaces) {
    entrelaces.resize(2 * s.l.size());
    for (std::size_t i = 0; i < s.l.size(); ++i) {
        for (int c = 0; c < 2; ++c) {
            const double v = std::nearbyint(static_cast<double>(c == 0 ? s.l[i] : s.r[i]) * kPleineEchelle24);
            if (!(std::fabs(v) < kPleineEchelle24)) return false;
            // Left-justified in the 32-bit word, as libsndfile reads and writes ints.
            entrelaces[2 * i + c] = static_cast<int>(v) * 256;
        }
    }
    return true;
}

bool Ecrit(const std::string& chemin, const std::vector<int>& entrelaces) {
    SF_INFO info{};
    info.samplerate = kTaux;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    SNDFILE* f = sf_open(chemin.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const auto trames = static_cast<sf_count_t>(entrelaces.size() / 2);
    const bool ok = sf_writef_int(f, entrelaces.data(), trames) == trames;
    return sf_close(f) == 0 && ok;
}

// The reference's samples; empty when there is no readable stereo file.
Stereo Lit(const std::string& chemin) {
    SF_INFO info{};
    SNDFILE* f = sf_open(chemin.c_str(), SFM_READ, &info);
    if (!f) return {};
    Stereo s;
    if (info.channels == 2 && info.frames > 0) {
        std::vector<int> entrelaces(2 * static_cast<std::size_t>(info.frames));
        const sf_count_t lues = sf_readf_int(f, entrelaces.data(), info.frames);
        for (sf_count_t i = 0; i < lues; ++i) {
            s.l.push_back(static_cast<float>(entrelaces[2 * i] / 256 / kPleineEchelle24));
            s.r.push_back(static_cast<float>(entrelaces[2 * i + 1] / 256 / kPleineEchelle24));
        }
    }
    sf_close(f);
    return s;
}

// The RMS of the difference under the reference's, in dB, over both channels.
double EcartDb(const Stereo& rendu, const Stereo& reference) {
    double e = 0, d = 0;
    for (const auto& [x, y] : {std::pair{&rendu.l, &reference.l}, std::pair{&rendu.r, &reference.r}}) {
        for (std::size_t i = 0; i < y->size(); ++i) {
            const double v = i < x->size() ? (*x)[i] : 0.0;
            e += (*y)[i] * static_cast<double>((*y)[i]);
            d += (v - (*y)[i]) * (v - (*y)[i]);
        }
    }
    if (d == 0) return -HUGE_VAL;
    return e > 0 ? 10.0 * std::log10(d / e) : HUGE_VAL;
}

class ReferenceRenders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pluginMain(), nullptr);
        setEnvironment("audio", prefs.path(), builtSupportFolder());
    }
    TempFolder prefs;
};

TEST_F(ReferenceRenders, EveryFactoryPresetSoundsAsItsReference) {
    const std::vector<PresetUsine> presets = LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix");
    ASSERT_FALSE(presets.empty());
    const Signal entree(kLongueur);
    // A render that has lost its tail or its level must not pass through a loose
    // reference: a stored file holds one whole render of the full length.
    for (const PresetUsine& p : presets) {
        SCOPED_TRACE(p.nom());
        const Stereo s = Rend(p, entree);
        ASSERT_EQ(s.l.size(), static_cast<std::size_t>(kLongueur));
        const std::string chemin = Chemin(p.numero);
        if (Ecriture()) {
            std::vector<int> entrelaces;
            ASSERT_TRUE(Quantifie(s, entrelaces)) << "the render goes beyond full scale";
            ASSERT_TRUE(Ecrit(chemin, entrelaces)) << chemin;
            std::printf("preset %2d %-20s written to %s\n", p.numero, p.nom().c_str(), chemin.c_str());
            continue;
        }
        const Stereo reference = Lit(chemin);
        ASSERT_EQ(reference.l.size(), static_cast<std::size_t>(kLongueur))
            << chemin << " is missing or not a whole render (see this test's header to write it)";
        const double ecart = EcartDb(s, reference);
        std::printf("preset %2d %-20s difference %7.1f dB\n", p.numero, p.nom().c_str(), ecart);
        EXPECT_LE(ecart, kToleranceDb) << "the render differs from " << chemin;
    }
}

// The figure itself: a render measured against itself, against its quantised copy and
// against copies changed by a known amount.
TEST(ReferenceDifference, MeasuresTheDifferenceUnderTheReference) {
    Stereo ref;
    for (int i = 0; i < 4410; ++i) {
        ref.l.push_back(static_cast<float>(0.5 * std::sin(i * 0.05)));
        ref.r.push_back(static_cast<float>(0.25 * std::cos(i * 0.031)));
    }
    EXPECT_EQ(EcartDb(ref, ref), -HUGE_VAL);
    std::vector<int> q;
    ASSERT_TRUE(Quantifie(ref, q));
    Stereo relu;
    for (std::size_t i = 0; i < ref.l.size(); ++i) {
        relu.l.push_back(static_cast<float>(q[2 * i] / 256 / kPleineEchelle24));
        relu.r.push_back(static_cast<float>(q[2 * i + 1] / 256 / kPleineEchelle24));
    }
    EXPECT_LT(EcartDb(relu, ref), -120.0);
    const struct {
        double gain;
        double db;
    } cas[] = {{1.001, -60.0}, {1.0001, -80.0}, {0.9, -20.0}, {0.0, 0.0}};
    for (const auto& c : cas) {
        Stereo x = ref;
        for (float& v : x.l) v = static_cast<float>(v * c.gain);
        for (float& v : x.r) v = static_cast<float>(v * c.gain);
        EXPECT_NEAR(EcartDb(x, ref), c.db, 0.05) << c.gain;
    }
    Stereo court = ref;
    court.l.resize(100);
    court.r.resize(100);
    EXPECT_GT(EcartDb(court, ref), -1.0);
    Stereo tropFort = ref;
    tropFort.l[7] = 1.0f;
    EXPECT_FALSE(Quantifie(tropFort, q));
}

}  // namespace
