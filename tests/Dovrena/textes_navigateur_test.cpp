// Dovrena's preset texts and browser lists through the effect: two presets of known
// metadata in a factory folder of their own, the texts of the current preset, the group
// names, the information dialog's pending fields and comment lines, and the list
// positions read and chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Dovrena/Dovrena.h"
#include "Dovrena/DovrenaIndices.h"
#include "tests/support/test_host.h"

using namespace dovrena::dovrenaidx;
using namespace quarvin_test;
namespace fs = std::filesystem;

namespace {

class Observe : public dovrena::CDovrena {
public:
    using CDovrena::CDovrena;
};

// One preset's metadata as its information file gives it.
struct Metadonnees {
    const char* nom;
    const char* banque;
    const char* auteur;
    const char* projet;
    const char* genre;
    const char* type;
    const char* feeling;
    const char* creation;
    const char* modification;
    std::string commentaire;
    const char* usine;
    const char* numero;
};

// A comment of three lines' worth: 50 'A', 50 'B', then 20 'C'.
const std::string kTexteCommentaire = std::string(50, 'A') + std::string(50, 'B') + std::string(20, 'C');

const Metadonnees kPresets[] = {
    {"Alpha Echo", "Bank One", "Ann Author", "Proj X", "Dub", "Ping", "Warm", " 02/03/2024", " 04/05/2026",
     kTexteCommentaire, "01", "0000"},
    {"Beta Echo", "Bank Two", "Bob", "Proj Y", "Rock", "Straight", "Cold", " 01/01/2025", " 01/01/2025", "Short.", "00",
     "0001"},
};

void EcritPreset(const fs::path& dossier, const Metadonnees& m) {
    const std::string base = std::string("preset") + m.numero;
    std::ofstream(dossier / (base + ".inf"), std::ios::binary)
        << "!NOM_PRESET#" << m.nom << "#\n!NOM_BANQUE#" << m.banque << "#\n!NOM_AUTEUR#" << m.auteur
        << "#\n!NOM_PROJET#" << m.projet << "#\n!NOM_GENRE#" << m.genre << "#\n!NOM_TYPE#" << m.type
        << "#\n!NOM_FEELING#" << m.feeling << "#\n!DATE_CREATION#" << m.creation << "#\n!COMMENTAIRES#" << m.commentaire
        << "#\n!DATE_MODIFICATION#" << m.modification << "#\n!USINE#" << m.usine << "#\n!NUMERO_PRESET#" << m.numero
        << "#\n";
    // The settings: a factory preset's, under this preset's number.
    fs::copy_file(fs::path(DOVRENA_PRESETS_DIR) / "preset0000.prt", dossier / (base + ".prt"));
}

class TextesNavigateur : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        const fs::path usine = fs::path(support.path()) / "Quarvin" / "Dovrena";
        fs::create_directories(usine);
        for (const Metadonnees& m : kPresets) EcritPreset(usine, m);
        setEnvironment("manual", prefs.path(), support.path());
        fx = std::make_unique<Observe>(hostCallback);
        ASSERT_TRUE(fx->Pret());
        fx->idleTimer().fireNow();
        ASSERT_EQ(Texte(kNomPreset), "Alpha Echo");
    }

    std::string Texte(int index) { return fx->ParamToValue(index); }
    // A UI-side write, then the idle tick that publishes the browser.
    void Ecrit(int index, float value) {
        fx->setParameter(index, value);
        fx->idleTimer().fireNow();
    }

    TempFolder prefs;
    TempFolder support;
    std::unique_ptr<Observe> fx;
};

TEST_F(TextesNavigateur, TheCurrentPresetsFieldsReadBackAsTexts) {
    const struct {
        int index;
        const char* texte;
    } kCas[] = {
        {321, "Bank One"},
        {322, "Ann Author"},
        {323, "Dub"},
        {324, "Ping"},
        {325, "Warm"},
        {326, "01"},
        {327, "Proj X"},
        {328, " 02/03/2024"},
        {329, " 04/05/2026"},
        {330, "preset0000"},
        {320, "Alpha Echo"},
        // The information dialog's pending fields, from the loaded preset.
        {306, "Alpha Echo"},
        {307, "Bank One"},
        {308, "Ann Author"},
        {309, "Dub"},
        {310, "Ping"},
        {311, "Warm"},
        {312, "Proj X"},
    };
    for (const auto& c : kCas) EXPECT_EQ(Texte(c.index), c.texte) << "index " << c.index;
}

TEST_F(TextesNavigateur, TheGroupNamesFollowTheSortCriteria) {
    // Groups by bank (menu choice 0), subgroups by author (1).
    Ecrit(kTriGroupes, 0.0f);
    Ecrit(kTriSousGroupes, 1.0f);
    EXPECT_EQ(Texte(kNomGroupe), "Bank One");
    EXPECT_EQ(Texte(kNomSousGroupe), "Ann Author");
    // Groups by feeling (5), subgroups by genre (4).
    Ecrit(kTriGroupes, 5.0f);
    Ecrit(kTriSousGroupes, 4.0f);
    EXPECT_EQ(Texte(kNomGroupe), "Warm");
    EXPECT_EQ(Texte(kNomSousGroupe), "Dub");
}

TEST_F(TextesNavigateur, TheNameCarriesTheModifiedMark) {
    fx->ZoneActive().modifiedMark = 1;
    EXPECT_EQ(Texte(kNomPreset), "Alpha Echo*");
    fx->ZoneActive().modifiedMark = 0;
    EXPECT_EQ(Texte(kNomPreset), "Alpha Echo");
}

TEST_F(TextesNavigateur, TheCommentReadsAsLinesOfFiftyAndWhole) {
    EXPECT_EQ(Texte(356), std::string(50, 'A'));
    EXPECT_EQ(Texte(357), std::string(50, 'B'));
    EXPECT_EQ(Texte(358), std::string(20, 'C'));
    EXPECT_EQ(Texte(359), "");
    EXPECT_EQ(Texte(360), "");
    EXPECT_EQ(Texte(kCommentaire), kTexteCommentaire);
}

TEST_F(TextesNavigateur, TheOtherPresetsFieldsAfterItIsLoaded) {
    // Sorted by bank, "Bank Two" is the second group; its only preset is loaded.
    Ecrit(kTriGroupes, 0.0f);
    fx->ChangeGroupePreset(0, 1, 0);
    fx->idleTimer().fireNow();
    EXPECT_EQ(Texte(kNomPreset), "Beta Echo");
    EXPECT_EQ(Texte(kNomGroupe), "Bank Two");
    EXPECT_EQ(Texte(321), "Bank Two");
    EXPECT_EQ(Texte(326), "00");
    EXPECT_EQ(Texte(330), "preset0001");
    EXPECT_EQ(Texte(356), "Short.");
    EXPECT_EQ(Texte(357), "");
}

// A restored state brings its zone's texts into the information dialog's pending fields
// and comment, whichever preset was loaded before: the block carries them all, the
// genre, type, feeling and comment with the name, bank, author and project.
TEST_F(TextesNavigateur, ARestoredStateRefillsThePendingFieldsFromItsZone) {
    Ecrit(kTriGroupes, 0.0f);
    const auto Etat = [this](int groupe) {
        fx->ChangeGroupePreset(0, groupe, 0);
        fx->idleTimer().fireNow();
        void* bloc = nullptr;
        const auto n = fx->getChunk(&bloc);
        const auto* octets = static_cast<const unsigned char*>(bloc);
        return std::vector<unsigned char>(octets, octets + n);
    };
    std::vector<unsigned char> etats[2] = {Etat(0), Etat(1)};
    const struct {
        int sauve;
        int avant;
    } kCas[] = {{1, 0}, {0, 1}};
    for (const auto& c : kCas) {
        SCOPED_TRACE(c.sauve);
        fx->ChangeGroupePreset(0, c.avant, 0);
        fx->idleTimer().fireNow();
        ASSERT_EQ(Texte(306), kPresets[c.avant].nom);
        std::vector<unsigned char> bloc = etats[c.sauve];
        ASSERT_EQ(fx->setChunk(bloc.data(), static_cast<int>(bloc.size())), 0);
        const Metadonnees& m = kPresets[c.sauve];
        const std::string attendus[] = {m.nom, m.banque, m.auteur, m.genre, m.type, m.feeling, m.projet};
        for (int i = 306; i <= 312; ++i) EXPECT_EQ(Texte(i), attendus[i - 306]) << "index " << i;
        for (int i = 356; i <= 360; ++i) {
            const std::size_t debut = static_cast<std::size_t>(i - 356) * 50;
            const std::string ligne = debut < m.commentaire.size() ? m.commentaire.substr(debut, 50) : "";
            EXPECT_EQ(Texte(i), ligne) << "index " << i;
        }
        EXPECT_EQ(Texte(kCommentaire), m.commentaire);
        // The fields are the zone's texts, and the browser's selection its preset.
        const InfoPreset& info = fx->ZoneActive().info;
        EXPECT_EQ(Texte(309), info.nomGenre);
        EXPECT_EQ(Texte(kCommentaire), info.commentaires);
        fx->idleTimer().fireNow();
        EXPECT_EQ(Texte(330), std::string("preset") + m.numero);
    }
}

// Each list: its position, the pending field it fills, the zone's own and the other
// preset's entry.
struct Liste {
    int index;
    int champ;
    const char* propre;
    const char* autre;
};
constexpr Liste kListes[] = {
    {314, 307, "Bank One", "Bank Two"}, {315, 308, "Ann Author", "Bob"}, {316, 309, "Dub", "Rock"},
    {317, 310, "Ping", "Straight"},     {318, 311, "Warm", "Cold"},      {319, 312, "Proj X", "Proj Y"},
};

TEST_F(TextesNavigateur, AListPositionRoundTripsThroughThePendingField) {
    for (const Liste& l : kListes) {
        SCOPED_TRACE(l.index);
        // Two entries, in sorted order: the zone's own is at 0 for every list but the
        // feeling ("Cold" sorts before "Warm").
        const float propre = fx->getParameter(l.index);
        EXPECT_EQ(propre, l.index == 318 ? 1.0f : 0.0f);
        Ecrit(l.index, 1.0f - propre);
        EXPECT_EQ(Texte(l.champ), l.autre);
        // The position still answers the zone's own entry, not the pending field.
        EXPECT_EQ(fx->getParameter(l.index), propre);
        // A whole number's fraction is dropped.
        Ecrit(l.index, propre + 0.75f);
        EXPECT_EQ(Texte(l.champ), l.propre);
    }
    // The name's field is no list's.
    EXPECT_EQ(Texte(306), "Alpha Echo");
}

TEST_F(TextesNavigateur, APositionOutsideItsListIsIgnored) {
    const float kHors[] = {2.0f,
                           3.0f,
                           1e9f,
                           1e30f,
                           -1.0f,
                           -0.5f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (const Liste& l : kListes) {
        for (const float v : kHors) {
            Ecrit(l.index, v);
            EXPECT_EQ(Texte(l.champ), l.propre) << l.index << " " << v;
        }
    }
}

TEST_F(TextesNavigateur, AnEntryMissingFromItsListAnswersTheListsSize) {
    std::snprintf(fx->ZoneActive().info.nomBanque, sizeof fx->ZoneActive().info.nomBanque, "%s", "Nowhere");
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->getParameter(314), 2.0f);
    EXPECT_EQ(fx->getParameter(315), 0.0f);
}

}  // namespace
