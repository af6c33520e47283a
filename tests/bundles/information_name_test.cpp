// The information panel's name field and the buttons that take its name, in both editors as a
// user reaches them in a host: each bundle loaded as a host loads it, its editor drawn in an
// image and driven by a script of clicks and keys (the command-line host's hooks, answered by
// the test's own host). A name the panel refuses ("Factory", or none) is never saved: the
// press on New or Save that ends its entry saves nothing. The field then shows the name the
// preset keeps, and New and Save take that name: a second press saves, and so does the first
// after Return ended the entry. What was saved is read from the user folder's preset files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/bundles/editor_hooks.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;

namespace {

namespace fs = std::filesystem;

struct Editeur {
    const char* nom;
    const char* bundle;
    int boutonX, boutonY;  // a knob of the main window, dragged down from there
};
const Editeur kTembrix{"Tembrix", TEMBRIX_BUNDLE, 62, 365};
const Editeur kDovrena{"Dovrena", DOVRENA_BUNDLE, 294, 401};

void PrintTo(const Editeur* e, std::ostream* out) { *out << e->nom; }

// Both editors lay the information panel at (140, 100) of the window: its name field, its New
// and Save; the main window's Information, Save and New kicks.
constexpr const char* kInformation = "click 500 8\nidle 2\n";
constexpr const char* kChamp = "click 300 150\n";
constexpr const char* kNouveau = "click 430 290\nidle\n";
constexpr const char* kSauve = "click 490 290\nidle\n";
constexpr const char* kSauveFenetre = "click 465 10\nidle\n";
constexpr const char* kNouveauFenetre = "click 508 10\nidle\n";

editor_hooks::Hooks gHooks;

vst2::VstIntPtr Rappel(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                       void* ptr, float opt) {
    if (opcode == vst2::audioMasterVendorSpecific && index == vst2::kTestHookIndex)
        return gHooks.answer(value, ptr, opt);
    return hostCallback(effect, opcode, index, value, ptr, opt);
}

// After the user preset "Mine" is saved from the panel, then changed by a knob: what the script
// does with the panel opened again, and what it leaves: how many more presets New saved (by
// the name "Mine" too), and whether Save wrote "Mine" again.
struct Cas {
    const char* nom;
    std::string script;
    int nouveaux;
    bool sauve;
};
const std::string kFactory = std::string(kInformation) + kChamp + "type Factory\n";
const std::string kVide = std::string(kInformation) + kChamp + "key back\n";
constexpr const char* kRetour = "key return\nidle\n";
const Cas kCas[] = {
    // The refused name itself saves nothing, whichever button ends its entry.
    {"Factory, New", kFactory + kNouveau, 0, false},
    {"Factory, Save", kFactory + kSauve, 0, false},
    {"Factory, the window's Save", kFactory + kSauveFenetre, 0, false},
    {"Factory, the window's New", kFactory + kNouveauFenetre, 0, false},
    {"none, Save", kVide + kSauve, 0, false},
    // The field then shows "Mine": a second press takes it.
    {"Factory, New, New", kFactory + kNouveau + kNouveau, 1, false},
    {"Factory, Save, Save", kFactory + kSauve + kSauve, 0, true},
    {"Factory, the window's Save, Save", kFactory + kSauveFenetre + kSauveFenetre, 0, true},
    {"Factory, the window's New, New", kFactory + kNouveauFenetre + kNouveauFenetre, 1, false},
    {"none, New, New", kVide + kNouveau + kNouveau, 1, false},
    // Return ended the entry: the first press takes the name kept.
    {"Factory, Return, New", kFactory + kRetour + kNouveau, 1, false},
    {"Factory, Return, Save", kFactory + kRetour + kSauve, 0, true},
    {"none, Return, the window's Save", kVide + kRetour + kSauveFenetre, 0, true},
};

class NomInformation : public ::testing::TestWithParam<const Editeur*> {
protected:
    const Editeur& editeur() const { return *GetParam(); }

    // The user presets, by file: each one's name and parameters.
    struct Preset {
        std::string nom, parametres;
    };
    std::vector<Preset> presets() const {
        const fs::path utilisateur = fs::path(prefs.path()) / "Quarvin" / editeur().nom / "User";
        std::vector<fs::path> fichiers;
        for (const auto& f : fs::directory_iterator(utilisateur))
            if (f.path().extension() == ".inf") fichiers.push_back(f.path());
        std::sort(fichiers.begin(), fichiers.end());
        std::vector<Preset> lus;
        for (fs::path f : fichiers) {
            const std::string information = Lit(f);
            const std::string cle = "!NOM_PRESET#";
            const auto debut = information.find(cle);
            const auto de = debut == std::string::npos ? information.size() : debut + cle.size();
            lus.push_back({information.substr(de, information.find('#', de) - de), Lit(f.replace_extension(".prt"))});
        }
        return lus;
    }
    static std::string Lit(const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A new instance's editor plays `script`, after "Mine" saved from the panel and changed by
    // a knob.
    void joue(const std::string& script) {
        fs::remove_all(prefs.path() + "/Quarvin");
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        const vst2::PluginMainProc main = bundleMain(editeur().bundle);
        ASSERT_NE(main, nullptr);
        HostedInstance i(main, 512, Rappel);
        ASSERT_NE(i.get(), nullptr);
        gHooks.png = prefs.path() + "/closed.png";
        gHooks.script = prefs.path() + "/script.txt";
        const int x = editeur().boutonX, y = editeur().boutonY;
        std::ofstream(gHooks.script) << "idle 2\n"
                                     << kInformation << kChamp << "type Mine\n"
                                     << kRetour << kNouveau << "drag " << x << " " << y << " " << x << " " << y + 30
                                     << "\nidle\n"
                                     << script;
        EXPECT_EQ(i.call(vst2::effEditOpen), 1);
        i.call(vst2::effEditIdle);
        i.call(vst2::effEditIdle);
        i.call(vst2::effEditClose);
    }

    TempFolder prefs;
};

INSTANTIATE_TEST_SUITE_P(Bundles, NomInformation, ::testing::Values(&kTembrix, &kDovrena),
                         [](const ::testing::TestParamInfo<const Editeur*>& info) {
                             return std::string(info.param->nom);
                         });

// What the field shows is what New and Save take: the refused name (nothing saved) in the press
// that ends its entry, then the name the preset keeps. "Mine" as New wrote it, before the knob
// moved, and then saved with the knob moved, tell whether Save wrote it.
TEST_P(NomInformation, NewAndSaveTakeTheNameTheFieldShows) {
    joue("");
    const std::vector<Preset> avant = presets();
    ASSERT_EQ(avant.size(), 1u);
    EXPECT_EQ(avant[0].nom, "Mine");
    joue(std::string(kInformation) + kSauve);
    const std::string sauve = presets().at(0).parametres;
    EXPECT_FALSE(sauve == avant[0].parametres) << "the knob changed nothing Save writes";
    for (const Cas& c : kCas) {
        SCOPED_TRACE(c.nom);
        joue(c.script);
        const std::vector<Preset> apres = presets();
        EXPECT_EQ(apres.size(), 1u + c.nouveaux);
        for (const Preset& p : apres) EXPECT_EQ(p.nom, "Mine");
        if (!apres.empty()) {
            EXPECT_TRUE(apres[0].parametres == (c.sauve ? sauve : avant[0].parametres))
                << (c.sauve ? "\"Mine\" was not saved" : "\"Mine\" was saved");
        }
        // A new preset holds the settings in force.
        for (std::size_t k = 1; k < apres.size(); ++k) EXPECT_TRUE(apres[k].parametres == sauve) << k;
    }
}

}  // namespace
