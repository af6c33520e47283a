// What validators and careless hosts feed a plug-in, through the bundle as a host loads
// it: input samples that are not numbers, endless or absurdly large, bursts of
// subnormals, and parameter values that are not numbers or lie far outside 0..1. None of
// it may spoil the sound for longer than the block that carried it.
//
// Each case runs two instances of one factory preset side by side on the same input;
// only one of them gets the bad sample or value, and the other one is the measure of
// what the sound should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/Tembrix/factory_presets.h"
#include "tests/support/test_host.h"
#include "tests/support/bad_values.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

constexpr int kBloc = 512;

PluginMainProc pluginMain() { return bundleMain(TEMBRIX_BUNDLE); }

struct Canaux {
    std::vector<float> l, r;
};

Canaux Silence() { return {std::vector<float>(kBloc), std::vector<float>(kBloc)}; }

// Four seconds of the tests' input, handed out a block at a time and over again.
class Entree {
public:
    Canaux bloc() {
        if (debut_ + kBloc > signal_.l.size()) debut_ = 0;
        const auto de = [this](const std::vector<float>& v) {
            const auto debut = v.begin() + static_cast<long>(debut_);
            return std::vector<float>(debut, debut + kBloc);
        };
        Canaux c{de(signal_.l), de(signal_.r)};
        debut_ += kBloc;
        return c;
    }

private:
    Signal signal_{4 * 44100};
    std::size_t debut_ = 0;
};

// One instance as a host runs one, playing with the song position moving on.
class Instance : public HostedInstance {
public:
    Instance() : HostedInstance(pluginMain(), kBloc) {}

    void ecrit(int index, float value) { get()->setParameter(get(), index, value); }
    float lit(int index) const { return get()->getParameter(get(), index); }

    Canaux joue(Canaux in) {
        VstTimeInfo& t = hostLog().time;
        t.samplePos = position_;
        t.ppqPos = position_ / 22050.0;
        t.flags |= kVstTransportPlaying;
        Canaux out = Silence();
        float* ins[2] = {in.l.data(), in.r.data()};
        float* outs[2] = {out.l.data(), out.r.data()};
        get()->processReplacing(get(), ins, outs, kBloc);
        position_ += kBloc;
        return out;
    }

private:
    double position_ = 0;
};

bool Finis(const Canaux& c) {
    for (int k = 0; k < kBloc; ++k) {
        if (!std::isfinite(c.l[k]) || !std::isfinite(c.r[k])) return false;
    }
    return true;
}

double Crete(const Canaux& c) {
    double m = 0.0;
    for (int k = 0; k < kBloc; ++k) {
        m = std::max({m, static_cast<double>(std::fabs(c.l[k])), static_cast<double>(std::fabs(c.r[k]))});
    }
    return m;
}

// Two instances of one factory preset: `essai` gets the mischief, `temoin` does not.
class BadValues : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pluginMain(), nullptr);
        presets = LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix");
    }
    // Both instances made afresh, loaded with the preset and played until it sounds.
    void Demarre(const std::string& nom) {
        const auto p =
            std::find_if(presets.begin(), presets.end(), [&](const PresetUsine& q) { return q.nom() == nom; });
        ASSERT_NE(p, presets.end()) << nom;
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        hostLog().reset();
        essai.reset();
        temoin.reset();
        entree = Entree();
        essai = std::make_unique<Instance>();
        temoin = std::make_unique<Instance>();
        ASSERT_NE(essai->get(), nullptr);
        ASSERT_NE(temoin->get(), nullptr);
        ASSERT_TRUE(ChargePreset(essai->get(), *p));
        ASSERT_TRUE(ChargePreset(temoin->get(), *p));
        // Past the first idle tick (0.2 s) and the fade-in of the loaded preset.
        for (int b = 0; b < 80; ++b) {
            const Canaux in = entree.bloc();
            essai->joue(in);
            temoin->joue(in);
        }
    }
    // One block of the input through both; the first spoiled by `abime` for `essai`.
    void BlocAbime(const std::function<void(Canaux&)>& abime) {
        Canaux in = entree.bloc();
        temoin->joue(in);
        abime(in);
        essai->joue(in);
    }
    // `blocs` blocks of an input through both: their peaks, every block of `essai` finite.
    std::pair<double, double> Cretes(int blocs, const std::function<Canaux()>& source) {
        double crete = 0.0, creteTemoin = 0.0;
        for (int b = 0; b < blocs; ++b) {
            const Canaux in = source();
            const Canaux sortie = essai->joue(in);
            EXPECT_TRUE(Finis(sortie)) << "block " << b;
            crete = std::max(crete, Crete(sortie));
            creteTemoin = std::max(creteTemoin, Crete(temoin->joue(in)));
        }
        return {crete, creteTemoin};
    }
    TempFolder prefs;
    std::vector<PresetUsine> presets;
    Entree entree;
    std::unique_ptr<Instance> essai, temoin;
};

// Presets that run the gate alone, the delay, the stereo width and all of them at once.
const char* const kPresets[] = {"Straight Eighths", "Dotted Throw", "Wide Gate", "Spread Drift", "Init"};

struct EntreeMauvaise {
    std::string nom;
    std::function<void(Canaux&)> abime;
};

std::vector<EntreeMauvaise> EntreesMauvaises() {
    std::vector<EntreeMauvaise> e;
    for (float x : bad_values::kEchantillons) {
        e.push_back({"one " + std::to_string(x), [x](Canaux& c) { c.l[kBloc - 1] = x; }});
        e.push_back({"a block of " + std::to_string(x), [x](Canaux& c) {
                         std::fill(c.l.begin(), c.l.end(), x);
                         std::fill(c.r.begin(), c.r.end(), x);
                     }});
    }
    e.push_back({"a burst of subnormals", [](Canaux& c) {
                     std::fill(c.l.begin(), c.l.end(), 1e-40f);
                     std::fill(c.r.begin(), c.r.end(), -1e-40f);
                 }});
    return e;
}

// One bad block, then clean input: from the next block on the output is finite and no
// louder than the instance that never saw the bad block.
TEST_F(BadValues, BadInputSamplesLeaveNoTraceAfterTheirBlock) {
    for (const char* nom : kPresets) {
        for (const EntreeMauvaise& e : EntreesMauvaises()) {
            SCOPED_TRACE(std::string(nom) + ", " + e.nom);
            Demarre(nom);
            if (HasFatalFailure()) return;
            BlocAbime(e.abime);
            const auto [crete, creteTemoin] = Cretes(40, [this] { return entree.bloc(); });
            EXPECT_GT(creteTemoin, 0.05);
            EXPECT_LT(crete, 1.5 * creteTemoin);
        }
    }
}

// Switched off and on (suspend and resume) after a bad block, the instance starts from
// rest: silence in gives silence out at once, where the one left running still carries
// its delay's echoes.
TEST_F(BadValues, SwitchingOffAndOnStartsFromRest) {
    for (const char* nom : {"Spread Drift", "Init"}) {
        for (float x : {bad_values::kNaN, 1e30f}) {
            SCOPED_TRACE(std::string(nom) + ", " + std::to_string(x));
            Demarre(nom);
            if (HasFatalFailure()) return;
            BlocAbime([x](Canaux& c) { c.l[100] = x; });
            essai->call(effMainsChanged, 0, 0);
            essai->call(effMainsChanged, 0, 1);
            const auto [crete, creteTemoin] = Cretes(20, Silence);
            EXPECT_LT(crete, 1e-4);
            EXPECT_GT(creteTemoin, 1e-2);
        }
    }
}

// A host value reaches the sound clamped to 0..1, and one that is not a number not at
// all: the instance that got it reads back what the other one got (the clamped value,
// or nothing), shows no "nan" and sounds, to the bit, the same. An LFO starts at a phase
// of its own in each instance, so where an LFO's amount is the parameter the two agree
// in their peaks over a few of its cycles instead.
TEST_F(BadValues, ParameterValuesBeyondZeroToOneNeverReachTheSound) {
    const float valeurs[] = {bad_values::kNaN, bad_values::kInf, -bad_values::kInf, 2.0f, 100.0f, -5.0f, 1e30f};
    struct Cas {
        int index;
        bool phaseLfo;
    };
    // Dry/wet, delay level and spray, width, the envelope's and the LFO's level amounts,
    // and a few others: output level, cutoff, resonance, delay time, balance.
    const Cas cas[] = {{2, false}, {7, false}, {9, false}, {15, false}, {29, false}, {35, true},
                       {1, false}, {3, false}, {4, false}, {6, false},  {14, false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE("parameter " + std::to_string(c.index));
        Demarre("Init");
        if (HasFatalFailure()) return;
        for (float v : valeurs) {
            SCOPED_TRACE(v);
            const float avant = temoin->lit(c.index);
            essai->ecrit(c.index, v);
            if (std::isfinite(v)) temoin->ecrit(c.index, std::clamp(v, 0.0f, 1.0f));
            const float lu = essai->lit(c.index);
            EXPECT_EQ(lu, std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : avant);
            EXPECT_EQ(lu, temoin->lit(c.index));
            char texte[kVstMaxParamStrLen + 1] = {};
            essai->call(effGetParamDisplay, c.index, 0, texte);
            EXPECT_EQ(std::string(texte).find("nan"), std::string::npos) << texte;
            if (c.phaseLfo) {
                const auto [crete, creteTemoin] = Cretes(100, [this] { return entree.bloc(); });
                EXPECT_LT(crete, 1.5 * creteTemoin);
                continue;
            }
            for (int b = 0; b < 12; ++b) {
                const Canaux in = entree.bloc();
                const Canaux sortie = essai->joue(in);
                const Canaux attendu = temoin->joue(in);
                ASSERT_TRUE(Finis(sortie)) << "block " << b;
                ASSERT_EQ(sortie.l, attendu.l) << "block " << b;
                ASSERT_EQ(sortie.r, attendu.r) << "block " << b;
            }
        }
    }
}

}  // namespace
