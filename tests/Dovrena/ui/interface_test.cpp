// Dovrena's editor-to-effect adapter on real effects: its added operations played on one
// effect through the adapter and on a twin effect directly leave both alike, and the
// settings files as the adapter reaches them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>

#include "Dovrena/Dovrena.h"
#include "Dovrena/ui/DovrenaInterface.h"
#include "tests/support/adaptateur_jumeaux.h"
#include "tests/support/test_host.h"

using namespace dovrena;
using namespace quarvin_test;

namespace {

class Adaptateur : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    Instance<CDovrena> a{"Dovrena"}, b{"Dovrena"};
    CDovrenaInterface adaptateur{a.fx.get()};
};

TEST_F(Adaptateur, EveryAddedOperationActsOnTheEffectAsItsOwnCall) {
    CDovrenaFonctions& jumeau = *b.fx;
    const auto pas = std::make_tuple(
        // The comments wait in the information dialog's fields for the preset's save.
        Pas{"comments", false,
            [](auto& t) {
                char texte[500] = "Comments typed in the information dialog";
                t.ChangeCommentaires(texte);
            }},
        Pas{"save the preset as new", true, [](auto& t) { t.NouveauPreset(0); }},
        Pas{"a value as text", false,
            [](auto& t) {
                char texte[16] = "0.5";
                t.setParameterAutomatedTexte(3, texte);
            }});
    // Every parameter, as t answers it.
    auto releve = [](auto& t) {
        std::ostringstream out;
        for (int i = 0; i < CDovrena::kNombreIndices; ++i) out << t.getParameter(i) << ' ';
        return out.str();
    };
    JoueJumeaux(adaptateur, jumeau, a, b, releve, pas);
}

TEST_F(Adaptateur, SettingsFiles) { VerifieFichiersReglages(adaptateur, a.User(), 3); }

}  // namespace
