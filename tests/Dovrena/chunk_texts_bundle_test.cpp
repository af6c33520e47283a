// A reopened project keeps its own preset's texts, through the bundle as a host runs it:
// instance A holds preset X, instance B preset Y; B restores A's state and then holds
// every text of X (name, bank, author, project, genre, type, feeling, comments, dates),
// bounded and terminated in their fields, and a save writes X's texts, none of Y's.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vst2/audioeffectx.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

constexpr int kTaille = 8520;
constexpr std::size_t kZoneA = 4;
constexpr int kNouveauPreset = 303;  // the editor's button: the active zone as a new user preset

// The texts of a zone's preset, where its zone holds them.
struct Champ {
    const char* cle;  // in the information file
    std::size_t offset;
    std::size_t taille;
};
constexpr Champ kChamps[] = {
    {"NOM_PRESET", 2980, 64},    {"NOM_BANQUE", 3044, 64},    {"NOM_AUTEUR", 3108, 64},
    {"NOM_PROJET", 3172, 64},    {"NOM_GENRE", 3236, 64},     {"NOM_TYPE", 3300, 64},
    {"NOM_FEELING", 3364, 64},   {"DATE_CREATION", 3432, 16}, {"DATE_MODIFICATION", 3448, 16},
    {"COMMENTAIRES", 3464, 500},
};

struct Preset {
    std::vector<std::string> textes;  // in the order of kChamps
};

const Preset kX{{"Xylo Echo", "Bank X", "Author X", "Project X", "Genre X", "Type X", "Feeling X", " 01/02/2021",
                 " 03/04/2022", "Comment of X, with a comma"}};
const Preset kY{{"Yonder Delay", "Bank Y", "Author Y", "Project Y", "Genre Y", "Type Y", "Feeling Y", " 05/06/2023",
                 " 07/08/2024", "Comment of Y"}};

std::string Lit(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A factory folder holding one preset: p's texts, the parameters of a preset we ship.
void Installe(const std::string& support, const Preset& p, const char* parametres) {
    std::string inf;
    for (std::size_t i = 0; i < std::size(kChamps); ++i)
        inf += "!" + std::string(kChamps[i].cle) + "#" + p.textes[i] + "#\n";
    inf += "!USINE#01#\n!NUMERO_PRESET#0000#\n";
    const std::string dossier = support + "/Quarvin/Dovrena/";
    writeFile(dossier + "preset0000.inf", inf);
    writeFile(dossier + "preset0000.prt", Lit(builtSupportFolder() + "/Quarvin/Dovrena/" + parametres));
}

std::vector<unsigned char> Chunk(HostedInstance& fx) {
    void* data = nullptr;
    const VstIntPtr n = fx.call(effGetChunk, 0, 0, &data);
    EXPECT_EQ(n, kTaille);
    if (n != kTaille || !data) return {};
    return {static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + n};
}

// The text of a field: up to its terminator, which must lie inside the field.
std::string Texte(const std::vector<unsigned char>& chunk, const Champ& c) {
    const char* debut = reinterpret_cast<const char*>(chunk.data() + kZoneA + c.offset);
    const std::size_t n = strnlen(debut, c.taille);
    EXPECT_LT(n, c.taille) << c.cle << " is not terminated in its field";
    return std::string(debut, n);
}

TEST(DovrenaChunkTexts, ARestoredStateHoldsAndSavesEveryTextOfItsPreset) {
    hostLog().reset();
    TempFolder prefs, supportX, supportY;
    Installe(supportX.path(), kX, "preset0000.prt");
    Installe(supportY.path(), kY, "preset0001.prt");
    PluginMainProc main = bundleMain(DOVRENA_BUNDLE);
    ASSERT_NE(main, nullptr);

    setEnvironment("audio", prefs.path(), supportX.path());
    HostedInstance a(main, 256);
    ASSERT_NE(a.get(), nullptr);
    setEnvironment("audio", prefs.path(), supportY.path());
    HostedInstance b(main, 256);
    ASSERT_NE(b.get(), nullptr);

    const std::vector<unsigned char> etatA = Chunk(a);
    const std::vector<unsigned char> avant = Chunk(b);
    ASSERT_EQ(etatA.size(), static_cast<std::size_t>(kTaille));
    for (std::size_t i = 0; i < std::size(kChamps); ++i) {
        ASSERT_EQ(Texte(etatA, kChamps[i]), kX.textes[i]);
        ASSERT_EQ(Texte(avant, kChamps[i]), kY.textes[i]);
    }

    std::vector<unsigned char> bloc = etatA;
    ASSERT_EQ(b.call(effSetChunk, 0, kTaille, bloc.data()), 0);
    const std::vector<unsigned char> apres = Chunk(b);
    ASSERT_EQ(apres.size(), static_cast<std::size_t>(kTaille));
    for (std::size_t i = 0; i < std::size(kChamps); ++i) {
        SCOPED_TRACE(kChamps[i].cle);
        EXPECT_EQ(Texte(apres, kChamps[i]), kX.textes[i]);
        // The whole field, the bytes after its terminator too: the state as A saved it.
        EXPECT_EQ(std::memcmp(apres.data() + kZoneA + kChamps[i].offset, etatA.data() + kZoneA + kChamps[i].offset,
                              kChamps[i].taille),
                  0);
    }

    // Saved as a new user preset: the information file carries X's texts (the dates are
    // the save's own).
    // The editor's calls on the effect: the button pressed, then let go.
    auto* effet = static_cast<AudioEffect*>(b.get()->object);
    effet->setParameterAutomated(kNouveauPreset, 1.0f);
    effet->setParameterAutomated(kNouveauPreset, 0.0f);
    const std::string utilisateur = prefs.path() + "/Quarvin/Dovrena/User/";
    std::string inf;
    if (DIR* d = opendir(utilisateur.c_str())) {
        while (dirent* f = readdir(d)) {
            const std::string nom = f->d_name;
            if (nom.size() == 14 && nom.rfind("preset", 0) == 0 && nom.compare(10, 4, ".inf") == 0)
                inf = Lit(utilisateur + nom);
        }
        closedir(d);
    }
    ASSERT_FALSE(inf.empty()) << "no preset saved";
    for (std::size_t i = 0; i < std::size(kChamps); ++i) {
        if (std::strncmp(kChamps[i].cle, "DATE_", 5) == 0) continue;
        SCOPED_TRACE(kChamps[i].cle);
        EXPECT_NE(inf.find("!" + std::string(kChamps[i].cle) + "#" + kX.textes[i] + "#\n"), std::string::npos) << inf;
        EXPECT_EQ(inf.find(kY.textes[i]), std::string::npos) << inf;
    }
}

// A block whose free texts run to the end of their fields restores them cut to the field,
// terminated, and never reads past them.
TEST(DovrenaChunkTexts, UnterminatedTextsAreCutToTheirFields) {
    hostLog().reset();
    TempFolder prefs;
    setEnvironment("audio", prefs.path(), builtSupportFolder());
    PluginMainProc main = bundleMain(DOVRENA_BUNDLE);
    ASSERT_NE(main, nullptr);
    HostedInstance fx(main, 256);
    ASSERT_NE(fx.get(), nullptr);
    std::vector<unsigned char> bloc = Chunk(fx);
    ASSERT_EQ(bloc.size(), static_cast<std::size_t>(kTaille));
    for (const Champ& c : {kChamps[4], kChamps[5], kChamps[6], kChamps[9]}) {
        std::memset(bloc.data() + kZoneA + c.offset, 'z', c.taille);
    }
    ASSERT_EQ(fx.call(effSetChunk, 0, kTaille, bloc.data()), 0);
    const std::vector<unsigned char> apres = Chunk(fx);
    for (const Champ& c : {kChamps[4], kChamps[5], kChamps[6], kChamps[9]}) {
        EXPECT_EQ(Texte(apres, c), std::string(c.taille - 1, 'z')) << c.cle;
    }
}

}  // namespace
