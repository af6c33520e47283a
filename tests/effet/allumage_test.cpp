// What switching an effect on and giving it a rate cost, in both effects: the engine is
// built anew only when it ran since it was built as a new instance's (a block played
// through it, MIDI reached it), and then at the host's rate, its lines kept; a new rate's
// lines are taken once, and the ones they replace are given back with the next call of
// the host's, not while the audio side is held.
//
// Each case is a new instance (its timer never ticking), its steps as a host calls them,
// and then the step watched: the allocations it makes (none where nothing is to be
// rebuilt), the line buffers it takes and gives back (from a memory of the test's own,
// installed after the instance was built), those the next call gives back, the tempo
// the engine reads once the step is over (a new engine's 120 BPM, or the 100 BPM it
// played at), and the rate it runs at (its frame's length in ms, which the host reads).
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Communs/GestionFifo/GestionFifo.h"
#include "Dovrena/Dovrena.h"
#include "Tembrix/Tembrix.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/lignes_comptees.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;

namespace {

using lignes_comptees::MemoireComptee;

// Each effect, its engine's tempo reading within reach.
class Tembrix : public tembrix::CTembrix {
public:
    using CTembrix::CTembrix;
    static constexpr const char* kNom = "Tembrix";
    float TempoMoteur() { return algo.LectureTempo(); }
};
class Dovrena : public dovrena::CDovrena {
public:
    using CDovrena::CDovrena;
    static constexpr const char* kNom = "Dovrena";
    float TempoMoteur() { return algo.GetCurrentTempo(); }
};

// A step of the host's: a rate (in Hz), on, off, a tenth of a second played, MIDI.
enum Geste { Allume = -1, Eteint = -2, Joue = -3, Midi = -4 };
using Etape = int;

struct Cas {
    const char* nom;
    std::vector<Etape> avant;
    Etape regardee;
    bool renouvele;       // the step builds the engine anew (it allocates then, and nothing otherwise)
    int lignesPrises;     // line buffers it takes
    int lignesRendues;    // and the next call gives back
    float tempo;          // the engine's tempo reading after it
};

void PrintTo(const Cas& c, std::ostream* out) { *out << c.nom; }

// The line buffers replaced are counted where they came from the test's memory: the
// instance takes its first ones before it is installed, so the cases that count them give
// a rate that renews the lines first.
const Cas kCas[] = {
    {"a new instance's first on", {44100}, Allume, false, 0, 0, 120.0f},
    {"a new instance's first on at 192 kHz", {192000}, Allume, false, 0, 0, 120.0f},
    {"on after an off with nothing played", {44100, Allume, Eteint}, Allume, false, 0, 0, 120.0f},
    {"on after an off, the engine having played", {44100, Allume, Joue, Eteint}, Allume, true, 0, 0, 120.0f},
    {"the same at 192 kHz", {192000, Allume, Joue, Eteint}, Allume, true, 0, 0, 120.0f},
    {"on after an off, MIDI having reached the engine", {44100, Allume, Midi, Eteint}, Allume, true, 0, 0, 120.0f},
    {"a new instance given 44.1 kHz, the rate it was built at", {}, 44100, false, 0, 0, 120.0f},
    {"a new instance given 192 kHz after 96 kHz", {96000}, 192000, true, 2, 2, 120.0f},
    {"192 kHz after playing at 96 kHz", {96000, Allume, Joue}, 192000, false, 2, 2, 100.0f},
};

template <class Effet>
class Allumage {
public:
    // The memory counted from the instance's construction on (it installs its own).
    Allumage() : fx_(std::make_unique<Effet>(hostCallback)), memoire_(std::make_unique<MemoireComptee>()) {}
    ~Allumage() {
        memoire_.reset();
        fx_->dispatcher(vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
    }
    Allumage(const Allumage&) = delete;
    Allumage& operator=(const Allumage&) = delete;

    void Fait(Etape e) {
        switch (e) {
            default:
                taux_ = static_cast<float>(e);
                Appel(vst2::effSetSampleRate, 0, taux_);
                break;
            case Allume:
            case Eteint:
                Appel(vst2::effMainsChanged, e == Allume ? 1 : 0, 0.0f);
                break;
            case Joue:
                for (int b = 0; b < static_cast<int>(taux_ / 10.0f) / kBloc; ++b) Bloc();
                break;
            case Midi: {
                MidiBlock midi({{0xB0, 1, 100}, {0xD0, 90, 0}});
                fx_->getAeffect()->dispatcher(fx_->getAeffect(), vst2::effProcessEvents, 0, 0, midi.events(), 0.0f);
                break;
            }
        }
    }
    // A call of the host's from its UI thread that changes nothing.
    void AppelNeutre() { Appel(vst2::effGetProgram, 0, 0.0f); }
    MemoireComptee::Compte Lignes() { return memoire_->Depuis(); }
    float TempoMoteur() { return fx_->TempoMoteur(); }
    // The engine's frame in ms, as the host asks for it (a private request), and what it
    // is at the host's rate.
    float Trame() {
        float ms = 0.0f;
        fx_->getAeffect()->dispatcher(fx_->getAeffect(), -10, 0, 0, &ms, 0.0f);
        return ms;
    }
    float TrameAuTaux() const { return 44.0f / (taux_ * 0.001f); }

private:
    void Appel(vst2::VstInt32 opcode, vst2::VstIntPtr value, float opt) {
        vst2::AEffect* e = fx_->getAeffect();
        e->dispatcher(e, opcode, 0, value, nullptr, opt);
    }
    // A block of noise, the host playing at 100 BPM.
    void Bloc() {
        {
            std::lock_guard<std::mutex> lock(hostLog().mutex);
            vst2::VstTimeInfo& t = hostLog().time;
            t = {};
            t.sampleRate = taux_;
            t.samplePos = position_;
            t.tempo = 100.0;
            t.ppqPos = position_ / taux_ * 100.0 / 60.0;
            t.timeSigNumerator = 4;
            t.timeSigDenominator = 4;
            t.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTimeSigValid |
                      vst2::kVstTransportPlaying;
        }
        for (int i = 0; i < kBloc; ++i) {
            graine_ = graine_ * 1664525u + 1013904223u;
            inL_[i] = static_cast<float>(graine_ >> 8) / 16777216.0f - 0.5f;
            inR_[i] = 0.5f * inL_[i];
        }
        float* in[2] = {inL_, inR_};
        float* out[2] = {outL_, outR_};
        fx_->getAeffect()->processReplacing(fx_->getAeffect(), in, out, kBloc);
        position_ += kBloc;
    }

    static constexpr int kBloc = 512;
    std::unique_ptr<Effet> fx_;
    std::unique_ptr<MemoireComptee> memoire_;
    float taux_ = 44100.0f;
    double position_ = 0.0;
    std::uint32_t graine_ = 5;
    float inL_[kBloc] = {}, inR_[kBloc] = {}, outL_[kBloc] = {}, outR_[kBloc] = {};
};

template <class Effet>
void Essaie(const Cas& c) {
    SCOPED_TRACE(Effet::kNom);
    Allumage<Effet> a;
    for (const Etape e : c.avant) a.Fait(e);
    a.Lignes();
    long allocations = 0;
    {
        alloc_counter::Watch watch;
        a.Fait(c.regardee);
        allocations = watch.allocations();
    }
    if (c.renouvele) {
        EXPECT_GT(allocations, 0);
    } else {
        EXPECT_EQ(allocations, 0);
    }
    EXPECT_EQ(a.Lignes(), (MemoireComptee::Compte{c.lignesPrises, 0}));
    a.AppelNeutre();
    EXPECT_EQ(a.Lignes(), (MemoireComptee::Compte{0, c.lignesRendues}));
    EXPECT_EQ(a.TempoMoteur(), c.tempo);
    EXPECT_FLOAT_EQ(a.Trame(), a.TrameAuTaux());
}

class Allumages : public ::testing::TestWithParam<Cas> {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
    }
    TempFolder prefs;
};

TEST_P(Allumages, TheEngineIsBuiltAnewOnlyWhenItRanAndAtTheHostsRate) {
    Essaie<Tembrix>(GetParam());
    Essaie<Dovrena>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Effets, Allumages, ::testing::ValuesIn(kCas));

}  // namespace
