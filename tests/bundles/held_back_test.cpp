// What the editors show while the engine is held back. Switched on, an effect waits, silent,
// through the blocks in which the host stands stopped and brings no sound nor MIDI, and
// starts its engine with the first block that plays or brings one (so that a bounce does not
// depend on how many such blocks a host gives). Meanwhile the editor shows at once what the
// engine will start with, as a musician setting a plug-in up with the transport stopped
// expects: the tempo text (Dovrena's tempo field, Tembrix's current tempo) shows the host's
// tempo, or in Dovrena the fixed tempo typed; not the 120 of an engine that has run no
// frame, nor the tempo the engine played at before the host switched it off and on. Both
// bundles as a host loads them, the text read through the dispatcher as the editor reads it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Dovrena/Chunk.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;

namespace {

constexpr int kBloc = 512;
constexpr int kTexteValeur = -11;  // the private request for an index's value text

// Words of the active zone of a state, given as a saved session's state is restored.
using Mots = std::vector<std::pair<int, float>>;

// Dovrena's tempo management: host 0, fixed 0.375, tap 0.625; its fixed tempo in BPM (what
// the tempo field takes).
constexpr int kGestionTempo = dovrena::motzone::TYPE_GESTION_TEMPO;
const Mots kHoteDovrena{{kGestionTempo, 0.0f}};
const Mots kFixeDovrena{{kGestionTempo, 0.375f}, {dovrena::motzone::fixedTempo, 95.5f}};
const Mots kTapDovrena{{kGestionTempo, 0.625f}};

struct Cas {
    const char* nom;
    const char* bundle;
    int tempo;             // the index whose value text is the tempo shown
    Mots mots;             // the state restored first
    double tempoHote;      // the host's tempo while it stands (0: it gives none)
    bool jouePuisRallume;  // the instance played at 100 BPM and was switched off and on first
    const char* montre;
};

const Cas kCas[] = {
    {"Tembrix, the host's tempo", TEMBRIX_BUNDLE, 387, {}, 133.0, false, "133.00"},
    {"Tembrix, the host's tempo after off and on", TEMBRIX_BUNDLE, 387, {}, 133.0, true, "133.00"},
    {"Tembrix, a host that gives no tempo", TEMBRIX_BUNDLE, 387, {}, 0.0, true, "120.00"},
    {"Dovrena, the host's tempo", DOVRENA_BUNDLE, 273, kHoteDovrena, 133.0, false, "133.00"},
    {"Dovrena, the host's tempo after off and on", DOVRENA_BUNDLE, 273, kHoteDovrena, 133.0, true, "133.00"},
    {"Dovrena, a fixed tempo", DOVRENA_BUNDLE, 273, kFixeDovrena, 133.0, false, "95.50"},
    {"Dovrena, a fixed tempo after off and on", DOVRENA_BUNDLE, 273, kFixeDovrena, 133.0, true, "95.50"},
    {"Dovrena, a fixed tempo, a host that gives none", DOVRENA_BUNDLE, 273, kFixeDovrena, 0.0, false, "95.50"},
    // No tap yet: the clock keeps the tempo in force, the host's.
    {"Dovrena, tap tempo before a tap", DOVRENA_BUNDLE, 273, kTapDovrena, 133.0, true, "133.00"},
};

void PrintTo(const Cas& c, std::ostream* out) { *out << c.nom; }

void TempsHote(double tempo, double ppq, bool joue) {
    std::lock_guard<std::mutex> garde(hostLog().mutex);
    vst2::VstTimeInfo& t = hostLog().time;
    t = {};
    t.sampleRate = 44100.0;
    t.tempo = tempo;
    t.ppqPos = ppq;
    t.samplePos = ppq * 60.0 / (tempo > 0.0 ? tempo : 120.0) * 44100.0;
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    t.flags = (tempo > 0.0 ? vst2::kVstTempoValid : 0) | vst2::kVstPpqPosValid | vst2::kVstTimeSigValid |
              (joue ? vst2::kVstTransportPlaying : 0);
}

class MoteurRetenu : public ::testing::TestWithParam<Cas> {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<HostedInstance>(bundleMain(GetParam().bundle), kBloc);
        ASSERT_NE(fx->get(), nullptr);
        e = fx->get();
    }
    // One block of the host's: its input, a chord when it sounds, silence otherwise.
    void Bloc(bool sonne) {
        std::vector<float> l(kBloc, 0.0f), r(kBloc, 0.0f), ol(kBloc), orr(kBloc);
        if (sonne) {
            for (int i = 0; i < kBloc; ++i) l[i] = r[i] = 0.3f * ((i / 50) % 2 == 0 ? 1.0f : -1.0f);
        }
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {ol.data(), orr.data()};
        e->processReplacing(e, ins, outs, kBloc);
        for (int i = 0; i < kBloc && !sonne; ++i) {
            if (ol[i] != 0.0f || orr[i] != 0.0f) sortieNonNulle = true;
        }
    }
    // A sound played long enough to start the engine (the host playing), then off and on.
    void JouePuisRallume() {
        for (int b = 0; b < 20; ++b) {
            TempsHote(100.0, b * kBloc * 100.0 / (60.0 * 44100.0), true);
            Bloc(true);
        }
        fx->call(vst2::effMainsChanged, 0, 0);
        fx->call(vst2::effMainsChanged, 0, 1);
    }
    // The state with words of its active zone set, restored (Dovrena's layout).
    void Restaure(const Mots& mots) {
        if (mots.empty()) return;
        void* donnees = nullptr;
        const vst2::VstIntPtr taille = fx->call(vst2::effGetChunk, 0, 0, &donnees);
        ASSERT_EQ(taille, static_cast<vst2::VstIntPtr>(sizeof(dovrena::ZoneChunk_1_0)));
        std::vector<unsigned char> etat(static_cast<const unsigned char*>(donnees),
                                        static_cast<const unsigned char*>(donnees) + taille);
        float selecteur = 0.0f;
        std::memcpy(&selecteur, etat.data() + offsetof(dovrena::ZoneChunk_1_0, zoneSelector), sizeof selecteur);
        const std::size_t zone =
            selecteur < 0.5f ? offsetof(dovrena::ZoneChunk_1_0, zoneA) : offsetof(dovrena::ZoneChunk_1_0, zoneB);
        for (const auto& [mot, valeur] : mots) std::memcpy(etat.data() + zone + 4 * mot, &valeur, sizeof valeur);
        ASSERT_EQ(fx->call(vst2::effSetChunk, 0, taille, etat.data()), 0);
    }
    std::string Texte(int index) {
        const char* texte = nullptr;
        fx->call(kTexteValeur, index, 0, &texte, 0.0f);
        return texte ? texte : "";
    }
    TempFolder prefs;
    std::unique_ptr<HostedInstance> fx;
    vst2::AEffect* e = nullptr;
    bool sortieNonNulle = false;
};

// One stopped, silent block is enough: the text shows what the engine will start with.
// The same text once a sound has started the engine (the host still stopped): what it shows
// held back is what it shows running.
TEST_P(MoteurRetenu, TheTempoShownIsTheOneItWillStartWith) {
    const Cas& c = GetParam();
    Restaure(c.mots);
    if (c.jouePuisRallume) JouePuisRallume();
    TempsHote(c.tempoHote, 8.0, false);
    Bloc(false);
    EXPECT_EQ(Texte(c.tempo), c.montre) << "held back";
    EXPECT_FALSE(sortieNonNulle) << "the effect did not wait";
    Bloc(false);
    EXPECT_EQ(Texte(c.tempo), c.montre) << "held back, a block later";
    Bloc(true);
    Bloc(false);
    EXPECT_EQ(Texte(c.tempo), c.montre) << "running";
}

// A host reads its parameters on the thread that processes too: held back, the effect
// answers there what it answers on the host's UI thread (the values it will start with),
// and so it does once it runs.
TEST_P(MoteurRetenu, TheHostReadsTheSameParametersOnTheThreadThatProcesses) {
    const Cas& c = GetParam();
    Restaure(c.mots);
    if (c.jouePuisRallume) JouePuisRallume();
    const auto compare = [this](const char* quand) {
        std::vector<float> ui(static_cast<std::size_t>(e->numParams));
        std::thread([&] {
            for (int i = 0; i < e->numParams; ++i) ui[static_cast<std::size_t>(i)] = e->getParameter(e, i);
        }).join();
        for (int i = 0; i < e->numParams; ++i)
            EXPECT_EQ(e->getParameter(e, i), ui[static_cast<std::size_t>(i)]) << quand << ", index " << i;
    };
    TempsHote(c.tempoHote, 8.0, false);
    Bloc(false);
    compare("held back");
    Bloc(true);
    compare("running");
}

INSTANTIATE_TEST_SUITE_P(Bundles, MoteurRetenu, ::testing::ValuesIn(kCas));

}  // namespace
