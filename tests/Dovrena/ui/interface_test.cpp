// Dovrena's editor-to-effect adapter on real effects: its added operations played on one
// effect through the adapter and on a twin effect directly leave both alike, and the
// settings files as the adapter reaches them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
    // Every parameter, as t answers it.
    auto releve = [](auto& t) {
        std::ostringstream out;
        for (int i = 0; i < CDovrena::kNombreIndices; ++i) out << t.getParameter(i) << ' ';
        return out.str();
    };
    JoueJumeaux(adaptateur, jumeau, a, b, releve, PasCommuns());
}

TEST_F(Adaptateur, SettingsFiles) { VerifieFichiersReglages(adaptateur, a.User(), 3); }

}  // namespace
