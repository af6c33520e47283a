// Dovrena's default table and resets: the built-in value of every word, the default of a
// parameter read and set, the current settings made the defaults, and the resets of a
// zone under their conditions.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Dovrena/MotsParametres.h"
#include "tests/Dovrena/etat_fixture.h"

using namespace dovrena_test;
namespace motzone = dovrena::motzone;
namespace idx = dovrena::dovrenaidx;

namespace {

// The built-in defaults, word by word: runs of (first, last, value); every other word 0.
struct Run {
    int premier;
    int dernier;
    float valeur;
};
constexpr Run kChannel[] = {
    {0, 3, 0.5f},      // time, feedback, pan, level
    {4, 5, 0.5f},      // cutoff, resonance
    {8, 9, 0.5f},      // LFO amount on the filter, LFO rate
    {18, 23, 0.5f},    // envelope
    {27, 27, 0.5f},    // gate threshold
    {29, 29, 0.5f},    // reserved
    {30, 32, 0.5f},    // transient follower
    {42, 45, 0.5f},    // modulation amounts
    {114, 177, 1.0f},  // locator ends
    {242, 305, 0.5f},  // locator levels
};
constexpr Run kGlobaux[] = {
    {688, 688, 0.5f},  // dry/wet
    {689, 689, 1.0f},  // general on/off
    {690, 690, 1.0f},  // output volume
    {701, 701, 1.0f},  // dry/wet enable
};

std::vector<float> TableAttendue() {
    std::vector<float> t(motzone::kNombreMots, 0.0f);
    for (int c = 0; c < 2; ++c) {
        for (const Run& r : kChannel) {
            for (int w = r.premier; w <= r.dernier; ++w) t[static_cast<std::size_t>(338 * c + w)] = r.valeur;
        }
    }
    for (const Run& r : kGlobaux) {
        for (int w = r.premier; w <= r.dernier; ++w) t[static_cast<std::size_t>(w)] = r.valeur;
    }
    return t;
}

TEST(DovrenaDefaults, EveryWordOfTheTable) {
    Etat e;
    // A table changed before is built again whole.
    std::memset(&e.defaultZone, 0xFF, sizeof e.defaultZone);
    e.InitValeurDefaut();
    const std::vector<float> attendu = TableAttendue();
    for (int w = 0; w < motzone::kNombreMots; ++w) {
        EXPECT_EQ(dovrena::LitMot(e.defaultZone, w), attendu[static_cast<std::size_t>(w)]) << "word " << w;
    }
}

TEST(DovrenaDefaults, ReadByParameterIndex) {
    Etat e;
    const std::pair<int, float> cas[] = {
        {idx::TIME1_LEFT, 0.5f},
        {idx::DRY_WET_LEVEL, 0.5f},
        {idx::VOLUME_GENERAL, 1.0f},
        {idx::ACTIF_GENERAL, 1.0f},
        {idx::kDryWetEnable, 1.0f},
        {69, 1.0f},  // end of locator 0
        {68, 0.0f},
        {71, 0.5f},
        {idx::FILTER_DRIVE1_LEFT, 0.0f},
        {idx::GATE_THRESHOLD_RIGHT, 0.5f},
        {idx::AMOUNT_MODUL2_RIGHT, 0.5f},
        {idx::DELAY_FREEZE_RIGHT, 0.0f},
        // Requests, the fixed tempo, the editor's state and actions have no default.
        {idx::kStartManuel, 0.0f},
        {idx::kTempoFixe, 0.0f},
        {idx::kZoomGrille, 0.0f},
        {idx::kCopieZone, 0.0f},
        {-1, 0.0f},
        {421, 0.0f},
    };
    for (auto [index, valeur] : cas) EXPECT_EQ(e.GetValeurDefaut(index), valeur) << index;
}

TEST(DovrenaDefaults, SettingOneDefault) {
    Etat e;
    const std::vector<float> avant = TableAttendue();
    e.SetValeurDefaut(72, 0.25f);  // start of locator 1
    EXPECT_EQ(dovrena::LitMot(e.defaultZone, 51), 0.25f);
    EXPECT_EQ(dovrena::LitMot(e.defaultZone, 389), 0.25f);
    EXPECT_EQ(e.GetValeurDefaut(72), 0.25f);
    EXPECT_EQ(e.ecrituresDefaut, 1);

    e.SetValeurDefaut(idx::FILTER_CUTOFF1_RIGHT, 0.75f);
    EXPECT_EQ(dovrena::LitMot(e.defaultZone, 342), 0.75f);
    EXPECT_EQ(dovrena::LitMot(e.defaultZone, 4), 0.5f);
    EXPECT_EQ(e.ecrituresDefaut, 2);

    // Defaults stay within what a restore accepts, so that a reset zone saves and restores.
    e.SetValeurDefaut(69, 1.5f);
    EXPECT_EQ(e.GetValeurDefaut(69), 1.0f);
    EXPECT_EQ(dovrena::LitMot(e.defaultZone, 338 + 114), 1.0f);
    e.SetValeurDefaut(idx::TIME1_LEFT, 2.5f);
    EXPECT_EQ(e.GetValeurDefaut(idx::TIME1_LEFT), 2.0f);
    e.SetValeurDefaut(71, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(e.GetValeurDefaut(71), 0.0f);
    e.SetValeurDefaut(idx::DELAY_FREEZE_LEFT, 3.0f);  // not a restored word: as given
    EXPECT_EQ(e.GetValeurDefaut(idx::DELAY_FREEZE_LEFT), 3.0f);
    e.Chunk()->zoneSelector = 1.0f;
    e.PresetDefault();
    EXPECT_EQ(e.statusOfOwnRecord(), 1);

    // No word for 300: nothing stored, the file still written.
    Etat f;
    f.SetValeurDefaut(300, 1.0f);
    EXPECT_EQ(f.ecrituresDefaut, 1);
    for (int w = 0; w < motzone::kNombreMots; ++w) {
        ASSERT_EQ(dovrena::LitMot(f.defaultZone, w), avant[static_cast<std::size_t>(w)]) << w;
    }
}

// Every index with a default reads the word the store reads.
TEST(DovrenaDefaults, IndicesAddressTheirWords) {
    const std::pair<int, int> cas[] = {
        {idx::TIME1_LEFT, 0},
        {idx::FILTER_TO_LFO_MOD_LEFT, 8},
        {idx::TRANSIENT_THRESHOLD_LEFT, 32},
        {idx::TIME1_RIGHT, 338},
        {idx::VOLUME_GENERAL, 690},
        {idx::AMOUNT_MODUL4_LEFT, 45},
        {idx::FILTER_TYPE_LEFT, 7},
        {idx::DELAY_FREEZE_LEFT, 28},
        {idx::ACTIF_GENERAL, 689},
        {idx::kDryWetEnable, 701},
        {idx::SELECT_CHOIX_SETTINGS, 676},
        {idx::DEST_MODUL4_LEFT, 41},
        {idx::QUANTIZE_START_STOP, 683},
        {idx::kSoloTransientGauche, 33},
        {idx::IndexLocator(15, 3), 257},
        {idx::IndexLocator(3, 2), 181},
        {idx::FILTRE_HQ, 694},
        {idx::GATE_THRESHOLD_LEFT, 27},
        {idx::LFO_FREQ_RIGHT, 347},
        {idx::LFO_MUTE_RIGHT, 355},
        {idx::FILTER_TYPE_RIGHT, 345},
        {idx::DELAY_FREEZE_RIGHT, 366},
        {idx::DEST_MODUL2_RIGHT, 377},
        {idx::kSoloTransientDroite, 371},
    };
    for (auto [index, mot] : cas) {
        EXPECT_EQ(dovrena::MotDeValeurDefaut(index), mot) << index;
        EXPECT_EQ(dovrena::MotDuParametre(index), mot) << index;
    }
    EXPECT_EQ(dovrena::MotDuParametre(idx::kTempoFixe), 687);
    EXPECT_EQ(dovrena::MotDeValeurDefaut(idx::kTempoFixe), -1);
    EXPECT_EQ(dovrena::MotDuParametre(idx::kBoutonsGrille.last), 712);
    EXPECT_EQ(dovrena::MotDuParametre(idx::kTapTempo), -1);
}

// ---------------------------------------------------------------------------------
// Resets.

// A zone far from the defaults in every word.
void Eloigne(dovrena::ParamProgramme_1_0& z) {
    for (int w = 0; w < 745; ++w) dovrena::EcritMot(z, w, 0.875f);
    z.modifiedMark = 1;
    z.modifiedMarkShown = 1;
    std::strcpy(z.info.nomPreset, "Kept name");
    std::strcpy(z.info.commentaires, "Kept comment");
}

TEST(DovrenaDefaults, ADefaultPresetResetsTheZone) {
    Etat e;
    dovrena::ParamProgramme_1_0& z = e.Chunk()->zoneB;
    Eloigne(z);
    e.Chunk()->zoneSelector = 1.0f;
    e.PresetDefault();
    EXPECT_STREQ(z.programName, "Dovrena000007B");
    EXPECT_EQ(z.modifiedMark, 0);
    EXPECT_EQ(z.modifiedMarkShown, 0);
    const std::vector<float> table = TableAttendue();
    for (int c = 0; c < 2; ++c) {
        for (int w = 0; w < motzone::channelReserved; ++w) {
            const int mot = motzone::Channel(c, w);
            const float attendu = w == motzone::DELAY_FREEZE ? 0.875f : table[static_cast<std::size_t>(mot)];
            EXPECT_EQ(dovrena::LitMot(z, mot), attendu) << "word " << mot;
        }
        for (int m = 0; m < 4; ++m) {
            for (int j = 0; j < 16; ++j) {
                EXPECT_EQ(z.channel[c].locatorOn[m][j], 0.0f);
                EXPECT_EQ(z.channel[c].locatorOff[m][j], 1.0f);
                EXPECT_EQ(z.channel[c].locatorActif[m][j], 0.0f);
                EXPECT_EQ(z.channel[c].locatorLevel[m][j], 0.5f);
            }
        }
        // The reserved words of the channel are not the table's.
        EXPECT_EQ(z.channel[c].reserved[0], 0.875f);
    }
    const int resets[] = {676, 677, 678, 679, 680, 681, 682, 683, 684, 685,
                          686, 689, 690, 691, 692, 693, 694, 695, 696, 700};
    for (int w : resets) EXPECT_EQ(dovrena::LitMot(z, w), table[static_cast<std::size_t>(w)]) << "word " << w;
    // Kept: the fixed tempo, the dry/wet (its enable is on), the enable itself, the
    // editor's state, the metadata.
    for (int w : {687, 688, 697, 698, 699, 701, 702, 712, 713, 744}) EXPECT_EQ(dovrena::LitMot(z, w), 0.875f) << w;
    EXPECT_STREQ(z.info.nomPreset, "Kept name");
    EXPECT_STREQ(z.info.commentaires, "Kept comment");
    // Zone A untouched.
    EXPECT_STREQ(e.Chunk()->zoneA.programName, "Dovrena000007A");
}

TEST(DovrenaDefaults, TheResetsConditions) {
    Etat e;
    dovrena::ParamProgramme_1_0& z = e.Chunk()->zoneA;
    // The dry/wet follows a reset while its enable is off.
    Eloigne(z);
    z.enableDryWet = 0.0f;
    e.PresetDefaultZone(&z);
    EXPECT_EQ(z.dryWetLevel, 0.5f);
    EXPECT_EQ(z.enableDryWet, 0.0f);
    // The output volume only while it follows presets.
    Eloigne(z);
    e.Chunk()->outputFollowPreset = 0.0f;
    e.PresetDefaultZone(&z);
    EXPECT_EQ(z.volumeGeneral, 0.875f);
    EXPECT_EQ(z.actifGeneral, 1.0f);
    // The settings page only while the editor follows presets.
    Eloigne(z);
    e.Chunk()->guiFollowPreset = 0.0f;
    e.PresetDefaultZone(&z);
    EXPECT_EQ(z.selectChoixSettings, 0.875f);
    e.Chunk()->guiFollowPreset = 1.0f;
    e.PresetDefaultZone(&z);
    EXPECT_EQ(z.selectChoixSettings, 0.0f);
}

TEST(DovrenaDefaults, TheCurrentSettingsBecomeTheDefaults) {
    Etat e;
    dovrena::ParamProgramme_1_0& z = e.Chunk()->zoneA;
    for (int w = 0; w < 745; ++w) dovrena::EcritMot(z, w, static_cast<float>(w % 13) / 13.0f);
    z.enableDryWet = 0.0f;  // so that the reset takes the dry/wet too
    const dovrena::ParamProgramme_1_0 reglages = z;
    e.MiseAJourTableValeurDefaut(0);
    EXPECT_EQ(e.ecrituresDefaut, 0);
    e.MiseAJourTableValeurDefaut(1);
    EXPECT_EQ(e.ecrituresDefaut, 1);
    // Not copied: freeze, the fixed tempo, the editor state beyond the zoom and scroll.
    EXPECT_EQ(e.defaultZone.channel[0].delayFreeze, 0.0f);
    EXPECT_EQ(e.defaultZone.fixedTempo, 0.0f);
    EXPECT_EQ(e.defaultZone.selectAllMode, 0.0f);
    EXPECT_EQ(e.defaultZone.pageButton[0], 0.0f);

    // Then a default preset gives the settings back in every word both cover.
    for (int w = 0; w < 745; ++w) dovrena::EcritMot(z, w, 0.99f);
    z.enableDryWet = 0.0f;
    e.PresetDefault();
    for (int c = 0; c < 2; ++c) {
        for (int w = 0; w < motzone::channelReserved; ++w) {
            const int mot = motzone::Channel(c, w);
            const float attendu = w == motzone::DELAY_FREEZE ? 0.99f : dovrena::LitMot(reglages, mot);
            EXPECT_EQ(dovrena::LitMot(z, mot), attendu) << mot;
        }
    }
    for (int w = 676; w <= 696; ++w) {
        if (w == motzone::fixedTempo) continue;
        EXPECT_EQ(dovrena::LitMot(z, w), dovrena::LitMot(reglages, w)) << w;
    }
    EXPECT_EQ(z.enableVelmarLevel, reglages.enableVelmarLevel);
}

TEST(DovrenaDefaults, TheWholeChunkAtTheDefaults) {
    Etat e(1234);
    Bytes b = e.bytes();
    std::memset(b.data() + 8388, 0x5A, 132);
    std::memcpy(e.Chunk(), b.data(), kTaille);
    e.Chunk()->zoneSelector = 1.0f;
    e.InitTotalePresetDefault(1);
    const dovrena::ZoneChunk_1_0& c = *e.Chunk();
    EXPECT_EQ(c.version, 1.0f);
    EXPECT_EQ(c.zoneSelector, 0.0f);
    EXPECT_EQ(c.sortChoiceLevel1, 1.0f);
    EXPECT_EQ(c.sortChoiceLevel2, 0.0f);
    EXPECT_STREQ(c.zoneA.programName, "Dovrena001234A");
    EXPECT_STREQ(c.zoneB.programName, "Dovrena001234B");
    for (const dovrena::ParamProgramme_1_0* z : {&c.zoneA, &c.zoneB}) {
        for (const char* t :
             {z->info.nomPreset, z->info.nomBanque, z->info.nomAuteur, z->info.nomProjet, z->info.nomGenre,
              z->info.nomType, z->info.nomFeeling, z->info.dateCreation, z->info.dateModification}) {
            EXPECT_STREQ(t, "default");
        }
        EXPECT_STREQ(z->info.commentaires, "Enjoy");
        EXPECT_EQ(z->info.usine, 0);
        EXPECT_EQ(z->info.numero, 0);
        EXPECT_EQ(z->info.champLibre, 0);
    }
    // Bytes 8388..8511 zeroed, the last eight left.
    b = e.bytes();
    for (std::size_t i = 8388; i < 8512; ++i) ASSERT_EQ(b[i], 0) << i;
    for (std::size_t i = 8512; i < kTaille; ++i) ASSERT_EQ(b[i], 0x5A) << i;
    // The options as the constructor set them.
    EXPECT_EQ(c.popUpActive, 1.0f);
    EXPECT_EQ(c.namePopUpActive, 1.0f);
    EXPECT_EQ(c.guiFollowPreset, 1.0f);
    EXPECT_EQ(c.outputFollowPreset, 1.0f);
    EXPECT_EQ(c.popUpSwitchActive, 1.0f);
    EXPECT_EQ(c.gainOutOn, 0.0f);
    EXPECT_EQ(c.wheelIncrement, 0.0f);
    EXPECT_EQ(c.freqAsBpm, 0.0f);
    EXPECT_EQ(c.meterRefresh, 0.0f);
}

// The defaults and every reset stay within what a restore accepts, so a state saved
// right after them comes back whole.
TEST(DovrenaDefaults, DefaultsAndResetsPassTheRestore) {
    Etat e;
    EXPECT_EQ(e.statusOfOwnRecord(), 1);
    e.Chunk()->zoneSelector = 1.0f;
    e.PresetDefault();
    EXPECT_EQ(e.statusOfOwnRecord(), 1);
    Etat f;
    ASSERT_EQ(f.restore(e.bytes()), 0);
    EXPECT_TRUE(f.presetsZero.empty());
    EXPECT_EQ(f.bytes(), e.bytes());
}

}  // namespace
