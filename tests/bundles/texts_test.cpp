// The texts a user reads of both bundles, through their dispatchers as a host reads them:
// every host parameter that acts has a name (the eight-character one of a host's field and
// the long one of its automation lists and of the MIDI panel's menu), both about panels
// show the products' own version and build date, alike, and a bundle copied without its
// bitmaps says so on the host's stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "platform/vst2/vst2_abi.h"
#include "tests/bundles/editor_hooks.h"
#include "tests/support/test_host.h"
#include "tests/support/version_produit.h"

using namespace quarvin_test;

namespace {

struct Bundle {
    const char* name;
    const char* path;
    int versionIndex;             // the version text's index (its value text)
    std::set<int> actsOnNothing;  // the host parameters a write of which changes nothing
};

// Tembrix's 0 is no parameter; its 92 to 94 only apply again the masks' switches they name.
const Bundle kBundles[] = {{"Tembrix", TEMBRIX_BUNDLE, 498, {0, 92, 93, 94}}, {"Dovrena", DOVRENA_BUNDLE, 345, {}}};

void PrintTo(const Bundle* bundle, std::ostream* out) { *out << bundle->name; }

class Texts : public ::testing::TestWithParam<const Bundle*> {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<HostedInstance>(bundleMain(GetParam()->path), 512);
        ASSERT_NE(fx->get(), nullptr);
    }
    std::string shortName(int index) {
        char text[vst2::kVstMaxParamStrLen + 8] = {};
        fx->call(vst2::effGetParamName, index, 0, text);
        return text;
    }
    vst2::VstParameterProperties properties(int index) {
        vst2::VstParameterProperties p{};
        EXPECT_EQ(fx->call(vst2::effGetParameterProperties, index, 0, &p), 1) << index;
        return p;
    }
    TempFolder prefs;
    std::unique_ptr<HostedInstance> fx;
};

TEST_P(Texts, TheParametersThatActHaveNames) {
    const Bundle& b = *GetParam();
    const int count = fx->get()->numParams;
    ASSERT_GT(count, 40);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const std::string name = shortName(i);
        const vst2::VstParameterProperties p = properties(i);
        const std::string label(p.label, strnlen(p.label, sizeof p.label));
        if (b.actsOnNothing.count(i)) {
            EXPECT_EQ(name, "none");
            EXPECT_EQ(label, "");
            continue;
        }
        // Eight characters (a longer name is cut to them), neither "none" nor blank, and a
        // long name.
        EXPECT_EQ(name.size(), 8u) << name;
        EXPECT_NE(name, "none");
        EXPECT_NE(name.find_first_not_of(' '), std::string::npos);
        EXPECT_FALSE(label.empty());
        // The properties' short label: the same name, as much of it as the record holds.
        const std::string shortLabel(p.shortLabel, strnlen(p.shortLabel, sizeof p.shortLabel));
        EXPECT_GE(shortLabel.size(), 7u);
        EXPECT_EQ(name.rfind(shortLabel, 0), 0u) << shortLabel;
    }
}

// Those that had none: a table of the names each has now.
TEST(TextsNamed, TheSwitchesAndSourcesThatHadNoName) {
    struct Case {
        const char* bundle;
        int index;
        const char* name;
        const char* label;
    };
    for (const Case& c :
         {Case{DOVRENA_BUNDLE, 47, "FiltFdbk", "Filter In Feedback"}, Case{TEMBRIX_BUNDLE, 12, "Velocity", "Velocity"},
          Case{TEMBRIX_BUNDLE, 13, "KeyTrack", "Key Tracking"}}) {
        SCOPED_TRACE(c.index);
        TempFolder prefs;
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        HostedInstance fx(bundleMain(c.bundle), 512);
        ASSERT_NE(fx.get(), nullptr);
        char name[vst2::kVstMaxParamStrLen + 8] = {};
        fx.call(vst2::effGetParamName, c.index, 0, name);
        EXPECT_STREQ(name, c.name);
        vst2::VstParameterProperties p{};
        ASSERT_EQ(fx.call(vst2::effGetParameterProperties, c.index, 0, &p), 1);
        EXPECT_STREQ(p.label, c.label);
    }
}

// Both about panels, from one source: the same text in both products.
TEST(TextsVersion, BothAboutPanelsShowTheProductsVersionAndBuildDate) {
    std::set<std::string> versions;
    for (const Bundle& b : kBundles) {
        SCOPED_TRACE(b.name);
        TempFolder prefs;
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        HostedInstance fx(bundleMain(b.path), 512);
        ASSERT_NE(fx.get(), nullptr);
        const char* text = nullptr;
        EXPECT_EQ(fx.call(-11, b.versionIndex, 0, &text, 0.0f), 0);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(TexteVersionProduit(text));
        versions.insert(text);
    }
    EXPECT_EQ(versions.size(), 1u);
}

// The image the editors of the next test are drawn into.
std::string gImage;

vst2::VstIntPtr hostWithImage(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                              void* ptr, float opt) {
    if (opcode == vst2::audioMasterVendorSpecific && index == vst2::kTestHookIndex)
        return editor_hooks::Hooks{gImage, "", ""}.answer(value, ptr, opt);
    return hostCallback(effect, opcode, index, value, ptr, opt);
}

// A bundle copied without its Resources folder: each of two instances in one process
// opens an editor of the placeholder's 32 x 32, and stderr has one line, which names the
// folder and what to install.
TEST_P(Texts, ABundleWithoutItsBitmapsSaysSoOnceInAProcess) {
    namespace fs = std::filesystem;
    const Bundle& b = *GetParam();
    const fs::path dossier = fs::path(prefs.path()) / "copy" / b.name;
    fs::create_directories(dossier);
    const fs::path module = dossier / fs::path(b.path).filename();
    fs::copy_file(b.path, module);
    const fs::path journal = fs::path(prefs.path()) / "stderr.txt";
    gImage = (fs::path(prefs.path()) / "editor.png").string();
    const int code = inChild([&] {
        const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::dup2(fd, 2) < 0) return 1;
        const vst2::PluginMainProc main = bundleMain(module.c_str());
        if (!main) return 2;
        for (int i = 0; i < 2; ++i) {
            HostedInstance fx(main, 512, hostWithImage);
            vst2::ERect* r = nullptr;
            if (!fx.get() || fx.call(vst2::effEditGetRect, 0, 0, &r) != 1 || !r) return 3;
            if (r->right - r->left != 32 || r->bottom - r->top != 32) return 4;
            if (fx.call(vst2::effEditOpen) != 1) return 5;
            fx.call(vst2::effEditIdle);
            fx.call(vst2::effEditClose);
        }
        return 0;
    });
    std::ifstream in(journal);
    const std::string dit((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(code, 0) << dit;
    const std::string nom = b.name;
    const std::string ligne = nom + ": no editor bitmaps in '" + (dossier / "Resources").string() +
                              "'; its editor is drawn with placeholders. Install the whole " + nom +
                              " bundle folder, with its Resources folder.\n";
    // (A sanitizer's report at the child's end may follow.)
    EXPECT_EQ(dit.substr(0, ligne.size()), ligne);
    EXPECT_EQ(dit.find("no editor bitmaps", ligne.size()), std::string::npos) << dit;
}

INSTANTIATE_TEST_SUITE_P(Bundles, Texts, ::testing::Values(&kBundles[0], &kBundles[1]),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
