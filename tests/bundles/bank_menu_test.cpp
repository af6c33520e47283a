// Both editors' bank menus as a user reaches them in a host: each bundle loaded as a host
// loads it, its editor drawn in an image (the command-line host's hooks, answered by the
// test's own host), a script of clicks choosing entries of the bank menu, and the preset
// each choice loads read back through the host interface when the plug-in asks its host to
// refresh its display. For every sort choice the menu's groups are the field's values over
// the presets and each preset is reached in its group; factory presets hidden and shown
// again list every one of them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/support/groupes_attendus.h"
#include "tests/support/test_host.h"

namespace fs = std::filesystem;
using namespace quarvin_test;
using namespace vst2;

namespace {

struct Produit {
    const char* nom;
    const char* bundle;
    int tagNomPreset;  // the value text of the loaded preset's name
    // A click that changes nothing (the page tab lit at open) and so runs the editor's idle
    // work, which builds the menus anew, before the next menu pops up.
    int rafraichitX, rafraichitY;
};
const Produit kTembrix{"Tembrix", TEMBRIX_BUNDLE, 473, 490, 85};
const Produit kDovrena{"Dovrena", DOVRENA_BUNDLE, 320, 460, 50};

// The bank menu of both editors, and a point of it.
constexpr int kBanqueX = 100, kBanqueY = 15;
// Its commands after its n groups: n + 7 "Use Factory", n + 8 "Sort By ...".
constexpr int kUsine = 7, kTri = 8;

// The host: the hooks that show the editor in an image and play a script in it, and the
// name of the preset loaded at each display refresh the plug-in asks for.
struct Hote {
    std::string png, script;
    int tagNomPreset = -1;
    bool note = false;
    std::vector<std::string> charges;
};
Hote gHote;

VstIntPtr Rappel(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterUpdateDisplay:
            if (gHote.note && effect) {
                const char* nom = nullptr;
                effect->dispatcher(effect, -11, gHote.tagNomPreset, 0, &nom, 0.0f);
                gHote.charges.emplace_back(nom ? nom : "");
            }
            return 1;
        case audioMasterVendorSpecific: {
            if (index != kTestHookIndex || !ptr || opt < 1.0f) return 0;
            std::string texte;
            if (value == static_cast<VstIntPtr>(TestHook::editorPng)) {
                texte = gHote.png;
            } else if (value == static_cast<VstIntPtr>(TestHook::editorScript)) {
                texte = gHote.script;
            } else if (value == static_cast<VstIntPtr>(TestHook::fileSelectorAnswer)) {
                texte = "";  // cancelled
            } else {
                return 0;
            }
            if (texte.size() + 1 > static_cast<std::size_t>(opt)) return 0;
            std::memcpy(ptr, texte.c_str(), texte.size() + 1);
            return kTestHookIndex;
        }
        default:
            return 0;
    }
}

class MenuBanque : public ::testing::TestWithParam<const Produit*> {
protected:
    const Produit& produit() const { return *GetParam(); }
    std::string usine() const { return builtSupportFolder() + "/Quarvin/" + produit().nom; }

    // The script's lines, and the names the choices must load in turn.
    std::ostringstream script;
    std::vector<std::string> attendus;

    void clique() { script << "click " << kBanqueX << " " << kBanqueY << "\n"; }
    void rafraichit() { script << "click " << produit().rafraichitX << " " << produit().rafraichitY << "\n"; }
    // Command `entree` of the bank menu, or entry `sous` of the submenu at `entree`.
    void choisit(int entree) {
        script << "menu " << entree << "\n";
        clique();
        rafraichit();
    }
    void choisit(int entree, int sous) {
        script << "menu " << entree << "/" << sous << "\n";
        clique();
    }
    // Every preset of every group, in order.
    void choisitTout(const std::vector<GroupeAttendu>& groupes) {
        for (std::size_t i = 0; i < groupes.size(); ++i) {
            for (std::size_t j = 0; j < groupes[i].presets.size(); ++j) {
                choisit(static_cast<int>(i), static_cast<int>(j));
                attendus.push_back(groupes[i].presets[j]);
            }
        }
        rafraichit();
    }
    // From the groups by type the editor opens on (a new instance's sort choice, within one
    // outer group of all presets), each sort choice in turn and every preset under it; the
    // number of groups of the last.
    int choisitChaqueTri(const std::vector<PresetLu>& presets) {
        rafraichit();
        int groupes = static_cast<int>(GroupesAttendus(presets, 3).size());
        for (int tri = 0; tri < kChoixTri; ++tri) {
            script << "menu " << groupes + kTri << "/" << tri << "\n";
            clique();
            rafraichit();
            const std::vector<GroupeAttendu> g = GroupesAttendus(presets, tri);
            groupes = static_cast<int>(g.size());
            choisitTout(g);
        }
        return groupes;
    }

    // Runs the script in the editor of a new instance of the bundle, on the preferences
    // folder given; answers the name of the preset loaded once the script has played.
    std::string joue(const TempFolder& prefs) {
        gHote = Hote{};
        gHote.png = prefs.path() + "/editor.png";
        gHote.script = prefs.path() + "/script.txt";
        gHote.tagNomPreset = produit().tagNomPreset;
        std::ofstream(gHote.script) << script.str();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        const PluginMainProc main = bundleMain(produit().bundle);
        EXPECT_NE(main, nullptr);
        if (!main) return "";
        AEffect* e = main(Rappel);
        EXPECT_NE(e, nullptr);
        if (!e) return "";
        e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, effSetBlockSize, 0, 512, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 1);
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);  // the editor's first idle: its menus built
        gHote.note = true;
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);  // the script plays
        gHote.note = false;
        const char* nom = nullptr;
        e->dispatcher(e, -11, produit().tagNomPreset, 0, &nom, 0.0f);
        const std::string charge = nom ? nom : "";
        e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
        EXPECT_TRUE(fs::exists(gHote.png));
        return charge;
    }
};

INSTANTIATE_TEST_SUITE_P(Bundles, MenuBanque, ::testing::Values(&kTembrix, &kDovrena),
                         [](const ::testing::TestParamInfo<const Produit*>& info) {
                             return std::string(info.param->nom);
                         });

// With a user preset beside the factory ones: factory presets hidden, the factory preset
// loaded gives way to the first user preset, the only one listed; shown again, every
// preset is listed and reached again.
TEST_P(MenuBanque, EveryGroupOfEverySortAndEveryPresetCanBeChosen) {
    TempFolder prefs;
    InstallePresetUtilisateur(prefs.path(), produit().nom, usine());
    std::vector<PresetLu> presets = PresetsDuDossier(usine());
    ASSERT_GT(presets.size(), 5u);
    const std::vector<PresetLu> siens = PresetsDuDossier(prefs.path() + "/Quarvin/" + produit().nom + "/User", 1000);
    ASSERT_EQ(siens.size(), 1u);
    presets.insert(presets.end(), siens.begin(), siens.end());

    const int groupes = choisitChaqueTri(presets);
    const std::string dernier = attendus.back();
    choisit(groupes + kUsine);
    for (const PresetLu& l : presets)
        if (l.nom() == dernier && l.numero < 1000) attendus.push_back("Mine");
    const std::vector<GroupeAttendu> listes = GroupesAttendus(siens, kChoixTri - 1);
    choisitTout(listes);
    choisit(static_cast<int>(listes.size()) + kUsine);
    choisitTout(GroupesAttendus(presets, kChoixTri - 1));

    joue(prefs);
    EXPECT_EQ(gHote.charges, attendus);
}

// Factory presets only: hidden, none is listed and none can be chosen, and the preset
// loaded stays loaded under its name; shown again, every one is listed and reached again.
TEST_P(MenuBanque, FactoryPresetsHiddenAndShownAgainAreAllListed) {
    TempFolder prefs;
    const std::vector<PresetLu> presets = PresetsDuDossier(usine());
    const std::vector<GroupeAttendu> tous = GroupesAttendus(presets, kChoixTri - 1);
    ASSERT_EQ(tous.size(), 1u);
    rafraichit();
    script << "menu " << kTri + static_cast<int>(GroupesAttendus(presets, 3).size()) << "/" << kChoixTri - 1 << "\n";
    clique();
    rafraichit();
    choisit(0, 1);
    attendus.push_back(tous[0].presets[1]);
    rafraichit();
    choisit(1 + kUsine);
    choisit(0, 0);    // nothing listed: a separator, nothing loads
    choisit(kUsine);  // no group before the commands
    const std::vector<std::string> avant = attendus;
    const std::string charge = joue(prefs);
    EXPECT_EQ(gHote.charges, avant);
    EXPECT_EQ(charge, tous[0].presets[1]);

    // Shown again: each preset is reached.
    script.str("");
    attendus.clear();
    rafraichit();
    script << "menu " << kTri + static_cast<int>(GroupesAttendus(presets, 3).size()) << "/" << kChoixTri - 1 << "\n";
    clique();
    rafraichit();
    choisit(1 + kUsine);
    choisit(kUsine);
    choisitTout(tous);
    joue(prefs);
    EXPECT_EQ(gHote.charges, attendus);
}

}  // namespace
