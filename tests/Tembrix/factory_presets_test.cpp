// Every factory preset, loaded through the bundle, renders finite, audible audio that is
// not the dry input; and the factory set itself is complete: named, filed in banks,
// described. A preset reaches the instance as a host hands it a saved state: the
// instance's own chunk with the preset file's values in both zones, restored and
// reprogrammed by the next idle tick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Tembrix/TembrixKeys.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/Tembrix/factory_presets.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;
using namespace vst2;

namespace {

PluginMainProc pluginMain() { return bundleMain(TEMBRIX_BUNDLE); }

std::string DossierUsine() { return builtSupportFolder() + "/Quarvin/Tembrix"; }

// One instance, opened and closed as a host does.
class Instance : public HostedInstance {
public:
    Instance() : HostedInstance(pluginMain(), 512) {}
    bool charge(const PresetUsine& p) { return ChargePreset(get(), p); }
};

// Renders the whole signal in 512-sample blocks with the host's song position moving.
void Rend(Instance& fx, const Signal& in, std::vector<float>& outL, std::vector<float>& outR) {
    JoueStereo(fx.get(), hostLog().time, in.l, in.r, outL, outR, 120.0);
}

double Rms(const std::vector<float>& v, int debut, int fin) {
    double e = 0;
    for (int i = debut; i < fin; ++i) e += static_cast<double>(v[i]) * v[i];
    return std::sqrt(e / (fin - debut));
}

double RmsDifference(const std::vector<float>& a, const std::vector<float>& b, int debut, int fin) {
    double e = 0;
    for (int i = debut; i < fin; ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        e += d * d;
    }
    return std::sqrt(e / (fin - debut));
}

class FactoryPresets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pluginMain(), nullptr);
        hostLog().reset();
        presets = LitPresetsUsine(DossierUsine());
    }
    TempFolder prefs;
    std::vector<PresetUsine> presets;
};

TEST_F(FactoryPresets, ASetOfBanksNamedAndDescribed) {
    ASSERT_GE(presets.size(), 17u);  // the plain starting point and at least 16 sounds
    std::set<std::string> noms, banques;
    for (const PresetUsine& p : presets) {
        SCOPED_TRACE(p.numero);
        for (const char* cle :
             {"NOM_PRESET", "NOM_BANQUE", "NOM_AUTEUR", "NOM_PROJET", "NOM_GENRE", "NOM_TYPE", "NOM_FEELING",
              "DATE_CREATION", "COMMENTAIRES", "DATE_MODIFICATION", "USINE", "NUMERO_PRESET"}) {
            ASSERT_TRUE(p.information.count(cle)) << cle;
            EXPECT_FALSE(p.information.at(cle).empty()) << cle;
            EXPECT_LE(p.information.at(cle).size(), std::string(cle) == "COMMENTAIRES" ? 250u : 63u) << cle;
        }
        EXPECT_EQ(p.information.at("NOM_AUTEUR"), "Quarvin");
        EXPECT_EQ(p.information.at("USINE"), "01");
        EXPECT_EQ(std::atoi(p.information.at("NUMERO_PRESET").c_str()), p.numero);
        EXPECT_TRUE(noms.insert(p.nom()).second) << "two presets named " << p.nom();
        banques.insert(p.nomBanque());
        // The version line and the 370 keys of indices 1 to 387, as the writer writes them.
        EXPECT_EQ(p.valeurs.size(), 371u);
        for (const auto& [cle, valeur] : p.valeurs) {
            if (cle != "VERSION_PRESET") {
                EXPECT_GE(tembrixcles::IndexDeCle(cle.c_str()), 0) << cle;
            }
            EXPECT_TRUE(std::isfinite(valeur)) << cle;
        }
    }
    EXPECT_GE(banques.size(), 6u);
}

// Every parameter file holds, after its version line, the written keys of the parameter
// table in index order, as the writer writes them. A row moved or a key spelled anew would
// write files that differ from every file users have.
TEST_F(FactoryPresets, ParameterFilesCarryTheTablesKeysInOrder) {
    std::vector<std::string> attendues{"VERSION_PRESET"};
    for (int i = 0; i < tembrixidx::kNombreIndices; ++i) {
        if (tembrixcles::CleEcrite(i)) attendues.push_back(tembrixcles::CleDuParametre(i));
    }
    ASSERT_EQ(attendues.size(), 371u);
    for (const PresetUsine& p : presets) {
        char nom[32];
        std::snprintf(nom, sizeof nom, "/preset%.4d.prt", p.numero);
        std::ifstream in(DossierUsine() + nom);
        std::vector<std::string> cles;
        for (std::string ligne; std::getline(in, ligne);) {
            const auto diese = ligne.find('#');
            if (ligne.size() > 1 && ligne[0] == '!' && diese != std::string::npos)
                cles.push_back(ligne.substr(1, diese - 1));
        }
        EXPECT_EQ(cles, attendues) << nom;
    }
}

// Each preset through the bundle: its host parameters read back as its file has them, and
// once it plays the output is finite, audible and not the dry input.
TEST_F(FactoryPresets, EveryPresetLoadsThroughTheBundleAndShapesTheSound) {
    const int n = 3 * 88200;  // three bars at 120 BPM
    const Signal in(n);
    const double rmsEntree = Rms(in.l, n / 2, n);
    for (const PresetUsine& p : presets) {
        SCOPED_TRACE(p.nom());
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        hostLog().reset();
        Instance fx;
        ASSERT_NE(fx.get(), nullptr);
        ASSERT_TRUE(fx.charge(p));
        std::vector<float> l, r;
        Rend(fx, in, l, r);
        for (int i = 1; i < 92; ++i) {
            const char* cle = tembrixcles::CleDuParametre(i);
            if (!cle || !p.valeurs.count(cle)) continue;
            EXPECT_EQ(fx.get()->getParameter(fx.get(), i), p.valeurs.at(cle)) << cle;
        }
        // Once it plays: the last half of the render.
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
        }
        EXPECT_GT(Rms(l, n / 2, n) + Rms(r, n / 2, n), 0.05 * rmsEntree);
        EXPECT_GT(RmsDifference(l, in.l, n / 2, n) + RmsDifference(r, in.r, n / 2, n), 0.05 * rmsEntree);
    }
}

}  // namespace
