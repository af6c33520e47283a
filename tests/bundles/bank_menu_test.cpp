// Both editors' bank menus as a user reaches them in a host: each bundle loaded as a host
// loads it, its editor drawn in an image (the command-line host's hooks, answered by the
// test's own host), a script of clicks choosing entries of the bank menu, and the preset
// each choice loads read back through the host interface when the plug-in asks its host to
// refresh its display. For every sort choice the menu's groups are the field's values over
// the presets and each preset is reached in its group; factory presets hidden and shown
// again list every one of them; a state restored with another sort choice groups the menu
// by it; a group deleted takes the preset loaded, and the edit made since, only with that
// preset's own files.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Dovrena/Chunk.h"
#include "Dovrena/DovrenaIndices.h"
#include "Tembrix/Chunk.h"
#include "Tembrix/TembrixIndices.h"
#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/bundles/editor_hooks.h"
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
    // Where its state holds the sort choices of the subgroups (the sort menu's) and of the
    // groups around them.
    std::size_t triSousGroupes, triGroupes;
    // A type that only factory presets have, and one of them.
    const char* typeUsine;
    const char* presetUsine;
    // A host parameter that takes any value: its filter's cutoff.
    int parametre;
};
const Produit kTembrix{"Tembrix",
                       TEMBRIX_BUNDLE,
                       473,
                       490,
                       85,
                       offsetof(tembrix::ZoneChunk_1_0, sortChoiceLevel1),
                       offsetof(tembrix::ZoneChunk_1_0, sortChoiceLevel2),
                       "Chop",
                       "Half-Time Chop",
                       tembrix::tembrixidx::FILTER_CUTOFF};
const Produit kDovrena{"Dovrena",
                       DOVRENA_BUNDLE,
                       320,
                       460,
                       50,
                       offsetof(dovrena::ZoneChunk_1_0, sortChoiceLevel1),
                       offsetof(dovrena::ZoneChunk_1_0, sortChoiceLevel2),
                       "Freeze",
                       "Beat Freeze",
                       dovrena::dovrenaidx::FILTER_CUTOFF1_LEFT};

// The bank menu of both editors, and a point of it.
constexpr int kBanqueX = 100, kBanqueY = 15;
// Its commands after its n groups: n + 2 "Delete : ...", n + 7 "Use Factory", n + 8 "Sort
// By ...".
constexpr int kEfface = 2, kUsine = 7, kTri = 8;
// The delete confirmation's OK, in the window (the panel is centred on the window's 800
// pixels, 100 from its top).
constexpr int kConfirmeX = 200 + 96 + 5, kConfirmeY = 100 + 91 + 5;

// The host: the hooks that show the editor in an image and play a script in it, the name
// of the preset loaded at each display refresh the plug-in asks for, and the entries of
// each menu that pops up, as the editor reports them.
struct Hote {
    std::string png, script;
    int tagNomPreset = -1;
    bool note = false;
    std::vector<std::string> charges;
    std::vector<std::string> menus;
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
            if (index == kTestReportIndex && value == static_cast<VstIntPtr>(TestReport::menuOpened) && ptr) {
                gHote.menus.emplace_back(static_cast<const char*>(ptr));
                return 0;
            }
            if (index != kTestHookIndex) return 0;
            // The file selector is cancelled.
            return editor_hooks::Hooks{gHote.png, gHote.script, ""}.answer(value, ptr, opt);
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

    void clique() {
        script << "click " << kBanqueX << " " << kBanqueY << "\n";
        ++ouvertures;
    }
    // The bank menu's pop-ups the script opens before its next click.
    std::size_t ouvertures = 0;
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

    // What the host does to the instance: before its editor opens, and between the editor's
    // first idle (its menus built) and the next, where the script plays.
    using Geste = std::function<void(AEffect*)>;

    // Runs the script in the editor of a new instance of the bundle, on the preferences
    // folder given; answers the name of the preset loaded once the script has played.
    std::string joue(const TempFolder& prefs, const Geste& avant = {}, const Geste& pendant = {}) {
        AEffect* e = instance(prefs);
        if (!e) return "";
        if (avant) avant(e);
        const std::string charge = session(e, pendant);
        ferme(e);
        return charge;
    }

    // A new instance of the bundle on the preferences folder given, running.
    AEffect* instance(const TempFolder& prefs) {
        gHote = Hote{};
        gHote.png = prefs.path() + "/editor.png";
        gHote.script = prefs.path() + "/script.txt";
        gHote.tagNomPreset = produit().tagNomPreset;
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        const PluginMainProc main = bundleMain(produit().bundle);
        EXPECT_NE(main, nullptr);
        if (!main) return nullptr;
        AEffect* e = main(Rappel);
        EXPECT_NE(e, nullptr);
        if (!e) return nullptr;
        e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, effSetBlockSize, 0, 512, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        return e;
    }
    // The editor opened, the script played in it and the editor closed; answers the name of
    // the preset loaded once the script has played, and keeps the state.
    std::string session(AEffect* e, const Geste& pendant = {}) {
        std::ofstream(gHote.script) << script.str();
        EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 1);
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);  // the editor's first idle: its menus built
        if (pendant) pendant(e);
        gHote.note = true;
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);  // the script plays
        gHote.note = false;
        const std::string charge = Charge(e);
        etat = Etat(e);
        e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
        EXPECT_TRUE(fs::exists(gHote.png));
        return charge;
    }
    static void ferme(AEffect* e) {
        e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    }
    // The name of the preset loaded.
    std::string Charge(AEffect* e) const {
        const char* nom = nullptr;
        e->dispatcher(e, -11, produit().tagNomPreset, 0, &nom, 0.0f);
        return nom ? nom : "";
    }

    // The instance's state as the host saves it, and the same restored.
    static std::vector<unsigned char> Etat(AEffect* e) {
        void* data = nullptr;
        const VstIntPtr n = e->dispatcher(e, effGetChunk, 0, 0, &data, 0.0f);
        const auto* p = static_cast<const unsigned char*>(data);
        return n > 0 && p ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>{};
    }
    static void Restaure(AEffect* e, std::vector<unsigned char> etat) {
        EXPECT_EQ(e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(etat.size()), etat.data(), 0.0f), 0);
    }
    static float Lit(const std::vector<unsigned char>& etat, std::size_t octet) {
        float v = -1.0f;
        if (octet + sizeof v <= etat.size()) std::memcpy(&v, &etat[octet], sizeof v);
        return v;
    }
    static void Ecrit(std::vector<unsigned char>& etat, std::size_t octet, float v) {
        if (octet + sizeof v <= etat.size()) std::memcpy(&etat[octet], &v, sizeof v);
    }

    // The state the instance held as its editor closed.
    std::vector<unsigned char> etat;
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
    // Nothing listed: the menu pops up with its commands alone, a separator first.
    const std::size_t vide = ouvertures;
    script << "menu cancel\n";
    clique();
    choisit(kUsine);  // no group before the commands
    const std::vector<std::string> avant = attendus;
    const std::string charge = joue(prefs);
    EXPECT_EQ(gHote.charges, avant);
    EXPECT_EQ(charge, tous[0].presets[1]);
    ASSERT_GT(gHote.menus.size(), vide);
    const std::string& seul = gHote.menus[vide];
    EXPECT_EQ(seul.substr(seul.find(':'), 6), ": - | ") << seul;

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

// A state saved with another sort choice, restored by the host into an instance grouped by
// type, before its editor opens or while it is open: the bank menu pops up grouped as the
// restored choice says, the loaded preset's group marked, and every preset of each group is
// reached; the state keeps both choices as restored. While the editor is open the groups
// stand in one outer group of every preset, as its open put them, whatever outer grouping
// the state holds.
TEST_P(MenuBanque, ARestoredSortChoiceGroupsTheMenu) {
    std::vector<PresetLu> presets = PresetsDuDossier(usine());
    struct Cas {
        const char* nom;
        int tri;
        float externe;  // the outer grouping the state holds
        bool ouvert;    // restored while the editor is open
    };
    constexpr float kTous = kChoixTri - 1;
    for (const Cas& c : {Cas{"bank, before the editor opens", 0, kTous, false},
                         Cas{"author, while the editor is open", 1, kTous, true},
                         Cas{"bank, grouped by bank outside, while the editor is open", 0, 0.0f, true}}) {
        SCOPED_TRACE(c.nom);
        TempFolder prefs;
        InstallePresetUtilisateur(prefs.path(), produit().nom, usine());
        std::vector<PresetLu> tous = presets;
        for (const PresetLu& p : PresetsDuDossier(prefs.path() + "/Quarvin/" + produit().nom + "/User", 1000))
            tous.push_back(p);
        const std::vector<GroupeAttendu> groupes = GroupesAttendus(tous, c.tri);
        ASSERT_GT(groupes.size(), 1u);
        ASSERT_NE(groupes, GroupesAttendus(tous, 3)) << "the choice must group otherwise than by type";

        script.str("");
        attendus.clear();
        rafraichit();
        script << "menu cancel\n";
        clique();
        choisitTout(groupes);
        std::string restaure;
        const Geste restauration = [&](AEffect* e) {
            std::vector<unsigned char> bloc = Etat(e);
            ASSERT_EQ(Lit(bloc, produit().triSousGroupes), 3.0f) << "a new instance groups by type";
            Ecrit(bloc, produit().triSousGroupes, static_cast<float>(c.tri));
            Ecrit(bloc, produit().triGroupes, c.externe);
            Restaure(e, bloc);
            restaure = Charge(e);
        };
        joue(prefs, c.ouvert ? Geste{} : restauration, c.ouvert ? restauration : Geste{});
        EXPECT_EQ(gHote.charges, attendus);

        // The menu as it popped up first: the groups, the restored preset's marked.
        ASSERT_FALSE(gHote.menus.empty());
        std::vector<std::string> noms, marques;
        std::istringstream entrees(gHote.menus.front().substr(gHote.menus.front().find(':') + 1));
        const auto rogne = [](std::string& t) {
            t.erase(0, t.find_first_not_of(' '));
            t.erase(t.find_last_not_of(' ') + 1);
        };
        for (std::string e; std::getline(entrees, e, '|');) {
            rogne(e);
            const bool marque = e.rfind("[x]", 0) == 0;
            if (marque) e.erase(0, 3);
            if (e.size() < 2 || e.compare(e.size() - 2, 2, " >") != 0) continue;  // no submenu
            e.erase(e.size() - 2);
            rogne(e);
            noms.push_back(e);
            if (marque) marques.push_back(e);
        }
        std::vector<std::string> attendusNoms;
        std::string groupeRestaure;
        for (const GroupeAttendu& g : groupes) {
            attendusNoms.push_back(g.nom);
            for (const std::string& p : g.presets)
                if (p == restaure) groupeRestaure = g.nom;
        }
        attendusNoms.push_back("Sort By ...");
        EXPECT_EQ(noms, attendusNoms) << gHote.menus.front();
        EXPECT_EQ(marques, std::vector<std::string>{groupeRestaure}) << gHote.menus.front();

        // The state keeps both restored choices.
        EXPECT_EQ(Lit(etat, produit().triSousGroupes), static_cast<float>(c.tri));
        EXPECT_EQ(Lit(etat, produit().triGroupes), c.externe);
    }
}

// A group deleted from the bank menu and confirmed with the panel's OK, the presets grouped
// by type: only its user presets go, and the preset loaded with the edit made since it
// loaded (a host parameter set) goes only with its own files; then the first preset of the
// first group is loaded.
TEST_P(MenuBanque, DeletingAGroupTakesTheLoadedSoundOnlyWithItsOwnFiles) {
    constexpr int kTriType = 3;
    struct Cas {
        const char* nom;
        bool mienDuGroupe;  // the user preset "Mine" of the type deleted (else of its own)
        bool mienCharge;    // "Mine" loaded rather than the factory preset
    };
    for (const Cas& c : {Cas{"factory presets only, a factory preset loaded", false, false},
                         Cas{"a user preset beside, a factory preset loaded", true, false},
                         Cas{"the user preset loaded", true, true}}) {
        SCOPED_TRACE(c.nom);
        TempFolder prefs;
        InstallePresetUtilisateur(prefs.path(), produit().nom, usine());
        const std::string mien = prefs.path() + "/Quarvin/" + produit().nom + "/User/preset1000.inf";
        if (c.mienDuGroupe) {
            std::ifstream lu(mien);
            std::string texte((std::istreambuf_iterator<char>(lu)), std::istreambuf_iterator<char>());
            const std::string type = "!NOM_TYPE#Mine#";
            ASSERT_NE(texte.find(type), std::string::npos);
            texte.replace(texte.find(type), type.size(), std::string("!NOM_TYPE#") + produit().typeUsine + "#");
            std::ofstream(mien) << texte;
        }
        const std::vector<PresetLu> usines = PresetsDuDossier(usine());
        std::vector<PresetLu> presets = usines;
        for (const PresetLu& p : PresetsDuDossier(prefs.path() + "/Quarvin/" + produit().nom + "/User", 1000))
            presets.push_back(p);
        const std::vector<GroupeAttendu> groupes = GroupesAttendus(presets, kTriType);
        const std::string aCharger = c.mienCharge ? "Mine" : produit().presetUsine;
        int g = -1, p = -1;
        for (std::size_t i = 0; i < groupes.size(); ++i) {
            if (groupes[i].nom != produit().typeUsine) continue;
            g = static_cast<int>(i);
            for (std::size_t j = 0; j < groupes[i].presets.size(); ++j)
                if (groupes[i].presets[j] == aCharger) p = static_cast<int>(j);
        }
        ASSERT_GE(g, 0);
        ASSERT_GE(p, 0);

        // The preset chosen in its group.
        AEffect* e = instance(prefs);
        ASSERT_NE(e, nullptr);
        script.str("");
        rafraichit();
        choisit(g, p);
        EXPECT_EQ(session(e), aCharger);

        // Edited by the host while the editor is open again, its group is deleted there.
        const int k = produit().parametre;
        const float edite = e->getParameter(e, k) < 0.5f ? 0.75f : 0.25f;
        std::vector<unsigned char> avant;
        const Geste edition = [&](AEffect* x) {
            x->setParameter(x, k, edite);
            ASSERT_EQ(x->getParameter(x, k), edite);
            avant = Etat(x);
        };
        script.str("");
        rafraichit();
        choisit(static_cast<int>(groupes.size()) + kEfface);
        script << "click " << kConfirmeX << " " << kConfirmeY << "\n";
        rafraichit();
        const std::string charge = session(e, edition);
        const float apres = e->getParameter(e, k);
        ferme(e);

        EXPECT_EQ(LignesCle(mien).count("NOM_PRESET"), c.mienDuGroupe ? 0u : 1u) << "the user preset";
        EXPECT_EQ(PresetsDuDossier(usine()).size(), usines.size());
        if (c.mienCharge) {
            EXPECT_EQ(charge, GroupesAttendus(usines, kTriType).front().presets.front());
        } else {
            EXPECT_EQ(charge, aCharger);
            EXPECT_EQ(apres, edite);
            EXPECT_TRUE(etat == avant) << "the state the host saves, the edit and the masks with it";
        }
    }
}

}  // namespace
