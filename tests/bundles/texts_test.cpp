// The texts a user reads of both bundles, through their dispatchers as a host reads them:
// every host parameter that acts has a name (the eight-character one of a host's field and
// the long one of its automation lists and of the MIDI panel's menu), a delay time on the
// tempo's divisions reads as its own note value in a host's eight characters, both about panels
// show the products' own version and build date, alike, and a bundle copied without its
// bitmaps says so on the host's stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
    std::vector<int> delayTimes;  // the delay times' host parameters
    int delaySync;                // the switch that puts them on the tempo's divisions
};

// Tembrix's 0 is no parameter; its 92 to 94 only apply again the masks' switches they name.
const Bundle kBundles[] = {{"Tembrix", TEMBRIX_BUNDLE, 498, {0, 92, 93, 94}, {6}, 90},
                           {"Dovrena", DOVRENA_BUNDLE, 345, {}, {0, 17}, 53}};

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

// The 37 tempo divisions of a delay time, in quarter notes: a quarter over 32 ... a quarter
// over 1.25, a quarter, a quarter times 1.25 ... times 8, times 16.
constexpr double kDivisionsEnNoires[37] = {
    1 / 32.0, 1 / 16.0, 1 / 12.0, 1 / 8.0, 1 / 7.0,  1 / 6.0, 1 / 5.5, 1 / 5.0, 1 / 4.5, 1 / 4.0,
    1 / 3.5,  1 / 3.0,  1 / 2.5,  1 / 2.0, 1 / 1.75, 3 / 5.0, 2 / 3.0, 3 / 4.0, 4 / 5.0, 1.0,
    1.25,     4 / 3.0,  1.5,      5 / 3.0, 1.75,     2.0,     2.5,     3.0,     3.5,     4.0,
    4.5,      5.0,      5.5,      6.0,     7.0,      8.0,     16.0,
};

// A note value's length in whole notes: "a/b", a triplet's "T" (two thirds of it) or a
// dot (one and a half); -1 for anything else.
double LongueurNote(const std::string& s) {
    int a = 0, b = 0, lus = 0;
    if (std::sscanf(s.c_str(), "%d/%d%n", &a, &b, &lus) != 2 || b <= 0) return -1.0;
    const std::string reste = s.substr(static_cast<std::size_t>(lus));
    const double l = static_cast<double>(a) / b;
    if (reste.empty()) return l;
    if (reste == "T") return l * 2.0 / 3.0;
    if (reste == ".") return l * 1.5;
    return -1.0;
}

// A delay time on the tempo's divisions: the host reads each of the 37 as its note value,
// whole within its eight characters and told apart from every other, as the editor shows it.
TEST_P(Texts, EveryDelayDivisionReadsAsItsOwnNoteValue) {
    const Bundle& b = *GetParam();
    vst2::AEffect* e = fx->get();
    e->setParameter(e, b.delaySync, 1.0f);
    const auto display = [&](int index) {
        char text[64];
        std::memset(text, 'x', sizeof text);
        fx->call(vst2::effGetParamDisplay, index, 0, text);
        return std::string(text, strnlen(text, sizeof text));
    };
    for (const int index : b.delayTimes) {
        SCOPED_TRACE(index);
        std::set<std::string> vus;
        for (int k = 0; k < 37; ++k) {
            // The middle of division k's step; the last one is 1 alone.
            e->setParameter(e, index, k == 36 ? 1.0f : static_cast<float>((k + 0.5) / 36.0));
            const std::string t = display(index);
            EXPECT_LE(t.size(), static_cast<std::size_t>(vst2::kVstMaxParamStrLen)) << t;
            EXPECT_TRUE(vus.insert(t).second) << "division " << k << " reads as another: " << t;
            EXPECT_NEAR(LongueurNote(t), kDivisionsEnNoires[k] / 4.0, 1e-9) << "division " << k << ": " << t;
        }
        const struct {
            float value;
            const char* text;
        } kDonnes[] = {{0.0f, "1/128"},      {2.5f / 36, "1/32T"}, {17.5f / 36, "1/8."}, {19.5f / 36, "1/4"},
                       {21.5f / 36, "1/2T"}, {33.5f / 36, "1/1."}, {35.5f / 36, "2/1"},  {1.0f, "4/1"}};
        for (const auto& d : kDonnes) {
            e->setParameter(e, index, d.value);
            EXPECT_EQ(display(index), d.text) << d.value;
        }
        // The editor's text (the private request hands out its address) is the same.
        e->setParameter(e, index, 19.5f / 36);
        const char* editeur = nullptr;
        fx->call(-11, index, 0, &editeur, 19.5f / 36);
        EXPECT_STREQ(editeur, "1/4");
    }
}

// A new instance of a bundle, with a user folder of its own, as a host loads it; and the
// editor's text of what an index reads now (the private request hands out its address).
struct Instance {
    explicit Instance(const char* bundle) {
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<HostedInstance>(bundleMain(bundle), 512);
    }
    vst2::AEffect* get() const { return fx->get(); }
    std::string editorText(int index) const {
        const char* t = nullptr;
        fx->call(-11, index, 0, &t, get()->getParameter(get(), index));
        return t ? t : "";
    }
    TempFolder prefs;
    std::unique_ptr<HostedInstance> fx;
};

// Every other parameter on the tempo's divisions reads as the note value of what plays, whole
// within a host's eight characters and told apart from every other division: the delay
// offset as its length and side, the envelopes' delays and the LFOs' cycles as the modules
// read the factor (-n: n quarter notes; n: a quarter over n); a rate that follows the tempo
// has no unit.
TEST(TextsSynced, EveryTempoDivisionReadsAsTheNoteValueOfWhatPlays) {
    enum class Lecture { Longueur, Inverse, InverseRenversee };
    struct Case {
        const char* bundle;
        int index;
        int sync;             // the switch that puts it on the divisions
        Lecture lecture;      // how the module reads division k's factor
        const char* suffixe;  // the side of an offset ("" when none)
        bool lfo;             // a rate, whose unit goes while it follows the tempo
    };
    const Case kCases[] = {
        {TEMBRIX_BUNDLE, 8, 91, Lecture::Longueur, "->R", false},        // delay offset, right of centre
        {TEMBRIX_BUNDLE, 16, 86, Lecture::InverseRenversee, "", false},  // filter envelope's delay
        {TEMBRIX_BUNDLE, 23, 89, Lecture::InverseRenversee, "", false},  // pan/level envelope's delay
        {TEMBRIX_BUNDLE, 30, 74, Lecture::Inverse, "", true},            // filter LFO's rate
        {TEMBRIX_BUNDLE, 33, 81, Lecture::Inverse, "", true},            // pan/level LFO's rate
        {DOVRENA_BUNDLE, 8, 35, Lecture::Inverse, "", true},             // the LFO's rate
    };
    const auto texte = [](HostedInstance& fx, int opcode, int index) {
        char t[64];
        std::memset(t, 'x', sizeof t);
        fx.call(opcode, index, 0, t);
        return std::string(t, strnlen(t, sizeof t));
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bundle << " " << c.index);
        const Instance instance(c.bundle);
        ASSERT_NE(instance.get(), nullptr);
        HostedInstance& fx = *instance.fx;
        vst2::AEffect* e = fx.get();
        const std::string libre = texte(fx, vst2::effGetParamLabel, c.index);
        e->setParameter(e, c.sync, 1.0f);
        std::set<std::string> vus;
        for (int k = 0; k < 37; ++k) {
            const float milieu = k == 36 ? 1.0f : static_cast<float>((k + 0.5) / 36.0);
            // The value that selects division k: the offset's right half maps 0.5..1 onto it,
            // an envelope's delay reads its division at 1 - v.
            float v = milieu;
            if (c.lecture == Lecture::InverseRenversee) v = 1.0f - milieu;
            if (*c.suffixe) v = 0.5f + 0.5f * milieu;
            e->setParameter(e, c.index, v);
            std::string t = texte(fx, vst2::effGetParamDisplay, c.index);
            EXPECT_LE(t.size(), static_cast<std::size_t>(vst2::kVstMaxParamStrLen)) << t;
            EXPECT_TRUE(vus.insert(t).second) << "division " << k << " reads as another: " << t;
            const std::string suffixe = c.suffixe;
            if (!suffixe.empty()) {
                ASSERT_GE(t.size(), suffixe.size()) << t;
                EXPECT_EQ(t.substr(t.size() - suffixe.size()), suffixe) << t;
                t.resize(t.size() - suffixe.size());
            }
            const double noires = c.lecture == Lecture::Longueur ? kDivisionsEnNoires[k] : 1.0 / kDivisionsEnNoires[k];
            EXPECT_NEAR(LongueurNote(t), noires / 4.0, 1e-9) << "division " << k << ": " << t;
            if (c.lfo) {
                EXPECT_EQ(texte(fx, vst2::effGetParamLabel, c.index), "") << "division " << k;
            }
        }
        // Off the tempo, the free text and unit come back.
        e->setParameter(e, c.sync, 0.0f);
        EXPECT_EQ(texte(fx, vst2::effGetParamLabel, c.index), libre);
        EXPECT_LT(LongueurNote(texte(fx, vst2::effGetParamDisplay, c.index)), 0.0);
    }
}

// The editor's text of a parameter on the tempo's divisions (what its pop-up shows: the value
// text of what the parameter reads, which the private request hands out) names the note value
// that plays, as the host's text does: at every step of the parameter the same text, or for the
// delay offset the same length going the same way ("->Left" where a host's eight characters
// have "->L"). A Dovrena LFO's 22 ratios once named rates its 37 divisions never run.
TEST(TextsSynced, TheEditorNamesTheNoteValueThatPlaysAsTheHostDoes) {
    struct Case {
        const char* bundle;
        int index;
        int sync;            // the switch that puts it on the divisions
        bool offset = false;  // a length and a side
    };
    const Case kCases[] = {
        {TEMBRIX_BUNDLE, 6, 90},        // delay time
        {TEMBRIX_BUNDLE, 8, 91, true},  // delay offset
        {TEMBRIX_BUNDLE, 16, 86},       // filter envelope's delay
        {TEMBRIX_BUNDLE, 23, 89},       // pan/level envelope's delay
        {TEMBRIX_BUNDLE, 30, 74},       // filter LFO's rate
        {TEMBRIX_BUNDLE, 33, 81},       // pan/level LFO's rate
        {DOVRENA_BUNDLE, 0, 53},        // left delay time
        {DOVRENA_BUNDLE, 17, 53},       // right delay time
        {DOVRENA_BUNDLE, 8, 35},        // the LFO's rate
    };
    // The host's text of what index reads now.
    const auto hote = [](const Instance& instance, int index) {
        char t[64] = {};
        instance.fx->call(vst2::effGetParamDisplay, index, 0, t);
        return std::string(t);
    };
    // A text cut at its arrow: the note value and the side.
    const auto coupe = [](const std::string& t) {
        const std::size_t p = t.find("->");
        return p == std::string::npos ? std::pair{t, std::string()} : std::pair{t.substr(0, p), t.substr(p + 2)};
    };
    constexpr int kPas = 720;  // 20 a division (its edges among them), about 33 each of the 22 ratios
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bundle << " " << c.index);
        const Instance instance(c.bundle);
        vst2::AEffect* e = instance.get();
        ASSERT_NE(e, nullptr);
        e->setParameter(e, c.sync, 1.0f);
        int ecarts = 0;
        for (int j = 0; j <= kPas; ++j) {
            const float v = static_cast<float>(j) / kPas;
            e->setParameter(e, c.index, v);
            const std::string ed = instance.editorText(c.index), h = hote(instance, c.index);
            bool pareil = ed == h;
            if (c.offset && ed != "Center") {
                const auto [noteEd, coteEd] = coupe(ed);
                const auto [noteH, coteH] = coupe(h);
                pareil = noteEd == noteH && !coteH.empty() && coteEd.rfind(coteH, 0) == 0 &&
                         (coteEd == "Left" || coteEd == "Right");
            }
            const std::string note = coupe(ed).first;
            if (ed != "Center") pareil = pareil && LongueurNote(note) > 0.0;
            if (!pareil && ++ecarts <= 4)
                ADD_FAILURE() << "at " << v << " the editor reads \"" << ed << "\", the host \"" << h << "\"";
        }
        EXPECT_EQ(ecarts, 0) << "values whose texts differ, of " << kPas + 1;
    }
}

// The values the faults were seen at: the editor's text of each, the note value that plays.
TEST(TextsSynced, TheEditorsTextAtTheValuesOnceMisnamed) {
    struct Case {
        const char* bundle;
        int index;
        int sync;
        float value;
        const char* text;
    };
    const Case kCases[] = {
        // Dovrena's LFO: once "Tempo/7.0", "Tempo/12.0" and "Tempo/128.0".
        {DOVRENA_BUNDLE, 8, 35, 0.3409f, "5/8"},
        {DOVRENA_BUNDLE, 8, 35, 0.25f, "1/1"},
        {DOVRENA_BUNDLE, 8, 35, 0.0227f, "8/1"},
        // Tembrix's LFO a whole note, once its delay's "Tempo*4    (1/16)"; an envelope's delay of
        // a tenth, once "Tempo/2.5".
        {TEMBRIX_BUNDLE, 30, 74, 9.5f / 36, "1/1"},
        {TEMBRIX_BUNDLE, 23, 89, 1.0f - 26.5f / 36, "1/10"},
        // A delay time at its top, once "Tempo" alone: four whole notes.
        {TEMBRIX_BUNDLE, 6, 90, 1.0f, "4/1"},
        {DOVRENA_BUNDLE, 0, 53, 1.0f, "4/1"},
        {DOVRENA_BUNDLE, 17, 53, 1.0f, "4/1"},
        {TEMBRIX_BUNDLE, 8, 91, 0.0f, "4/1->Left"},
        {TEMBRIX_BUNDLE, 8, 91, 1.0f, "4/1->Right"},
        {TEMBRIX_BUNDLE, 8, 91, 0.5f, "Center"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bundle << " " << c.index << " at " << c.value);
        const Instance instance(c.bundle);
        vst2::AEffect* e = instance.get();
        ASSERT_NE(e, nullptr);
        e->setParameter(e, c.sync, 1.0f);
        e->setParameter(e, c.index, c.value);
        EXPECT_EQ(instance.editorText(c.index), c.text);
    }
}

// The offset's left half reads as the same lengths going left, and its centre as the editor
// has it.
TEST(TextsSynced, TheDelayOffsetNamesItsSide) {
    TempFolder prefs;
    setEnvironment("manual", prefs.path(), builtSupportFolder());
    HostedInstance fx(bundleMain(TEMBRIX_BUNDLE), 512);
    ASSERT_NE(fx.get(), nullptr);
    vst2::AEffect* e = fx.get();
    e->setParameter(e, 91, 1.0f);
    const struct {
        float value;
        const char* text;
    } kDonnes[] = {{0.5f, "Center"},
                   {0.0f, "4/1->L"},
                   {1.0f, "4/1->R"},
                   {0.5f - 0.5f * 19.5f / 36, "1/4->L"},
                   {0.5f + 0.5f * 2.5f / 36, "1/32T->R"}};
    for (const auto& d : kDonnes) {
        e->setParameter(e, 8, d.value);
        char t[64] = {};
        fx.call(vst2::effGetParamDisplay, 8, 0, t);
        EXPECT_STREQ(t, d.text) << d.value;
    }
}

// The host's unit says what its number is: a level and a resonance are no percentages.
TEST(TextsUnits, ALevelAndAResonanceHaveNoPercentSign) {
    struct Case {
        const char* bundle;
        int index;
    };
    for (const Case& c :
         {Case{DOVRENA_BUNDLE, 3}, Case{DOVRENA_BUNDLE, 20}, Case{DOVRENA_BUNDLE, 5}, Case{TEMBRIX_BUNDLE, 4}}) {
        SCOPED_TRACE(c.index);
        TempFolder prefs;
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        HostedInstance fx(bundleMain(c.bundle), 512);
        ASSERT_NE(fx.get(), nullptr);
        fx.get()->setParameter(fx.get(), c.index, 1.0f);
        char unite[64] = {}, valeur[64] = {};
        fx.call(vst2::effGetParamLabel, c.index, 0, unite);
        fx.call(vst2::effGetParamDisplay, c.index, 0, valeur);
        EXPECT_STREQ(unite, "") << valeur;
    }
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
