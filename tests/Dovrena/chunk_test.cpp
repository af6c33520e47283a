// Dovrena's state chunk: its byte layout, a save restored byte for byte in another
// instance and from the other byte order, and the checked restore's refusals, each with
// the fall-back it leads to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>

#include "Dovrena/DovrenaTable.h"
#include "Dovrena/MotsParametres.h"
#include "presets/CopieVerifiee.h"
#include "tests/Dovrena/etat_fixture.h"

using namespace dovrena_test;
namespace motzone = dovrena::motzone;

namespace {

// ---------------------------------------------------------------------------------
// Layout: a value put in each named field shows at the byte offset hosts keep.

struct Champ {
    const char* nom;
    // Byte offset from the chunk's start where the field's four bytes begin.
    std::size_t offset;
    std::function<void(dovrena::ZoneChunk_1_0&)> ecrit;  // writes 1234.5 (or the int 12345)
    // True for the int fields, which are read back as 12345, instead of the floats, which are read
    // back as 1234.5f.
    bool entier;
};

// Each case starts from an all-zero chunk, writes one field through its member, copies kTaille
// bytes out and reads the value back at the field's offset. A field declared at another place, or
// one whose type differs in size, either misses the read or leaves stray bytes that the final
// comparison catches.
TEST(DovrenaChunkLayout, EveryFieldLiesAtItsOffset) {
    using Z = dovrena::ZoneChunk_1_0;
    // Offsets follow the chunk's word layout: the 4-byte version, then zone A from byte 4 and zone
    // B from 4144 (4 + 1035 words of 4 bytes), each zone's right channel 338 words after its left.
    // Worked: locator 15 of mask 3 in zone A's right channel is 4 + 4 * (338 + 50 + 48 + 15) =
    // 1808. The four 4×16 locator arrays begin at channel words 50, 114, 178 and 242.
    const Champ champs[] = {
        {"version", 0, [](Z& c) { c.version = 1234.5f; }, false},
        {"zone A time left", 4, [](Z& c) { c.zoneA.channel[0].time1 = 1234.5f; }, false},
        {"zone A time right", 4 + 1352, [](Z& c) { c.zoneA.channel[1].time1 = 1234.5f; }, false},
        {"zone A freeze left", 4 + 4 * 28, [](Z& c) { c.zoneA.channel[0].delayFreeze = 1234.5f; }, false},
        {"zone A amount 4 left", 4 + 4 * 45, [](Z& c) { c.zoneA.channel[0].amountModul[3] = 1234.5f; }, false},
        {"zone A mask 3 value", 4 + 4 * 49, [](Z& c) { c.zoneA.channel[0].maskValue[3] = 1234.5f; }, false},
        {"zone A locator 15 of mask 3, start, right", 4 + 4 * (338 + 50 + 16 * 3 + 15),
         [](Z& c) { c.zoneA.channel[1].locatorOn[3][15] = 1234.5f; }, false},
        {"zone A locator 2 of mask 1, end", 4 + 4 * (114 + 16 + 2),
         [](Z& c) { c.zoneA.channel[0].locatorOff[1][2] = 1234.5f; }, false},
        {"zone A locator 0 of mask 0, on", 4 + 4 * 178, [](Z& c) { c.zoneA.channel[0].locatorActif[0][0] = 1234.5f; },
         false},
        {"zone A locator 0 of mask 0, level", 4 + 4 * 242,
         [](Z& c) { c.zoneA.channel[0].locatorLevel[0][0] = 1234.5f; }, false},
        {"zone A settings page", 4 + 2704, [](Z& c) { c.zoneA.selectChoixSettings = 1234.5f; }, false},
        {"zone A fixed tempo", 4 + 4 * 687, [](Z& c) { c.zoneA.fixedTempo = 1234.5f; }, false},
        {"zone A dry/wet", 4 + 4 * 688, [](Z& c) { c.zoneA.dryWetLevel = 1234.5f; }, false},
        {"zone A output volume", 4 + 4 * 690, [](Z& c) { c.zoneA.volumeGeneral = 1234.5f; }, false},
        {"zone A high-quality filter", 4 + 4 * 694, [](Z& c) { c.zoneA.filtreHQ = 1234.5f; }, false},
        {"zone A dry/wet enable", 4 + 4 * 701, [](Z& c) { c.zoneA.enableDryWet = 1234.5f; }, false},
        {"zone A grid-value word 4", 4 + 4 * 712, [](Z& c) { c.zoneA.gridValueButton[3] = 1234.5f; }, false},
        {"zone A int after feeling", 4 + 3428, [](Z& c) { c.zoneA.info.champLibre = 12345; }, true},
        {"zone A factory flag", 4 + 3964, [](Z& c) { c.zoneA.info.usine = 12345; }, true},
        {"zone A preset number", 4 + 3968, [](Z& c) { c.zoneA.info.numero = 12345; }, true},
        {"zone A modified", 4 + 4132, [](Z& c) { c.zoneA.modifiedMark = 12345; }, true},
        {"zone A modified shown", 4 + 4136, [](Z& c) { c.zoneA.modifiedMarkShown = 12345; }, true},
        {"zone B time left", 4144, [](Z& c) { c.zoneB.channel[0].time1 = 1234.5f; }, false},
        {"zone B modified shown", 4144 + 4136, [](Z& c) { c.zoneB.modifiedMarkShown = 12345; }, true},
        {"selector", 8284, [](Z& c) { c.zoneSelector = 1234.5f; }, false},
        {"GAIN_OUT_ON", 8288, [](Z& c) { c.gainOutOn = 1234.5f; }, false},
        {"INCR_WHEEL", 8292, [](Z& c) { c.wheelIncrement = 1234.5f; }, false},
        {"POP_UP_ACTIVE", 8296, [](Z& c) { c.popUpActive = 1234.5f; }, false},
        {"NOM_POP_UP_ACTIVE", 8300, [](Z& c) { c.namePopUpActive = 1234.5f; }, false},
        {"GUI_FOLLOW_PRESET", 8304, [](Z& c) { c.guiFollowPreset = 1234.5f; }, false},
        {"OUTPUT_LEVEL_FOLLOW_PRESET", 8308, [](Z& c) { c.outputFollowPreset = 1234.5f; }, false},
        {"FREQ_AS_BPM", 8312, [](Z& c) { c.freqAsBpm = 1234.5f; }, false},
        {"RAFRAICHISSEMENT_VUMETRE", 8316, [](Z& c) { c.meterRefresh = 1234.5f; }, false},
        {"subgroup sort", 8320, [](Z& c) { c.sortChoiceLevel1 = 1234.5f; }, false},
        {"group sort", 8324, [](Z& c) { c.sortChoiceLevel2 = 1234.5f; }, false},
        {"POP_UP_SWITCH_ACTIVE", 8328, [](Z& c) { c.popUpSwitchActive = 1234.5f; }, false},
        {"DUAL_KNOB_QUARVIN", 8384, [](Z& c) { c.dualKnob = 1234.5f; }, false},
    };
    for (const Champ& champ : champs) {
        SCOPED_TRACE(champ.nom);
        // Value-initialised, so every byte other than the one field written is zero, and the
        // all-zero comparison below can see any spill.
        dovrena::ZoneChunk_1_0 c{};
        champ.ecrit(c);
        Bytes b(kTaille);
        std::memcpy(b.data(), &c, kTaille);
        // An int and a float field both hold 4 bytes, but each is read back in its own type so
        // that a wrong type also fails.
        if (champ.entier) {
            EXPECT_EQ(IntAt(b, champ.offset), 12345);
        } else {
            EXPECT_EQ(FloatAt(b, champ.offset), 1234.5f);
        }
        // Nothing else moved.
        SetInt(b, champ.offset, 0);
        EXPECT_EQ(Bytes(kTaille, 0), b);
    }
}

// One-letter strings go into zone B's text fields, and each letter is looked for at 4144 plus the
// field's offset within a zone. The three sizes pin the chunk, the zone and the channel, so any
// field added or resized breaks this test.
TEST(DovrenaChunkLayout, TextsLieAtTheirOffsets) {
    dovrena::ZoneChunk_1_0 c{};
    std::strcpy(c.zoneB.info.nomPreset, "P");
    std::strcpy(c.zoneB.info.nomBanque, "B");
    std::strcpy(c.zoneB.info.nomAuteur, "A");
    std::strcpy(c.zoneB.info.nomProjet, "J");
    std::strcpy(c.zoneB.info.nomGenre, "G");
    std::strcpy(c.zoneB.info.nomType, "T");
    std::strcpy(c.zoneB.info.nomFeeling, "F");
    std::strcpy(c.zoneB.info.dateCreation, "C");
    std::strcpy(c.zoneB.info.dateModification, "M");
    std::strcpy(c.zoneB.info.commentaires, "K");
    std::strcpy(c.zoneB.programName, "N");
    const auto* b = reinterpret_cast<const char*>(&c);
    // Offsets within a zone: seven 64-byte names from 2980, the int after the feeling at 3428, two
    // 16-byte dates at 3432 and 3448, the 500-byte comment at 3464, and the program name at 4100.
    const std::pair<std::size_t, char> attendus[] = {{2980, 'P'}, {3044, 'B'}, {3108, 'A'}, {3172, 'J'},
                                                     {3236, 'G'}, {3300, 'T'}, {3364, 'F'}, {3432, 'C'},
                                                     {3448, 'M'}, {3464, 'K'}, {4100, 'N'}};
    for (auto [offset, lettre] : attendus) EXPECT_EQ(b[4144 + offset], lettre) << offset;
    // 8520 bytes in all: 4144 + 4140 = 8284, where the globals begin, plus their 236 bytes.
    EXPECT_EQ(sizeof(dovrena::ZoneChunk_1_0), 8520u);
    EXPECT_EQ(sizeof(dovrena::ParamProgramme_1_0), 1035u * 4);
    EXPECT_EQ(sizeof(dovrena::Channel_1_0), 338u * 4);
}

// ---------------------------------------------------------------------------------
// A state with a value in every restored word, none of them a default.

void Remplit(dovrena::CDovrenaEtat& e) {
    // The state's own chunk, edited in place, so the bytes saved later are exactly these values.
    dovrena::ZoneChunk_1_0& c = *e.Chunk();
    for (int z = 0; z < 2; ++z) {
        dovrena::ParamProgramme_1_0& zone = z == 0 ? c.zoneA : c.zoneB;
        for (int ch = 0; ch < 2; ++ch) {
            // The freeze word is left alone because a restore never takes it, as a later test
            // shows; a value there would make saved and restored bytes differ.
            for (int w = 0; w < motzone::channelReserved; ++w) {
                if (w == motzone::DELAY_FREEZE) continue;
                // Within every word's range: 0..1, with a few above 1 where more is allowed.
                float v = static_cast<float>((w * 7 + ch * 3 + z * 5) % 97) / 97.0f;
                // Adding 0.8 takes some of these words above 1 (at most 96/97 + 0.8 ≈ 1.79), which
                // stays under the time bound of 2 checked later.
                if (w <= motzone::LEVEL1) v += 0.8f;
                // Whole numbers from 0 to 30, below the source value 31 that the refusals test
                // rejects.
                if (w >= motzone::SOURCE_MODUL1 && w < motzone::AMOUNT_MODUL1) v = static_cast<float>(w % 31);
                // Whole numbers from 0 to 20, below the mask value 21 that is refused later.
                if (w >= motzone::maskValue && w < motzone::locatorOn) v = static_cast<float>(w % 21);
                dovrena::EcritMot(zone, motzone::Channel(ch, w), v);
            }
        }
        // Each global word set off its default and within the bounds the restore checks, such as
        // the fixed tempo 873 under its bound of 900.
        const std::pair<int, float> globaux[] = {
            {motzone::SELECT_CHOIX_SETTINGS, 5.0f},
            {motzone::SNAP_PRO_GRID, 1.0f},
            {motzone::SNAP_PRO_GRID_VALUE, 17.0f},
            {motzone::LINK_LEFT_RIGHT, 1.0f},
            {motzone::TOOGLE_MASK, 0.25f},
            {motzone::MIDI_SYNC, 1.0f},
            {motzone::CHOIX_MESURE, 0.625f},
            {motzone::QUANTIZE_START_STOP, 9.0f},
            {motzone::TYPE_GESTION_TEMPO, 0.75f},
            {motzone::ATTACK_MASK, 0.1f},
            {motzone::RELEASE_MASK, 0.2f},
            {motzone::fixedTempo, 873.0f},
            {motzone::DRY_WET_LEVEL, 0.3f},
            {motzone::ACTIF_GENERAL, 0.0f},
            {motzone::VOLUME_GENERAL, 0.4f},
            {motzone::MOLETTE, 0.6f},
            {motzone::DISABLE_VELMAR, 1.0f},
            {motzone::FILTRE_FEEDBACK, 1.0f},
            {motzone::FILTRE_HQ, 1.0f},
            {motzone::ENABLE_VELMAR_LEVEL, 1.0f},
            {motzone::enableDryWet, 0.0f},
        };
        // The bool (v < 1.0f) is 0 or 1, so zone B adds 0.01 only to fractional values (dry/wet
        // 0.3 becomes 0.31). Whole-number words such as the settings page 5 stay whole, and the
        // two zones still differ.
        for (auto [w, v] : globaux) dovrena::EcritMot(zone, w, v + 0.01f * static_cast<float>(z) * (v < 1.0f));
        std::strcpy(zone.programName, z == 0 ? "Slow dotted echo" : "Ping-pong (1/8T)");
        std::strcpy(zone.info.nomPreset, "Ecl\xc3\xa9tr: dub, wide");  // accents and any punctuation
        std::strcpy(zone.info.nomBanque, "User bank");
        std::strcpy(zone.info.nomAuteur, "Someone & co.");
        std::strcpy(zone.info.nomProjet, "Live/2026");
        std::strcpy(zone.info.dateCreation, " 01/02/2026");
        std::strcpy(zone.info.dateModification, " 03/04/2026");
        // Preset numbers 1000 and 1001 lie within the 0..99999 range that a restore keeps.
        zone.info.numero = 1000 + z;
        zone.info.usine = 1 - z;
        zone.modifiedMark = 1;
        // These flags are 0 or 1; a 2 is among the refusals below.
        zone.modifiedMarkShown = z;
    }
    // The zone selector is 1 here, so a restore that lost it would show a difference.
    c.zoneSelector = 1.0f;
    c.sortChoiceLevel1 = 4.0f;
    c.sortChoiceLevel2 = 6.0f;
}

TEST(DovrenaChunkRestore, ASavedStateComesBackByteForByte) {
    Etat saved;
    Remplit(saved);
    // The filled state must pass its own checks before its bytes can serve as a block that a
    // restore should accept.
    ASSERT_EQ(saved.statusOfOwnRecord(), 1);
    Etat fresh;
    int status = 0;
    EXPECT_EQ(fresh.restore(saved.bytes(), &status), 0);
    EXPECT_EQ(status, 1);
    // The block was written in this machine's byte order, so no swapping is detected.
    EXPECT_EQ(fresh.swapBytes, 0);
    EXPECT_EQ(fresh.bytes(), saved.bytes());
    // No preset was loaded as a fall-back: presetsZero stays empty.
    EXPECT_TRUE(fresh.presetsZero.empty());
    // Longer blocks are read as far as the chunk goes.
    Bytes longer = saved.bytes();
    // The bytes past the chunk are 0xAB, so any of them read into the state would break the
    // comparison that follows.
    longer.resize(kTaille + 64, 0xAB);
    Etat other;
    EXPECT_EQ(other.restore(longer), 0);
    EXPECT_EQ(other.bytes(), saved.bytes());
}

// The block as a machine of the other byte order writes it: every number reversed, the
// texts as they are.
Bytes Inverse(const Bytes& b) {
    // A copy of the block, whose number words are reversed in place below.
    Bytes r = b;
    // Marks every byte of a text field in both zones, so that the word loop leaves them alone.
    std::vector<bool> texte(kTaille, false);
    for (std::size_t zone : kZones) {
        // The text runs: the seven names (448 bytes from 2980), the two dates and the comment (532
        // bytes from 3432), and the program name (32 bytes from 4100). The int at 3428 between
        // them is a number and is reversed.
        for (auto [offset, taille] : {std::pair<std::size_t, std::size_t>{2980, 448}, {3432, 532}, {4100, 32}}) {
            for (std::size_t i = 0; i < taille; ++i) texte[zone + offset + i] = true;
        }
    }
    for (std::size_t i = 0; i + 4 <= kTaille; i += 4) {
        // Testing only a word's first byte is enough, since every text run and both zone starts
        // are multiples of 4.
        if (texte[i]) continue;
        std::swap(r[i], r[i + 3]);
        std::swap(r[i + 1], r[i + 2]);
    }
    return r;
}

TEST(DovrenaChunkRestore, ABlockOfTheOtherByteOrderIsRestored) {
    Etat saved;
    Remplit(saved);
    const Bytes swapped = Inverse(saved.bytes());
    // The version 1.0f is 0x3F800000, so after reversal the block begins 3F 80 on a little-endian
    // machine: the bytes really were swapped.
    ASSERT_EQ(swapped[0], 0x3F);
    ASSERT_EQ(swapped[1], 0x80);
    Etat fresh;
    int status = 0;
    EXPECT_EQ(fresh.restore(swapped, &status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fresh.swapBytes, 1);
    // The state holds every word back in native order, equal to the saved bytes.
    EXPECT_EQ(fresh.bytes(), saved.bytes());
}

TEST(DovrenaChunkRestore, WhatTheBlockNeverBringsKeepsItsValue) {
    Etat saved;
    Remplit(saved);
    Bytes block = saved.bytes();
    for (int z = 0; z < 2; ++z) {
        // The block carries values that a restore must not take: freeze on in both channels of
        // each zone, the select-all mode on, and new genre and comment texts.
        SetFloat(block, Mot(z, motzone::DELAY_FREEZE), 1.0f);
        SetFloat(block, Mot(z, motzone::Channel(1, motzone::DELAY_FREEZE)), 1.0f);
        SetFloat(block, Mot(z, motzone::selectAllMode), 1.0f);
        SetText(block, kZones[z] + 3236, 64, "Genre of the block");
        SetText(block, kZones[z] + 3464, 500, "Comment of the block");
    }
    SetFloat(block, 8288, 1.0f);  // GAIN_OUT_ON
    SetFloat(block, 8296, 0.0f);  // POP_UP_ACTIVE
    Etat fresh;
    // A distinct freeze value in the fresh state, so taking the block's 1.0 would be seen.
    fresh.Chunk()->zoneB.channel[0].delayFreeze = 0.25f;
    const Bytes before = fresh.bytes();
    ASSERT_EQ(fresh.restore(block), 0);
    const Bytes after = fresh.bytes();
    for (int z = 0; z < 2; ++z) {
        EXPECT_EQ(FloatAt(after, Mot(z, motzone::DELAY_FREEZE)), FloatAt(before, Mot(z, motzone::DELAY_FREEZE)));
        // The right channel's freeze is word 338 + 28, the same word as the left channel's one
        // channel further on.
        EXPECT_EQ(FloatAt(after, Mot(z, 338 + motzone::DELAY_FREEZE)), FloatAt(before, Mot(z, 338 + 28)));
        EXPECT_EQ(FloatAt(after, Mot(z, motzone::selectAllMode)), 0.0f);
        // The preset's texts come with it, the unchecked ones too.
        EXPECT_STREQ(reinterpret_cast<const char*>(after.data() + kZones[z] + 3236), "Genre of the block");
        EXPECT_STREQ(reinterpret_cast<const char*>(after.data() + kZones[z] + 3464), "Comment of the block");
    }
    // The block carried 1 and 0 for GAIN_OUT_ON and POP_UP_ACTIVE; these values show the state
    // kept its own.
    EXPECT_EQ(FloatAt(after, 8288), 0.0f);
    EXPECT_EQ(FloatAt(after, 8296), 1.0f);
    // and the rest is the block's
    EXPECT_EQ(FloatAt(after, Mot(1, motzone::fixedTempo)), FloatAt(block, Mot(1, motzone::fixedTempo)));
}

// ---------------------------------------------------------------------------------
// Refusals, in the order of the checks, and what each leads to.

struct Degat {
    // The name shown in the trace when a case fails.
    const char* nom;
    // Spoils one field of a good block in place.
    std::function<void(Bytes&)> abime;
    int statusAttendu;  // of the copy: 1 accepted; 0 or less refused
};

// The version is the float at byte 0.
void VersionA(Bytes& b, float v) { SetFloat(b, 0, v); }

// Each case spoils one field of a valid block and restores it into a filled state numbered 42. The
// call still returns 0, but the status reports the refusal, and the state must then hold the
// defaults from preset 0 rather than any of its old values or the block's.
TEST(DovrenaChunkRestore, EachDamageFallsBackToTheDefaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Version damage reports kVersionInconnue; every other refusal reports 0. The version 3e9 is a
    // float beyond any int.
    const Degat degats[] = {
        {"version 2.0", [](Bytes& b) { VersionA(b, 2.0f); }, qpresets::kVersionInconnue},
        {"version 0.5", [](Bytes& b) { VersionA(b, 0.5f); }, qpresets::kVersionInconnue},
        {"version NaN", [nan](Bytes& b) { VersionA(b, nan); }, qpresets::kVersionInconnue},
        {"version 3e9 (no integer)", [](Bytes& b) { VersionA(b, 3e9f); }, qpresets::kVersionInconnue},
        {"subgroup sort 31", [](Bytes& b) { SetFloat(b, 8320, 31.0f); }, 0},
        {"selector NaN", [nan](Bytes& b) { SetFloat(b, 8284, nan); }, 0},
        {"modified flag 2", [](Bytes& b) { SetInt(b, Mot(0, motzone::modifiedMarkShown), 2); }, 0},
        {"program name of 32 characters", [](Bytes& b) { std::memset(b.data() + kZones[0] + 4100, 'a', 32); }, 0},
        {"preset name unterminated", [](Bytes& b) { std::memset(b.data() + kZones[1] + 2980, 'a', 64); }, 0},
        {"author with a control byte", [](Bytes& b) { SetText(b, kZones[0] + 3108, 64, "Some\x07one"); }, 0},
        {"date with a line end", [](Bytes& b) { SetText(b, kZones[1] + 3432, 16, "01\n02"); }, 0},
        {"factory flag -1", [](Bytes& b) { SetInt(b, kZones[0] + 3964, -1); }, 0},
        {"settings page 7", [](Bytes& b) { SetFloat(b, Mot(0, motzone::SELECT_CHOIX_SETTINGS), 7.0f); }, 0},
        {"dry/wet NaN", [nan](Bytes& b) { SetFloat(b, Mot(0, motzone::DRY_WET_LEVEL), nan); }, 0},
        {"quantisation 11", [](Bytes& b) { SetFloat(b, Mot(1, motzone::QUANTIZE_START_STOP), 11.0f); }, 0},
        {"fixed tempo 901", [](Bytes& b) { SetFloat(b, Mot(0, motzone::fixedTempo), 901.0f); }, 0},
        {"high-quality filter -0.1", [](Bytes& b) { SetFloat(b, Mot(1, motzone::FILTRE_HQ), -0.1f); }, 0},
        {"time 2.5", [](Bytes& b) { SetFloat(b, Mot(0, motzone::TIME1), 2.5f); }, 0},
        {"pan right -1.5", [](Bytes& b) { SetFloat(b, Mot(1, 338 + motzone::PAN1), -1.5f); }, 0},
        {"cutoff infinite", [inf](Bytes& b) { SetFloat(b, Mot(0, motzone::FILTER_CUTOFF1), inf); }, 0},
        {"reserved word 29 at 2", [](Bytes& b) { SetFloat(b, Mot(0, motzone::reserved29), 2.0f); }, 0},
        {"modulation source 31", [](Bytes& b) { SetFloat(b, Mot(0, motzone::SOURCE_MODUL1 + 2), 31.0f); }, 0},
        {"mask value 21", [](Bytes& b) { SetFloat(b, Mot(1, motzone::maskValue + 3), 21.0f); }, 0},
        {"locator of mask 3, right, at 1.2",
         [](Bytes& b) { SetFloat(b, Mot(1, 338 + motzone::Locator(3, 15, 0)), 1.2f); }, 0},
        {"locator level NaN", [nan](Bytes& b) { SetFloat(b, Mot(0, motzone::Locator(0, 4, 3)), nan); }, 0},
        {"locator end -0.01", [](Bytes& b) { SetFloat(b, Mot(1, motzone::Locator(2, 0, 1)), -0.01f); }, 0},
    };
    Etat reference;
    Remplit(reference);
    // The reference block's selector is 0, so a selector of 1 after the fall-back cannot have come
    // from the block.
    reference.Chunk()->zoneSelector = 0.0f;
    const Bytes good = reference.bytes();
    for (const Degat& d : degats) {
        SCOPED_TRACE(d.nom);
        Bytes block = good;
        d.abime(block);
        // The number 42 appears in the fall-back's program names, "Dovrena000042A" and
        // "Dovrena000042B".
        Etat e(42);
        Remplit(e);  // a state the fall-back must replace
        // 120 differs from the block's 873, so the check at the end can tell the state's own tempo
        // from the block's.
        e.Chunk()->zoneA.fixedTempo = 120.0f;
        // Starting at 1 means only the restore can bring the status to 0 or below.
        int status = 1;
        // A refusal is not a failed call: only short or missing blocks return 1.
        EXPECT_EQ(e.restore(block, &status), 0);
        EXPECT_LE(status, 0);
        EXPECT_EQ(status, d.statusAttendu);
        // Preset 0 into zone A, then zone B, which stays active.
        EXPECT_EQ(e.presetsZero, (std::vector<float>{0.0f, 1.0f}));
        const dovrena::ZoneChunk_1_0& c = *e.Chunk();
        EXPECT_EQ(c.zoneSelector, 1.0f);
        EXPECT_EQ(c.version, 1.0f);
        EXPECT_EQ(c.sortChoiceLevel1, 1.0f);
        EXPECT_EQ(c.sortChoiceLevel2, 0.0f);
        EXPECT_STREQ(c.zoneA.programName, "Dovrena000042A");
        EXPECT_STREQ(c.zoneB.programName, "Dovrena000042B");
        EXPECT_STREQ(c.zoneA.info.nomPreset, "default");
        // A default value even in the last locator of the right channel of zone B: the whole zone
        // was reset.
        EXPECT_EQ(c.zoneB.channel[1].locatorOff[3][15], 1.0f);
        // Nothing of the refused block stays: the fixed tempo, which no reset touches,
        // is the state's own.
        EXPECT_EQ(c.zoneA.fixedTempo, 120.0f);
        // What the fall-back leaves passes the checks.
        EXPECT_EQ(e.statusOfOwnRecord(), 1);
    }
}

// Blocks shorter than the chunk (empty, part of the version, the version alone, up to zone B's
// start, one byte short) return 1. Unlike a refusal, they leave the state as it was and load no
// preset.
TEST(DovrenaChunkRestore, ShortBlocksAreRefusedAndChangeNothing) {
    Etat saved;
    Remplit(saved);
    for (std::size_t taille : {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{4144}, kTaille - 1}) {
        SCOPED_TRACE(taille);
        Bytes block = saved.bytes();
        block.resize(taille);
        Etat e;
        const Bytes before = e.bytes();
        EXPECT_EQ(e.restore(block), 1);
        EXPECT_EQ(e.bytes(), before);
        EXPECT_TRUE(e.presetsZero.empty());
    }
    Etat e;
    // A null block and a negative length are turned away in the same way.
    EXPECT_EQ(e.RestaurationChunk(nullptr, static_cast<long>(kTaille)), 1);
    EXPECT_EQ(e.RestaurationChunk(saved.bytes().data(), -1), 1);
}

// Values the checks correct without refusing, and the limits of what passes.
TEST(DovrenaChunkRestore, CorrectionsThatDoNotRefuse) {
    Etat saved;
    Remplit(saved);
    struct Cas {
        const char* nom;
        std::function<void(Bytes&)> ecrit;
        std::function<void(const Bytes&)> verifie;  // the restored state
    };
    // Every case here restores with status 1 and no fall-back, each field either kept as given or
    // corrected.
    const Cas cas[] = {
        // The version is read, not copied: the state keeps its own.
        {"version 1.5", [](Bytes& b) { SetFloat(b, 0, 1.5f); }, [](const Bytes& r) { EXPECT_EQ(FloatAt(r, 0), 1.0f); }},
        {"version 1.99", [](Bytes& b) { SetFloat(b, 0, 1.99f); },
         [](const Bytes& r) { EXPECT_EQ(FloatAt(r, 0), 1.0f); }},
        {"preset number -1", [](Bytes& b) { SetInt(b, kZones[0] + 3968, -1); },
         [](const Bytes& r) { EXPECT_EQ(IntAt(r, kZones[0] + 3968), 0); }},
        {"preset number 100001", [](Bytes& b) { SetInt(b, kZones[1] + 3968, 100001); },
         [](const Bytes& r) { EXPECT_EQ(IntAt(r, kZones[1] + 3968), 0); }},
        {"preset number 99999", [](Bytes& b) { SetInt(b, kZones[1] + 3968, 99999); },
         [](const Bytes& r) { EXPECT_EQ(IntAt(r, kZones[1] + 3968), 99999); }},
        {"settings page -3", [](Bytes& b) { SetFloat(b, Mot(0, 676), -3.0f); },
         [](const Bytes& r) { EXPECT_EQ(FloatAt(r, Mot(0, 676)), 0.0f); }},
        {"time 1.8", [](Bytes& b) { SetFloat(b, Mot(0, motzone::TIME1), 1.8f); },
         [](const Bytes& r) { EXPECT_EQ(FloatAt(r, Mot(0, 0)), 1.8f); }},
        {"level right -1", [](Bytes& b) { SetFloat(b, Mot(1, 341), -1.0f); },
         [](const Bytes& r) { EXPECT_EQ(FloatAt(r, Mot(1, 341)), -1.0f); }},
        {"program name of 31 characters", [](Bytes& b) { std::memset(b.data() + kZones[0] + 4100, 'a', 31); },
         [](const Bytes& r) {
             // 31 characters and the terminator fill the 32 bytes; the 32-character name above has
             // no room for the terminator and is refused.
             EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(r.data() + kZones[0] + 4100)), 31u);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Bytes block = saved.bytes();
        c.ecrit(block);
        Etat e;
        int status = 0;
        ASSERT_EQ(e.restore(block, &status), 0);
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(e.presetsZero.empty());
        c.verifie(e.bytes());
    }
}

// A check's own corrections, seen in the copy before the fall-back replaces it.
TEST(DovrenaChunkRestore, TheChecksClampAsTheyCount) {
    Etat e;
    // A default state's bytes, spoiled in five places below.
    Bytes block = e.bytes();
    SetFloat(block, Mot(0, 676), 7.0f);
    SetFloat(block, Mot(1, 338 + motzone::Locator(3, 15, 3)), 1.2f);
    SetFloat(block, Mot(0, motzone::TIME1), 2.5f);
    SetFloat(block, Mot(0, motzone::FEEDBACK1), std::numeric_limits<float>::quiet_NaN());
    SetText(block, kZones[1] + 2980, 64, "Bad\x01name");
    dovrena::ZoneChunk_1_0 copie;
    // Copie1_1 writes into this copy of the current chunk, so its corrections can be read before
    // any fall-back.
    std::memcpy(&copie, e.Chunk(), sizeof copie);
    // The block is in native order, so no words are swapped as they are read.
    e.swapBytes = 0;
    // The name sets the status to 0 in zone B after three corrections in zone A; the
    // locator then counts once more.
    EXPECT_EQ(e.Copie1_1(&copie, block.data()), -1);
    // The settings page is clamped to 6, the time to its bound of 2, and a NaN feedback to -1.
    EXPECT_EQ(copie.zoneA.selectChoixSettings, 6.0f);
    EXPECT_EQ(copie.zoneA.channel[0].time1, 2.0f);
    EXPECT_EQ(copie.zoneA.channel[0].feedback1, -1.0f);
    EXPECT_EQ(copie.zoneB.channel[1].locatorLevel[3][15], 1.0f);
    // A text with a control byte is replaced by "error".
    EXPECT_STREQ(copie.zoneB.info.nomPreset, "error");
    // Both calls return kVersionInconnue whatever the block holds, for these two version pairs.
    EXPECT_EQ(e.CopieChunk(1, 2, &copie, block.data()), qpresets::kVersionInconnue);
    EXPECT_EQ(e.CopieChunk(2, 1, &copie, block.data()), qpresets::kVersionInconnue);
}

// Files and edits hold a word to the bounds the restore checks it against.
TEST(DovrenaChunkRestore, WordBoundsAreTheRestoresOwn) {
    using E = dovrena::CDovrenaEtat;
    // Out-of-range values are clamped to the word's bounds; the fixed tempo of 1000 comes back as
    // 900.
    EXPECT_EQ(E::MotDansBornes(motzone::SELECT_CHOIX_SETTINGS, 9.0f), 6.0f);
    EXPECT_EQ(E::MotDansBornes(motzone::SELECT_CHOIX_SETTINGS, -2.0f), 0.0f);
    EXPECT_EQ(E::MotDansBornes(motzone::TIME1, 3.0f), 2.0f);
    EXPECT_EQ(E::MotDansBornes(338 + motzone::Locator(3, 15, 3), 1.5f), 1.0f);
    EXPECT_EQ(E::MotDansBornes(motzone::fixedTempo, 1000.0f), 900.0f);
    // A NaN locator word comes back as 0.
    EXPECT_EQ(E::MotDansBornes(motzone::Locator(0, 0, 0), std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Not checked: as given.
    EXPECT_EQ(E::MotDansBornes(motzone::DELAY_FREEZE, 5.0f), 5.0f);
    EXPECT_EQ(E::MotDansBornes(motzone::pageButton, 5.0f), 5.0f);
}

// Every row's word that a restore takes is held to the row's bounds (a channel word in
// both channels), and a word it does not take (the freeze, the editor's state) is taken
// by no step at all.
TEST(DovrenaChunkRestore, EachRowsWordIsHeldToItsRowsBounds) {
    // The steps a zone's restore goes through, which BornesDuMot searches for a word's bounds.
    const auto etapes = dovrena::TablesChunk::EtapesZone();
    int restaures = 0;
    for (int index = 0; index < dovrena::dovrenaidx::kNombreIndices; ++index) {
        const dovrena::Ligne& l = dovrena::LigneDe(index);
        // A row with no chunk word has nothing to check.
        if (l.mot < 0) continue;
        // Words below kMotsChannel belong to a channel and are checked in the right channel too,
        // at Channel(1, mot).
        const bool canal = l.mot < motzone::kMotsChannel;
        // For a global word both entries are the same word, checked twice to the same result.
        for (const int mot : {l.mot, canal ? motzone::Channel(1, l.mot) : l.mot}) {
            float min = 0.0f, max = 0.0f;
            // Whether any step takes the word, with that step's bounds written to min and max.
            const bool prise = qpresets::BornesDuMot(etapes, mot, &min, &max);
            EXPECT_EQ(prise, l.restauree) << index << " word " << mot;
            // The bounds are compared only where the word is taken, since a word that no step
            // takes has no bounds.
            if (!prise || !l.restauree) continue;
            EXPECT_EQ(min, l.minimum) << index << " word " << mot;
            EXPECT_EQ(max, l.maximum) << index << " word " << mot;
        }
        // Counted once per row, even for a channel word checked in both channels.
        restaures += l.restauree ? 1 : 0;
    }
    // Every word a preset holds (164) but the two freeze words, and the fixed tempo, the
    // dry/wet enable and the two solo words.
    EXPECT_EQ(restaures, 164 - 2 + 4);
}

}  // namespace
