// Dovrena's parameters from inside: names, units and value texts as tables, the store
// with its link, radio groups and locator edits, the read-back, and the bounds of every
// copy and index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "Dovrena/MotsParametres.h"
#include "etat_fixture.h"
#include "platform/sys/text.h"
#include "tests/support/version_produit.h"

namespace {

using namespace dovrena::dovrenaidx;
using dovrena::CParametresDovrena;
namespace mz = dovrena::motzone;

// The comment field of a preset: 500 bytes, here without a terminator.
struct Services : dovrena::ServicesParametres {
    char commentaire[500];
    int controleur = -1;
    float tempo = 0.0f;
    Services() { std::memset(commentaire, 'x', sizeof commentaire); }
    float TempoCourant() override { return tempo; }
    int ControleurMidi(int) override { return controleur; }
    void MesureHote(int* bar, float* fraction) override { *bar = 12, *fraction = 0.25f; }
    void TexteChamp(int index, char* text, std::size_t size) override {
        if (index == kCommentaire) qsys::copyField(text, size, commentaire, sizeof commentaire);
        if (index == kNomPreset) qsys::copyText(text, size, "Ping Pong");
    }
};

class Parametres : public ::testing::Test {
protected:
    dovrena_test::Etat etat;
    Services services;
    CParametresDovrena p{dovrena::AccesDe(*etat.Chunk()), services};

    float mot(int w) { return dovrena::LitMot(etat.ZoneActive(), w); }
    void setMot(int w, float v) { dovrena::EcritMot(etat.ZoneActive(), w, v); }
    std::string texte(int index, float v) { return p.ConvertParamToValue(index, v); }
    void set(int index, float v) { p.MemorisationParametre(index, v); }
};

struct Nom {
    int index;
    const char* court;
    const char* nom;
    const char* unite;
};

// Every host parameter, as the host reads it (sync off, frequencies in Hz, no note names).
const Nom kHote[50] = {
    {0, "TimeL   ", "Time Delay Left", "ms"},
    {1, "Feedb L ", "Feedback Delay Left", "%"},
    {2, "Pan L   ", "Pan Delay Left", "%"},
    {3, "Level L ", "Level Delay Left", ""},
    {4, "FiltFreq", "Filter Cutoff Frequency", "Hz"},
    {5, "FiltRes ", "Filter Resonance", ""},
    {6, "FiltDriv", "Filter Drive", "%"},
    {7, "LFOToFil", "LFO To Filter Modulation", "%"},
    {8, "LfoFreq ", "LFO Frequency", "Hz"},
    {9, "EnvAtt  ", "Envelope Attack", "mS"},
    {10, "EnvDel  ", "Envelope Decay", "mS"},
    {11, "EnvSus  ", "Envelope Sustain", "%"},
    {12, "EnvRel  ", "Envelope Release", "mS"},
    {13, "EnvToFil", "Envelope To Filter Modulation", "%"},
    {14, "EnvToLev", "Envelope To Level Modulation", "%"},
    {15, "ImpThr  ", "Impulse Follow Thres.", ""},
    {16, "ImpDet  ", "Impulse Follow Detec.", ""},
    {17, "TimeR   ", "Time Delay Right", "ms"},
    {18, "FeedbR  ", "Feedback Delay Right", "%"},
    {19, "Pan R   ", "Pan Delay Right", "%"},
    {20, "Level R ", "Level Delay Right", ""},
    {21, "Gen Lev ", "General Output Level", ""},
    {22, "Dry/Wet ", "Dry/Wet", ""},
    {23, "AttkMask", "Attack Mask", "mS"},
    {24, "ReleMask", "Release Mask", "mS"},
    {25, "ModWheel", "Modulation Wheel", ""},
    {26, "Amnt1   ", "Amount Modulation1", "%"},
    {27, "Amnt2   ", "Amount Modulation2", "%"},
    {28, "Amnt3   ", "Amount Modulation3", "%"},
    {29, "Amnt4   ", "Amount Modulation4", "%"},
    {30, "LFO Tria", "LFO Triangle", ""},
    {31, "LFO Squa", "LFO Square", ""},
    {32, "LFO Ramp", "LFO Rampe", ""},
    {33, "LFO saw ", "LFO saw", ""},
    {34, "LFO S&H ", "LFO S&H", ""},
    {35, "LFOMSync", "LFO Midi Sync", ""},
    {36, "LFOTypRs", "LFO Type Reset", ""},  // nine characters, cut to the host's eight
    {37, "LFOMute ", "LFO Mute", ""},
    {38, "FiltType", "Filter Type", ""},
    {39, "EnvLoop ", "Envelope Loop", ""},
    {40, "EnvTrigS", "Envelope Trig Source", ""},
    {41, "Freeze  ", "Freeze", ""},
    {42, "OnGenOn ", "General On/Off", ""},
    {43, "ManStart", "Manual Start", ""},
    {44, "ManStop ", "Manual Stop", ""},
    {45, "TempoTap", "Manual Tempo Tap", ""},
    {46, "MaskDsbl", "Mask Disable", ""},
    {47, "FiltFdbk", "Filter In Feedback", ""},
    {48, "MskLvEnb", "Mask Level Enable", ""},
    {49, "DrWtEnbl", "Dry/Wet Follows Preset", ""},
};

TEST_F(Parametres, HostParametersHaveTheirNamesAndUnitsWithinTheHostsField) {
    for (const Nom& n : kHote) {
        SCOPED_TRACE(n.index);
        char nom[16];
        std::memset(nom, '#', sizeof nom);
        p.getParameterName(n.index, nom, 9);
        EXPECT_STREQ(nom, n.court);
        // Nothing beyond the eight characters and their terminator.
        for (std::size_t k = 9; k < sizeof nom; ++k) EXPECT_EQ(nom[k], '#');
        EXPECT_STREQ(p.ParamName(n.index, 0), n.nom);
        EXPECT_STREQ(p.ParamToUnit(n.index), n.unite);
    }
    // A short label of seven characters and its terminator.
    char label[8];
    p.getParameterName(LFO_MODE_SYNCHRO_LEFT, label, sizeof label);
    EXPECT_STREQ(label, "LFOTypR");
}

TEST_F(Parametres, NamedInternalIndicesAndTheRestAreNone) {
    const Nom internes[] = {
        {51, "TempoMgt", "Tempo management", ""},
        {67, "SoloImpL", "Solo Impulse Left", ""},
        {384, "GateThr ", "Gate Threshold", "%"},
        {386, "ImpRel  ", "Impulse Follow Release", "mS"},
        {387, "FiFrR   ", "Filter Cutoff Frequency Right", "Hz"},
        {391, "LfoFrR  ", "LFO Frequency Right", "Hz"},
        {401, "Amnt1R  ", "Amount Modulation1 Right", "%"},
        {420, "SoloImpR", "Solo Impulse  Right", ""},
        {50, "none", "", ""},
        {68, "none", "", ""},
        {132, "none", "", ""},
        {259, "none", "", ""},
        {-1, "none", "", ""},
        {421, "none", "", ""},
    };
    for (const Nom& n : internes) {
        SCOPED_TRACE(n.index);
        char nom[9];
        p.getParameterName(n.index, nom, sizeof nom);
        EXPECT_STREQ(nom, n.court);
        EXPECT_STREQ(p.ParamName(n.index, 0), n.nom);
        EXPECT_STREQ(p.ParamToUnit(n.index), n.unite);
        if (std::strcmp(n.court, "none") == 0) {
            EXPECT_STREQ(p.ConvertParamToValue(n.index, 0.5f), "");
        }
    }
}

TEST_F(Parametres, UnitsFollowTheSyncTheNoteKeyAndTheBpmOption) {
    setMot(mz::MIDI_SYNC, 1.0f);
    EXPECT_STREQ(p.ParamToUnit(TIME1_LEFT), "");
    EXPECT_STREQ(p.ParamToUnit(TIME1_RIGHT), "");
    p.noteKey = 1;
    EXPECT_STREQ(p.ParamToUnit(FILTER_CUTOFF1_LEFT), "");
    EXPECT_STREQ(p.ParamToUnit(FILTER_CUTOFF1_RIGHT), "");
    p.tempoEnBpm = 1;
    EXPECT_STREQ(p.ParamToUnit(LFO_FREQ_LEFT), "Bpm");
    EXPECT_STREQ(p.ParamToUnit(LFO_FREQ_RIGHT), "Bpm");
}

TEST_F(Parametres, TheThirtySevenTempoDivisionsShowTheirLabels) {
    const char* labels[37] = {"*32",   "*16   (1/64)", "*12   (1/32T)", "*8    (1/32)", "*7",           "*6    (1/16T)",
                              "*5.5",  "*5",           "*4.5",          "*4    (1/16)", "*3.5",         "*3    (1/8T)",
                              "*2.5 ", "*2    (1/8)",  "*1.75",         "*1.66",        "*1.5  (1/4T)", "*1.33 (1/8.)",
                              "*1.25", "(1/4)",        "/1.25",         "/1.33 (1/2T)", "/1.5  (1/4.)", "/1.66",
                              "/1.75", "/2    (1/2)",  "/2.5",          "/3    (1/2.)", "/3.5",         "/4    (1)",
                              "/4.5",  "/5",           "/5.5",          "/6    (1.)",   "/7",           "/8    (2)",
                              "/16"};
    const float facteurs[37] = {
        -32,  -16,         -12,   -8,     -7,           -6,    -5.5f,        -5,     -4.5f, -4,    -3.5f,
        -3,   -2.5f,       -2,    -1.75f, -5.0f / 3.0f, -1.5f, -4.0f / 3.0f, -1.25f, 1,     1.25f, 4.0f / 3.0f,
        1.5f, 5.0f / 3.0f, 1.75f, 2,      2.5f,         3,     3.5f,         4,      4.5f,  5,     5.5f,
        6,    7,           8,     16};
    // What a delay time shows: the note value of the echo's length.
    const char* notes[37] = {"1/128", "1/64", "1/32T", "1/32", "1/28", "1/16T", "1/22", "1/20", "1/18", "1/16",
                             "1/14",  "1/8T", "1/10",  "1/8",  "1/7",  "3/20",  "1/4T", "1/8.", "1/5",  "1/4",
                             "5/16",  "1/2T", "1/4.",  "5/12", "7/16", "1/2",   "5/8",  "1/2.", "7/8",  "1/1",
                             "9/8",   "5/4",  "11/8",  "1/1.", "7/4",  "2/1",   "4/1"};
    setMot(mz::MIDI_SYNC, 1.0f);
    for (int k = 0; k < 37; ++k) {
        SCOPED_TRACE(k);
        const float v = static_cast<float>((k + 0.5) / 36.0);
        char t[64];
        const float f = CParametresDovrena::ParamToDecompositionTempoDelay(t, sizeof t, k == 36 ? 35.99f / 36 : v);
        if (k < 36) {
            EXPECT_EQ(std::string(t), std::string("Tempo") + labels[k]);
            EXPECT_EQ(f, facteurs[k]);
            EXPECT_EQ(texte(TIME1_LEFT, v), notes[k]);
        }
    }
    // Exactly 1 is "Tempo" alone with the last factor, and the edges of the factor table; the
    // delay time shows it as the four whole notes it plays.
    char t[64];
    EXPECT_EQ(CParametresDovrena::ParamToDecompositionTempoDelay(t, sizeof t, 1.0f), 16.0f);
    EXPECT_STREQ(t, "Tempo");
    EXPECT_EQ(texte(TIME1_RIGHT, 1.0f), notes[36]);
    EXPECT_EQ(texte(TIME1_LEFT, 0.5f), "1/5");
    EXPECT_EQ(texte(TIME1_LEFT, 0.53f), "1/4");
    EXPECT_EQ(texte(TIME1_LEFT, 1.7f), "4/1");  // a linked time beyond 1 shows as 1
}

TEST_F(Parametres, ValueTextsOfEveryKind) {
    struct Cas {
        int index;
        float v;
        const char* attendu;
    };
    const Cas cas[] = {
        {TIME1_LEFT, 0.5f, "30.00"},  // free delay times: 0, 3, 5, 7, 10, 30 ... ms
        {TIME1_RIGHT, 0.05f, "1.50"},
        {TIME1_LEFT, -0.2f, "0.00"},
        {FEEDBACK1_LEFT, 0.5f, "50.00"},
        {FEEDBACK1_RIGHT, 1.3f, "100.00"},
        {PAN1_LEFT, 0.75f, "50.00"},
        {PAN1_RIGHT, -0.5f, "-100.00"},
        {LEVEL1_LEFT, 0.5f, "0.50"},
        {LEVEL1_RIGHT, 0.15f, "0.03"},
        {FILTER_CUTOFF1_LEFT, 0.7f, "1000.00"},
        {FILTER_CUTOFF1_RIGHT, 1.0f, "18000.00"},
        {FILTER_RES1_LEFT, 0.2f, "1.00"},
        {FILTER_RES1_RIGHT, 1.0f, "40.00"},
        {FILTER_DRIVE1_LEFT, 0.25f, "25.00"},
        {FILTER_TO_LFO_MOD_LEFT, 0.25f, "-50.00"},
        {LFO_FREQ_LEFT, 0.5f, "0.30"},
        {ENVELOPE_ATTACK_LEFT, 0.5f, "100.00"},
        {ENVELOPE_DECAY_LEFT, 1.0f, "10000.00"},
        {ENVELOPE_RELEASE_LEFT, 0.5f, "100.00"},
        {ENVELOPE_RELEASE_RIGHT, 1.0f, "15000.00"},
        {VOLUME_GENERAL, 0.6f, "1.00"},
        {VOLUME_GENERAL, 1.0f, "4.00"},
        {DRY_WET_LEVEL, 0.5f, "50.00"},
        {ATTACK_MASK, 0.1f, "1.00"},
        {AMOUNT_MODUL1_LEFT + 3, 1.0f, "100.00"},
        {FILTER_TYPE_LEFT, 0.1f, "LP12"},
        {FILTER_TYPE_LEFT, 0.35f, "LP24"},
        {FILTER_TYPE_LEFT, 0.5f, "BP6"},
        {FILTER_TYPE_LEFT, 0.8f, "BP12"},
        {FILTER_TYPE_LEFT, 0.95f, "HP12"},
        {QUANTIZE_START_STOP, 0.0f, "Free"},
        {QUANTIZE_START_STOP, 1.0f, "Next Bar"},
        {QUANTIZE_START_STOP, 0.5f, "Next 1/2 Bar"},
        {LFO_TRIANGLE_LEFT, 1.0f, ""},
        {AMOUNT_MODUL1_RIGHT, 1.0f, ""},
        {TRANSIENT_THRESHOLD_RIGHT, 0.5f, "50.00"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(texte(c.index, c.v), c.attendu) << c.v;
    }
}

TEST_F(Parametres, StateDependentTexts) {
    // Note names while the note key is held.
    p.noteKey = 1;
    EXPECT_EQ(texte(FILTER_CUTOFF1_LEFT, 0.7f), "B4  +(1000.00 Hz)");
    p.noteKey = 0;
    // LFO rates: in BPM, rounded unless the exact key is held; synchronised from 0.5 on
    // the left LFO's sync word, for both sides.
    p.tempoEnBpm = 1;
    EXPECT_EQ(texte(LFO_FREQ_LEFT, 0.5f), "18.00");
    // Synchronised, the length of the cycle the LFO runs: from 8 whole notes to a 64th.
    setMot(dovrena::MotDuParametre(LFO_SYNCHRO_LEFT), 1.0f);
    EXPECT_EQ(texte(LFO_FREQ_LEFT, 0.0f), "8/1");
    EXPECT_EQ(texte(LFO_FREQ_LEFT, 0.3409f), "5/8");
    EXPECT_EQ(texte(LFO_FREQ_RIGHT, 13.5f / 22), "1/4T");
    EXPECT_EQ(texte(LFO_FREQ_RIGHT, 1.0f), "1/64");
    // The fixed tempo shows the engine's, the controller the learned one.
    services.tempo = 133.5f;
    EXPECT_EQ(texte(kTempoFixe, 0.0f), "133.50");
    EXPECT_EQ(texte(kControleurMidi, 0.0f), "None");
    services.controleur = 74;
    EXPECT_EQ(texte(kControleurMidi, 0.0f), "74");
    EXPECT_EQ(p.getParameter(kControleurMidi), 74.0f);
    p.learningIndex = FILTER_CUTOFF1_LEFT;
    EXPECT_EQ(texte(kNomParametreMidi, 0.0f), "Filter Cutoff Frequency");
    EXPECT_TRUE(quarvin_test::TexteVersionProduit(texte(kTexteVersion, 0.0f)));
}

TEST_F(Parametres, ThePresetNameCarriesTheModifiedMark) {
    EXPECT_STREQ(p.ParamToValue(kNomPreset), "Ping Pong");
    etat.ZoneActive().modifiedMark = 1;
    EXPECT_STREQ(p.ParamToValue(kNomPreset), "Ping Pong*");
}

TEST_F(Parametres, TheWholeCommentIsCutToTheTextBuffer) {
    const std::string t = p.ParamToValue(kCommentaire);
    EXPECT_EQ(t.size(), CParametresDovrena::kTailleTexte - 1);
    EXPECT_EQ(t, std::string(CParametresDovrena::kTailleTexte - 1, 'x'));
}

// A side's word may lie past its end: a write of that end (what a host reads and writes
// back, or was told of the other side) moves nothing, linked or not; any other write, held
// to 0..1, moves the other side by as much as the side moved from where it read, each word
// held to what a restored state accepts.
TEST_F(Parametres, ALinkedSideWrittenAtTheValueItReadsMovesNothing) {
    struct Cas {
        const char* quoi;
        float lien, gauche, droite;  // the words before
        int index;
        float valeur;
        float gaucheApres, droiteApres;
    };
    const Cas cas[] = {
        {"the end it reads, above", 1.0f, 0.2f, 1.3f, PAN1_RIGHT, 1.0f, 0.2f, 1.3f},
        {"the end it reads, below", 1.0f, 0.5f, -0.4f, PAN1_RIGHT, 0.0f, 0.5f, -0.4f},
        {"the end it reads, unlinked", 0.0f, 0.2f, 1.3f, PAN1_RIGHT, 1.0f, 0.2f, 1.3f},
        // Moved from the end it reads at: the other side goes as far, the excess is dropped.
        {"off the end", 1.0f, 0.5f, 1.3f, PAN1_RIGHT, 0.9f, 0.4f, 0.9f},
        {"off the end, below", 1.0f, 0.5f, -0.4f, PAN1_RIGHT, 0.1f, 0.6f, 0.1f},
        {"the other side held to -1", 1.0f, -1.0f, 2.0f, PAN1_RIGHT, 0.0f, -1.0f, 0.0f},
        {"the other side held to 2", 1.0f, 0.9f, 1.9f, PAN1_LEFT, 0.0f, 0.0f, 1.0f},
        {"a whole range", 1.0f, 0.5f, 0.5f, PAN1_LEFT, 1.0f, 1.0f, 1.0f},
        // A host's write past 0..1 is held to it: the other side moves no further.
        {"a host's write past 0..1", 1.0f, 0.5f, 0.5f, PAN1_LEFT, 3.0f, 1.0f, 1.0f},
        {"a host's write below 0..1", 1.0f, 0.5f, 0.5f, PAN1_LEFT, -0.5f, 0.0f, 0.0f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        setMot(mz::LINK_LEFT_RIGHT, c.lien);
        setMot(mz::PAN1, c.gauche);
        setMot(mz::Channel(1, mz::PAN1), c.droite);
        set(c.index, c.valeur);
        EXPECT_FLOAT_EQ(mot(mz::PAN1), c.gaucheApres);
        EXPECT_FLOAT_EQ(mot(mz::Channel(1, mz::PAN1)), c.droiteApres);
    }
}

TEST_F(Parametres, LinkedSidesMoveTogetherAndKeepTheirDistance) {
    setMot(mz::LINK_LEFT_RIGHT, 0.0f);
    set(TIME1_LEFT, 0.2f);
    set(TIME1_RIGHT, 0.5f);
    EXPECT_FLOAT_EQ(p.getParameter(TIME1_LEFT), 0.2f);  // link off: untouched
    setMot(mz::LINK_LEFT_RIGHT, 1.0f);
    set(TIME1_LEFT, 0.6f);
    EXPECT_FLOAT_EQ(p.getParameter(TIME1_RIGHT), 0.9f);
    set(TIME1_LEFT, 1.0f);
    EXPECT_FLOAT_EQ(p.getParameter(TIME1_RIGHT), 1.3f);
    EXPECT_EQ(texte(TIME1_RIGHT, p.getParameter(TIME1_RIGHT)), "3000.00");
    // Each pair: feedback, pan, level, both ways.
    for (int k = 1; k <= 3; ++k) {
        set(TIME1_LEFT + k, 0.4f);
        set(TIME1_RIGHT + k, 0.4f);
        set(TIME1_RIGHT + k, 0.3f);
        EXPECT_FLOAT_EQ(p.getParameter(TIME1_LEFT + k), 0.3f);
    }
}

TEST_F(Parametres, FilterTypeIsQuantisedOnTheLeftOnly) {
    set(FILTER_TYPE_LEFT, 0.35f);
    EXPECT_EQ(p.getParameter(FILTER_TYPE_LEFT), 0.3f);
    EXPECT_EQ(texte(FILTER_TYPE_LEFT, p.getParameter(FILTER_TYPE_LEFT)), "LP24");
    // The bounds compare in double precision: 0.9f lies below 0.9.
    set(FILTER_TYPE_LEFT, 0.9f);
    EXPECT_EQ(p.getParameter(FILTER_TYPE_LEFT), 0.8f);
    set(FILTER_TYPE_LEFT, 0.95f);
    EXPECT_EQ(p.getParameter(FILTER_TYPE_LEFT), 1.0f);
    set(FILTER_TYPE_RIGHT, 0.35f);
    EXPECT_EQ(p.getParameter(FILTER_TYPE_RIGHT), 0.35f);
    EXPECT_EQ(mot(mz::Channel(1, mz::FILTER_TYPE)), 0.35f);
}

TEST_F(Parametres, SettingsPageAndItsThreeButtons) {
    const float pages[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float valeurs[3] = {0.2f, 0.5f, 0.9f};
    for (int k = 0; k < 3; ++k) {
        set(SELECT_CHOIX_SETTINGS, valeurs[k]);
        for (int b = 0; b < 3; ++b) EXPECT_EQ(p.getParameter(kBoutonsPage[b]), pages[k][b]) << k << b;
    }
    // The current page's button released stays lit; another button takes the page to its
    // centre and clears the other two.
    set(SELECT_CHOIX_SETTINGS, 0.1f);
    set(kBoutonsPage[0], 0.0f);
    EXPECT_EQ(p.getParameter(kBoutonsPage[0]), 1.0f);
    EXPECT_EQ(p.getParameter(SELECT_CHOIX_SETTINGS), 0.1f);
    set(kBoutonsPage[2], 0.3f);  // below 0.5: nothing
    EXPECT_EQ(p.getParameter(kBoutonsPage[2]), 0.0f);
    const float centres[3] = {1.0f / 6, 0.5f, 5.0f / 6};
    for (int b : {2, 1, 0}) {
        set(kBoutonsPage[b], 1.0f);
        EXPECT_FLOAT_EQ(p.getParameter(SELECT_CHOIX_SETTINGS), centres[b]);
        for (int o = 0; o < 3; ++o) EXPECT_EQ(p.getParameter(kBoutonsPage[o]), o == b ? 1.0f : 0.0f);
    }
}

TEST_F(Parametres, MeasureAndGridValueAndTheirFourButtons) {
    const float centres[4] = {0.125f, 0.375f, 0.625f, 0.875f};
    const struct {
        int choix;
        qsys::IndexRange boutons;
    } groupes[] = {{CHOIX_MESURE, kBoutonsMesure}, {SNAP_PRO_GRID_VALUE, kBoutonsGrille}};
    for (const auto& g : groupes) {
        SCOPED_TRACE(g.choix);
        const float valeurs[4] = {0.1f, 0.3f, 0.6f, 0.8f};
        for (int k = 0; k < 4; ++k) {
            set(g.choix, valeurs[k]);
            for (int b = 0; b < 4; ++b) EXPECT_EQ(p.getParameter(g.boutons[b]), b == k ? 1.0f : 0.0f);
        }
        for (int b : {0, 2, 1, 3}) {
            set(g.boutons[b], 0.7f);
            EXPECT_EQ(p.getParameter(g.choix), centres[b]);
            EXPECT_EQ(p.getParameter(g.boutons[b]), 0.7f);
            set(g.boutons[b], 0.0f);  // the lit one, released
            EXPECT_EQ(p.getParameter(g.boutons[b]), 1.0f);
        }
    }
    // The measure keeps its previous choice, by the menu and by the buttons.
    set(CHOIX_MESURE, 0.3f);
    set(CHOIX_MESURE, 0.6f);
    EXPECT_EQ(p.mesurePrecedente, 0.3f);
    set(kBoutonsMesure[0], 1.0f);
    EXPECT_EQ(p.mesurePrecedente, 0.6f);
    set(MIDI_SYNC, 1.0f);
    set(MIDI_SYNC, 0.0f);
    EXPECT_EQ(p.synchroPrecedente, 1.0f);
}

class Locators : public Parametres {
protected:
    int debut(int j) { return IndexLocator(j, kChampOn); }
    int fin(int j) { return IndexLocator(j, kChampOff); }
    int actif(int j) { return IndexLocator(j, kChampActif); }
    int niveau(int j) { return IndexLocator(j, kChampLevel); }
    // Both copies of a field hold the same.
    void expectCopies(int j) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(mot(mz::Locator(0, j, k)), mot(mz::Channel(1, mz::Locator(0, j, k)))) << j << k;
    }
    void allume(int j, float s, float e) {
        set(actif(j), 1.0f);
        set(fin(j), e);
        set(debut(j), s);
    }
};

TEST_F(Locators, WindowsKeepTheirWidthAndStayInTheMask) {
    allume(0, 0.2f, 0.5f);
    set(debut(0), 0.49f);
    EXPECT_FLOAT_EQ(p.getParameter(debut(0)), 0.46f);
    set(fin(0), 0.47f);
    EXPECT_FLOAT_EQ(p.getParameter(fin(0)), 0.50f);
    // With snapping, the grid step is the width and positions snap.
    p.snapOn = 1;
    p.snapStep = 0.125;
    set(debut(0), 0.2f);
    EXPECT_EQ(p.getParameter(debut(0)), 0.25f);
    set(debut(0), 0.45f);
    EXPECT_EQ(p.getParameter(debut(0)), 0.375f);
    p.snapOn = 0;
    // Beyond the mask: held to 0..1.
    set(fin(0), 1.7f);
    EXPECT_EQ(p.getParameter(fin(0)), 1.0f);
    set(debut(0), -0.4f);
    EXPECT_EQ(p.getParameter(debut(0)), 0.0f);
    expectCopies(0);
}

TEST_F(Locators, SelectedLocatorsMoveAndSwitchOffTogether) {
    allume(0, 0.1f, 0.2f);
    allume(1, 0.5f, 0.6f);
    allume(2, 0.7f, 0.8f);
    set(MarqueSelection(0), 1.0f);
    set(MarqueSelection(1), 1.0f);
    set(debut(0), 0.15f);  // moves locator 1 by the same 0.05
    EXPECT_FLOAT_EQ(p.getParameter(debut(1)), 0.55f);
    EXPECT_FLOAT_EQ(p.getParameter(debut(2)), 0.7f);
    set(fin(0), 0.3f);
    EXPECT_FLOAT_EQ(p.getParameter(fin(1)), 0.7f);
    expectCopies(1);
    // Switching one on affects only it; switching a selected one off takes the selection.
    set(actif(3), 1.0f);
    EXPECT_EQ(p.getParameter(actif(0)), 1.0f);
    set(actif(0), 0.0f);
    EXPECT_EQ(p.getParameter(actif(1)), 0.0f);
    EXPECT_EQ(p.getParameter(actif(2)), 1.0f);
    expectCopies(1);
}

TEST_F(Locators, ALevelDragMovesEveryOtherLevelWithinZeroToOne) {
    for (int j = 0; j < 16; ++j) set(niveau(j), 0.1f * (j % 10));
    allume(4, 0.0f, 0.5f);
    set(niveau(4), 0.4f + 0.3f);  // +0.3 for every other locator, on or not
    EXPECT_FLOAT_EQ(p.getParameter(niveau(0)), 0.3f);
    EXPECT_FLOAT_EQ(p.getParameter(niveau(5)), 0.8f);
    EXPECT_EQ(p.getParameter(niveau(9)), 1.0f);  // 0.9 + 0.3, held to 1
    set(niveau(4), -0.6f);                       // beyond the floor
    EXPECT_EQ(p.getParameter(niveau(4)), 0.0f);
    for (int j = 0; j < 16; ++j) {
        EXPECT_GE(p.getParameter(niveau(j)), 0.0f) << j;
        EXPECT_LE(p.getParameter(niveau(j)), 1.0f) << j;
        expectCopies(j);
    }
    // An inactive locator's level moves alone.
    const float huit = p.getParameter(niveau(8));
    set(niveau(7), 0.5f);
    EXPECT_EQ(p.getParameter(niveau(8)), huit);
}

TEST_F(Locators, AReprogrammingStoresTheZonesLocatorsAsTheyAre) {
    allume(0, 0.1f, 0.5f);
    allume(1, 0.6f, 0.7f);
    set(MarqueSelection(0), 1.0f);
    set(MarqueSelection(1), 1.0f);
    p.snapOn = 1;
    p.snapStep = 0.25;
    // A loaded zone's locator 0: off the grid and narrow; nothing else moves.
    p.MemorisationParametre(fin(0), 0.33f, false);
    p.MemorisationParametre(debut(0), 0.32f, false);
    EXPECT_EQ(p.getParameter(debut(0)), 0.32f);
    EXPECT_EQ(p.getParameter(fin(0)), 0.33f);
    EXPECT_FLOAT_EQ(p.getParameter(debut(1)), 0.6f);
    p.MemorisationParametre(actif(0), 0.0f, false);
    EXPECT_EQ(p.getParameter(actif(1)), 1.0f);
    const float niveau1 = p.getParameter(niveau(1));
    p.MemorisationParametre(niveau(0), 0.9f, false);
    EXPECT_EQ(p.getParameter(niveau(0)), 0.9f);
    EXPECT_EQ(p.getParameter(niveau(1)), niveau1);
    expectCopies(0);
    // The order follows: only locator 1 is on now.
    set(kSelectionPairs, 1.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(1)), 1.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(0)), 0.0f);
}

TEST_F(Locators, EveryOtherLocatorByStartOrder) {
    allume(0, 0.5f, 0.6f);
    allume(1, 0.1f, 0.2f);
    allume(2, 0.3f, 0.4f);
    set(kSelectionPairs, 1.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(0)), 1.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(1)), 1.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(2)), 0.0f);
    set(kSelectionImpairs, 1.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(0)), 0.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(2)), 1.0f);
    EXPECT_EQ(p.getParameter(kSelectionPairs), 0.0f);
    // A mark released re-applies the mode on.
    set(MarqueSelection(1), 1.0f);
    set(MarqueSelection(1), 0.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(1)), 0.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(2)), 1.0f);
    set(kSelectionTous, 1.0f);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(p.getParameter(MarqueSelection(j)), 1.0f);
    EXPECT_EQ(p.getParameter(MarqueSelection(3)), 0.0f);  // off: never selected
}

TEST_F(Parametres, ChunkValuesAndRequests) {
    set(kSelecteurAB, 0.7f);
    EXPECT_EQ(etat.Chunk()->zoneSelector, 1.0f);
    EXPECT_EQ(p.getParameter(kBoutonA) + p.getParameter(kBoutonB), 1.0f);
    set(kBoutonA, 1.0f);
    EXPECT_EQ(etat.Chunk()->zoneSelector, 0.0f);
    EXPECT_EQ(p.getParameter(kBoutonA) + p.getParameter(kBoutonB), 1.0f);
    // The options land in their chunk fields.
    set(FREQ_AS_BPM, 1.0f);
    set(kTriSousGroupes, 3.0f);
    set(kTriGroupes, 5.0f);
    EXPECT_EQ(etat.Chunk()->freqAsBpm, 1.0f);
    EXPECT_EQ(etat.Chunk()->sortChoiceLevel1, 3.0f);
    EXPECT_EQ(etat.Chunk()->sortChoiceLevel2, 5.0f);
    EXPECT_EQ(p.getParameter(kTriGroupes), 5.0f);
    // One manual request at a time, with the host's bar at the moment.
    set(kStartManuel, 0.4f);
    EXPECT_EQ(p.startPending, 0);
    set(kStartManuel, 1.0f);
    set(kStopManuel, 1.0f);
    EXPECT_EQ(p.startPending, 1);
    EXPECT_EQ(p.stopPending, 0);
    EXPECT_EQ(p.savedBar, 12);
    EXPECT_EQ(p.getParameter(kStartManuel), 0.0f);
}

TEST_F(Parametres, IndicesWithoutAStoreChangeNothingAndReadZero) {
    const auto avant = etat.bytes();
    for (int index : {-5, -1, 132, 200, 259, 274, 300, 345, 350, 421, 100000}) {
        set(index, 0.77f);
        EXPECT_EQ(p.getParameter(index), 0.0f) << index;
    }
    EXPECT_EQ(etat.bytes(), avant);
}

}  // namespace
