// What the editor's clicks do beyond storing their values, and what the open editor is
// told: a recording editor stands in for the real one and logs every refresh call, so
// that the log can be held against the refresh table. Covers the write's origin (host
// writes run no editor-side action), locator resets, the delay sync switch, zone switch
// and copy, the mask clipboard, the stretch of a mask's locators, the random pattern
// against values derived by hand, preset steps, and the click report with its latches.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixConversions.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

// An editor whose window is always open and which writes down every call the effect
// makes on it.
class EditeurEnregistreur : public CEditeurSansFenetre<CTembrixEditeur> {
public:
    explicit EditeurEnregistreur(vst2::AudioEffect* effect) : CEditeurSansFenetre(effect) {}
    std::vector<std::string> journal;

    void Note(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char texte[128];
        va_list args;
        va_start(args, format);
        std::vsnprintf(texte, sizeof texte, format, args);
        va_end(args);
        journal.emplace_back(texte);
    }
    void MiseAjourComposantGraphique(int tag, float value) override { Note("V%d=%g", tag, value); }
    void ChangementTypeComposant(int tag, int kind) override { Note("K%d=%d", tag, kind); }
    void MiseAJourSettings(float page) override { Note("S%g", page); }
    void MiseAJourGrid(int grid, int bars, int division, double beatsPerBar, int snap) override {
        Note("G%d:%d,%d,%g,%d", grid, bars, division, beatsPerBar, snap);
    }
    void ZoomGrid(int grid, float zoom, float offset) override { Note("Z%d:%g,%g", grid, zoom, offset); }
    void CheckMenuGroupe2() override { Note("Menu"); }
    void OpenCloseFenetreMIDI(int open, int index) override { Note("Midi%d:%d", open, index); }
};

class Effet : public CTembrix {
public:
    explicit Effet(vst2::HostCallback host) : CTembrix(host) {
        delete editor;
        ed = new EditeurEnregistreur(this);
        setEditor(ed);
    }
    EditeurEnregistreur* ed;
    using CTembrix::algo;
    using CTembrix::beatsPerBar;
    using CTembrix::boutonSouris;
    using CTembrix::browserPosition;
    using CTembrix::fadeActive;
    using CTembrix::freeBpmModifier;
    using CTembrix::indexEnEdition;
    using CTembrix::indexMidiEnCours;
    using CTembrix::lastTempo;
    using CTembrix::mesurePrecedente;
    using CTembrix::noteDisplayModifier;
    using CTembrix::programmeEnCours;
    using CTembrix::rappelPitchBend;
    using CTembrix::reprogramPending;
};

int Ix(int m, int j, int k) { return 134 + 80 * m + 5 * j + k; }

class Actions : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    std::unique_ptr<Effet> make(bool presets = false) {
        setEnvironment("manual", prefs.path(), presets ? builtSupportFolder() : support.path());
        auto fx = std::make_unique<Effet>(hostCallback);
        fx->ZoneActive().modifiedMark = fx->ZoneActive().modifiedMarkShown = 0;
        return fx;
    }
    // Switched on, a block that plays starts the engine and the next finds it running (a
    // new instance waits for such a block, its editor showing what it will start with).
    static void Demarre(Effet& fx) {
        fx.dispatcher(vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        {
            std::lock_guard<std::mutex> guard(hostLog().mutex);
            hostLog().time.tempo = 120.0;
            hostLog().time.flags = vst2::kVstTempoValid | vst2::kVstTransportPlaying;
        }
        // On a thread of its own, as a host's audio thread: this one stays the editor's.
        std::thread audio([&fx] {
            float buffer[2][64] = {};
            float* io[2] = {buffer[0], buffer[1]};
            for (int bloc = 0; bloc < 2; ++bloc) fx.processReplacing(io, io, 64);
        });
        audio.join();
        ASSERT_FALSE(fx.MoteurEnAttente());
    }
    // The refreshes one editor write causes.
    static std::vector<std::string> Journal(Effet& fx, int index, float value) {
        fx.ed->journal.clear();
        fx.setParameterAutomated(index, value);
        return fx.ed->journal;
    }
    TempFolder prefs;
    TempFolder support;
};

using Log = std::vector<std::string>;

TEST_F(Actions, HostWritesRunNoActionEditorWritesDo) {
    auto fx = make();
    MaskBlock& b = fx->ZoneActive().masques[1];
    fx->setParameter(Ix(1, 3, 2), 1.0f);
    b.locatorOn[3] = 0.3f;
    b.locatorOff[3] = 0.4f;
    b.locatorLevel1[3] = b.locatorLevel2[3] = 0.9f;
    fx->setParameter(Ix(1, 3, 2), 0.0f);  // host: stored, no reset
    EXPECT_EQ(b.locatorOn[3], 0.3f);
    EXPECT_EQ(b.locatorLevel1[3], 0.9f);
    fx->setParameter(Ix(1, 3, 2), 1.0f);
    fx->setParameterAutomated(Ix(1, 3, 2), 1.0f);  // switched on: nothing here
    EXPECT_EQ(b.locatorOn[3], 0.3f);
    fx->setParameterAutomated(231, 0.0f);  // locator 3 of mask 1 switched off by the editor
    EXPECT_EQ(b.locatorOn[3], 0.0f);
    EXPECT_EQ(b.locatorOff[3], 1.0f);
    EXPECT_EQ(b.locatorLevel1[3], 0.5f);
    EXPECT_EQ(b.locatorLevel2[3], 0.5f);

    // A zone switch from the host stores the selector but requests no reprogramming.
    fx->reprogramPending = 0;
    fx->setParameter(374, 1.0f);
    EXPECT_EQ(fx->reprogramPending, 0);
    EXPECT_EQ(fx->getParameter(500), 1.0f);
}

TEST_F(Actions, ZoneSwitchFadesReprogramsAndRefreshesTheButtons) {
    // With presets on disk the zones' preset is found there: the buttons save nothing.
    auto fx = make(true);
    fx->reprogramPending = 0;
    fx->fadeActive = 0;
    EXPECT_EQ(Journal(*fx, 374, 1.0f), (Log{"K453=1", "V499=0", "V500=1"}));
    EXPECT_EQ(fx->reprogramPending, 1);
    EXPECT_EQ(fx->fadeActive, 1);
    EXPECT_EQ(fx->programmeEnCours, 1);
    EXPECT_EQ(Journal(*fx, 374, 0.0f), (Log{"K453=0", "V499=1", "V500=0"}));
    // The A button: its own widget, then the preset display follows the zone.
    EXPECT_EQ(Journal(*fx, 500, 1.0f), (Log{"V500=1", "V389=6", "V390=0", "V391=4", "V458=0", "V457=0", "V473=0"}));
    EXPECT_EQ(fx->getParameter(500), 1.0f);
}

TEST_F(Actions, ZoneCopyLatchActsOncePerPress) {
    auto fx = make();
    ZoneChunk_1_0& c = *fx->Chunk();
    c.zoneSelector = 0.0f;
    c.zoneA.mots[3] = 0.25f;
    c.zoneB.mots[3] = 0.75f;
    fx->setParameterAutomated(453, 1.0f);
    EXPECT_EQ(c.zoneB.mots[3], 0.25f);
    c.zoneA.mots[3] = 0.5f;
    fx->setParameterAutomated(453, 1.0f);  // still held
    EXPECT_EQ(c.zoneB.mots[3], 0.25f);
    fx->setParameterAutomated(453, 0.0f);
    c.zoneSelector = 1.0f;  // B active: B goes over A
    fx->setParameterAutomated(453, 1.0f);
    EXPECT_EQ(c.zoneA.mots[3], 0.25f);
}

TEST_F(Actions, MaskClipboardCopiesWholeBlocksAndRequestsAReprogramming) {
    auto fx = make();
    ParamProgramme_1_0& z = fx->ZoneActive();
    fx->reprogramPending = 0;
    fx->setParameterAutomated(555, 0.0f);  // empty clipboard: nothing
    EXPECT_EQ(fx->reprogramPending, 0);
    for (int j = 0; j < 16; ++j) z.masques[0].locatorOn[j] = 0.01f * j;
    z.masques[0].choixMesure = 0.625f;
    fx->setParameterAutomated(551, 1.0f);  // pressed: nothing yet
    fx->setParameterAutomated(555, 0.0f);
    EXPECT_EQ(fx->reprogramPending, 0);
    fx->setParameterAutomated(551, 0.0f);  // released: copied
    z.masques[0].locatorOn[5] = 0.9f;      // the clipboard holds the block as it was
    fx->setParameterAutomated(556, 0.0f);
    EXPECT_EQ(fx->reprogramPending, 1);
    EXPECT_EQ(z.masques[2].locatorOn[5], 0.01f * 5);
    EXPECT_EQ(z.masques[2].choixMesure, 0.625f);
    EXPECT_EQ(z.masques[2].locatorOn[15], 0.01f * 15);
}

// The pattern generator from construction on: a logistic map x <- 4 f x (1 - x) in
// doubles from x = 0.1 with f = 0.999999999999999, clamped to [1e-16, 1 - 1e-16]. Each
// locator draws x: below 0.75 (mask 0) or 0.5 (masks 1, 2) it is off with start 0, end
// 0.1 and levels 0.5; else on with start s (a draw), end s + max(0.1 d, 0.001) with d a
// draw, then level 1 and level 2 (two draws). The values below were worked out from
// those rules outside the effect and rounded to floats; the first ones by hand: x1 =
// 0.36 (off), x2 = 0.9216 (on), s = x3 = 4 * 0.9216 * 0.0784 = 0.28901376, d = x4 =
// 0.82193..., end = 0.28901376 + 0.082193... = 0.371207...
struct Rangee {
    float actif, on, off, level1, level2;
};
const Rangee kMotif0[16] = {
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {1.0f, 0.2890137732028961f, 0.37120768427848816f, 0.585420548915863f, 0.9708133339881897f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {1.0f, 0.1478365659713745f, 0.19822892546653748f, 0.999938428401947f, 0.0002463047858327627f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {1.0f, 0.5903644561767578f, 0.6870982050895691f, 0.12638436257839203f, 0.44164541363716125f},
    {1.0f, 0.05374196916818619f, 0.07408347725868225f, 0.6481495499610901f, 0.9122068881988525f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {1.0f, 0.449756383895874f, 0.548746645450592f, 0.039982870221138f, 0.15353696048259735f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
};
// The next pattern, drawn for mask 1 right after the first.
const Rangee kMotif1[16] = {
    {1.0f, 0.006296620238572359f, 0.008799409493803978f, 0.09760598093271255f, 0.3523162305355072f},
    {1.0f, 0.3185233175754547f, 0.4053497910499573f, 0.45752400159835815f, 0.9927831888198853f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {1.0f, 0.16615590453147888f, 0.22157515585422516f, 0.9882526993751526f, 0.04643718898296356f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {1.0f, 0.972442626953125f, 0.9831618070602417f, 0.38280683755874634f, 0.945063054561615f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {1.0f, 0.899909257888794f, 0.93593829870224f, 0.9219248294830322f, 0.287917822599411f},
    {1.0f, 0.590183436870575f, 0.6869301795959473f, 0.1258953958749771f, 0.44018295407295227f},
    {1.0f, 0.056429870426654816f, 0.07772808521986008f, 0.6704830527305603f, 0.8837421536445618f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {1.0f, 0.12280622124671936f, 0.16589616239070892f, 0.9809004664421082f, 0.0749390721321106f},
    {0.0f, 0.0f, 0.10000000149011612f, 0.5f, 0.5f},
    {1.0f, 0.6361351609230042f, 0.7287220358848572f, 0.27454283833503723f, 0.7966762781143188f},
};

void VerifieMotif(const MaskBlock& b, const Rangee (&attendu)[16], const char* nom) {
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(b.locatorActive[j], attendu[j].actif) << nom << " " << j;
        EXPECT_EQ(b.locatorOn[j], attendu[j].on) << nom << " " << j;
        EXPECT_EQ(b.locatorOff[j], attendu[j].off) << nom << " " << j;
        EXPECT_EQ(b.locatorLevel1[j], attendu[j].level1) << nom << " " << j;
        EXPECT_EQ(b.locatorLevel2[j], attendu[j].level2) << nom << " " << j;
    }
}

TEST_F(Actions, RandomPatternFollowsTheGeneratorExactly) {
    for (int instance = 0; instance < 2; ++instance) {
        auto fx = make();
        const ParamProgramme_1_0& z = fx->ZoneActive();
        const MaskBlock avant = z.masques[0];
        fx->reprogramPending = 0;
        fx->setParameterAutomated(557, 0.6f);  // pressed: nothing
        EXPECT_EQ(std::memcmp(&avant, &z.masques[0], sizeof avant), 0);
        EXPECT_EQ(fx->reprogramPending, 0);
        fx->setParameter(557, 0.4f);  // from the host: nothing either
        EXPECT_EQ(std::memcmp(&avant, &z.masques[0], sizeof avant), 0);
        fx->setParameterAutomated(557, 0.4f);
        EXPECT_EQ(fx->reprogramPending, 1);
        VerifieMotif(z.masques[0], kMotif0, "mask 0");
        fx->setParameterAutomated(558, 0.0f);
        VerifieMotif(z.masques[1], kMotif1, "mask 1");
    }
}

TEST_F(Actions, StretchKeepsTimePositionsWhenTheMaskLengthChanges) {
    auto fx = make();
    fx->setParameter(95, 0.625f);  // mask 1's page
    ParamProgramme_1_0& z = fx->ZoneActive();
    MaskBlock& b = z.masques[1];
    fx->setParameter(124, 0.375f);  // 2 bars
    b.snapProGridValue = 0.3f;      // division 1
    b.snapProGrid = 0.0f;
    for (int j = 0; j < 16; ++j) {
        b.locatorActive[j] = j < 3 ? 1.0f : 0.0f;
        b.locatorOn[j] = 0.2f;
        b.locatorOff[j] = 0.6f;
    }
    fx->ed->journal.clear();
    fx->setParameterAutomated(535, 1.0f);  // 4 bars
    EXPECT_EQ(b.choixMesure, 0.875f);
    EXPECT_EQ(fx->mesurePrecedente[1], 0.375f);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(b.locatorOn[j], static_cast<float>(0.2f * 0.5)) << j;
        EXPECT_EQ(b.locatorOff[j], static_cast<float>(0.6f * 0.5)) << j;
    }
    EXPECT_EQ(b.locatorOn[3], 0.2f);
    // Each moved locator refreshes its grid twice (end, then start), before the button row.
    Log attendu;
    for (int j = 0; j < 6; ++j) attendu.push_back("V526=0");
    for (int tag = 532; tag <= 539; ++tag) {
        char t[32];
        std::snprintf(t, sizeof t, "V%d=%g", tag, fx->getParameter(tag));
        attendu.push_back(t);
    }
    attendu.push_back("G1:4,1,4,0");
    EXPECT_EQ(fx->ed->journal, attendu);

    fx->setParameterAutomated(532, 1.0f);  // 4 bars to 1: times 4, beyond 1 as computed
    EXPECT_EQ(b.locatorOn[0], static_cast<float>(static_cast<float>(0.2f * 0.5) * 4.0));
    EXPECT_EQ(b.locatorOff[0], static_cast<float>(static_cast<float>(0.6f * 0.5) * 4.0));
    EXPECT_GT(b.locatorOff[0], 1.0f);
    // On the overview page the length buttons do nothing.
    fx->setParameter(95, 0.1f);
    const float on = b.locatorOn[0];
    fx->setParameterAutomated(533, 1.0f);
    EXPECT_EQ(b.locatorOn[0], on);
}

TEST_F(Actions, DelaySyncSwitchConvertsTheEnginesTimesAndKeepsTheOffsetsSide) {
    auto fx = make(true);  // with presets: an instance without passes its input through, never starting
    fx->idleTimer().fireNow();  // the construction's reprogramming
    fx->setParameter(90, 0.0f);
    fx->setParameter(91, 0.0f);
    // The engine runs: the switches convert the times it shows (set here by hand).
    Demarre(*fx);
    fx->lastTempo = 120.0;
    fx->algo.SetDelayTemps(250.0f, -100.0f, 1.0f, 1.0f, 0, 0);
    // Free to synced at 120 BPM: 250 ms is half a beat, the eighth note.
    fx->setParameterAutomated(90, 1.0f);
    EXPECT_EQ(fx->getParameter(6), tembrixconv::SnapTempoDelayToParam(2.0f));
    EXPECT_EQ(tembrixconv::DivisionDe(fx->getParameter(6)), 13);  // "*2 (1/8)"
    // The offset 100 ms to the left stays on the left.
    fx->algo.SetDelayTemps(250.0f, -100.0f, 1.0f, 1.0f, 1, 0);
    fx->setParameterAutomated(91, 1.0f);
    EXPECT_EQ(fx->getParameter(8), 0.5f - 0.5f * tembrixconv::SnapTempoDelayToParam(5.0f));
    EXPECT_LT(fx->getParameter(8), 0.5f);
    // Back to free: the free position of the engine's time, again on the same side.
    fx->algo.SetDelayTemps(250.0f, -100.0f, 1.0f, 1.0f, 1, 1);
    fx->setParameterAutomated(91, 0.0f);
    EXPECT_EQ(fx->getParameter(8), 0.5f - 0.5f * tembrixconv::TempsDelayVersParam(100.0f));
    fx->algo.SetDelayTemps(250.0f, 0.0f, 1.0f, 1.0f, 1, 1);
    fx->setParameterAutomated(90, 0.0f);
    EXPECT_EQ(fx->getParameter(6), tembrixconv::TempsDelayVersParam(250.0f));
    // A time of 0 takes division 0; the same mode again converts nothing; mid values neither.
    fx->algo.SetDelayTemps(0.0f, 0.0f, 1.0f, 1.0f, 0, 0);
    fx->setParameterAutomated(90, 1.0f);
    EXPECT_EQ(fx->getParameter(6), 0.0f);
    fx->setParameter(6, 0.3f);
    fx->setParameterAutomated(90, 1.0f);
    EXPECT_EQ(fx->getParameter(6), 0.3f);
    fx->setParameterAutomated(90, 0.5f);
    EXPECT_EQ(fx->getParameter(6), 0.3f);
}

TEST_F(Actions, RefreshTableThroughTheRecordingEditor) {
    auto fx = make();
    fx->beatsPerBar = 4.0;
    fx->setParameter(95, 0.1f);  // the overview page
    ParamProgramme_1_0& z = fx->ZoneActive();
    char t[64];
    auto montre = [&](int tag) {
        std::snprintf(t, sizeof t, "V%d=%g", tag, fx->getParameter(tag));
        return std::string(t);
    };
    EXPECT_EQ(Journal(*fx, 12, 0.5f), (Log{"V524=0"}));
    const Log balance = Journal(*fx, 14, 0.25f);
    EXPECT_EQ(balance, (Log{"V519=0", montre(14), montre(15)}));
    EXPECT_EQ(Journal(*fx, 74, 0.7f), (Log{"K74=1", "V74=0.7"}));
    EXPECT_EQ(Journal(*fx, 74, 0.5f), (Log{"V74=0.5"}));
    EXPECT_EQ(Journal(*fx, 123, 0.1f), (Log{"K123=0", "V123=0.1"}));
    z.masques[1].snapProGridValue = 0.3f;
    z.masques[1].choixMesure = 0.6f;
    EXPECT_EQ(Journal(*fx, 125, 1.0f), (Log{"K125=1", "V126=0.3", "V125=1", "G1:3,1,4,1"}));
    // Locator words: the mask's grid, and on the overview page the other two as well.
    EXPECT_EQ(Journal(*fx, Ix(1, 0, 3), 0.5f), (Log{"V526=0", "V525=0", "V527=0"}));
    EXPECT_EQ(Journal(*fx, 405, 0.0f), (Log{"V525=0", "V526=0", "V527=0"}));
    EXPECT_EQ(Journal(*fx, 402, 0.0f), (Log{"V402=0", "V403=0", "V404=0", "V525=0", "V526=0", "V527=0"}));
    fx->setParameter(95, 0.875f);  // mask 2's page
    z.masques[2].choixMesure = 0.3f;
    z.masques[2].snapProGridValue = 0.1f;
    z.masques[2].snapProGrid = 1.0f;
    EXPECT_EQ(Journal(*fx, Ix(2, 0, 3), 0.5f), (Log{"V527=0"}));
    EXPECT_EQ(Journal(*fx, 405, 0.0f), (Log{"G2:2,3,4,1"}));
    // The grid counts the host's bar: three and a half quarter notes in 7/8.
    fx->beatsPerBar = 3.5;
    EXPECT_EQ(Journal(*fx, 405, 0.0f), (Log{"G2:2,3,3.5,1"}));
    fx->beatsPerBar = 4.0;
    // Zoom: small, large, and in between nothing.
    z.masques[1].zoomOffset = 0.25f;
    EXPECT_EQ(Journal(*fx, 396, 0.2f), (Log{"Z1:1,0.25", "K397=0", "V397=0"}));
    EXPECT_EQ(Journal(*fx, 397, 0.25f), (Log{"Z1:1,0.25", "K397=0", "V397=0"}));  // the offset, same zoom
    z.masques[3].zoomOffset = 0.5f;
    EXPECT_EQ(Journal(*fx, 400, 0.9f), (Log{"Z3:4,0.5", "K401=1", "V401=0.5"}));
    EXPECT_EQ(Journal(*fx, 398, 0.5f), (Log{}));
    // Other indices above 387 show the value given; the modified mark redraws the name once.
    EXPECT_EQ(Journal(*fx, 555, 0.75f), (Log{"V555=0.75"}));
    z.modifiedMark = 1;
    EXPECT_EQ(Journal(*fx, 555, 0.75f), (Log{"V555=0.75", "V473=0.75"}));
    EXPECT_EQ(Journal(*fx, 555, 0.75f), (Log{"V555=0.75"}));
    // An index beyond the parameters (the editor's group tags from 615) is none: ignored.
    EXPECT_EQ(Journal(*fx, 615, 0.75f), (Log{}));
}

TEST_F(Actions, PresetStepsWrapAndNeverLoadAMissingPosition) {
    auto fx = make(true);
    // A group of the browser with at least two presets.
    int p0 = 0, p1 = 0, n = 0;
    for (int a = 0; a < 8 && n < 2; ++a) {
        for (int b = 0; b < 8 && n < 2; ++b) {
            n = fx->RetourneNombrePreset(7, a, b);
            p0 = a;
            p1 = b;
        }
    }
    ASSERT_GE(n, 2);
    fx->ChangeGroupePreset(p0, p1, 0);
    fx->ed->journal.clear();
    fx->setParameterAutomated(503, 1.0f);
    EXPECT_EQ(fx->RetournePresetCourant(), n - 1);
    EXPECT_EQ(fx->ZoneActive().info.numero, fx->SelectionPreset(p0, p1, n - 1));
    EXPECT_EQ(fx->ed->journal.back().substr(0, 4), "V503");
    fx->setParameterAutomated(504, 1.0f);
    EXPECT_EQ(fx->RetournePresetCourant(), 0);
    fx->setParameterAutomated(504, 1.0f);
    EXPECT_EQ(fx->RetournePresetCourant(), 1);
    fx->setParameterAutomated(504, 0.0f);  // released: nothing
    EXPECT_EQ(fx->RetournePresetCourant(), 1);
    // A position outside the group, or a group without presets, loads nothing.
    for (int p2 : {-1, n, n + 5}) {
        fx->browserPosition[2] = p2;
        fx->reprogramPending = 0;
        fx->setParameterAutomated(503, 1.0f);
        fx->setParameterAutomated(504, 1.0f);
        EXPECT_EQ(fx->reprogramPending, 0) << p2;
        EXPECT_EQ(fx->browserPosition[2], p2);
    }
    fx->browserPosition[0] = 99;
    fx->browserPosition[2] = 0;
    fx->reprogramPending = 0;
    fx->setParameterAutomated(504, 1.0f);
    EXPECT_EQ(fx->reprogramPending, 0);
}

TEST_F(Actions, ClickReportLatchesModifiersAndOpensTheMidiWindow) {
    auto fx = make();
    fx->IndiqueBoutons(0x42, 3);  // Alt click on the cutoff
    EXPECT_EQ(fx->noteDisplayModifier, 0x40);
    EXPECT_EQ(fx->boutonSouris, 1);
    EXPECT_EQ(fx->RetourneIndexEnCours(), 3);
    fx->IndiqueBoutons(0x02, 3);  // dragged without Alt: latched
    EXPECT_EQ(fx->noteDisplayModifier, 0x40);
    fx->IndiqueBoutons(0, 3);
    EXPECT_EQ(fx->noteDisplayModifier, 0);
    EXPECT_EQ(fx->boutonSouris, 0);
    EXPECT_EQ(fx->RetourneIndexEnCours(), 3);
    fx->IndiqueBoutons(0x08, 30);  // right button alone
    EXPECT_EQ(fx->freeBpmModifier, 0x08);
    fx->IndiqueBoutons(0, 30);
    fx->IndiqueBoutons(0x02, 68);
    EXPECT_EQ(fx->RetourneIndexEnCours(), -1);
    fx->IndiqueBoutons(0x02, 83);
    EXPECT_EQ(fx->RetourneIndexEnCours(), 83);

    fx->ed->journal.clear();
    fx->IndiqueBoutons(0xA2, 7);  // Control and Command
    EXPECT_EQ(fx->indexMidiEnCours, 7);
    EXPECT_EQ(fx->boutonSouris, 0);
    EXPECT_EQ(fx->noteDisplayModifier, 0);
    EXPECT_EQ(fx->RetourneIndexEnCours(), 83);
    EXPECT_EQ(fx->ed->journal, (Log{"Midi1:7", "V505=-1", "V506=0"}));
    // A tag that is no host parameter reads no controller table.
    fx->IndiqueBoutons(0xA2, 600);
    EXPECT_EQ(fx->getParameter(505), -1.0f);
    fx->IndiqueBoutons(0xA2, -4);
    EXPECT_EQ(fx->getParameter(505), -1.0f);

    fx->rappelPitchBend = 0;
    fx->IndiqueBoutons(0, 11);  // a release on the pitch bend arms the spring-back too
    EXPECT_EQ(fx->rappelPitchBend, 1);
}

TEST_F(Actions, OptionQueriesWidgetKindsAndFixedAnswers) {
    auto fx = make();
    ZoneChunk_1_0& c = *fx->Chunk();
    const float valeurs[] = {0.0f, 1.0f, 2.0f, 0.5f};
    const float molette[] = {0.01f, 0.05f, 0.1f, 0.1f};
    const int vumetre[] = {10, 5, 2, 2};
    for (int i = 0; i < 4; ++i) {
        c.wheelIncrement = c.meterRefresh = valeurs[i];
        EXPECT_EQ(fx->RetourneIncrementMolette(), molette[i]);
        EXPECT_EQ(fx->RetourneRaffraichissementVumetre(), vumetre[i]);
    }
    c.dualKnob = 0.5f;
    EXPECT_EQ(fx->RetourneModeDualKnob(), 1);
    c.dualKnob = 0.49f;
    EXPECT_EQ(fx->RetourneModeDualKnob(), 0);
    EXPECT_EQ(fx->TestParametreMidifiable(94), 1);
    EXPECT_EQ(fx->TestParametreMidifiable(95), 0);
    EXPECT_EQ(fx->TestParametreMidifiable(-5), 1);
    c.zoneA.info.usine = 1;
    c.zoneB.info.usine = 0;
    c.zoneSelector = 0.0f;
    EXPECT_EQ(fx->GetTypeComposantGraphique(454), 1);
    EXPECT_EQ(fx->GetTypeComposantGraphique(453), 0);
    c.zoneSelector = 1.0f;
    EXPECT_EQ(fx->GetTypeComposantGraphique(454), 0);
    fx->SetEtatLed(3, 1.0f);
    EXPECT_EQ(fx->GetEtatLed(3), 0.0f);
    EXPECT_EQ(fx->GetNbrVoiesEntreeSortie(0), 2);
    EXPECT_EQ(fx->GetNbrVoiesEntreeSortie(5), 2);
    EXPECT_EQ(fx->ClipValue(-0.5f), 0.0f);
    EXPECT_EQ(fx->ClipValue(1.5f), 1.0f);
    EXPECT_EQ(fx->ClipValue(0.3f), 0.3f);
    fx->SetProgramEnCours(0);
    EXPECT_EQ(fx->programmeEnCours, 0);
    fx->SetProgramEnCours(1);

    // The interface reaches the same effect through its own base, in its slot order.
    CTembrixFonctions* f = fx.get();
    EXPECT_EQ(f->TestParametreMidifiable(3), 1);
    f->setParameterAutomated(3, 0.25f);
    EXPECT_EQ(f->getParameter(3), 0.25f);
    float matrice[2] = {7.0f, 8.0f};
    f->GetMatriceFloat(0, matrice, 2);
    EXPECT_EQ(matrice[0], 7.0f);
}

}  // namespace
