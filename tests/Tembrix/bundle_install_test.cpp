// The bundle installed as a user installs it: its folder copied alone to ~/.lxvst, with a
// home that holds nothing of ours, then loaded through its binary interface as a host
// loads it. It brings every factory preset along. A module that finds no preset at all
// says so and passes its input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/Tembrix/factory_presets.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;
namespace fs = std::filesystem;

namespace {

const char* const kVariables[] = {"HOME",          "QUARVIN_PREFERENCES_DIR", "QUARVIN_SUPPORT_DIR",
                                  "XDG_DATA_HOME", "XDG_CONFIG_HOME",         "QUARVIN_TIMER"};

// A home of its own: HOME is a fresh empty folder and nothing else names our folders.
// The variables come back as they were when the test ends.
class FreshHome : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("HOME", home.path().c_str(), 1);
        setenv("QUARVIN_TIMER", "audio", 1);
        hostLog().reset();
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    // The built bundle's folder copied to <home>/.lxvst/Tembrix, or only its module when
    // `whole` is false; the copied module's path.
    std::string install(bool whole) {
        const fs::path built = fs::path(TEMBRIX_BUNDLE).parent_path();
        const fs::path target = fs::path(home.path()) / ".lxvst" / "Tembrix";
        fs::create_directories(target);
        if (whole) {
            fs::copy(built, target, fs::copy_options::recursive);
        } else {
            fs::copy(fs::path(TEMBRIX_BUNDLE), target);
        }
        return (target / fs::path(TEMBRIX_BUNDLE).filename()).string();
    }
    TempFolder home;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// A host's text of index, asked with the private value-text request.
std::string Texte(HostedInstance& fx, int index) {
    const char* texte = nullptr;
    fx.call(-11, index, 0, &texte, 0.0f);
    return texte ? texte : "";
}

constexpr int kNomPreset = 473;  // the loaded preset's name

double Rms(const std::vector<float>& v, int debut, int fin) {
    double e = 0;
    for (int i = debut; i < fin; ++i) e += static_cast<double>(v[i]) * v[i];
    return std::sqrt(e / (fin - debut));
}

TEST_F(FreshHome, BundleCopiedAloneBringsEveryFactoryPreset) {
    const std::string module = install(true);
    const std::vector<PresetUsine> shipped = LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix");
    ASSERT_GE(shipped.size(), 17u);
    HostedInstance fx(bundleMain(module.c_str()), 512);
    ASSERT_NE(fx.get(), nullptr);

    // A new instance starts on factory preset 0, as it does with the data folder's copy.
    EXPECT_EQ(Texte(fx, kNomPreset), shipped[0].nom());
    // Bank selects and program changes reach every factory preset: each loads at the next
    // idle tick, which rendered audio brings, after a half-second fade-out. A place
    // without a preset loads nothing and ends its bank.
    const int bloc = 512;
    std::vector<float> silence(bloc, 0.0f), outL(bloc), outR(bloc);
    float* ins[2] = {silence.data(), silence.data()};
    float* outs[2] = {outL.data(), outR.data()};
    std::set<std::string> atteints{Texte(fx, kNomPreset)};
    for (int banque = 0; banque < 16; ++banque) {
        for (int programme = 0; programme < static_cast<int>(shipped.size()); ++programme) {
            const std::string avant = Texte(fx, kNomPreset);
            MidiBlock change({{0xB0, 0, banque}, {0xC0, programme, 0}});
            fx.call(effProcessEvents, 0, 0, change.events());
            bool charge = false;
            for (int i = 0; i < 100 && !charge; ++i) {
                fx.get()->processReplacing(fx.get(), ins, outs, bloc);
                charge = Texte(fx, kNomPreset) != avant;
            }
            if (!charge && programme > 0) break;
            atteints.insert(Texte(fx, kNomPreset));
        }
    }
    std::set<std::string> noms;
    for (const PresetUsine& p : shipped) noms.insert(p.nom());
    EXPECT_EQ(atteints, noms);
    // Nothing of ours was written outside the home's user folder.
    EXPECT_FALSE(fs::exists(fs::path(home.path()) / ".local"));
    EXPECT_TRUE(fs::is_directory(fs::path(home.path()) / ".config" / "Quarvin" / "Tembrix" / "User"));
}

TEST_F(FreshHome, BundleCopiedAloneSoundsOnItsFirstPreset) {
    const std::string module = install(true);
    HostedInstance fx(bundleMain(module.c_str()), 512);
    ASSERT_NE(fx.get(), nullptr);
    const int n = 2 * 88200;  // two bars at 120 BPM
    const Signal in(n);
    std::vector<float> l, r;
    JoueStereo(fx.get(), hostLog().time, in.l, in.r, l, r, 120.0);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
    // Preset 0 gates the input: audible, and not the input itself.
    const double entree = Rms(in.l, n / 2, n);
    EXPECT_GT(Rms(l, n / 2, n), 0.1 * entree);
    double difference = 0;
    for (int i = n / 2; i < n; ++i) difference += std::fabs(static_cast<double>(l[i]) - in.l[i]);
    EXPECT_GT(difference / (n / 2), 0.01 * entree);
}

// Only the module copied, its presets left behind: the instance says where it looked, in
// the host's log and its program name, and passes its input through.
TEST_F(FreshHome, ModuleCopiedWithoutItsPresetsSaysSoAndPassesItsInput) {
    const std::string module = install(false);
    testing::internal::CaptureStderr();
    HostedInstance fx(bundleMain(module.c_str()), 512);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(fx.get(), nullptr);
    const std::string bundle = fs::path(module).parent_path().string();
    EXPECT_EQ(log, "Tembrix: No presets found in '" + bundle + "/Presets/' nor in '" + home.path() +
                       "/.config/Quarvin/Tembrix/User/'; this instance passes its input through unchanged. "
                       "Install the whole Tembrix bundle folder, with its Presets folder.\n");
    char program[kVstMaxProgNameLen] = {};
    fx.call(effGetProgramName, 0, 0, program);
    EXPECT_STREQ(program, "No presets found");

    const int n = 44100;
    const Signal in(n);
    std::vector<float> l, r;
    JoueStereo(fx.get(), hostLog().time, in.l, in.r, l, r, 120.0);
    EXPECT_EQ(l, in.l);
    EXPECT_EQ(r, in.r);
}

}  // namespace
