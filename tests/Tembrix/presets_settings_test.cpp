// The settings files of the user folder: "options" byte for byte and read back by the
// next instance with the option mirrors, values outside their sets, the options written
// when the user changes one, in any locale; "InitSettings" round trip and an unknown user
// folder; "ControlMIDI" lines into the controller tables; and writers that fail leaving
// the previous file as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace presets_test;
using namespace quarvin_test;

namespace {

class Sonde : public CTembrix {
public:
    using CTembrix::controleurParametre;
    using CTembrix::CTembrix;
    using CTembrix::defaultZone;
    using CTembrix::dualKnobFlag;
    using CTembrix::freqAsBpmFlag;
    using CTembrix::guiFollowPresetFlag;
    using CTembrix::outputFollowPresetFlag;
    using CTembrix::parametresControleur;
};

class Reglages : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    std::unique_ptr<Sonde> Instance() {
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        return std::make_unique<Sonde>(hostCallback);
    }
    std::string User() const { return prefs.path() + "/Quarvin/Tembrix/User/"; }
    TempFolder prefs;
};

// The option floats in file order (lines 1 to 10).
struct Options {
    float gainOut, popUp, popUpSwitch, namePopUp, guiFollow, outputFollow, freqAsBpm, dualKnob, wheel, meter;
};
constexpr Options kDefauts = {0, 1, 1, 1, 1, 1, 0, 0, 0, 0};

Options OptionsDe(const ZoneChunk_1_0& c) {
    return {c.gainOutOn,          c.popUpActive, c.popUpSwitchActive, c.namePopUpActive, c.guiFollowPreset,
            c.outputFollowPreset, c.freqAsBpm,   c.dualKnob,          c.wheelIncrement,  c.meterRefresh};
}

void PoseOptions(ZoneChunk_1_0& c, const Options& o) {
    c.gainOutOn = o.gainOut;
    c.popUpActive = o.popUp;
    c.popUpSwitchActive = o.popUpSwitch;
    c.namePopUpActive = o.namePopUp;
    c.guiFollowPreset = o.guiFollow;
    c.outputFollowPreset = o.outputFollow;
    c.freqAsBpm = o.freqAsBpm;
    c.dualKnob = o.dualKnob;
    c.wheelIncrement = o.wheel;
    c.meterRefresh = o.meter;
}

// Field by field, so that a failure names the option.
void ExpectOptions(Sonde& fx, const Options& attendu) {
    const Options lu = OptionsDe(*fx.Chunk());
    const char* const noms[] = {"GAIN_OUT_ON",          "POP_UP_ACTIVE",
                                "POP_UP_SWITCH_ACTIVE", "NOM_POP_UP_ACTIVE",
                                "GUI_FOLLOW_PRESET",    "OUTPUT_LEVEL_FOLLOW_PRESET",
                                "FREQ_AS_BPM",          "DUAL_KNOB_QUARVIN",
                                "INCR_WHEEL",           "RAFRAICHISSEMENT_VUMETRE"};
    const float* a = &attendu.gainOut;
    const float* l = &lu.gainOut;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(l[i], a[i]) << noms[i];
    // The mirrors follow their options.
    EXPECT_EQ(fx.guiFollowPresetFlag, attendu.guiFollow >= 0.5f ? 1 : 0);
    EXPECT_EQ(fx.outputFollowPresetFlag, attendu.outputFollow >= 0.5f ? 1 : 0);
    EXPECT_EQ(fx.freqAsBpmFlag, attendu.freqAsBpm >= 0.5f ? 1 : 0);
    EXPECT_EQ(fx.dualKnobFlag, attendu.dualKnob >= 0.5f ? 1 : 0);
}

std::string FichierOptions(const char* switches, const char* wheel, const char* meter) {
    const char* const cles[] = {"GAIN_OUT_ON",       "POP_UP_ACTIVE",     "POP_UP_SWITCH_ACTIVE",
                                "NOM_POP_UP_ACTIVE", "GUI_FOLLOW_PRESET", "OUTPUT_LEVEL_FOLLOW_PRESET",
                                "FREQ_AS_BPM",       "DUAL_KNOB_QUARVIN"};
    std::string texte;
    for (int i = 0; i < 8; ++i) texte += std::string("!") + cles[i] + "#" + switches[i] + "#\n";
    texte += std::string("!INCR_WHEEL#") + wheel + "#\n!RAFRAICHISSEMENT_VUMETRE#" + meter + "#\n";
    return texte + "!SAVE_IN_PROJECT#0#\n";
}

TEST_F(Reglages, OptionsFileBytesWithTheConstructorDefaults) {
    auto fx = Instance();
    EXPECT_FALSE(fileExists(User() + "options"));
    ExpectOptions(*fx, kDefauts);
    fx->EcritureOptions();
    EXPECT_EQ(ReadAll(User() + "options"), FichierOptions("01111100", "0.000000e+00", "0.000000e+00"));
}

// Every switch on and both steps at their top, written by one instance and read by the
// next, the output-level-follows-preset switch and its mirror included.
TEST_F(Reglages, EverySwitchOnReadBackWithItsMirror) {
    const Options tous = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
    {
        auto fx = Instance();
        PoseOptions(*fx->Chunk(), tous);
        fx->EcritureOptions();
        EXPECT_EQ(ReadAll(User() + "options"), FichierOptions("11111111", "2.000000e+00", "2.000000e+00"));
    }
    auto fx = Instance();
    ExpectOptions(*fx, tous);
    EXPECT_EQ(fx->RetourneModeDualKnob(), 1);
    EXPECT_EQ(fx->RetourneIncrementMolette(), 0.1f);

    // And all off from the file the other way round.
    writeFile(User() + "options", FichierOptions("00000000", "1.000000e+00", "1.000000e+00"));
    fx = Instance();
    ExpectOptions(*fx, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1});
    EXPECT_EQ(fx->RetourneIncrementMolette(), 0.05f);
}

// The frequency-as-BPM mirror takes its own line, whatever the double-knob line says.
TEST_F(Reglages, FrequencyAsBpmMirrorKeepsItsOwnLine) {
    for (const char* paire : {"00", "01", "10", "11"}) {
        SCOPED_TRACE(paire);
        writeFile(User() + "options",
                  std::string("!FREQ_AS_BPM#") + paire[0] + "#\n!DUAL_KNOB_QUARVIN#" + paire[1] + "#\n");
        auto fx = Instance();
        EXPECT_EQ(fx->freqAsBpmFlag, paire[0] - '0');
        EXPECT_EQ(fx->Chunk()->freqAsBpm, static_cast<float>(paire[0] - '0'));
        EXPECT_EQ(fx->dualKnobFlag, paire[1] - '0');
        EXPECT_EQ(fx->Chunk()->dualKnob, static_cast<float>(paire[1] - '0'));
    }
}

TEST_F(Reglages, OptionsFileWithOnlyTheOutputGainLine) {
    writeFile(User() + "options", "!GAIN_OUT_ON#1#\n");
    auto fx = Instance();
    Options attendu = kDefauts;
    attendu.gainOut = 1;
    ExpectOptions(*fx, attendu);
}

// Values outside their sets come in held to them; keys and values the reader does not
// know change nothing.
TEST_F(Reglages, OptionValuesHeldToTheirSets) {
    struct Cas {
        const char* texte;
        Options attendu;
    };
    const Cas cas[] = {
        {"!GAIN_OUT_ON#7#\n!POP_UP_ACTIVE#-3#\n!FREQ_AS_BPM#1.9#\n!GUI_FOLLOW_PRESET#0.9#\n",
         {1, 0, 1, 1, 0, 1, 1, 0, 0, 0}},
        {"!GAIN_OUT_ON#nan#\n!OUTPUT_LEVEL_FOLLOW_PRESET#99999999999#\n!DUAL_KNOB_QUARVIN#-99999999999#\n",
         {0, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {"!INCR_WHEEL#nan#\n!RAFRAICHISSEMENT_VUMETRE#inf#\n", kDefauts},
        {"!INCR_WHEEL#2.6#\n!RAFRAICHISSEMENT_VUMETRE#-0.4#\n", {0, 1, 1, 1, 1, 1, 0, 0, 2, 0}},
        {"!INCR_WHEEL#1.4#\n!RAFRAICHISSEMENT_VUMETRE#1e30#\n", {0, 1, 1, 1, 1, 1, 0, 0, 1, 2}},
        {"!INCR_WHEEL#-inf#\n!RAFRAICHISSEMENT_VUMETRE#1.5#\n", {0, 1, 1, 1, 1, 1, 0, 0, 0, 2}},
        // An empty value or one cut off by the end of the file leaves the option; the
        // line-11 key and unknown keys are skipped with their values.
        {"!GUI_FOLLOW_PRESET##\n!FREQ_AS_BPM#1#\n!SAVE_IN_PROJECT#1#\n!OTHER#1#\n!POP_UP_ACTIVE#",
         {0, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        writeFile(User() + "options", c.texte);
        auto fx = Instance();
        ExpectOptions(*fx, c.attendu);
    }
}

// The output-level-follows-preset line under either spelling sets the one option and its
// mirror; the file written back keeps the one spelling.
TEST_F(Reglages, EitherSpellingOfTheOutputLevelFollowsPresetLine) {
    struct Cas {
        const char* texte;
        float attendu;
    };
    const Cas cas[] = {
        {"!OUTPUT_LEVEL_FOLLOW_PRESET#0#\n", 0},
        {"!OUTPUT_FOLLOW_PRESET#0#\n", 0},
        {"!OUTPUT_FOLLOW_PRESET#1#\n!OUTPUT_LEVEL_FOLLOW_PRESET#0#\n", 0},
        {"!OUTPUT_LEVEL_FOLLOW_PRESET#0#\n!OUTPUT_FOLLOW_PRESET#1#\n", 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        writeFile(User() + "options", c.texte);
        auto fx = Instance();
        Options attendu = kDefauts;
        attendu.outputFollow = c.attendu;
        ExpectOptions(*fx, attendu);
        fx->EcritureOptions();
        EXPECT_EQ(ReadAll(User() + "options"),
                  FichierOptions(c.attendu == 0 ? "01111000" : "01111100", "0.000000e+00", "0.000000e+00"));
    }
}

// The user's change of an option (the editor's road) writes the file at once; the
// host's road does not.
TEST_F(Reglages, ChangingAnOptionWritesTheFile) {
    auto fx = Instance();
    fx->setParameter(382, 1.0f);
    EXPECT_FALSE(fileExists(User() + "options"));
    fx->setParameterAutomated(378, 0.0f);
    EXPECT_EQ(ReadAll(User() + "options"), FichierOptions("01111010", "0.000000e+00", "0.000000e+00"));
    fx->setParameterAutomated(384, 1.0f);
    EXPECT_EQ(ReadAll(User() + "options"), FichierOptions("01111010", "0.000000e+00", "1.000000e+00"));
    EXPECT_EQ(fx->outputFollowPresetFlag, 0);

    auto suivant = Instance();
    EXPECT_EQ(suivant->outputFollowPresetFlag, 0);
    EXPECT_EQ(suivant->freqAsBpmFlag, 1);
    EXPECT_EQ(suivant->Chunk()->meterRefresh, 1.0f);
}

// Numbers with a decimal point, written and read the same under a comma locale.
TEST_F(Reglages, OptionsInACommaLocale) {
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    {
        auto fx = Instance();
        fx->Chunk()->wheelIncrement = 1.0f;
        fx->Chunk()->meterRefresh = 2.0f;
        fx->EcritureOptions();
        EXPECT_EQ(ReadAll(User() + "options"), FichierOptions("01111100", "1.000000e+00", "2.000000e+00"));
    }
    // Read with the comma, 1.6 would be 1.
    writeFile(User() + "options", "!INCR_WHEEL#1.6e0#\n!RAFRAICHISSEMENT_VUMETRE#0.6#\n");
    auto fx = Instance();
    EXPECT_EQ(fx->Chunk()->wheelIncrement, 2.0f);
    EXPECT_EQ(fx->Chunk()->meterRefresh, 1.0f);
    std::setlocale(LC_ALL, avant.c_str());
}

// The built-in default table written and read back is the same table, word for word.
TEST_F(Reglages, DefaultSettingsRoundTrip) {
    auto fx = Instance();
    const ParamProgramme_1_0 defauts = fx->defaultZone;
    fx->EcritureFichierDefaut();
    ASSERT_TRUE(fileExists(User() + "InitSettings"));
    for (int i = 1; i <= tembrixcles::kDernierIndexEcrit; ++i) {
        const int mot = tembrixcles::MotDeCle(i);
        if (mot >= 0) EcritMot(fx->defaultZone, mot, 0.8125f);
    }
    ASSERT_EQ(fx->LectureFichierDefaut(), 1);
    for (int k = 0; k < motzone::kNombreMots; ++k) {
        EXPECT_EQ(LitMot(fx->defaultZone, k), LitMot(defauts, k)) << "word " << k;
    }
}

// A user folder path too long for its buffer: no settings file is read or written, and
// the default table stays as it is.
TEST_F(Reglages, UserFolderTooLong) {
    // The root fits the system's longest path, its user folder does not.
    std::string longue = prefs.path() + "/";
    longue += std::string(qpresets::kTailleChemin - 10 - longue.size(), 'p');
    setEnvironment("manual", longue, builtSupportFolder());
    auto fx = std::make_unique<Sonde>(hostCallback);
    ASSERT_EQ(fx->Repertoires().utilisateur[0], 0);
    fx->defaultZone.mots[3] = 0.8125f;
    EXPECT_EQ(fx->LectureFichierDefaut(), 0);
    EXPECT_EQ(fx->defaultZone.mots[3], 0.8125f);
    fx->EcritureFichierDefaut();
    fx->EcritureOptions();
    fx.reset();
    std::vector<std::string> fichiers;
    for (const auto& e : std::filesystem::recursive_directory_iterator(prefs.path())) {
        if (e.is_regular_file()) fichiers.push_back(e.path().string());
    }
    EXPECT_TRUE(fichiers.empty()) << fichiers.front();
}

// Both controller tables agree: each assigned parameter sits in exactly one slot of its
// controller, slots are filled from the first, and nothing else is assigned.
void ExpectTablesCoherentes(const Sonde& fx) {
    for (int k = 0; k < 128; ++k) {
        bool libre = false;
        for (int s = 0; s < 16; ++s) {
            const int i = fx.parametresControleur[k][s];
            if (i == -1) {
                libre = true;
                continue;
            }
            EXPECT_FALSE(libre) << "controller " << k << " slot " << s;
            ASSERT_TRUE(i >= 0 && i < 95) << i;
            EXPECT_EQ(fx.controleurParametre[i], k) << "parameter " << i;
        }
    }
    for (int i = 0; i < 95; ++i) {
        const int k = fx.controleurParametre[i];
        if (k == -1) continue;
        ASSERT_TRUE(k >= 0 && k < 128) << i;
        int fois = 0;
        for (int slot : fx.parametresControleur[k]) fois += slot == i;
        EXPECT_EQ(fois, 1) << "parameter " << i;
    }
}

TEST_F(Reglages, ControllerAssignmentLines) {
    struct Cas {
        const char* texte;
        std::vector<std::pair<int, std::vector<int>>> controleurs;  // controller, its parameters
    };
    const Cas cas[] = {
        // Three parameters on controller 7 take its slots in index order.
        {"PARAM40#7#Forty#\nPARAM3#7#Three#\nPARAM12#7#Twelve#\n", {{7, {3, 12, 40}}}},
        // -1 assigns nothing; index 120 and a controller beyond 127 are ignored.
        {"PARAM5#-1#Five#\nPARAM120#9#x#\nPARAM6#128#x#\nPARAM7#11#x#\n", {{11, {7}}}},
        // A later line of an index replaces the earlier one, -1 included.
        {"PARAM5#9#x#\nPARAM5#-1#x#\nPARAM6#-1#x#\nPARAM6#10#x#\n", {{10, {6}}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        writeFile(User() + "ControlMIDI", c.texte);
        auto fx = Instance();
        ExpectTablesCoherentes(*fx);
        std::set<int> assignes;
        for (const auto& [k, parametres] : c.controleurs) {
            for (std::size_t s = 0; s < 16; ++s) {
                EXPECT_EQ(fx->parametresControleur[k][s], s < parametres.size() ? parametres[s] : -1);
            }
            assignes.insert(parametres.begin(), parametres.end());
        }
        for (int i = 0; i < 95; ++i) {
            if (!assignes.count(i)) {
                EXPECT_EQ(fx->GetControlMidi(i), -1) << i;
            }
        }
    }
}

// A writer whose stream fails (the process may not write into a file) leaves the file it
// replaces as it was, and no temporary file behind; a writer that succeeds leaves only
// its file.
TEST_F(Reglages, FailedWritesLeaveThePreviousFile) {
    auto fx = Instance();
    struct Cas {
        const char* nom;
        void (CTembrix::*ecriture)();
    };
    const Cas cas[] = {{"options", &CTembrix::EcritureOptions},
                       {"InitSettings", &CTembrix::EcritureFichierDefaut},
                       {"ControlMIDI", &CTembrix::EcritureFichierMIDI}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string chemin = User() + c.nom;
        writeFile(chemin, "previous\n");
        const Files avant = Snapshot(User());
        {
            const FileSizeLimit limite(0);
            ASSERT_TRUE(limite.active());
            (fx.get()->*c.ecriture)();
        }
        EXPECT_EQ(ReadAll(chemin), "previous\n");
        EXPECT_EQ(Snapshot(User()), avant);

        (fx.get()->*c.ecriture)();
        EXPECT_NE(ReadAll(chemin), "previous\n");
        Files apres = Snapshot(User());
        apres[c.nom] = "previous\n";
        EXPECT_EQ(apres, avant);
    }
    std::set<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(User())) {
        if (e.is_regular_file()) noms.insert(e.path().filename().string());
    }
    EXPECT_EQ(noms, (std::set<std::string>{"options", "InitSettings", "ControlMIDI"}));
}

}  // namespace
