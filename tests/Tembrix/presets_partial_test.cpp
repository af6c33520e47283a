// Sequencer presets (one mask's locators) and MIDI-modulation presets, on an effect
// built over temporary preference and support folders: the files byte for byte, a mask's
// preset loaded into another mask, list positions against file numbers, the unique name
// of a rename, new presets on the first number free on disk, deletes that fall back to
// the factory preset, indices outside the lists, and saves that fail without harm.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "presets/FichierSur.h"
#include "presets/NomPreset.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/special_files.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace presets_test;
using namespace quarvin_test;

namespace {

class Enregistreur : public CEditeurSansFenetre<CTembrixEditeur> {
public:
    explicit Enregistreur(vst2::AudioEffect* effect) : CEditeurSansFenetre(effect) {}
    std::vector<std::string> journal;
    void MiseAjourComposantGraphique(int tag, float value) override {
        char texte[32];
        std::snprintf(texte, sizeof texte, "V%d=%g", tag, value);
        journal.emplace_back(texte);
    }
    void MiseAjourMenuPresetSequencer() override { journal.emplace_back("MenuSeq"); }
    void MiseAjourMenuPresetMidi() override { journal.emplace_back("MenuMidi"); }
    void CheckMenuSequencer() override { journal.emplace_back("CheckSeq"); }
    void CheckMenuMidi() override { journal.emplace_back("CheckMidi"); }
    bool A(const std::string& entree) const {
        return std::find(journal.begin(), journal.end(), entree) != journal.end();
    }
};

class Effet : public CTembrix {
public:
    explicit Effet(vst2::HostCallback host) : CTembrix(host) {
        delete editor;
        ed = new Enregistreur(this);
        setEditor(ed);
    }
    Enregistreur* ed;
    using CTembrix::defaultZone;
    using CTembrix::reprogramPending;
};

// Page words that select mask 1, 2 and 3.
constexpr float kPage[3] = {0.3f, 0.6f, 0.9f};

const char* const kChamps[5] = {"ACTIF", "ON", "OFF", "LEVEL1", "LEVEL2"};

float& Champ(MaskBlock& b, int champ, int j) {
    switch (champ) {
        case 0:
            return b.locatorActive[j];
        case 1:
            return b.locatorOn[j];
        case 2:
            return b.locatorOff[j];
        case 3:
            return b.locatorLevel1[j];
        default:
            return b.locatorLevel2[j];
    }
}

// Values a "%e" line carries exactly: multiples of 1/64.
void Motif(MaskBlock& b, int graine) {
    for (int j = 0; j < 16; ++j) {
        for (int c = 0; c < 5; ++c) Champ(b, c, j) = static_cast<float>((graine + 5 * j + c) % 64) / 64.0f;
    }
}

std::string Ligne(const char* cle, double valeur) {
    char texte[96];
    std::snprintf(texte, sizeof texte, "!%s#%e#\n", cle, valeur);
    return texte;
}

const std::string kVersion = "!VERSION_PRESET#1.000000e+00#\n";

// The parameter file of a sequencer preset saved from mask m (0..2) holding block b.
std::string FichierSequencer(int m, MaskBlock& b) {
    std::string s = kVersion;
    for (int j = 0; j < 16; ++j) {
        for (int c = 0; c < 5; ++c) {
            char cle[48];
            std::snprintf(cle, sizeof cle, "VELMAR%d_LOCATOR%d_%s", m + 1, j + 1, kChamps[c]);
            s += Ligne(cle, Champ(b, c, j));
        }
    }
    return s;
}

std::string Information(const char* nom, int numero) {
    char texte[128];
    std::snprintf(texte, sizeof texte, "!NOM_PRESET#%s#\n!USINE#%.2d#\n!NUMERO_PRESET#%.4d#\n", nom,
                  numero == 0 ? 1 : 0, numero);
    return texte;
}

// Block b as a load leaves it: a locator switched off whose ends cross covers the whole mask.
MaskBlock Entier(MaskBlock b) {
    for (int j = 0; j < 16; ++j) {
        if (b.locatorActive[j] < 0.5f && b.locatorOn[j] >= b.locatorOff[j]) {
            b.locatorOn[j] = 0.0f;
            b.locatorOff[j] = 1.0f;
        }
    }
    return b;
}

bool Locators(const MaskBlock& a, const MaskBlock& b) {
    return std::memcmp(a.locatorOn, b.locatorOn, sizeof(float) * 80) == 0;  // the five arrays of 16
}

class Partial : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        usineSeq = support.path() + "/Quarvin/Tembrix/Sequencer/";
        usineMidi = support.path() + "/Quarvin/Tembrix/Vosk/";
        seq = prefs.path() + "/Quarvin/Tembrix/User/Sequencer/";
        midi = prefs.path() + "/Quarvin/Tembrix/User/Vosk/";
        // The factory presets: locator 3 of the file's mask at level 1 = 0.25.
        Preset(usineSeq, 0, "Factory", kVersion + Ligne("VELMAR1_LOCATOR3_LEVEL1", 0.25));
        Preset(usineMidi, 0, "Factory", kVersion + kVersion + Ligne("AMOUNT_VELOCITY_DESTINATION2", 0.75));
        setEnvironment("manual", prefs.path(), support.path());
    }
    static void Preset(const std::string& dir, int n, const char* nom, const std::string& parametres) {
        writeFile(dir + PresetName(n, "inf"), Information(nom, n));
        writeFile(dir + PresetName(n, "prt"), parametres);
    }
    std::unique_ptr<Effet> Make() {
        auto fx = std::make_unique<Effet>(hostCallback);
        fx->ed->journal.clear();
        return fx;
    }
    std::vector<std::string> Liste(Effet& fx) {
        std::vector<std::string> noms;
        for (int p = 0; p < fx.RetourneNombrePresetSequencer(); ++p) {
            char nom[64] = {};
            fx.RetourneNomPresetSequencer(nom, p);
            noms.emplace_back(nom);
        }
        return noms;
    }
    TempFolder prefs, support;
    std::string usineSeq, usineMidi, seq, midi;
};

using Noms = std::vector<std::string>;

TEST_F(Partial, MaskTwoSavedAndLoadedIntoMaskThree) {
    auto fx = Make();
    ParamProgramme_1_0& z = fx->ZoneActive();
    for (int m = 0; m < 3; ++m) Motif(z.masques[m], 7 * m + 1);
    const MaskBlock sauve = z.masques[1];
    z.selectChoixSettings = kPage[1];
    fx->NouveauPresetSequencer(0);

    EXPECT_EQ(ReadAll(seq + "preset0001.inf"), Information("Preset0001", 1));
    MaskBlock copie = sauve;
    EXPECT_EQ(ReadAll(seq + "preset0001.prt"), FichierSequencer(1, copie));
    EXPECT_EQ(Liste(*fx), (Noms{"Factory", "Preset0001"}));
    EXPECT_EQ(fx->RetournePresetSequencerCourant(1), 1);
    EXPECT_EQ(fx->RetourneUsineSequencerCourant(1), 0);
    EXPECT_EQ(fx->RetournePresetSequencerCourant(2), 0);
    EXPECT_EQ(fx->RetourneUsineSequencerCourant(2), 1);
    EXPECT_TRUE(fx->ed->A("MenuSeq"));
    EXPECT_TRUE(fx->ed->A("V545=0"));

    const MaskBlock m1 = z.masques[0], m2 = z.masques[1];
    z.selectChoixSettings = kPage[2];
    z.spare3[0] = z.spare3[1] = 1.0f;
    fx->ed->journal.clear();
    fx->reprogramPending = 0;
    fx->ChangePresetSequencer(1);
    EXPECT_TRUE(Locators(z.masques[2], sauve));
    EXPECT_TRUE(Locators(z.masques[0], m1));
    EXPECT_TRUE(Locators(z.masques[1], m2));
    EXPECT_EQ(fx->RetournePresetSequencerCourant(2), 1);
    EXPECT_EQ(z.spare3[0], 0.0f);
    EXPECT_EQ(z.spare3[1], 0.0f);
    EXPECT_EQ(fx->reprogramPending, 1);
    for (const char* e : {"MenuSeq", "V527=0", "V545=0", "CheckSeq"}) EXPECT_TRUE(fx->ed->A(e)) << e;
    EXPECT_FALSE(fx->ed->A("V525=0"));
}

// Keys other than the version take the target mask's prefix over their first eight
// characters, whatever those are; shorter keys and keys that then name nothing are
// passed over, and so is a key far longer than any buffer. The other locators are the
// defaults, as a load leaves them.
TEST_F(Partial, SequencerKeysTakeTheTargetMask) {
    const std::string longue(300, 'K');
    Preset(seq, 1, "Keys",
           kVersion + Ligne("VELMAR1_LOCATOR2_ON", 0.5) + Ligne("ABCDEFGHLOCATOR2_OFF", 0.875) + Ligne("XYZ", 0.125) +
               Ligne("VOLUME_GENERAL", 0.0625) + Ligne(longue.c_str(), 0.75) + "!VELMAR3_LOCATOR4_LEVEL2#");
    auto fx = Make();
    ParamProgramme_1_0& z = fx->ZoneActive();
    const float volume = z.mots[motzone::VOLUME_GENERAL];
    z.selectChoixSettings = kPage[1];
    fx->ChangePresetSequencer(1);
    MaskBlock attendu = Entier(fx->defaultZone.masques[1]);
    attendu.locatorOn[1] = 0.5f;
    attendu.locatorOff[1] = 0.875f;
    EXPECT_TRUE(Locators(z.masques[1], attendu));
    EXPECT_EQ(z.mots[motzone::VOLUME_GENERAL], volume);
    EXPECT_EQ(fx->RetournePresetSequencerCourant(1), 1);
}

// Numbers 1, 2 and 4 on disk (3 deleted): positions 0..3 hold numbers 0, 1, 2, 4, and
// the operations on position 3 act on the files of number 4.
TEST_F(Partial, PositionsGoThroughTheListToTheNumbers) {
    Preset(seq, 1, "One", kVersion);
    Preset(seq, 2, "Two", kVersion);
    writeFile(seq + "preset0003.inf", "!removed#");
    Preset(seq, 4, "Four", kVersion + Ligne("VELMAR2_LOCATOR1_ON", 0.5) + Ligne("VELMAR2_LOCATOR1_OFF", 0.75));
    auto fx = Make();
    EXPECT_EQ(Liste(*fx), (Noms{"Factory", "One", "Two", "Four"}));
    ParamProgramme_1_0& z = fx->ZoneActive();
    z.selectChoixSettings = kPage[0];
    fx->ChangePresetSequencer(3);
    EXPECT_EQ(z.masques[0].locatorOn[0], 0.5f);
    EXPECT_EQ(fx->RetournePresetSequencerCourant(0), 3);

    char nom[64] = "Lead";
    fx->ChangeNomPresetSequencer(nom);
    EXPECT_EQ(ReadAll(seq + "preset0004.inf"), Information("Lead", 4));
    EXPECT_EQ(ReadAll(seq + "preset0003.inf"), "!removed#");
    EXPECT_EQ(Liste(*fx), (Noms{"Factory", "One", "Two", "Lead"}));

    // Deleting the current preset loads the factory preset into the selected mask.
    fx->ed->journal.clear();
    fx->EffacePresetSequencer(3);
    EXPECT_EQ(ReadAll(seq + "preset0004.inf"), "!removed#");
    EXPECT_FALSE(fileExists(seq + "preset0004.prt"));
    EXPECT_TRUE(fileExists(seq + "preset0002.prt"));
    EXPECT_EQ(Liste(*fx), (Noms{"Factory", "One", "Two"}));
    EXPECT_EQ(fx->RetournePresetSequencerCourant(0), 0);
    MaskBlock attendu = Entier(fx->defaultZone.masques[0]);
    attendu.locatorLevel1[2] = 0.25f;
    EXPECT_TRUE(Locators(z.masques[0], attendu));
    for (const char* e : {"MenuSeq", "V545=0", "V525=0"}) EXPECT_TRUE(fx->ed->A(e)) << e;
}

TEST_F(Partial, RenameMakesAUniqueNameThatTheNameCheckAccepts) {
    const std::string l63(63, 'L');
    const std::string l61 = std::string(61, 'L') + "-1";
    const struct {
        std::vector<std::string> noms;  // user presets 1.. ; the last one is renamed
        std::string nouveau;
        std::string attendu;  // empty: refused
    } cas[] = {
        {{"Bass", "Other"}, "Bass", "Bass-1"},
        {{"Bass", "Bass-1", "Other"}, "Bass", "Bass-2"},
        {{"Bass-1", "Bass", "Other"}, "Bass", "Bass-2"},
        // One walk would give "Bass-1" again, the name of an entry it has passed: Y-0
        // sets the counter back.
        {{"Bass-1", "Y-0", "Bass", "Other"}, "Bass", "Bass-2"},
        {{"Bass", "Other"}, "Lead", "Lead"},
        {{l63, "Other"}, l63, l61},
        {{"Bass", "Other"}, "Bass.1", ""},
        {{"Bass", "Other"}, "Ba#s", ""},
        {{"Bass", "Other"}, "", ""},
        {{"Bass", "Other"}, std::string(64, 'A'), ""},  // no terminator in the field
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nouveau);
        TempFolder p;
        setEnvironment("manual", p.path(), support.path());
        const std::string dir = p.path() + "/Quarvin/Tembrix/User/Sequencer/";
        const int dernier = static_cast<int>(c.noms.size());
        for (int n = 1; n <= dernier; ++n) Preset(dir, n, c.noms[n - 1].c_str(), kVersion);
        auto fx = Make();
        fx->ChangePresetSequencer(dernier);
        char nom[80] = {};
        std::memcpy(nom, c.nouveau.data(), std::min<std::size_t>(c.nouveau.size(), sizeof nom - 1));
        fx->ChangeNomPresetSequencer(nom);
        const std::string attendu = c.attendu.empty() ? c.noms.back() : c.attendu;
        EXPECT_EQ(ReadAll(dir + PresetName(dernier, "inf")), Information(attendu.c_str(), dernier));
        if (!c.attendu.empty()) {
            EXPECT_EQ(std::string(nom), attendu);
            EXPECT_EQ(qpresets::NomPresetValide(nom, 64), 1);
        }
        // The next scan finds the name.
        fx->InitImageDisquePresetsSequencer();
        char lu[64] = {};
        fx->RetourneNomPresetSequencer(lu, dernier);
        EXPECT_EQ(std::string(lu), attendu);
        EXPECT_EQ(fx->RetourneNombrePresetSequencer(), dernier + 1);
    }
    setEnvironment("manual", prefs.path(), support.path());
    // The factory preset keeps its name.
    auto fx = Make();
    char nom[64] = "Renamed";
    fx->ChangeNomPresetSequencer(nom);
    EXPECT_EQ(ReadAll(usineSeq + "preset0000.inf"), Information("Factory", 0));
    EXPECT_FALSE(fileExists(seq + "preset0000.inf"));
}

// Number 2's information file is no tombstone, so 2 is not free although it is no
// preset; 3 holds a tombstone and is.
TEST_F(Partial, NewPresetWithDefaultsTakesTheFirstNumberFreeOnDisk) {
    Preset(seq, 1, "One", kVersion);
    writeFile(seq + "preset0002.inf", "junk#");
    writeFile(seq + "preset0003.inf", "!removed#");
    Preset(seq, 4, "Four", kVersion);
    auto fx = Make();
    EXPECT_EQ(Liste(*fx), (Noms{"Factory", "One", "Four"}));
    ParamProgramme_1_0& z = fx->ZoneActive();
    for (int m = 0; m < 3; ++m) Motif(z.masques[m], 3 * m + 2);
    z.selectChoixSettings = kPage[0];
    fx->NouveauPresetSequencer(1);
    for (int m = 0; m < 3; ++m) EXPECT_TRUE(Locators(z.masques[m], fx->defaultZone.masques[m])) << m;
    EXPECT_EQ(ReadAll(seq + "preset0002.inf"), "junk#");
    EXPECT_EQ(ReadAll(seq + "preset0003.inf"), Information("Preset0003", 3));
    EXPECT_EQ(ReadAll(seq + "preset0003.prt"), FichierSequencer(0, fx->defaultZone.masques[0]));
    EXPECT_EQ(Liste(*fx), (Noms{"Factory", "One", "Preset0003", "Four"}));
    EXPECT_EQ(fx->RetournePresetSequencerCourant(0), 2);
    EXPECT_EQ(fx->RechercheNumeroSequencerLibre(), 5);
}

TEST_F(Partial, MidiPresetFileAndLoad) {
    static const char* const kCles[] = {"DEST_MODWHEEL_MODUL1",
                                        "DEST_MODWHEEL_MODUL2",
                                        "DEST_VELOCITE_MODUL1",
                                        "DEST_VELOCITE_MODUL2",
                                        "DEST_KBTRACK_MODUL1",
                                        "DEST_KBTRACK_MODUL2",
                                        "DEST_AFTERTOUCH_MODUL1",
                                        "DEST_AFTERTOUCH_MODUL2",
                                        "DEST_PBEND_MODUL1",
                                        "DEST_PBEND_MODUL2",
                                        "DEST_CONTRMIDI_MODUL1",
                                        "DEST_CONTRMIDI_MODUL2",
                                        "SOURCE_CONTRMIDI_MODUL",
                                        "AMOUNT_MOD_WHEEL_DESTINATION1",
                                        "AMOUNT_MOD_WHEEL_DESTINATION2",
                                        "AMOUNT_VELOCITY_DESTINATION1",
                                        "AMOUNT_VELOCITY_DESTINATION2",
                                        "AMOUNT_KEYBTRACK_DESTINATION1",
                                        "AMOUNT_KEYBTRACK_DESTINATION2",
                                        "AMOUNT_AFTERTCH_DESTINATION1",
                                        "AMOUNT_AFTERTCH_DESTINATION2",
                                        "AMOUNT_PITCHBEND_DESTINATION1",
                                        "AMOUNT_PITCHBEND_DESTINATION2",
                                        "AMOUNT_CONTR_DESTINATION1",
                                        "AMOUNT_CONTR_DESTINATION2"};
    std::vector<int> mots;
    for (int w = 93; w <= 105; ++w) mots.push_back(w);
    for (int w = 63; w <= 74; ++w) mots.push_back(w);

    auto fx = Make();
    EXPECT_EQ(fx->RetourneNombrePresetMidi(), 1);
    ParamProgramme_1_0& z = fx->ZoneActive();
    // A first load leaves the zone whole (the words that follow others derived), as every
    // load after it does.
    fx->ChangePresetMidi(0);
    std::string attendu = kVersion + kVersion;
    for (std::size_t i = 0; i < mots.size(); ++i) {
        z.mots[mots[i]] = static_cast<float>(i + 1) / 32.0f;
        attendu += Ligne(kCles[i], z.mots[mots[i]]);
    }
    const ParamProgramme_1_0 avant = z;
    fx->NouveauPresetMidi(0);
    EXPECT_EQ(ReadAll(midi + "preset0001.inf"), Information("Preset0001", 1));
    EXPECT_EQ(ReadAll(midi + "preset0001.prt"), attendu);
    EXPECT_EQ(fx->RetournePresetMidiCourant(), 1);
    EXPECT_EQ(fx->RetourneUsineMidiCourant(), 0);
    EXPECT_EQ(fx->RetourneNombrePresetSequencer(), 1);  // the other kind's list is its own

    // The factory preset: both version lines pass, the missing keys take their defaults.
    fx->ed->journal.clear();
    fx->ChangePresetMidi(0);
    for (std::size_t i = 0; i < mots.size(); ++i) {
        const float d = mots[i] == 66 ? 0.75f : fx->defaultZone.mots[mots[i]];
        EXPECT_EQ(z.mots[mots[i]], d) << kCles[i];
    }
    EXPECT_EQ(fx->RetourneUsineMidiCourant(), 1);
    for (const char* e : {"MenuMidi", "V547=0", "CheckMidi"}) EXPECT_TRUE(fx->ed->A(e)) << e;
    for (int tag : {525, 526, 527}) EXPECT_FALSE(fx->ed->A("V" + std::to_string(tag) + "=0"));

    fx->ChangePresetMidi(1);
    EXPECT_EQ(std::memcmp(z.mots, avant.mots, sizeof z.mots), 0);
    EXPECT_TRUE(Locators(z.masques[0], avant.masques[0]));
}

TEST_F(Partial, IndicesOutsideTheListsChangeNothing) {
    Preset(seq, 1, "One", kVersion);
    Preset(midi, 1, "One", kVersion + kVersion);
    auto fx = Make();
    ParamProgramme_1_0& z = fx->ZoneActive();
    for (int p : {-1, 2, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(p);
        char nom[64] = "x";
        fx->RetourneNomPresetSequencer(nom, p);
        EXPECT_STREQ(nom, "x");
        fx->RetourneNomPresetMidi(nom, p);
        EXPECT_STREQ(nom, "x");
        fx->ChangePresetSequencer(p);
        fx->ChangePresetMidi(p);
        fx->EffacePresetSequencer(p);
        fx->EffacePresetMidi(p);
    }
    for (int p : {0, -1}) {
        fx->EffacePresetSequencer(p);
        fx->EffacePresetMidi(p);
    }
    EXPECT_TRUE(fx->ed->journal.empty());
    for (int m : {-1, 3, INT_MAX}) {
        EXPECT_EQ(fx->RetournePresetSequencerCourant(m), -1);
        EXPECT_EQ(fx->RetourneUsineSequencerCourant(m), -1);
    }
    // A current position that the list does not hold (a restored state): nothing is saved,
    // renamed or loaded.
    z.sequencerPresetNumber[0] = 5;
    z.midiPresetNumber = 5;
    z.selectChoixSettings = kPage[0];
    fx->EcriturePresetSequencer(0, 0);
    fx->EcriturePresetMidi(0, 0);
    char nom[64] = "Lead";
    fx->ChangeNomPresetSequencer(nom);
    fx->ChangeNomPresetMidi(nom);
    EXPECT_TRUE(fx->ed->journal.empty());
    EXPECT_EQ(ReadAll(seq + "preset0001.inf"), Information("One", 1));
    EXPECT_EQ(ReadAll(midi + "preset0001.inf"), Information("One", 1));
    EXPECT_EQ(ReadAll(seq + "preset0001.prt"), kVersion);
    for (int n : {0, 5}) {
        EXPECT_FALSE(fileExists(seq + PresetName(n, "inf")));
        EXPECT_FALSE(fileExists(midi + PresetName(n, "inf")));
    }
    EXPECT_EQ(fx->LecturePresetSequencer(-1), 1);
    EXPECT_EQ(fx->LecturePresetSequencer(7), 1);
    EXPECT_EQ(z.sequencerPresetNumber[0], 0);  // a load that fails falls back to the factory position
}

// A save that cannot complete leaves the previous files as they were; a new preset whose
// parameter file cannot be put in place leaves no information file behind.
TEST_F(Partial, FailedSavesKeepThePreviousFiles) {
    const std::string prt = kVersion + Ligne("VELMAR1_LOCATOR1_ON", 0.5);
    Preset(seq, 1, "One", prt);
    auto fx = Make();
    ParamProgramme_1_0& z = fx->ZoneActive();
    z.selectChoixSettings = kPage[0];
    fx->ChangePresetSequencer(1);
    Motif(z.masques[0], 9);
    const Files avant = Snapshot(seq);
    // The parameter file cannot be written (the process may not write that much into a
    // file); then the information file cannot be created (every name its temporary file
    // may take is another file's).
    std::vector<std::string> bloquants;
    for (int essai = 0; essai < qpresets::kEssaisTemporaire; ++essai) {
        char nom[qpresets::kTailleCheminTemporaire];
        ASSERT_TRUE(qpresets::NomTemporaire(nom, sizeof nom, (seq + "preset0001.inf").c_str(), essai));
        bloquants.push_back(nom);
    }
    for (const bool parametres : {true, false}) {
        SCOPED_TRACE(parametres ? "parameter file" : "information file");
        for (const std::string& b : bloquants) {
            if (!parametres) writeFile(b, "another writer's");
        }
        const Files bloque = Snapshot(seq);
        fx->ed->journal.clear();
        if (parametres) {
            const FileSizeLimit limite(64);
            ASSERT_TRUE(limite.active());
            fx->EcriturePresetSequencer(0, 0);
        } else {
            fx->EcriturePresetSequencer(0, 0);
        }
        EXPECT_EQ(ReadAll(seq + "preset0001.inf"), Information("One", 1));
        EXPECT_EQ(ReadAll(seq + "preset0001.prt"), prt);
        EXPECT_EQ(Snapshot(seq), bloque);  // no temporary file; the other files untouched
        EXPECT_TRUE(fx->ed->journal.empty());
        for (const std::string& b : bloquants) std::remove(b.c_str());
    }
    fx->EcriturePresetSequencer(0, 0);  // unblocked: written
    EXPECT_EQ(ReadAll(seq + "preset0001.prt"), FichierSequencer(0, z.masques[0]));
    Files apres = Snapshot(seq);
    apres["preset0001.prt"] = prt;
    EXPECT_EQ(apres, avant);

    // Number 2 is free but its parameter file's name is taken by a folder.
    ASSERT_EQ(mkdir((seq + "preset0002.prt").c_str(), 0755), 0);
    writeFile(seq + "preset0002.prt/keep", "x");
    const Files avantNouveau = Snapshot(seq);
    fx->NouveauPresetSequencer(0);
    EXPECT_FALSE(fileExists(seq + "preset0002.inf"));
    EXPECT_EQ(Snapshot(seq), avantNouveau);  // no information file, no temporary file
    EXPECT_EQ(Liste(*fx), (Noms{"Factory", "One"}));
    EXPECT_EQ(fx->RetournePresetSequencerCourant(0), 1);
}

}  // namespace

// The shipped factory presets of both kinds head their lists, so that presets the user
// saves are listed after them (a list without its factory preset lists nothing).
TEST(PartialFactory, ShippedFactoryPresetsHeadTheLists) {
    TempFolder prefs;
    setEnvironment("manual", prefs.path(), builtSupportFolder());
    CTembrix fx(hostCallback);
    char nom[64] = {};
    ASSERT_EQ(fx.RetourneNombrePresetSequencer(), 1);
    fx.RetourneNomPresetSequencer(nom, 0);
    EXPECT_STREQ(nom, "Init");
    ASSERT_EQ(fx.RetourneNombrePresetMidi(), 1);
    fx.RetourneNomPresetMidi(nom, 0);
    EXPECT_STREQ(nom, "Init");

    fx.NouveauPresetSequencer(0);
    fx.NouveauPresetMidi(0);
    EXPECT_EQ(fx.RetourneNombrePresetSequencer(), 2);
    EXPECT_EQ(fx.RetourneNombrePresetMidi(), 2);
    fx.RetourneNomPresetSequencer(nom, 1);
    EXPECT_STREQ(nom, "Preset0001");

    // Loading the factory preset gives a mask its default locators.
    ParamProgramme_1_0& z = fx.ZoneActive();
    Motif(z.masques[0], 3);
    z.selectChoixSettings = kPage[0];
    fx.ChangePresetSequencer(0);
    CTembrix reference(hostCallback);
    reference.DefaultSequencer(0);
    EXPECT_TRUE(Locators(z.masques[0], Entier(reference.ZoneActive().masques[0])));
}

// Something else in place of a user sequencer preset's file (a link inside or outside
// the user folder or to nothing, a pipe, a folder, a huge file): the instance is built
// without waiting, lists no such preset, never gives its number to a new one, and saves
// and loads its presets beside it; no link is followed and their files stay as they were.
TEST_F(Partial, WhatIsNoPresetFileIsNeitherReadNorWrittenThrough) {
    using namespace special_files;
    for (const Chose c : kChoses) {
        for (const char* ext : {"inf", "prt"}) {
            SCOPED_TRACE(std::string(Nom(c)) + " as the ." + ext + " file");
            std::filesystem::remove_all(seq);
            std::filesystem::create_directories(seq);
            TempFolder ailleurs;
            const Cibles cibles(seq, ailleurs.path());
            if (std::strcmp(ext, "prt") == 0) {
                writeFile(seq + PresetName(1, "inf"), Information("Other", 1));
            } else {
                writeFile(seq + PresetName(1, "prt"), kVersion);
            }
            const std::string chemin = seq + PresetName(1, ext);
            ASSERT_TRUE(Plante(c, chemin, qpresets::kLecturePreset.tailleMax, cibles));
            std::unique_ptr<Effet> fx;
            {
                const GardeAttente garde;
                fx = Make();
                EXPECT_FALSE(garde.Sonne());
            }
            EXPECT_EQ(Liste(*fx), (Noms{"Factory"}));

            ParamProgramme_1_0& z = fx->ZoneActive();
            Motif(z.masques[0], 5);
            const MaskBlock sauve = z.masques[0];
            z.selectChoixSettings = kPage[0];
            fx->NouveauPresetSequencer(0);
            EXPECT_EQ(Liste(*fx), (Noms{"Factory", "Preset0002"}));
            Motif(z.masques[0], 9);
            fx->ChangePresetSequencer(1);
            EXPECT_TRUE(Locators(z.masques[0], sauve));

            EXPECT_TRUE(Toujours(c, chemin));
            EXPECT_TRUE(cibles.Intactes());
            EXPECT_TRUE(Temporaires(seq).empty());
        }
    }
}
