// The value pop-up (Tembrix's "Delay Level : 0.00") never lies over an open panel: each editor's
// panels opened by clicks as a user opens them, then a knob touched where it shows (beside
// the panel or under it) as long as would bring the pop-up up: the pointer resting on it, or
// a drag. Without a panel the same gesture brings the pop-up up; with one, the picture stays
// as it was, the knob itself aside; once the panel is closed the pop-up comes up again. A
// synced LFO rate's pop-up changes with the division that plays, and with it alone. Both
// bundles loaded as a host loads them, their editors drawn in images (the command-line
// host's hooks, answered by the test's own host).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/bundles/editor_hooks.h"
#include "tests/bundles/editor_image.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;
using editor_image::Box;
using editor_image::differences;
using editor_image::Image;

namespace {

namespace fs = std::filesystem;

struct Editeur {
    const char* nom;
    const char* bundle;
    // A click that changes nothing (the page tab lit at open).
    int rienX, rienY;
    // The bank menu: a point of it, its groups (by type, as a new instance sorts them).
    int banqueX, banqueY, groupes;
    // The entry "New Bank .." of the information panel's bank list.
    int nouvelleBanque;
    // A knob whose pop-up, the pointer on (x, y), lies where the rename panel stands.
    int boutonX, boutonY;
    // An LFO's rate knob: its page, its place, its index and its sync switch.
    int pageLfo, lfoX, lfoY, lfo, synchroLfo;
};

// Tembrix: its Delay Level knob under the left end of the panels, the filter LFO's rate on
// the Filter page; Dovrena: its Filter Resonance knob, the LFO's rate on the LFO page.
const Editeur kTembrix{"Tembrix", TEMBRIX_BUNDLE, 490, 85, 120, 10, 10, 8, 162, 370, 1, 663, 437, 30, 74};
const Editeur kDovrena{"Dovrena", DOVRENA_BUNDLE, 460, 50, 80, 15, 7, 5, 353, 385, 1, 343, 177, 8, 35};

// The file the export asks for: one that cannot be written.
constexpr const char* kExportImpossible = "/nonexistent-folder/bank.fxb";

// The host: the hooks that show the editor in an image and play a script in it; the file
// selector answers a file that cannot be written.
editor_hooks::Hooks gHote;

VstIntPtr Rappel(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode != audioMasterVendorSpecific || index != kTestHookIndex) return 0;
    return gHote.answer(value, ptr, opt);
}

// The script lines that open a panel (none for "none"), in the editor given; whether the
// pop-up comes up then (no panel left open).
struct Panneau {
    const char* nom;
    std::function<std::string(const Editeur&)> ouvre;
    bool popUp = false;
};

std::string banque(const Editeur& e, int entree) {
    return "menu " + std::to_string(entree) + "\nclick " + std::to_string(e.banqueX) + " " + std::to_string(e.banqueY) +
           "\n";
}
const std::string kInformation = "click 500 8\nidle 2\n";

const Panneau kPanneaux[] = {
    {"none", [](const Editeur&) { return std::string(); }, true},
    {"help", [](const Editeur&) { return std::string("click 735 8\n"); }},
    {"about", [](const Editeur&) { return std::string("menu 5\nclick 680 8\n"); }},
    {"midi", [](const Editeur&) { return std::string("menu 3\nclick 680 8\n"); }},
    {"information", [](const Editeur&) { return kInformation; }},
    // Over the information panel, by its bank list's "New Bank ..".
    {"name-entry",
     [](const Editeur& e) { return kInformation + "menu " + std::to_string(e.nouvelleBanque) + "\nclick 338 188\n"; }},
    // The bank menu's commands after its groups and a separator: rename, delete, a
    // separator, export (its file not written: the notice).
    {"rename", [](const Editeur& e) { return banque(e, e.groupes + 1); }},
    // The same closed by its Cancel: the pop-up comes up again.
    {"rename-cancelled", [](const Editeur& e) { return banque(e, e.groupes + 1) + "idle\nclick 468 315\n"; }, true},
    {"delete-bank", [](const Editeur& e) { return banque(e, e.groupes + 2); }},
    {"notice", [](const Editeur& e) { return banque(e, e.groupes + 4); }},
};

// What touches the knob, the pointer resting on it: first what comes before the picture the
// gesture starts from, then the gesture. The pointer stays there the idle calls that bring
// the pop-up up on a hovered control, or drags the knob (the press, which takes the focus
// from a text field, before the picture).
struct Geste {
    const char* nom;
    std::function<std::string(int x, int y)> prepare, joue;
};
const Geste kGestes[] = {
    {"hover", [](int, int) { return std::string(); }, [](int, int) { return std::string("idle 10\n"); }},
    {"drag", [](int x, int y) { return "down " + std::to_string(x) + " " + std::to_string(y) + "\n"; },
     [](int x, int y) { return "move " + std::to_string(x) + " " + std::to_string(y - 8) + " left\nidle 3\n"; }},
};

class PopUpValeur : public ::testing::TestWithParam<const Editeur*> {
protected:
    const Editeur& editeur() const { return *GetParam(); }

    // A new instance (given `avant` before its editor opens) has its editor play `script`; the
    // instance closed.
    void joue(const std::string& script, const std::function<void(AEffect*)>& avant = {}) {
        gHote.fileAnswer = kExportImpossible;
        gHote.png = prefs.path() + "/closed.png";
        gHote.script = prefs.path() + "/script.txt";
        std::ofstream(gHote.script) << script;
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        const PluginMainProc main = bundleMain(editeur().bundle);
        ASSERT_NE(main, nullptr);
        AEffect* e = main(Rappel);
        ASSERT_NE(e, nullptr);
        e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, effSetBlockSize, 0, 512, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        if (avant) avant(e);
        EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 1);
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);  // the editor's first idle: its menus built
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);  // the script plays
        e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    }

    TempFolder prefs;
};

INSTANTIATE_TEST_SUITE_P(Bundles, PopUpValeur, ::testing::Values(&kTembrix, &kDovrena),
                         [](const ::testing::TestParamInfo<const Editeur*>& info) {
                             return std::string(info.param->nom);
                         });

// Each panel open, each gesture on the knob: the pictures before and after it are alike but
// for the knob's own place; with no panel (none opened, or the rename cancelled) the pop-up
// shows beside the knob.
TEST_P(PopUpValeur, NeverShowsWhileAPanelIsOpen) {
    const Editeur& e = editeur();
    const int x = e.boutonX, y = e.boutonY;
    // The knob's place, as its value and the pointer on it draw it.
    const Box bouton{x - 35, y - 35, x + 15, y + 35};
    const std::string avant = prefs.path() + "/before.png", apres = prefs.path() + "/after.png";
    for (const Geste& g : kGestes) {
        for (const Panneau& p : kPanneaux) {
            SCOPED_TRACE(std::string(g.nom) + ", " + p.nom);
            fs::remove(avant);
            fs::remove(apres);
            joue("idle 2\nclick " + std::to_string(e.rienX) + " " + std::to_string(e.rienY) + "\n" + p.ouvre(e) +
                 "idle 2\nmove " + std::to_string(x) + " " + std::to_string(y) + "\nidle\n" + g.prepare(x, y) +
                 "snapshot " + avant + "\n" + g.joue(x, y) + "snapshot " + apres + "\n");
            const Image ouvert(avant), touche(apres);
            ASSERT_GT(ouvert.width, 100);
            const std::string ecart = differences(ouvert, touche, 1 << 20, bouton);
            if (p.popUp) {
                EXPECT_NE(ecart, "") << "the gesture brings no pop-up up";
            } else {
                EXPECT_EQ(ecart, "");
            }
            const fs::path garde = fs::path(builtSupportFolder()).parent_path() / "screenshots" /
                                   (std::string(e.nom) + "-popup-" + g.nom + "-" + p.nom + ".png");
            std::error_code ignore;
            fs::create_directories(garde.parent_path(), ignore);
            fs::copy_file(apres, garde, fs::copy_options::overwrite_existing, ignore);
        }
    }
}

// A synced LFO's rate pop-up, the pointer resting on its knob, names the rate that plays: two
// values of one division show the same pop-up, two either side of a division's edge two
// pop-ups. 13/36 parts the divisions of a cycle of 5/8 and of 1/2; 8/22 parted, within the
// second, the 22 ratios Dovrena's pop-up once named ("Tempo/7.0", "Tempo/6.0"). The knob
// itself, on one frame for all four values, is left out of the comparison.
TEST_P(PopUpValeur, ASyncedRatesPopUpChangesWithTheDivisionThatPlaysAlone) {
    const Editeur& e = editeur();
    const int x = e.lfoX, y = e.lfoY;
    const Box bouton{x - 35, y - 35, x + 15, y + 35};
    const auto image = [&](float valeur) {
        const std::string png = prefs.path() + "/rate-" + std::to_string(valeur) + ".png";
        fs::remove(png);
        joue("page " + std::to_string(e.pageLfo) + "\nidle 2\nmove " + std::to_string(x) + " " + std::to_string(y) +
                 "\nidle 10\nsnapshot " + png + "\n",
             [&](AEffect* fx) {
                 fx->setParameter(fx, e.synchroLfo, 1.0f);
                 fx->setParameter(fx, e.lfo, valeur);
             });
        return Image(png);
    };
    const struct {
        float a, b;
        bool memeDivision;
    } kPaires[] = {{0.3605f, 0.3615f, false}, {0.3630f, 0.3642f, true}};
    for (const auto& p : kPaires) {
        SCOPED_TRACE(testing::Message() << p.a << " and " << p.b);
        const Image a = image(p.a), b = image(p.b);
        ASSERT_GT(a.width, 100);
        // The pop-up is up.
        EXPECT_NE(differences(a, image(0.0f), 1 << 20, bouton), "");
        if (p.memeDivision) {
            EXPECT_EQ(differences(a, b, 1 << 20, bouton), "");
        } else {
            EXPECT_NE(differences(a, b, 1 << 20, bouton), "");
        }
    }
}

}  // namespace
