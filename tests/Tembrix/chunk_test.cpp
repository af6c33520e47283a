// Tembrix's state chunk: the record the host saves, its byte layout, and the checked
// restore with its byte-swapped retry and its fall-back to the defaults; a state saved
// after the effect took in texts of every kind restores as saved in a new instance of the
// bundle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

using Bytes = std::vector<unsigned char>;

class Observed : public CTembrix {
public:
    using CTembrix::CTembrix;
    using CTembrix::defaultZone;
    using CTembrix::fadeActive;
    using CTembrix::imageDisquePresets;
    using CTembrix::lastGroupSelection1;
    using CTembrix::lastGroupSelection2;
    using CTembrix::presetInfoEditFields;
    using CTembrix::reprogrammingActive;
    using CTembrix::reprogramPending;
    using CTembrix::swapBytes;

    int recherches = 0;
    void RechercheNumeroEnCours() override {
        ++recherches;
        CTembrix::RechercheNumeroEnCours();
    }

    Bytes bytes() {
        void* data = nullptr;
        const int n = getChunk(&data);
        const auto* p = static_cast<const unsigned char*>(data);
        return Bytes(p, p + n);
    }
    int restore(Bytes block) { return setChunk(block.data(), static_cast<vst2::VstInt32>(block.size())); }
};

// Reads and writes 4-byte fields of a block by byte offset, as a host file would hold them.
float floatAt(const Bytes& b, std::size_t offset) {
    float v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}
void setFloat(Bytes& b, std::size_t offset, float v) { std::memcpy(b.data() + offset, &v, 4); }
int intAt(const Bytes& b, std::size_t offset) {
    int v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}
void setInt(Bytes& b, std::size_t offset, int v) { std::memcpy(b.data() + offset, &v, 4); }
std::string textAt(const Bytes& b, std::size_t offset, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(b.data() + offset),
                       strnlen(reinterpret_cast<const char*>(b.data() + offset), size));
}
void setText(Bytes& b, std::size_t offset, const std::string& text) {
    std::memcpy(b.data() + offset, text.c_str(), text.size() + 1);
}

constexpr std::size_t kZoneA = 4, kZoneB = 4444;
constexpr std::size_t kNom = 3248, kBanque = 3312, kAuteur = 3376, kProjet = 3440, kGenre = 3504, kType = 3568,
                      kFeeling = 3632, kDateCreation = 3700, kDateModification = 3716, kCommentaires = 3732,
                      kNumero = 4236;
constexpr std::size_t kNomProgramme = 4400, kSelecteur = 8884;
constexpr std::size_t Mot(int k) { return 4 * static_cast<std::size_t>(k); }
constexpr std::size_t MotMasque(int m, int k) { return Mot(138 + 156 * m + k); }

// The text fields of a zone (offset, size): every other 4-byte unit of the record is a
// number that changes byte order with the machine.
constexpr std::pair<std::size_t, std::size_t> kTextes[] = {{3248, 448}, {3700, 532}, {4400, 32}};

Bytes byteReversed(const Bytes& block) {
    Bytes out = block;
    for (std::size_t at = 0; at + 4 <= 9120; at += 4) {
        bool texte = false;
        for (std::size_t zone : {kZoneA, kZoneB}) {
            for (auto [offset, size] : kTextes) texte = texte || (at >= zone + offset && at < zone + offset + size);
        }
        if (!texte) std::reverse(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at) + 4);
    }
    return out;
}

class TembrixChunk : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    std::unique_ptr<Observed> make(bool presets) {
        setEnvironment("manual", prefs.path(), presets ? builtSupportFolder() : emptySupport.path());
        return std::make_unique<Observed>(hostCallback);
    }

    // A block saved from an effect whose zones differ from the defaults and from each
    // other, with zone A active, as a host saves it: the idle timer has ticked since (the
    // words that follow other words, such as the stereo image's handles, are derived).
    Bytes distinctBlock() {
        auto fx = make(true);
        fx->setParameter(500, 1.0f);  // zone B
        fx->setParameter(2, 0.25f);   // DRY_WET_LEVEL
        fx->setParameter(3, 0.125f);
        fx->setParameter(500, 0.0f);  // zone A
        fx->setParameter(2, 0.75f);
        fx->setParameter(97, 12.0f);
        fx->setParameter(139, 0.875f);
        fx->idleTimer().fireNow();
        Bytes b = fx->bytes();
        setText(b, kZoneA + kNom, "Deep (Dub) & Co. 2/4 - take_1");
        setText(b, kZoneB + kNom, "Other");
        setText(b, kZoneA + kGenre, "Dub");
        setText(b, kZoneA + kCommentaires, "line one\r\nline two, with a comma");
        setInt(b, kZoneA + kNumero, 1003);
        return b;
    }

    TempFolder prefs;
    TempFolder emptySupport;
};

TEST_F(TembrixChunk, FreshChunkLayoutAndDefaults) {
    auto fx = make(false);
    void* data = nullptr;
    EXPECT_EQ(fx->getChunk(&data, true), 9120);
    // A copy of the state, which the effect does not change after the call.
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, fx->Chunk());
    EXPECT_EQ(std::memcmp(data, fx->Chunk(), 9120), 0);
    const Bytes b = fx->bytes();
    EXPECT_EQ(floatAt(b, 0), 1.0f);
    // Zone B stays active when no preset was found (construction read the default
    // settings with zone B selected last).
    EXPECT_EQ(floatAt(b, kSelecteur), 1.0f);
    // Options as construction sets them, sort choices of a reset to defaults.
    const std::pair<std::size_t, float> options[] = {{8888, 0}, {8892, 0}, {8896, 1}, {8900, 1}, {8904, 1}, {8908, 1},
                                                     {8912, 0}, {8916, 0}, {8920, 1}, {8924, 0}, {8928, 1}, {8984, 0}};
    for (auto [offset, value] : options) EXPECT_EQ(floatAt(b, offset), value) << offset;
    for (std::size_t i = 8932; i < 8984; ++i) ASSERT_EQ(b[i], 0) << i;
    for (std::size_t i = 8988; i < 9120; ++i) ASSERT_EQ(b[i], 0) << i;
    // Both zones hold the defaults: every keyed word, the metadata, the program names.
    for (std::size_t zone : {kZoneA, kZoneB}) {
        for (int index = 1; index <= 91; ++index) {
            if (index == 2) continue;  // DRY_WET follows ENABLE_DRY_WET_PRESET, not the reset
            const int mot = CTembrix::MotDuParametre(index);
            EXPECT_EQ(floatAt(b, zone + Mot(mot)), fx->GetValeurDefaut(index)) << "index " << index;
        }
        EXPECT_EQ(textAt(b, zone + kNom, 64), "default");
        EXPECT_EQ(textAt(b, zone + kBanque, 64), "default");
        EXPECT_EQ(textAt(b, zone + kCommentaires, 500), "Enjoy");
        EXPECT_EQ(textAt(b, zone + kNomProgramme, 32).substr(0, 7), "Tembrix");
    }
    EXPECT_EQ(textAt(b, kZoneA + kNomProgramme, 32).back(), 'A');
    EXPECT_EQ(textAt(b, kZoneB + kNomProgramme, 32).back(), 'B');
    // The same block whichever zone is active. (The selector is set directly: the A and B
    // buttons also re-find the zone's preset on disk and save it when it is not there.)
    fx->Chunk()->zoneSelector = 0.0f;
    Bytes b2 = fx->bytes();
    EXPECT_EQ(floatAt(b2, kSelecteur), 0.0f);
    setFloat(b2, kSelecteur, 1.0f);
    EXPECT_EQ(b2, b);
}

TEST_F(TembrixChunk, RoundTripsByteForByte) {
    const Bytes block = distinctBlock();
    auto fx = make(true);
    EXPECT_EQ(fx->restore(block), 0);
    EXPECT_EQ(fx->bytes(), block);
    EXPECT_EQ(fx->recherches, 1);
    // The effect's own record handed back as the host got it.
    void* own = nullptr;
    const int n = fx->getChunk(&own);
    EXPECT_EQ(fx->setChunk(own, n), 0);
    EXPECT_EQ(fx->bytes(), block);
    // A restore ends with the engine to be reprogrammed at the next tick, without fade.
    EXPECT_EQ(fx->reprogrammingActive, 0);
    EXPECT_EQ(fx->fadeActive, 0);
    EXPECT_EQ(fx->reprogramPending, 1);
    EXPECT_EQ(fx->getProgram(), 0);
}

TEST_F(TembrixChunk, RestoreKeepsTheUsersOptionsAndFeedsTheInformationDialog) {
    Bytes block = distinctBlock();
    setFloat(block, 8888, 1.0f);  // gainOutOn
    setFloat(block, 8916, 2.0f);  // meterRefresh
    setFloat(block, 8984, 1.0f);  // dualKnob
    setFloat(block, 0, 1.5f);     // any version from 1.0 to below 2.0 is version 1
    auto fx = make(true);
    ASSERT_EQ(fx->restore(block), 0);
    const Bytes b = fx->bytes();
    EXPECT_EQ(floatAt(b, 0), 1.0f);
    EXPECT_EQ(floatAt(b, 8888), 0.0f);
    EXPECT_EQ(floatAt(b, 8916), 0.0f);
    EXPECT_EQ(floatAt(b, 8984), 0.0f);
    EXPECT_EQ(floatAt(b, kZoneA + Mot(1)), 0.75f);
    EXPECT_EQ(floatAt(b, kZoneB + Mot(1)), 0.25f);
    const ChampsInfoPreset& champs = fx->presetInfoEditFields;
    EXPECT_STREQ(champs.nom, "Deep (Dub) & Co. 2/4 - take_1");
    EXPECT_STREQ(champs.genre, "Dub");
    EXPECT_STREQ(champs.commentaire, "line one\r\nline two, with a comma");
    EXPECT_STREQ(champs.lignesCommentaire[0], "line one");
    EXPECT_STREQ(champs.lignesCommentaire[1], "line two, with a comma");
    EXPECT_STREQ(champs.lignesCommentaire[2], "");
    EXPECT_EQ(fx->lastGroupSelection1, fx->RetourneGroupeCourant(7));
    EXPECT_EQ(fx->lastGroupSelection2, fx->RetourneGroupeCourant(8));
}

TEST_F(TembrixChunk, ByteReversedBlockRestoresTheSameState) {
    const Bytes block = distinctBlock();
    auto native = make(true);
    auto swapped = make(true);
    ASSERT_EQ(native->restore(block), 0);
    ASSERT_EQ(swapped->restore(byteReversed(block)), 0);
    EXPECT_EQ(swapped->swapBytes, 1);
    EXPECT_EQ(native->swapBytes, 0);
    EXPECT_EQ(swapped->bytes(), native->bytes());
    EXPECT_EQ(swapped->recherches, 1);
}

// A block that the restore refuses brings back the defaults with preset 0 in both zones
// and zone B active; an accepted one keeps the block's zones, corrected where allowed.
enum class Outcome {
    Exact,      // the block, to the byte (but for the changes of `expected`)
    Corrected,  // the block's zones, corrected within the allowed ranges
    FallsBack,  // the defaults
};

struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    Outcome outcome;
    bool searches;  // whether the loaded preset is looked up on disk afterwards
    std::function<void(Bytes&)> expected = [](Bytes&) {};
};

const std::string kFullBank = std::string(62, '~') + "\x7f";

// Every text the effect can hold passes: any byte from 0x20 up, UTF-8 included. What
// fails can only be damage: a text without its terminator, or with a control byte.
const Case kCases[] = {
    {"unchanged", [](Bytes&) {}, Outcome::Exact, true},
    {"comma in zone A's name", [](Bytes& b) { setText(b, kZoneA + kNom, "Deep, Dub"); }, Outcome::Exact, true},
    {"comma in zone B's name", [](Bytes& b) { setText(b, kZoneB + kNom, "Other,"); }, Outcome::Exact, true},
    {"apostrophe in the author", [](Bytes& b) { setText(b, kZoneA + kAuteur, "O'Brien"); }, Outcome::Exact, true},
    {"colon in the project", [](Bytes& b) { setText(b, kZoneB + kProjet, "a:b"); }, Outcome::Exact, true},
    {"number sign in the bank", [](Bytes& b) { setText(b, kZoneA + kBanque, "Bank#2"); }, Outcome::Exact, true},
    {"UTF-8 in the name",
     [](Bytes& b) {
         setText(b, kZoneA + kNom,
                 "Caf\xc3\xa9 \xc3\x91"
                 "and\xc3\xba");
     },
     Outcome::Exact, true},
    {"63 bytes and DEL in the bank", [](Bytes& b) { setText(b, kZoneB + kBanque, kFullBank); }, Outcome::Exact, true},
    {"any text in the dates and the program name",
     [](Bytes& b) {
         setText(b, kZoneA + kDateCreation, "le 1er ao\xc3\xbbt");
         setText(b, kZoneB + kDateModification, "2025-08-01 1:00");
         setText(b, kZoneA + kNomProgramme, "Ab\xc3\xa9, c'd: e!");
     },
     Outcome::Exact, true},
    {"comma in the genre", [](Bytes& b) { setText(b, kZoneB + kGenre, "Hip Hop, Trap"); }, Outcome::Exact, true},
    // Genre, type and feeling are never checked: copied, cut to the field.
    {"control byte in the type",
     [](Bytes& b) {
         setText(b, kZoneA + kType,
                 "a\x01"
                 "b");
     },
     Outcome::Exact, true},
    {"unterminated feeling", [](Bytes& b) { std::memset(b.data() + kZoneB + kFeeling, 'f', 64); }, Outcome::Exact, true,
     [](Bytes& b) { b[kZoneB + kFeeling + 63] = 0; }},
    {"bytes after the terminators",
     [](Bytes& b) {
         for (std::size_t offset : {kNom + 60, kAuteur + 60, kGenre + 60, kCommentaires + 490, kNomProgramme + 30}) {
             b[kZoneA + offset] = 'z';
         }
     },
     Outcome::Exact, true},
    {"tab in the author", [](Bytes& b) { setText(b, kZoneA + kAuteur, "O'\tBrien"); }, Outcome::FallsBack, false},
    {"line feed in the project", [](Bytes& b) { setText(b, kZoneB + kProjet, "a\nb"); }, Outcome::FallsBack, false},
    {"control byte in a date", [](Bytes& b) { setText(b, kZoneB + kDateCreation, "\x1b[0m"); }, Outcome::FallsBack,
     false},
    {"unterminated name", [](Bytes& b) { std::memset(b.data() + kZoneA + kNom, 'x', 64); }, Outcome::FallsBack, false},
    {"unterminated date", [](Bytes& b) { std::memset(b.data() + kZoneA + kDateModification, '1', 16); },
     Outcome::FallsBack, false},
    {"unterminated program name", [](Bytes& b) { std::memset(b.data() + kZoneB + kNomProgramme, 'x', 32); },
     Outcome::FallsBack, false},
    {"DRY_WET 1.5", [](Bytes& b) { setFloat(b, kZoneA + Mot(1), 1.5f); }, Outcome::FallsBack, false},
    {"DRY_WET NaN", [](Bytes& b) { setFloat(b, kZoneA + Mot(1), std::nanf("")); }, Outcome::FallsBack, false},
    {"DRY_WET infinite", [](Bytes& b) { setFloat(b, kZoneB + Mot(1), std::numeric_limits<float>::infinity()); },
     Outcome::FallsBack, false},
    {"two corrections",
     [](Bytes& b) {
         setFloat(b, kZoneA + Mot(1), 1.5f);
         setFloat(b, kZoneA + Mot(0), -1.0f);
     },
     Outcome::FallsBack, true},
    {"a correction after a refused text",
     [](Bytes& b) {
         setText(b, kZoneA + kNom,
                 "a\x02"
                 "b");
         setFloat(b, kZoneA + Mot(0), -1.0f);
     },
     Outcome::FallsBack, true},
    {"selector 2", [](Bytes& b) { setFloat(b, kSelecteur, 2.0f); }, Outcome::FallsBack, false},
    {"modified mark 2", [](Bytes& b) { setInt(b, kZoneB + 4432, 2); }, Outcome::FallsBack, false},
    {"mask header 33", [](Bytes& b) { setFloat(b, kZoneA + MotMasque(3, 0), 33.0f); }, Outcome::FallsBack, false},
    {"routing choice 51", [](Bytes& b) { setFloat(b, kZoneA + Mot(90), 51.0f); }, Outcome::FallsBack, false},
    {"controller 131", [](Bytes& b) { setFloat(b, kZoneA + Mot(105), 131.0f); }, Outcome::FallsBack, false},
    {"version 2.0", [](Bytes& b) { setFloat(b, 0, 2.0f); }, Outcome::FallsBack, true},
    {"version 0.99", [](Bytes& b) { setFloat(b, 0, 0.99f); }, Outcome::FallsBack, true},
    {"version NaN", [](Bytes& b) { setFloat(b, 0, std::nanf("")); }, Outcome::FallsBack, true},
    {"version infinite", [](Bytes& b) { setFloat(b, 0, std::numeric_limits<float>::infinity()); }, Outcome::FallsBack,
     true},
    {"version 1.999", [](Bytes& b) { setFloat(b, 0, 1.999f); }, Outcome::Corrected, true},
    // Uncounted corrections stay in place.
    {"locator start 1.2", [](Bytes& b) { setFloat(b, kZoneA + MotMasque(0, 1), 1.2f); }, Outcome::Corrected, true},
    {"locator end NaN", [](Bytes& b) { setFloat(b, kZoneB + MotMasque(2, 17 + 5), std::nanf("")); }, Outcome::Corrected,
     true},
    {"page 31", [](Bytes& b) { setFloat(b, kZoneA + Mot(765), 31.0f); }, Outcome::Corrected, true},
    {"preset number 100001", [](Bytes& b) { setInt(b, kZoneA + kNumero, 100001); }, Outcome::Corrected, true},
    {"preset number -5", [](Bytes& b) { setInt(b, kZoneA + kNumero, -5); }, Outcome::Corrected, true},
    {"sequencer preset 5000", [](Bytes& b) { setInt(b, kZoneA + 4244, 5000); }, Outcome::Corrected, true},
    {"unterminated comment", [](Bytes& b) { std::memset(b.data() + kZoneA + kCommentaires, 'c', 500); },
     Outcome::Corrected, true},
};

TEST_F(TembrixChunk, RefusedBlocksFallBackAndAcceptedOnesAreCorrected) {
    const Bytes block = distinctBlock();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes changed = block;
        c.change(changed);
        auto fx = make(false);
        const Bytes before = fx->bytes();
        ASSERT_EQ(fx->restore(changed), 0);
        const Bytes b = fx->bytes();
        EXPECT_EQ(fx->recherches, c.searches ? 1 : 0);
        EXPECT_EQ(fx->fadeActive, 0);
        EXPECT_EQ(fx->reprogramPending, 1);
        EXPECT_EQ(floatAt(b, 0), 1.0f);
        if (c.outcome == Outcome::Exact) {
            Bytes expected = changed;
            setFloat(expected, 0, 1.0f);
            c.expected(expected);
            EXPECT_EQ(b, expected);
            continue;
        }
        if (c.outcome == Outcome::FallsBack) {
            // Zone B active, both zones at the defaults (no preset 0 to load here).
            EXPECT_EQ(floatAt(b, kSelecteur), 1.0f);
            for (std::size_t zone : {kZoneA, kZoneB}) {
                EXPECT_EQ(textAt(b, zone + kNom, 64), "default");
                EXPECT_EQ(floatAt(b, zone + Mot(0)), fx->GetValeurDefaut(1));
                EXPECT_EQ(floatAt(b, zone + Mot(3)), fx->GetValeurDefaut(3));
                EXPECT_EQ(floatAt(b, zone + Mot(84)), 0.0f);
                EXPECT_EQ(floatAt(b, zone + MotMasque(0, 1)), 0.0f);
            }
            // Not reset by the defaults, and not taken from the refused block either.
            EXPECT_EQ(floatAt(b, kZoneA + Mot(1)), floatAt(before, kZoneA + Mot(1)));
            continue;
        }
        EXPECT_EQ(floatAt(b, kSelecteur), 0.0f);
        EXPECT_EQ(textAt(b, kZoneA + kNom, 64), "Deep (Dub) & Co. 2/4 - take_1");
        EXPECT_EQ(textAt(b, kZoneB + kNom, 64), "Other");
        EXPECT_EQ(floatAt(b, kZoneA + Mot(1)), 0.75f);
        EXPECT_EQ(floatAt(b, kZoneA + Mot(84)), 12.0f);
    }
}

TEST_F(TembrixChunk, AcceptedCorrectionsAreClampedIntoRange) {
    Bytes block = distinctBlock();
    // Active locators: an inactive one whose ends cross covers the whole mask once restored.
    setFloat(block, kZoneA + MotMasque(0, 33), 1.0f);
    setFloat(block, kZoneB + MotMasque(2, 38), 1.0f);
    setFloat(block, kZoneA + MotMasque(0, 1), 1.2f);
    setFloat(block, kZoneA + MotMasque(0, 17), -0.5f);
    setFloat(block, kZoneB + MotMasque(2, 22), std::nanf(""));
    setFloat(block, kZoneA + Mot(765), 31.0f);
    setInt(block, kZoneA + kNumero, 100001);
    setInt(block, kZoneB + kNumero, -5);
    setInt(block, kZoneA + 4240, -1);
    setInt(block, kZoneA + 4244, 5000);
    std::memset(block.data() + kZoneA + kCommentaires, 'c', 500);
    auto fx = make(false);
    ASSERT_EQ(fx->restore(block), 0);
    const Bytes b = fx->bytes();
    EXPECT_EQ(floatAt(b, kZoneA + MotMasque(0, 1)), 1.0f);
    EXPECT_EQ(floatAt(b, kZoneA + MotMasque(0, 17)), 0.0f);
    EXPECT_EQ(floatAt(b, kZoneB + MotMasque(2, 22)), 0.0f);
    EXPECT_EQ(floatAt(b, kZoneA + Mot(765)), 30.0f);
    EXPECT_EQ(intAt(b, kZoneA + kNumero), 0);
    EXPECT_EQ(intAt(b, kZoneB + kNumero), 0);
    EXPECT_EQ(intAt(b, kZoneA + 4240), 0);
    EXPECT_EQ(intAt(b, kZoneA + 4244), 1000);
    EXPECT_EQ(textAt(b, kZoneA + kCommentaires, 500), std::string(499, 'c'));
}

TEST_F(TembrixChunk, RefusedBlockLoadsPresetZeroIntoBothZones) {
    Bytes block = distinctBlock();
    setFloat(block, kZoneA + Mot(1), 1.5f);
    auto fx = make(true);
    ASSERT_EQ(fx->restore(block), 0);
    EXPECT_EQ(fx->Chunk()->zoneSelector, 1.0f);
    EXPECT_EQ(fx->Chunk()->zoneA.info.numero, 0);
    EXPECT_EQ(fx->Chunk()->zoneB.info.numero, 0);
    EXPECT_EQ(fx->recherches, 0);
}

TEST_F(TembrixChunk, ShortBlocksChangeNothingAndLongOnesIgnoreTheTail) {
    const Bytes block = distinctBlock();
    auto fx = make(true);
    const Bytes before = fx->bytes();
    const int fade = fx->fadeActive, pending = fx->reprogramPending;
    for (std::size_t size : {0u, 3u, 4u, 100u, 9119u}) {
        SCOPED_TRACE(size);
        Bytes shortBlock(block.begin(), block.begin() + static_cast<long>(size));
        shortBlock.reserve(9120);
        EXPECT_EQ(fx->setChunk(shortBlock.data(), static_cast<vst2::VstInt32>(size)), 1);
        EXPECT_EQ(fx->bytes(), before);
        EXPECT_EQ(fx->fadeActive, fade);
        EXPECT_EQ(fx->reprogramPending, pending);
        EXPECT_EQ(fx->recherches, 0);
    }
    EXPECT_EQ(fx->setChunk(nullptr, 9120), 1);
    EXPECT_EQ(fx->bytes(), before);

    Bytes longBlock = block;
    for (int i = 0; i < 1000; ++i) longBlock.push_back(static_cast<unsigned char>(i * 7));
    EXPECT_EQ(fx->restore(longBlock), 0);
    EXPECT_EQ(fx->bytes(), block);
}

TEST_F(TembrixChunk, RestoredStateReachesTheEngineAtTheNextTickWithoutFade) {
    Bytes block = distinctBlock();
    setFloat(block, kZoneA + Mot(2), 0.0f);  // effect off: the output is the input
    auto fx = make(true);
    ASSERT_EQ(fx->restore(block), 0);
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->reprogramPending, 0);
    std::vector<float> in(4096, 0.5f), outL(4096), outR(4096);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    fx->processReplacing(ins, outs, 4096);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(outL[i], 0.5f) << i;
}

// ---------------------------------------------------------------------------------
// A project saved by the effect restores as saved, whatever texts its presets carry.

// A text as a preset file or the editor gives it, and what a 64-byte field keeps of it.
struct EnteredText {
    const char* name;
    std::string text;
    std::string kept;
};

const std::string kUtf8 =
    "Caf\xc3\xa9 \xc3\x91"
    "and\xc3\xba";
const std::string kLongUtf8 = std::string(61, 'y') + "\xe2\x82\xac";  // the euro sign would end at byte 64

const EnteredText kEnteredTexts[] = {
    {"apostrophe", "O'Brien", "O'Brien"},
    {"comma", "Hip Hop, Trap", "Hip Hop, Trap"},
    {"colon", "a:b", "a:b"},
    {"UTF-8", kUtf8, kUtf8},
    {"punctuation", "50% \"off\"; x=1 <y> [z] {w} ~`^|\\ ?*$@,.", "50% \"off\"; x=1 <y> [z] {w} ~`^|\\ ?*$@,."},
    {"tab", "tab\there", "tabhere"},
    {"cut inside a character", kLongUtf8 + "more", std::string(61, 'y')},
    {"plain", "Plain Bank", "Plain Bank"},
};

// An information file holding `text` in every text field but the name (a preset name on
// disk keeps the narrower set of the files' first token).
std::string InformationWith(const std::string& name, const std::string& text, int number) {
    std::string lines = "!NOM_PRESET#" + name + "#\n";
    for (const char* key :
         {"NOM_BANQUE", "NOM_AUTEUR", "NOM_PROJET", "NOM_GENRE", "NOM_TYPE", "NOM_FEELING", "DATE_CREATION"}) {
        lines += std::string("!") + key + "#" + text + "#\n";
    }
    char tail[96];
    std::snprintf(tail, sizeof tail,
                  "!COMMENTAIRES#Two\r\nlines#\n!DATE_MODIFICATION#-#\n!USINE#00#\n!NUMERO_PRESET#%.4d#\n", number);
    return lines + tail;
}

// Where two states differ: the runs of differing byte offsets, "" when they do not.
std::string Differences(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    std::string runs;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        std::size_t end = i;
        while (end + 1 < a.size() && a[end + 1] != b[end + 1]) ++end;
        runs += std::to_string(i) + (end > i ? ".." + std::to_string(end) : "") + " ";
        i = end;
    }
    return runs;
}

// The state of an instance built from the bundle, as a host gets it.
Bytes HostChunk(vst2::AEffect* e) {
    void* data = nullptr;
    const vst2::VstIntPtr n = e->dispatcher(e, vst2::effGetChunk, 0, 0, &data, 0.0f);
    if (n <= 0 || !data) return {};
    const auto* p = static_cast<const unsigned char*>(data);
    return Bytes(p, p + n);
}

class TembrixChunkTexts : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        ASSERT_NE(bundleMain(TEMBRIX_BUNDLE), nullptr);
        setEnvironment("manual", prefs.path(), builtSupportFolder());
    }
    std::string userDir() const { return prefs.path() + "/Quarvin/Tembrix/User/"; }

    // The number of the listed preset called name.
    int numberOf(Observed& fx, const char* name) {
        for (const auto& [n, info] : fx.imageDisquePresets) {
            if (std::strcmp(info.nomPreset, name) == 0) return n;
        }
        ADD_FAILURE() << name << " is not listed";
        return -1;
    }
    void select(Observed& fx, int n) {
        ASSERT_EQ(fx.LecturePreset(n), 0) << n;
        fx.MiseAJourIndexCourant(n);
    }

    // The host hands the saved state to a new instance of the bundle: it answers 0 and,
    // once the idle timer has reprogrammed the engine from it, gives back the same bytes.
    void restoresAsSaved(const Bytes& saved) {
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        vst2::AEffect* fresh = bundleMain(TEMBRIX_BUNDLE)(hostCallback);
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        ASSERT_NE(fresh, nullptr);
        const auto call = [fresh](vst2::VstInt32 opcode, vst2::VstIntPtr value, void* ptr, float opt) {
            return fresh->dispatcher(fresh, opcode, 0, value, ptr, opt);
        };
        call(vst2::effOpen, 0, nullptr, 0.0f);
        call(vst2::effSetSampleRate, 0, nullptr, 44100.0f);
        call(vst2::effSetBlockSize, 512, nullptr, 0.0f);
        call(vst2::effMainsChanged, 1, nullptr, 0.0f);
        Bytes block = saved;
        EXPECT_EQ(call(vst2::effSetChunk, static_cast<vst2::VstIntPtr>(block.size()), block.data(), 0.0f), 0);
        std::vector<float> in(512, 0.0f), outL(512), outR(512);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {outL.data(), outR.data()};
        for (int done = 0; done < 2 * 8820; done += 512) fresh->processReplacing(fresh, ins, outs, 512);
        EXPECT_EQ(Differences(HostChunk(fresh), saved), "");
        call(vst2::effMainsChanged, 0, nullptr, 0.0f);
        call(vst2::effClose, 0, nullptr, 0.0f);
    }

    TempFolder prefs;
};

TEST_F(TembrixChunkTexts, EveryTextTheEffectTakesInRestoresAsSavedInANewInstance) {
    for (const EnteredText& t : kEnteredTexts) {
        SCOPED_TRACE(t.name);
        // A user preset whose texts are t, and a bank file of one preset with them.
        writeFile(userDir() + presets_test::PresetName(1000, "inf"), InformationWith("Texts", t.text, 1000));
        writeFile(userDir() + presets_test::PresetName(1000, "prt"),
                  "!VERSION_PRESET#1.000000e+00#\n!DRY_WET_LEVEL#2.500000e-01#\n");
        const std::string bank = prefs.path() + "/bank.brnd";
        writeFile(bank, "!TYPE_EXPORT#Tembrix#\n!VERSION#1.00#\n!DEBUT_INFORMATION_PRESET#\n" +
                            InformationWith("Imported", t.text, 5) +
                            "!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n!VERSION_PRESET#1.000000e+00#\n"
                            "!VOLUME_GENERAL#7.500000e-01#\n!FIN_PRESET#\n");
        auto fx = std::make_unique<Observed>(hostCallback);

        // Zone A: the preset from its files, then texts typed into the information dialog
        // and saved as a new preset.
        fx->setParameter(500, 0.0f);
        select(*fx, 1000);
        EXPECT_EQ(textAt(fx->bytes(), kZoneA + kAuteur, 64), t.kept);
        fx->ChangeNomProjet(const_cast<char*>(t.text.c_str()));
        const std::string typed = "#" + t.text;
        fx->ChangeNomFeeling(const_cast<char*>(typed.c_str()));
        fx->NouveauPreset(0);
        EXPECT_EQ(textAt(fx->bytes(), kZoneA + kProjet, 64), t.kept);

        // Zone B: the imported preset, its bank renamed to the text, and a parameter.
        fx->setParameter(500, 1.0f);
        char path[256];
        qsys::copyText(path, bank.c_str());
        fx->ImportBanque(path);
        select(*fx, numberOf(*fx, "Imported"));
        fx->ChangeAllNomGroupe(8, const_cast<char*>(t.text.c_str()));
        fx->setParameter(2, 0.3f);
        fx->setParameter(139, 0.875f);

        // Back to zone A, a parameter changed there too.
        fx->setParameter(500, 0.0f);
        fx->setParameter(3, 0.125f);
        fx->idleTimer().fireNow();

        const Bytes saved = fx->bytes();
        EXPECT_EQ(textAt(saved, kZoneB + kGenre, 64), t.kept);
        restoresAsSaved(saved);
        // And into the instance that saved it, as a host reverting to the saved project does.
        EXPECT_EQ(fx->restore(saved), 0);
        EXPECT_EQ(Differences(fx->bytes(), saved), "");

        fx.reset();
        std::filesystem::remove_all(userDir());
    }
}

// A preset file with values beyond what a state restore accepts (damaged, or written by
// hand): the load holds each to the restore's bounds, so the project saved with it
// restores as saved instead of falling back to the defaults.
TEST_F(TembrixChunkTexts, OutOfRangeValuesFromAFileAreHeldSoTheStateRestoresAsSaved) {
    struct Valeur {
        const char* cle;
        const char* texte;
        int index;
        float tenue;
    };
    const Valeur valeurs[] = {
        {"DRY_WET_LEVEL", "1.5", 2, 1.0f},          {"LFO_FILTER_FREQ", "1e40", 30, 1.0f},
        {"DEST_SOURCE1_MODUL1", "99", 102, 50.0f},  {"SOURCE_CONTRMIDI_MODUL", "-3", 118, -1.0f},
        {"VELMAR1_LOCATOR1_ON", "-0.5", 134, 0.0f}, {"VELMAR1_LOCATOR1_LEVEL1", "7", 137, 1.0f},
    };
    std::string lignes = "!VERSION_PRESET#1.000000e+00#\n";
    for (const Valeur& v : valeurs) lignes += std::string("!") + v.cle + "#" + v.texte + "#\n";
    writeFile(userDir() + presets_test::PresetName(1000, "inf"), InformationWith("Wild", "Bank", 1000));
    writeFile(userDir() + presets_test::PresetName(1000, "prt"), lignes);
    auto fx = std::make_unique<Observed>(hostCallback);
    select(*fx, 1000);
    for (const Valeur& v : valeurs) EXPECT_EQ(fx->getParameter(v.index), v.tenue) << v.cle;
    fx->idleTimer().fireNow();
    const Bytes saved = fx->bytes();
    restoresAsSaved(saved);
    EXPECT_EQ(fx->restore(saved), 0);
    EXPECT_EQ(Differences(fx->bytes(), saved), "");
}

TEST(TembrixCommentLines, SplitIntoFiveLinesOfFifty) {
    TempFolder prefs, support;
    setEnvironment("manual", prefs.path(), support.path());
    Observed fx(hostCallback);
    const auto lines = [&](const std::string& text) {
        fx.CopieCommentaireLigne(text.c_str());
        std::vector<std::string> v;
        for (const auto& l : fx.presetInfoEditFields.lignesCommentaire) v.emplace_back(l);
        return v;
    };
    using V = std::vector<std::string>;
    const std::string a50(50, 'a'), b50(50, 'b');
    EXPECT_EQ(lines(a50 + b50 + std::string(20, 'c')), (V{a50, b50, std::string(20, 'c'), "", ""}));
    EXPECT_EQ(lines("0123456789\r\nrest"), (V{"0123456789", "rest", "", "", ""}));
    EXPECT_EQ(lines("one\n\nthree\n\r\nfour"), (V{"one", "three", "", "four", ""}));
    EXPECT_EQ(lines(std::string(300, 'x')), (V(5, std::string(50, 'x'))));
    EXPECT_EQ(lines(""), (V(5, "")));
}

}  // namespace
