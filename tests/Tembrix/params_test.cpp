// Tembrix's parameters from inside: the host parameters' names and units, the store and
// read-back of every index 0..579 (which bytes of the chunk each one may change), the
// derived words, the page and radio buttons, the defaults, automation and edit gestures
// toward the host, program-name bounds and a sample-rate change during a block.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

// ---------------------------------------------------------------------------------
// The host's view of the parameters, as the product documents them.

struct NomAttendu {
    const char* court;
    const char* nom;
    const char* unite;  // with the effect at rest: cutoff in Hz, delay unsynced, rates in Hz
};

const NomAttendu kNoms[95] = {
    {"none", "", ""},
    {"Gen Lev ", "General Output Level", ""},
    {"Dry/Wet ", "Dry/Wet Mix Level", ""},
    {"FilterFr", "Filter Cutoff", "Hz"},
    {"FilterRe", "Filter Resonance", ""},
    {"FilterDr", "Filter Drive", "%"},
    {"DelayTim", "Delay Time", "ms"},
    {"DelayLev", "Delay Level", ""},
    {"DelayOff", "Delay Offset L/R", ""},
    {"DelaySpr", "Delay Spray", ""},
    {"ModWheel", "Modulation Wheel", ""},
    {"PitchBnd", "Pitch Bend", ""},
    {"Velocity", "Velocity", ""},
    {"KeyTrack", "Key Tracking", ""},
    {"Balance ", "Balance", ""},
    {"StereoWi", "Stereo Width", ""},
    {"EnvFlDel", "Envelope Filter Delay", ""},
    {"EnvFlAtt", "Envelope Filter Attack", "mS"},
    {"EnvFlDec", "Envelope Filter Decay", "mS"},
    {"EnvFlSus", "Envelope Filter Sustain", "%"},
    {"EnvFlRel", "Envelope Filter Release", "mS"},
    {"EnvFrAmn", "Envelope Freq. Amount", ""},
    {"EnvReAmn", "Envelope Res. Amount", ""},
    {"EnvPlDel", "Envelope Pan/Lev Delay", ""},
    {"EnvPlAtt", "Envelope Pan/Lev Attack", "mS"},
    {"EnvPlDec", "Envelope Pan/Lev Decay", "mS"},
    {"EnvPlSus", "Envelope Pan/Lev Sustain", "%"},
    {"EnvPlRel", "Envelope Pan/Lev Release", "mS"},
    {"EnvPlAmn", "Envelope Pan. Amount", ""},
    {"EnvPlAmt", "Envelope Lev. Amount", ""},
    {"LfoFltFr", "LFO Filter Frequency", "Hz"},
    {"LfoFltAm", "LFO Res. Amount", ""},
    {"LfoFltAm", "LFO Freq. Amount", ""},
    {"LfoPlFre", "LFO Pan/Lev Frequency", "Hz"},
    {"LfoPanAm", "LFO Pan. Amount", ""},
    {"LfoLevAm", "LFO Lev. Amount", ""},
    {"MskFiAt1", "Filter Freq Mask Attack", "mS"},
    {"MskFiRe1", "Filter Freq Mask Release", "mS"},
    {"MskFiAt2", "Filter Res Mask Attack", "mS"},
    {"MskFiRe2", "Filter Res Mask Release", "mS"},
    {"MskPaAt1", "Pan Mask Attack", "mS"},
    {"MskPaRe1", "Pan Mask Release", "mS"},
    {"MskPaAt2", "Lev Mask Attack", "mS"},
    {"MskPaRe2", "Lev Mask Release", "mS"},
    {"MskAdAt1", "Advanced Mask Attack1", "mS"},
    {"MskAdRe1", "Advanced Mask Release1", "mS"},
    {"MskAdAt2", "Advanced Mask Attack2", "mS"},
    {"MskAdRe2", "Advanced Mask Release2", "mS"},
    {"WheelAm1", "ModWheel Mod Amnt1", ""},
    {"WheelAm2", "ModWheel Mod Amnt2", ""},
    {"Velo Am1", "Velocity Mod Amnt1", ""},
    {"Velo Am2", "Velocity Mod Amnt2", ""},
    {"Keyb Am1", "KeybTrack Mod Amnt1", ""},
    {"Keyb Am2", "KeybTrack Mod Amnt2", ""},
    {"AfterAm1", "AfterTch Mod Amnt1", ""},
    {"AfterAm2", "AfterTch Mod Amnt2", ""},
    {"PitchAm1", "PitchBend Mod Amnt1", ""},
    {"PitchAm2", "PitchBend Mod Amnt2", ""},
    {"ContrAm1", "Controller Mod Amnt1", ""},
    {"ContrAm2", "Controller Mod Amnt2", ""},
    {"M1Lev1A1", "Mask1 Level1 Mod Amnt1", ""},
    {"M1Lev1A2", "Mask1 Level1 Mod Amnt2", ""},
    {"M1Lev2A1", "Mask1 Level2 Mod Amnt1", ""},
    {"M1Lev2A2", "Mask1 Level2 Mod Amnt2", ""},
    {"S1 Amnt1", "Source1 Mod Amnt1", "%"},
    {"S1 Amnt2", "Source1 Mod Amnt2", "%"},
    {"S2 Amnt1", "Source2 Mod Amnt1", "%"},
    {"S2 Amnt2", "Source2 Mod Amnt2", "%"},
    {"OnGenOn ", "General On/Off", ""},
    {"LfoFlTri", "LFO Filter Triangle", ""},
    {"LfoFlSqu", "LFO Filter Square", ""},
    {"LfoFlRam", "LFO Filter Ramp", ""},
    {"LfoFlSaw", "LFO Filter Saw", ""},
    {"LfoFlS&H", "LFO Filter S&H", ""},
    {"LfoFlSyn", "LFO Filter Synchro", ""},
    {"LfoFlSyM", "LFO Filter Synchro Mode", ""},
    {"LfoPlTri", "LFO Pan/Lev Triangle", ""},
    {"LfoPlSqu", "LFO Pan/Lev Square", ""},
    {"LfoPlRam", "LFO Pan/Lev Ramp", ""},
    {"LfoPlSaw", "LFO Pan/Lev Saw", ""},
    {"LfoPlS&H", "LFO Pan/Lev S&H", ""},
    {"LfoPlSyn", "LFO Pan/Lev Synchro", ""},
    {"LfoPlSyM", "LFO Pan/Lev Synchro Mode", ""},
    {"FlterTyp", "Filter Type", ""},
    {"EnvFlLoo", "Envelope Filter Loop", ""},
    {"EnvFlTrg", "Envelope Filter Trig Type", ""},
    {"EnvFlSyn", "Envelope Filter Delay Sync", ""},
    {"EnvPlLoo", "Envelope Pan/Lev Loop", ""},
    {"EnvPlTrg", "Envelope Pan/Lev Trig Type", ""},
    {"EnvPlSyn", "Envelope Pan/Lev Delay Sync", ""},
    {"DelaySyn", "Delay Synchro", ""},
    {"DelOffSy", "Delay Offset L/R synchro", ""},
    {"none", "", ""},
    {"none", "", ""},
    {"none", "", ""},
};

// Built-in defaults of 1..91 (the value a fresh default zone holds).
// The general level (1) starts at its table's unity point, gain 1.00.
const float kDefauts[92] = {
    0, 0.6, 0.5, 0.7, 0,   0,   0.5, 0.5, 0.5, 0.5, 0,   0.5, 0.5, 0.5, 0.5, 0.5, 0,   0,   0,   1,   0.2, 0.5, 0.5,
    0, 0,   0,   1,   0.2, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0, 0,   0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1,
    1, 0,   0,   0,   0,   0,   0,   1,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
};

// ---------------------------------------------------------------------------------
// Zone words of the indices, from the layout of a settings zone.

int MotMasque(int m, int k) { return 138 + 156 * m + k; }

// The word index i names, -1 for none.
int MotAttendu(int i) {
    struct Run {
        int premier, dernier, mot;
    };
    static const Run kRuns[] = {
        {1, 2, 0},       {68, 68, 2},    {3, 5, 3},       {83, 83, 6},     {6, 9, 7},       {90, 91, 11},
        {10, 13, 13},    {14, 15, 17},   {16, 22, 23},    {84, 86, 30},    {23, 29, 33},    {87, 89, 40},
        {30, 32, 43},    {69, 75, 46},   {33, 35, 53},    {76, 82, 56},    {48, 67, 63},    {96, 118, 83},
        {402, 404, 762}, {95, 95, 765},  {577, 577, 767}, {529, 531, 768}, {528, 528, 771}, {532, 535, 772},
        {536, 539, 776}, {520, 520, 21}, {521, 521, 22},  {522, 523, 19},
    };
    for (const Run& r : kRuns) {
        if (i >= r.premier && i <= r.dernier) return r.mot + i - r.premier;
    }
    if (i >= 36 && i <= 47) return MotMasque((i - 36) / 4, 120 + (i - 36) % 4);
    if (i >= 119 && i <= 133) {
        static const int kMots[5] = {113, 114, 115, 116, 119};
        return MotMasque((i - 119) / 5, kMots[(i - 119) % 5]);
    }
    if (i >= 134 && i <= 373) {
        const int p = i - 134;
        return MotMasque(p / 80, 1 + 16 * (p % 5) + (p % 80) / 5);
    }
    if (i >= 394 && i <= 401) return MotMasque((i - 394) / 2, 117 + (i - 394) % 2);
    return -1;
}

// Chunk offsets of the options 375..386.
const int kOffsetsOptions[12] = {8888, 8892, 8904, 8908, 8896, 8928, 8900, 8912, 8984, 8916, 8920, 8924};

constexpr int kZoneA = 4;
constexpr int kZoneB = 4444;
constexpr int kSelecteur = 8884;

// ---------------------------------------------------------------------------------

class Observed : public CTembrix {
public:
    using CTembrix::blocEnCours;
    using CTembrix::CTembrix;
    using CTembrix::currentBar;
    using CTembrix::defaultZone;
    using CTembrix::fadeLength;
    using CTembrix::freqAsBpmFlag;
    using CTembrix::mesurePrecedente;
    using CTembrix::mute;
    using CTembrix::noteDisplayModifier;
    using CTembrix::outputFollowPresetFlag;
    using CTembrix::programmeEnCours;
    using CTembrix::requestBar;
    using CTembrix::selectionLocator;
    using CTembrix::startRequest;
    using CTembrix::stopRequest;
    using CTembrix::synchroDelaiPrecedente;
    using CTembrix::synchroOffsetPrecedente;

    // Every store, with the gate as it stood.
    struct Store {
        int index;
        float value;
        int gate;
    };
    std::vector<Store> stores;

    // Every write reaches the store through here with its origin; the gate is down
    // (the editor-side actions run) for the editor's writes only.
    void EcritureParametre(int index, float value, OrigineParametre origine) override {
        stores.push_back({index, value, origine == OrigineParametre::Hote ? 1 : 0});
        CTembrix::EcritureParametre(index, value, origine);
    }
    std::vector<int> storedIndices() const {
        std::vector<int> v;
        for (const Store& s : stores) v.push_back(s.index);
        return v;
    }
};

// The bytes of the whole state.
std::vector<unsigned char> Octets(const ZoneChunk_1_0& c) {
    const auto* p = reinterpret_cast<const unsigned char*>(&c);
    return std::vector<unsigned char>(p, p + sizeof c);
}

// Offsets (of 4-byte fields) where two states differ.
std::set<int> Differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::set<int> d;
    for (std::size_t o = 0; o < a.size(); o += 4) {
        if (std::memcmp(&a[o], &b[o], 4) != 0) d.insert(static_cast<int>(o));
    }
    return d;
}

class Params : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    std::unique_ptr<Observed> make(bool presets = false) {
        setEnvironment("manual", prefs.path(), presets ? builtSupportFolder() : emptySupport.path());
        return std::make_unique<Observed>(hostCallback);
    }
    TempFolder prefs;
    TempFolder emptySupport;
};

ParamProgramme_1_0& Active(Observed& fx) { return fx.ZoneActive(); }

TEST_F(Params, HostNamesLongNamesAndUnitsOfEveryIndex) {
    auto fx = make();
    for (int i = -3; i < 600; ++i) {
        const NomAttendu* e = i >= 0 && i < 95 ? &kNoms[i] : nullptr;
        char court[9] = "xxxxxxxx";
        fx->getParameterName(i, court);
        EXPECT_STREQ(court, e ? e->court : "none") << i;
        EXPECT_STREQ(fx->ParamName(i, 0), e ? e->nom : "") << i;
        EXPECT_STREQ(fx->ParamName(i, 1), e ? e->nom : "") << i;
        EXPECT_STREQ(fx->ParamToUnit(i), e ? e->unite : "") << i;
    }
    // Names are cut to the host's eight characters with their blanks.
    char nom[16];
    fx->getParameterName(1, nom);
    EXPECT_EQ(std::strlen(nom), 8u);
    for (const NomAttendu& e : kNoms) EXPECT_EQ(std::strlen(e.court), e.court == std::string("none") ? 4u : 8u);
}

TEST_F(Params, UnitsThatFollowTheEffectsState) {
    auto fx = make();
    fx->setParameter(90, 0.5f);
    EXPECT_STREQ(fx->ParamToUnit(6), "ms");
    fx->setParameter(90, 0.51f);
    EXPECT_STREQ(fx->ParamToUnit(6), "");
    fx->freqAsBpmFlag = 1;
    EXPECT_STREQ(fx->ParamToUnit(30), "Bpm");
    EXPECT_STREQ(fx->ParamToUnit(33), "Bpm");
    fx->noteDisplayModifier = 0x40;
    EXPECT_STREQ(fx->ParamToUnit(3), "");
    EXPECT_STREQ(fx->ParamToUnit(4), "");
    EXPECT_STREQ(fx->ParamToUnit(5), "%");
}

TEST_F(Params, PropertiesClearTheRecordAndFillTheLabels) {
    auto fx = make();
    struct Case {
        int index;
        int result;
        const char* label;
        const char* court;  // the bytes of the short label, terminator included where it fits
        std::size_t octets;
    };
    for (const Case& c :
         {Case{1, 1, "General Output Level", "Gen Lev ", 8}, Case{94, 1, "", "none", 5}, Case{95, 0, "", "none", 5},
          Case{-1, 1, "", "none", 5}, Case{32, 1, "LFO Freq. Amount", "LfoFltAm", 8}}) {
        vst2::VstParameterProperties p;
        std::memset(&p, 0x5A, sizeof p);
        EXPECT_EQ(fx->getParameterProperties(c.index, &p) ? 1 : 0, c.result) << c.index;
        EXPECT_STREQ(p.label, c.label);
        EXPECT_EQ(std::memcmp(p.shortLabel, c.court, c.octets), 0) << c.index;
        // Everything else is cleared, whatever the host passed: no flag, so a plain float
        // from 0 to 1, and no ranges, steps or category.
        for (std::size_t k = c.octets; k < sizeof p.shortLabel; ++k) EXPECT_EQ(p.shortLabel[k], 0);
        vst2::VstParameterProperties vide;
        std::memset(&vide, 0, sizeof vide);
        std::memcpy(vide.label, p.label, sizeof vide.label);
        std::memcpy(vide.shortLabel, p.shortLabel, sizeof vide.shortLabel);
        EXPECT_EQ(std::memcmp(&p, &vide, sizeof p), 0) << c.index;
    }
}

// Every index 0..579 written on its own from the same state: which fields of the chunk
// it may change, and what it reads back.
TEST_F(Params, EveryIndexStoresIntoItsOwnWordsOnly) {
    auto fx = make();
    fx->setParameter(374, 0.0f);  // zone A active
    const ZoneChunk_1_0 depart = *fx->Chunk();
    const auto avant = Octets(depart);

    for (int i = 0; i <= 579; ++i) {
        *fx->Chunk() = depart;
        const float v = (i >= 528 && i <= 539) ? 1.0f : 0.3f + static_cast<float>(i % 50) / 1000.0f;
        fx->setParameter(i, v);
        const std::set<int> d = Differences(avant, Octets(*fx->Chunk()));

        std::set<int> permis;  // chunk offsets index i may change
        auto motA = [&](int mot) { permis.insert(kZoneA + 4 * mot); };
        const int mot = MotAttendu(i);
        bool litSaValeur = true;  // reads back exactly what was written

        if (i == 14 || i == 520) {
            for (int k : {17, 21, 22}) motA(k);
        } else if (i == 15 || i == 522 || i == 523) {
            for (int k : {18, 19, 20}) motA(k);
            litSaValeur = i != 523;  // the right handle takes 1 - v for a v below 0.5
        } else if (i == 95 || (i >= 528 && i <= 531)) {
            for (int k = 762; k <= 779; ++k) motA(k);
            for (int m = 0; m < 3; ++m) motA(MotMasque(m, 113)), motA(MotMasque(m, 115));
            litSaValeur = i == 95;
        } else if (i >= 532 && i <= 539) {
            // On the overview page the mask buttons do nothing.
            litSaValeur = false;
        } else if (i >= 134 && i <= 373) {
            const int m = (i - 134) / 80;
            for (int k = 1; k <= 80; ++k) motA(MotMasque(m, k));
        } else if (i == 119 || i == 124 || i == 129 || i == 121 || i == 126 || i == 131) {
            motA(mot);
            for (int k = 772; k <= 779; ++k) motA(k);
        } else if (i == 402 || i == 403 || i == 404) {
            for (int k = 762; k <= 764; ++k) motA(k);
        } else if (i >= 375 && i <= 386) {
            permis.insert(kOffsetsOptions[i - 375]);
        } else if (i == 374 || i == 499 || i == 500) {
            permis.insert(kSelecteur);
            litSaValeur = false;
            // The A and B buttons re-find the zone's preset on disk; this instance has no
            // preset, so the zone is saved as a new one: its record (number, dates) may change.
            if (i != 374) {
                const std::size_t debut = offsetof(ParamProgramme_1_0, info);
                for (std::size_t o = debut; o < debut + sizeof(InfoPreset); o += 4) {
                    permis.insert(static_cast<int>(kZoneA + o));
                    permis.insert(static_cast<int>(kZoneB + o));
                }
            }
        } else if (i == 577 || i == 521 || i == 92 || i == 93 || i == 94 || mot < 0) {
            litSaValeur = false;  // stores nothing
        } else {
            motA(mot);
        }
        for (int o : d) EXPECT_TRUE(permis.count(o)) << "index " << i << " changed chunk offset " << o;

        if (litSaValeur) {
            EXPECT_EQ(fx->getParameter(i), v) << i;
            if (i >= 375 && i <= 386) {
                float lu;
                std::memcpy(&lu, reinterpret_cast<const unsigned char*>(fx->Chunk()) + kOffsetsOptions[i - 375], 4);
                EXPECT_EQ(lu, v) << i;
            } else {
                EXPECT_EQ(LitMot(fx->Chunk()->zoneA, mot), v) << i;
            }
        } else if (d.empty() && mot < 0 && i != 499 && i != 505 && !(i >= 405 && i <= 452)) {
            EXPECT_EQ(fx->getParameter(i), 0.0f) << i;
        }
    }
}

// What indices without a word of their own read.
TEST_F(Params, ReadBackOfIndicesWithoutAWord) {
    auto fx = make();
    fx->setParameter(374, 0.0f);
    Active(*fx).enableDryWetPreset = 0.25f;
    Active(*fx).mots[22] = 0.125f;
    EXPECT_EQ(fx->getParameter(577), 0.25f);
    EXPECT_EQ(fx->getParameter(521), 0.125f);
    EXPECT_EQ(fx->getParameter(374), 0.0f);
    EXPECT_EQ(fx->getParameter(499), 1.0f);
    EXPECT_EQ(fx->getParameter(500), 0.0f);
    EXPECT_EQ(fx->getParameter(505), -1.0f);  // no controller assigned
    fx->selectionLocator[1][3] = 1;
    EXPECT_EQ(fx->getParameter(421 + 3), 1.0f);
    EXPECT_EQ(fx->getParameter(405 + 3), 0.0f);
    for (int i : {0, 92, 93, 94, 387, 393, 453, 466, 473, 498, 501, 519, 524, 540, 572, 573, 575, 578, 579, 580, -1}) {
        EXPECT_EQ(fx->getParameter(i), 0.0f) << i;
    }
    // The selector reads as stored; 0.5 itself selects zone B.
    fx->Chunk()->zoneSelector = 0.5f;
    EXPECT_EQ(&Active(*fx), &fx->Chunk()->zoneB);
    EXPECT_EQ(fx->getParameter(374), 0.5f);
    EXPECT_EQ(fx->getParameter(499), 1.0f);  // 499 and 500 turn at strictly above 0.5
    EXPECT_EQ(fx->getParameter(500), 0.0f);
}

TEST_F(Params, SelectorWritesStoreExactlyZeroOrOne) {
    auto fx = make();
    struct Case {
        int index;
        float value;
        float selecteur;
    };
    for (const Case& c : {Case{374, 0.5f, 1}, Case{374, 0.49f, 0}, Case{374, 7, 1}, Case{500, 0.5f, 1},
                          Case{500, 0.2f, 0}, Case{499, 0.5f, 0}, Case{499, 0.2f, 1}, Case{499, -3, 1}}) {
        fx->setParameter(c.index, c.value);
        EXPECT_EQ(fx->Chunk()->zoneSelector, c.selecteur) << c.index << " " << c.value;
    }
    // Each zone keeps its own words.
    fx->setParameter(374, 0.0f);
    fx->setParameter(5, 0.25f);
    fx->setParameter(500, 1.0f);
    EXPECT_EQ(fx->getParameter(5), fx->Chunk()->zoneB.mots[5]);
    fx->setParameter(499, 1.0f);
    EXPECT_EQ(fx->getParameter(5), 0.25f);
}

TEST_F(Params, BalancePadAndWidthHandles) {
    auto fx = make();
    struct Case {
        int index;
        float v;
        float balance, padX, padY;
    };
    for (const Case& c : {Case{14, 0.5f, 0.5f, 0.5f, 0.6f}, Case{14, 0.0f, 0.0f, 0.0f, 0.0f},
                          Case{520, 0.75f, 0.75f, 0.75f, 0.5196152f},
                          // Outside 0..1 the pad sits on its floor: no square root of a
                          // negative number, no NaN in the zone.
                          Case{14, 1.5f, 1.5f, 1.5f, 0.0f}, Case{520, -2.0f, -2.0f, -2.0f, 0.0f}}) {
        fx->setParameter(c.index, c.v);
        const ParamProgramme_1_0& z = Active(*fx);
        EXPECT_EQ(z.mots[17], c.balance);
        EXPECT_EQ(fx->getParameter(14), c.balance);
        EXPECT_EQ(fx->getParameter(520), c.padX);
        EXPECT_NEAR(fx->getParameter(521), c.padY, 1e-6) << c.v;
    }
    fx->setParameter(14, std::nanf(""));
    EXPECT_FALSE(std::isnan(fx->getParameter(521)));

    struct Largeur {
        int index;
        float v;
        float gauche, droite, largeur;
    };
    for (const Largeur& c : {Largeur{522, 0.2f, 0.2f, 0.8f, 0.6f}, Largeur{523, 0.8f, 0.2f, 0.8f, 0.6f},
                             Largeur{523, 0.1f, 0.1f, 0.9f, 0.8f}, Largeur{522, 0.5f, 0.5f, 0.5f, 0.0f},
                             Largeur{15, 0.6f, 0.2f, 0.8f, 0.6f}, Largeur{15, 1.0f, 0.0f, 1.0f, 1.0f}}) {
        fx->setParameter(c.index, c.v);
        EXPECT_FLOAT_EQ(fx->getParameter(522), c.gauche) << c.index << " " << c.v;
        EXPECT_FLOAT_EQ(fx->getParameter(523), c.droite) << c.index << " " << c.v;
        EXPECT_FLOAT_EQ(fx->getParameter(15), c.largeur) << c.index << " " << c.v;
    }
}

TEST_F(Params, SyncAndBarsChoiceRememberTheirPreviousValue) {
    auto fx = make();
    fx->setParameter(90, 0.7f);
    fx->setParameter(90, 0.2f);
    EXPECT_EQ(fx->synchroDelaiPrecedente, 0.7f);
    fx->setParameter(91, 0.9f);
    fx->setParameter(91, 0.1f);
    EXPECT_EQ(fx->synchroOffsetPrecedente, 0.9f);
    for (int m = 0; m < 3; ++m) {
        fx->setParameter(119 + 5 * m, 0.4f + 0.1f * m);
        fx->setParameter(119 + 5 * m, 0.9f);
        EXPECT_EQ(fx->mesurePrecedente[m], 0.4f + 0.1f * m);
        EXPECT_EQ(Active(*fx).masques[m].choixMesure, 0.9f);
    }
}

// ---------------------------------------------------------------------------------
// Page and radio buttons.

std::vector<float> Onglets(const ParamProgramme_1_0& z) {
    return {z.pageTabOverview, z.pageTabFilter, z.pageTabPanLev, z.pageTabAdvanced};
}
std::vector<float> Rangee(const float (&r)[4]) { return {r[0], r[1], r[2], r[3]}; }
using V = std::vector<float>;

TEST_F(Params, PageChoiceSetsTheTabsAndResendsTheMasksSettings) {
    auto fx = make();
    ParamProgramme_1_0& z = Active(*fx);
    z.masques[0].choixMesure = 0.6f;
    z.masques[0].snapProGridValue = 0.1f;
    fx->stores.clear();
    fx->setParameter(95, 0.3f);
    EXPECT_EQ(fx->storedIndices(), (std::vector<int>{95, 121, 119}));
    EXPECT_EQ(Onglets(z), (V{0, 1, 0, 0}));
    EXPECT_EQ(Rangee(z.barChoiceButton), (V{0, 0, 1, 0}));
    EXPECT_EQ(Rangee(z.snapValueButton), (V{1, 0, 0, 0}));

    fx->stores.clear();
    fx->setParameter(95, 0.1f);
    EXPECT_EQ(fx->storedIndices(), (std::vector<int>{95}));
    EXPECT_EQ(Onglets(z), (V{1, 0, 0, 0}));

    struct Case {
        float page;
        std::vector<int> renvois;
        V onglets;
    };
    for (const Case& c : {Case{0.5f, {95, 126, 124}, V{0, 0, 1, 0}}, Case{0.75f, {95, 131, 129}, V{0, 0, 0, 1}},
                          Case{0.2499f, {95}, V{1, 0, 0, 0}}, Case{0.25f, {95, 121, 119}, V{0, 1, 0, 0}}}) {
        fx->stores.clear();
        fx->setParameter(95, c.page);
        EXPECT_EQ(fx->storedIndices(), c.renvois) << c.page;
        EXPECT_EQ(Onglets(z), c.onglets) << c.page;
    }
}

TEST_F(Params, PageButtons) {
    auto fx = make();
    ParamProgramme_1_0& z = Active(*fx);
    fx->setParameter(95, 0.3f);  // filter page
    const ZoneChunk_1_0 filtre = *fx->Chunk();

    // The shown page's button cannot be switched off, and changes nothing else.
    fx->setParameter(529, 0.0f);
    EXPECT_EQ(Octets(*fx->Chunk()), Octets(filtre));
    fx->setParameter(529, 0.7f);
    EXPECT_EQ(z.pageTabFilter, 0.7f);

    // Another page's button below 0.5 does nothing.
    *fx->Chunk() = filtre;
    fx->setParameter(530, 0.45f);
    EXPECT_EQ(Octets(*fx->Chunk()), Octets(filtre));

    // Pressed: its page is shown, the selections go.
    z.masques[1].choixMesure = 0.9f;
    z.selectAllMode = z.selectEvenMode = z.selectOddMode = 1.0f;
    fx->selectionLocator[0][2] = fx->selectionLocator[2][15] = 1;
    fx->stores.clear();
    fx->setParameter(530, 1.0f);
    EXPECT_EQ(z.selectChoixSettings, 0.625f);
    EXPECT_EQ(Onglets(z), (V{0, 0, 1, 0}));
    EXPECT_EQ(fx->storedIndices(), (std::vector<int>{530, 126, 124}));
    EXPECT_EQ(Rangee(z.barChoiceButton), (V{0, 0, 0, 1}));
    EXPECT_EQ(fx->selectionLocator[0][2], 0);
    EXPECT_EQ(fx->selectionLocator[2][15], 0);
    EXPECT_EQ(z.selectAllMode + z.selectEvenMode + z.selectOddMode, 0.0f);

    // The overview button re-sends nothing.
    fx->stores.clear();
    fx->setParameter(528, 0.5f);
    EXPECT_EQ(z.selectChoixSettings, 0.125f);
    EXPECT_EQ(Onglets(z), (V{0.5f, 0, 0, 0}));
    EXPECT_EQ(fx->storedIndices(), (std::vector<int>{528}));
    fx->setParameter(528, 0.1f);  // shown: held on
    EXPECT_EQ(Onglets(z), (V{1, 0, 0, 0}));
}

TEST_F(Params, BarsAndGridButtonsOfTheShownMask) {
    auto fx = make();
    ParamProgramme_1_0& z = Active(*fx);
    fx->setParameter(95, 0.6f);  // pan/level page: mask 1
    fx->setParameter(124, 0.3f);
    EXPECT_EQ(Rangee(z.barChoiceButton), (V{0, 1, 0, 0}));

    fx->setParameter(534, 1.0f);
    EXPECT_EQ(z.masques[1].choixMesure, 0.625f);
    EXPECT_EQ(fx->mesurePrecedente[1], 0.3f);
    EXPECT_EQ(Rangee(z.barChoiceButton), (V{0, 0, 1, 0}));
    EXPECT_EQ(z.masques[0].choixMesure, 0.0f);  // the other masks keep theirs

    // The holding button stays on; a non-holding one needs 0.5.
    fx->setParameter(534, 0.0f);
    EXPECT_EQ(Rangee(z.barChoiceButton), (V{0, 0, 1, 0}));
    fx->setParameter(535, 0.49f);
    EXPECT_EQ(z.masques[1].choixMesure, 0.625f);

    // Grid buttons move the grid value and leave the bars memory alone.
    fx->setParameter(126, 0.8f);
    fx->setParameter(536, 0.5f);
    EXPECT_EQ(z.masques[1].snapProGridValue, 0.125f);
    EXPECT_EQ(Rangee(z.snapValueButton), (V{0.5f, 0, 0, 0}));
    EXPECT_EQ(fx->mesurePrecedente[1], 0.3f);

    // A value on a quarter's bound is held by no button: any press with 0.5 takes over.
    fx->setParameter(124, 0.5f);
    fx->setParameter(534, 0.6f);
    EXPECT_EQ(z.masques[1].choixMesure, 0.625f);
    EXPECT_EQ(Rangee(z.barChoiceButton), (V{0, 0, 0.6f, 0}));

    // A mask setting changed while its page is hidden leaves the rows alone.
    const V rangee = Rangee(z.barChoiceButton);
    fx->setParameter(119, 0.9f);
    EXPECT_EQ(Rangee(z.barChoiceButton), rangee);

    // Overview page: the buttons do nothing.
    fx->setParameter(95, 0.0f);
    const auto avant = Octets(*fx->Chunk());
    for (int i = 532; i <= 539; ++i) fx->setParameter(i, 1.0f);
    EXPECT_EQ(Octets(*fx->Chunk()), avant);
}

// Whatever the order of presses, exactly one tab is on and, on a mask page, the rows
// stand for the mask's values.
TEST_F(Params, ButtonRowsStayOneHot) {
    auto fx = make();
    ParamProgramme_1_0& z = Active(*fx);
    std::mt19937 rng(7);
    const float valeurs[] = {0.0f, 0.3f, 1.0f};
    const float reglages[] = {0.0f, 0.1f, 0.3f, 0.55f, 0.7f, 0.8f, 1.0f};
    fx->setParameter(529, 1.0f);
    for (int pas = 0; pas < 3000; ++pas) {
        const int choix = static_cast<int>(rng() % 4);
        if (choix == 0) {
            fx->setParameter(528 + static_cast<int>(rng() % 12), valeurs[rng() % 3]);
        } else if (choix == 1) {
            const int m = static_cast<int>(rng() % 3);
            fx->setParameter(119 + 5 * m + 2 * static_cast<int>(rng() % 2), reglages[rng() % 7]);
        } else if (choix == 2) {
            fx->setParameter(95, reglages[rng() % 7]);
        } else {
            fx->setParameter(532 + static_cast<int>(rng() % 8), 1.0f);
        }
        const V onglets = Onglets(z);
        int allumes = 0;
        for (float o : onglets) {
            EXPECT_TRUE(o == 0.0f || o == 1.0f);
            allumes += o != 0.0f;
        }
        ASSERT_EQ(allumes, 1) << "step " << pas;
        const float page = z.selectChoixSettings;
        const int onglet = page < 0.25f ? 0 : page < 0.5f ? 1 : page < 0.75f ? 2 : 3;
        ASSERT_EQ(onglets[onglet], 1.0f) << "step " << pas;
        if (onglet == 0) continue;
        const MaskBlock& b = z.masques[onglet - 1];
        for (auto [w, r] : {std::pair<float, V>{b.choixMesure, Rangee(z.barChoiceButton)},
                            std::pair<float, V>{b.snapProGridValue, Rangee(z.snapValueButton)}}) {
            const int k = w < 0.25f ? 0 : w < 0.5f ? 1 : w < 0.75f ? 2 : 3;
            ASSERT_EQ(r[k], 1.0f) << "step " << pas;
            ASSERT_EQ(r[0] + r[1] + r[2] + r[3], 1.0f) << "step " << pas;
        }
    }
}

TEST_F(Params, ManualStartAndStopRequests) {
    auto fx = make();
    fx->currentBar = 7;
    fx->setParameter(573, 0.5f);  // not above 0.5
    EXPECT_EQ(fx->startRequest, 0);
    fx->setParameter(573, 1.0f);
    EXPECT_EQ(fx->startRequest, 1);
    EXPECT_EQ(fx->requestBar, 7);
    fx->currentBar = 9;
    fx->setParameter(573, 1.0f);
    fx->setParameter(574, 1.0f);
    EXPECT_EQ(fx->requestBar, 7);
    EXPECT_EQ(fx->stopRequest, 0);
    EXPECT_EQ(fx->getParameter(573), 0.0f);
}

// ---------------------------------------------------------------------------------
// Defaults.

TEST_F(Params, DefaultOfEveryIndex) {
    auto fx = make();
    for (int i = -2; i <= 600; ++i) {
        float attendu = 0.0f;
        if (i >= 1 && i <= 91) attendu = kDefauts[i];
        if (i >= 119 && i <= 133) attendu = (i - 119) % 5 == 4 ? 1.0f : 0.0f;  // masks on
        if (i >= 134 && i <= 373) attendu = (i - 134) % 5 >= 3 ? 0.5f : 0.0f;  // levels 0.5
        if (i == 577) attendu = 1.0f;
        EXPECT_EQ(fx->GetValeurDefaut(i), attendu) << i;
        // The default of a keyed index sits in the same word as its value.
        const int mot = MotAttendu(i);
        if (mot >= 0 && mot < 762) {
            EXPECT_EQ(LitMot(fx->defaultZone, mot), attendu) << i;
        }
    }
}

TEST_F(Params, ZoneResetKeepsLevelAndMixUnlessTheyFollowPresets) {
    auto fx = make();
    fx->setParameter(374, 0.0f);
    ParamProgramme_1_0& z = Active(*fx);
    auto remplit = [&] {
        for (int i = 1; i <= 373; ++i) fx->setParameter(i, 0.77f);
    };
    remplit();
    fx->outputFollowPresetFlag = 0;
    fx->PresetDefault();
    EXPECT_EQ(z.mots[0], 0.77f);  // output level kept
    EXPECT_EQ(z.mots[1], 0.77f);  // dry/wet kept while ENABLE_DRY_WET_PRESET is 1
    for (int i = 3; i <= 133; ++i) {
        if (i == 92 || i == 93 || i == 94) continue;
        EXPECT_EQ(fx->getParameter(i), fx->GetValeurDefaut(i)) << i;
    }
    // Every locator field reads its default, but the end of a locator switched off whose
    // default ends cross: the whole mask, as a load leaves it.
    for (int i = 134; i <= 373; ++i) {
        const bool entier = tembrixidx::ChampDuLocator(i) == tembrixidx::kChampOff &&
                            fx->GetValeurDefaut(i + 1) < 0.5f && fx->GetValeurDefaut(i - 1) >= fx->GetValeurDefaut(i);
        EXPECT_EQ(fx->getParameter(i), entier ? 1.0f : fx->GetValeurDefaut(i)) << i;
    }
    EXPECT_EQ(z.selectChoixSettings, 0.0f);
    EXPECT_EQ(z.modifiedMark, 0);

    remplit();
    fx->outputFollowPresetFlag = 1;
    fx->defaultZone.enableDryWetPreset = 0.0f;
    fx->PresetDefault();
    EXPECT_EQ(z.mots[0], 0.6f);
    EXPECT_EQ(z.mots[1], 0.5f);
    EXPECT_EQ(z.enableDryWetPreset, 0.0f);
}

TEST_F(Params, CurrentSettingsBecomeTheDefaults) {
    auto fx = make();
    fx->setParameter(374, 0.0f);
    for (int i = 1; i <= 373; ++i) fx->setParameter(i, 0.3f + static_cast<float>(i % 7) / 10.0f);
    fx->MiseAJourTableValeurDefaut(0);
    for (int i = 1; i <= 373; ++i) {
        if (i == 92 || i == 93 || i == 94) continue;
        EXPECT_EQ(fx->GetValeurDefaut(i), fx->getParameter(i)) << i;
    }
    // Keyed words only: the derived width handles are no defaults.
    fx->SetValeurDefaut(6, 0.25f);
    EXPECT_EQ(fx->GetValeurDefaut(6), 0.25f);
    const auto avant = Octets(*fx->Chunk());
    fx->SetValeurDefaut(374, 1.0f);
    fx->SetValeurDefaut(522, 1.0f);
    EXPECT_EQ(fx->GetValeurDefaut(374), 0.0f);
    EXPECT_EQ(fx->GetValeurDefaut(522), 0.0f);
    EXPECT_EQ(Octets(*fx->Chunk()), avant);
}

TEST_F(Params, DefaultSequencerAndMidiResetTheirWordsOnly) {
    auto fx = make();
    fx->setParameter(374, 0.0f);
    for (int i = 1; i <= 373; ++i) fx->setParameter(i, 0.9f);
    const ZoneChunk_1_0 rempli = *fx->Chunk();
    // Locator ends keep their gap after their starts: what the store left is the reference.
    std::vector<float> avant(374);
    for (int i = 134; i <= 373; ++i) avant[i] = fx->getParameter(i);
    fx->DefaultSequencer(1);
    for (int i = 134; i <= 373; ++i) {
        const bool masque1 = i >= 214 && i < 294;
        EXPECT_EQ(fx->getParameter(i), masque1 ? fx->GetValeurDefaut(i) : avant[i]) << i;
    }
    EXPECT_EQ(fx->getParameter(124), 0.9f);  // settings are not the sequence
    *fx->Chunk() = rempli;
    fx->DefaultMidi();
    for (int i = 1; i <= 118; ++i) {
        if (i >= 92 && i <= 95) continue;
        const bool midi = (i >= 48 && i <= 59) || (i >= 106 && i <= 118);
        EXPECT_EQ(fx->getParameter(i), midi ? fx->GetValeurDefaut(i) : 0.9f) << i;
    }
}

// ---------------------------------------------------------------------------------
// The host.

struct Gestes {
    std::vector<std::string> journal;
    CTembrix* effet = nullptr;
};
Gestes& gestes() {
    static Gestes g;
    return g;
}

// Records automation with the value the effect reads back at that moment, and edit
// gestures; the rest goes to the tests' host.
vst2::VstIntPtr hoteGestes(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                           void* ptr, float opt) {
    Gestes& g = gestes();
    switch (opcode) {
        case vst2::audioMasterAutomate:
            g.journal.push_back("A" + std::to_string(index) + "=" + std::to_string(opt) + " read " +
                                std::to_string(g.effet ? g.effet->getParameter(index) : -1.0f));
            return 0;
        case vst2::audioMasterBeginEdit:
            g.journal.push_back("B" + std::to_string(index));
            return 1;
        case vst2::audioMasterEndEdit:
            g.journal.push_back("E" + std::to_string(index));
            return 1;
        default:
            return hostCallback(effect, opcode, index, value, ptr, opt);
    }
}

TEST_F(Params, AutomationAndEditGesturesReachTheHost) {
    setEnvironment("manual", prefs.path(), emptySupport.path());
    Observed fx(hoteGestes);
    gestes() = {};
    gestes().effet = &fx;
    fx.stores.clear();
    fx.controlBeginEdit(3);
    fx.setParameterAutomated(3, 0.25f);
    fx.controlEndEdit(3);
    fx.setParameterAutomated(95, 0.3f);   // internal: never reaches the host
    fx.setParameterAutomated(94, 0.75f);  // the last host parameter does
    EXPECT_EQ(gestes().journal,
              (std::vector<std::string>{"B3", "A3=0.250000 read 0.250000", "E3", "A94=0.750000 read 0.000000"}));
    // The editor's writes run with the gate down, and leave it up.
    ASSERT_GE(fx.stores.size(), 2u);
    EXPECT_EQ(fx.stores[0].index, 3);
    EXPECT_EQ(fx.stores[0].gate, 0);
    EXPECT_EQ(fx.stores[1].index, 95);
    EXPECT_EQ(fx.stores[1].gate, 0);
    EXPECT_EQ(fx.programmeEnCours, 1);
    fx.setParameter(4, 0.5f);
    EXPECT_EQ(fx.stores.back().gate, 1);
    char texte[] = "12";
    fx.programmeEnCours = 0;
    fx.setParameterAutomatedTexte(4, texte);
    EXPECT_EQ(fx.programmeEnCours, 1);
    EXPECT_EQ(gestes().journal.size(), 4u);
    gestes().effet = nullptr;
}

TEST_F(Params, ProgramNameReachesTheHostCutTo23Characters) {
    auto fx = make(true);
    for (ParamProgramme_1_0* z : {&fx->Chunk()->zoneA, &fx->Chunk()->zoneB}) {
        std::memset(z->programName, 'Q', sizeof z->programName);  // unterminated, as a chunk may hold
    }
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    fx->getProgramName(buffer);
    EXPECT_EQ(std::string(buffer), std::string(23, 'Q'));
    for (std::size_t k = 24; k < sizeof buffer; ++k) EXPECT_EQ(buffer[k], '#');
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_TRUE(fx->getProgramNameIndexed(0, 0, buffer));
    EXPECT_EQ(std::string(buffer), std::string(23, 'Q'));
    for (std::size_t k = 24; k < sizeof buffer; ++k) EXPECT_EQ(buffer[k], '#');
    EXPECT_FALSE(fx->getProgramNameIndexed(0, 1, buffer));
    // The zone keeps its 32 bytes.
    EXPECT_EQ(std::string(fx->Chunk()->zoneA.programName, 32), std::string(32, 'Q'));

    std::strcpy(fx->ZoneActive().programName, "Short");
    fx->getProgramName(buffer);
    EXPECT_STREQ(buffer, "Short");
}

TEST_F(Params, FadeLastsAtLeastOneSample) {
    auto fx = make(true);
    for (float rate : {1.0f, 1.5f, 0.25f, std::nanf(""), -5.0f}) {
        fx->setSampleRate(rate);
        fx->setProgram(fx->getProgram() + 1);
        EXPECT_EQ(fx->fadeLength, 1) << rate;
    }
    fx->setSampleRate(3.0f);
    fx->setProgram(fx->getProgram() + 1);
    EXPECT_EQ(fx->fadeLength, 1);
    fx->setSampleRate(48000.0f);
    fx->setProgram(fx->getProgram() + 1);
    EXPECT_EQ(fx->fadeLength, 24000);
}

// A rate change while a block is in process waits for its end with the output muted.
TEST_F(Params, SampleRateChangeWaitsForTheBlockInProcess) {
    auto fx = make(true);
    fx->blocEnCours = 1;  // a block in process on the audio thread
    std::thread ui([&] { fx->setSampleRate(48000.0f); });
    while (!fx->mute) std::this_thread::yield();
    for (int i = 0; i < 2000; ++i) {
        std::this_thread::yield();
        ASSERT_EQ(fx->getSampleRate(), 44100.0f);
    }
    fx->blocEnCours = 0;  // the block ends
    ui.join();
    EXPECT_EQ(fx->getSampleRate(), 48000.0f);
    EXPECT_EQ(fx->mute, 0);

    // A block that starts while muted is silent and lowers its flag on the way out.
    fx->mute = 1;
    float in[64], outL[64], outR[64];
    std::fill(std::begin(in), std::end(in), 1.0f);
    std::fill(std::begin(outL), std::end(outL), 9.0f);
    float* ins[2] = {in, in};
    float* outs[2] = {outL, outR};
    fx->processReplacing(ins, outs, 64);
    for (float v : outL) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(fx->blocEnCours, 0);
    fx->mute = 0;
    fx->processReplacing(ins, outs, 64);
    EXPECT_EQ(fx->blocEnCours, 0);
}

// The audio thread renders without pause while the UI thread changes the rate again and
// again: every change completes, no block sees a half-changed engine (the sanitizer
// build checks the memory side), and the output stays finite.
TEST_F(Params, RateChangesDuringProcessing) {
    auto fx = make(true);
    fx->setParameter(68, 1.0f);
    std::atomic<bool> fin{false};
    std::atomic<int> blocs{0};
    std::atomic<bool> fini{true};
    std::thread audio([&] {
        std::vector<float> in(256, 0.5f), outL(256), outR(256);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {outL.data(), outR.data()};
        while (!fin) {
            fx->processReplacing(ins, outs, 256);
            for (float v : outL) {
                if (!std::isfinite(v)) fini = false;
            }
            ++blocs;
        }
    });
    const float taux[] = {48000.0f, 44100.0f, 96000.0f, 22050.0f};
    for (int i = 0; i < 200; ++i) {
        fx->setSampleRate(taux[i % 4]);
        EXPECT_EQ(fx->getSampleRate(), taux[i % 4]);
    }
    while (blocs < 50) std::this_thread::yield();
    fin = true;
    audio.join();
    EXPECT_TRUE(fini);
    EXPECT_EQ(fx->mute, 0);
    EXPECT_EQ(fx->blocEnCours, 0);
}

}  // namespace
