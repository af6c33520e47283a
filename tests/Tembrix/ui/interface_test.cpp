// Tembrix's editor-to-effect adapter on real effects: every operation it adds, played on
// one effect through the adapter and on a twin effect directly, leaves both effects alike
// (what the adapter reads of the first, the twin's own answers, their states as the host
// saves them and their user folders); names asked past the end of a list leave the buffer
// as it was; and the settings files as the adapter reaches them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>

#include "Tembrix/Tembrix.h"
#include "Tembrix/ui/TembrixInterface.h"
#include "tests/support/adaptateur_jumeaux.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

// The lists and the current presets of both kinds as `t` answers them, and every
// parameter: a name asked one past each list's end and further must leave its buffer as
// it was.
template <class T>
std::string Releve(T& t) {
    std::ostringstream out;
    auto liste = [&](const char* genre, int nombre, auto nom) {
        out << genre << ' ' << nombre << ':';
        for (int i = 0; i < nombre + 3; ++i) {
            char texte[64] = "untouched";
            nom(texte, i);
            if (i >= nombre) {
                EXPECT_STREQ(texte, "untouched") << genre << " position " << i << " of " << nombre;
            }
            out << " [" << texte << ']';
        }
        out << '\n';
    };
    liste("sequencer", t.RetourneNombrePresetSequencer(),
          [&](char* texte, int i) { t.RetourneNomPresetSequencer(texte, i); });
    liste("midi", t.RetourneNombrePresetMidi(), [&](char* texte, int i) { t.RetourneNomPresetMidi(texte, i); });
    for (int m = 0; m < 3; ++m) {
        out << "mask " << m << ' ' << t.RetournePresetSequencerCourant(m) << ' ' << t.RetourneUsineSequencerCourant(m)
            << '\n';
    }
    out << "midi " << t.RetournePresetMidiCourant() << ' ' << t.RetourneUsineMidiCourant() << '\n';
    for (int i = 0; i < CTembrix::kNombreIndices; ++i) out << t.getParameter(i) << ' ';
    return out.str();
}

class Adaptateur : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    Instance<CTembrix> a{"Tembrix"}, b{"Tembrix"};
    CTembrixInterface adaptateur{a.fx.get()};
};

TEST_F(Adaptateur, EveryAddedOperationActsOnTheEffectAsItsOwnCall) {
    CTembrixFonctions& jumeau = *b.fx;
    ASSERT_GT(jumeau.RetourneNombrePresetSequencer(), 0);
    ASSERT_GT(jumeau.RetourneNombrePresetMidi(), 0);
    const auto pas = std::make_tuple(
        Pas{"second mask's page", true, [](auto& t) { t.setParameterAutomated(95, 0.6f); }},
        Pas{"new sequencer preset", true, [](auto& t) { t.NouveauPresetSequencer(0); }},
        Pas{"rename it", true,
            [](auto& t) {
                char nom[64] = "Through the adapter";
                t.ChangeNomPresetSequencer(nom);
            }},
        Pas{"load the first sequencer preset", true, [](auto& t) { t.ChangePresetSequencer(0); }},
        Pas{"load a sequencer preset past the end", false,
            [](auto& t) { t.ChangePresetSequencer(t.RetourneNombrePresetSequencer() + 2); }},
        Pas{"load the renamed one", true, [](auto& t) { t.ChangePresetSequencer(1); }},
        Pas{"write a new one from the defaults", true, [](auto& t) { t.EcriturePresetSequencer(1, 1); }},
        Pas{"delete it", true, [](auto& t) { t.EffacePresetSequencer(t.RetournePresetSequencerCourant(1)); }},
        Pas{"new MIDI preset from the defaults", true, [](auto& t) { t.NouveauPresetMidi(1); }},
        Pas{"rename it", true,
            [](auto& t) {
                char nom[64] = "Adapter MIDI";
                t.ChangeNomPresetMidi(nom);
            }},
        Pas{"write a new one", true, [](auto& t) { t.EcriturePresetMidi(0, 1); }},
        Pas{"load the first MIDI preset", true, [](auto& t) { t.ChangePresetMidi(0); }},
        Pas{"load a MIDI preset past the end", false,
            [](auto& t) { t.ChangePresetMidi(t.RetourneNombrePresetMidi() + 2); }},
        Pas{"load the renamed one", true, [](auto& t) { t.ChangePresetMidi(1); }},
        Pas{"delete it", true, [](auto& t) { t.EffacePresetMidi(t.RetournePresetMidiCourant()); }});
    JoueJumeaux(
        adaptateur, jumeau, a, b, [](auto& t) { return Releve(t); }, std::tuple_cat(pas, PasCommuns()));
}

TEST_F(Adaptateur, SettingsFiles) { VerifieFichiersReglages(adaptateur, a.User(), 3); }

// What the editor does first: the adapter and the hub know each other, and the base's
// operations reach the effect.
TEST_F(Adaptateur, IsTheWidgetsFacade) {
    CInterfaceEffetVst& facade = adaptateur;
    EXPECT_EQ(facade.getInterfaceComposantGraphique(), nullptr);
    facade.setParameterAutomated(3, 0.25f);
    EXPECT_EQ(a.fx->getParameter(3), 0.25f);
    const std::string nom = facade.ParamName(3, 0);
    EXPECT_EQ(nom, a.fx->ParamName(3, 0));
}

}  // namespace
