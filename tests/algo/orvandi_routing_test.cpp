// Modulation routing of the Tembrix engine: the user-matrix tables, where each
// destination number lands, the fixed patch and its amounts, the trigger
// wiring, and the user matrix (identifiers, per-slot state, refusal when an
// input is full, numbers out of range), measured on the lists the engine
// keeps, the filters' modulation sums and rendered frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "tests/algo/orvandi_scenario.h"

namespace {

using namespace orvandi_test;

// ---------------------------------------------------------------------------
// Tables

TEST(OrvandiRouting, UserTablesEntryByEntry) {
    struct Ligne {
        int indexSource, typeSource, algoSource, indexDestination;
        float amount;
    };
    const Ligne attendu[CAlgoOrvandi::kNbrUser] = {
        {-1, 0, 0, -1, 0.0f}, {2, 1, 1, 10, 1.0f},  {3, 1, 1, 11, 1.0f},  {4, 2, 1, 12, 1.0f},  {5, 2, 1, 13, 1.0f},
        {23, 2, 0, 27, 1.0f}, {24, 2, 1, 16, 1.0f}, {26, 2, 1, 17, 1.0f}, {21, 1, 1, 18, 1.0f}, {9, 2, 1, 19, 1.0f},
        {10, 2, 1, 28, 1.0f}, {14, 2, 1, 0, 48.0f}, {15, 2, 1, 25, 1.0f}, {19, 2, 1, 2, 48.0f}, {20, 2, 1, 26, 1.0f},
        {22, 2, 1, 22, 1.0f}, {25, 1, 1, 23, 1.0f}, {0, 0, 0, 24, 1.0f},  {0, 0, 0, 4, 96.0f},  {0, 0, 0, 5, 4.0f},
        {0, 0, 0, 6, 1.0f},   {0, 0, 0, 8, 1.0f},   {0, 0, 0, 9, 1.0f},   {0, 0, 0, 7, 1.0f},
    };
    for (int u = 0; u < CAlgoOrvandi::kNbrUser; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(CAlgoOrvandi::sTableIndexSource[u], attendu[u].indexSource);
        EXPECT_EQ(CAlgoOrvandi::sTableTypeSource[u], attendu[u].typeSource);
        EXPECT_EQ(CAlgoOrvandi::sTableAlgoSource[u], attendu[u].algoSource);
        EXPECT_EQ(CAlgoOrvandi::sTableIndexDestination[u], attendu[u].indexDestination);
        EXPECT_EQ(CAlgoOrvandi::sTableAmountSource[u], attendu[u].amount);
    }
}

// ---------------------------------------------------------------------------
// Destinations

// Where a fixed control source connected to each destination shows up in a
// playing engine: only the module the number names may change.
TEST(OrvandiRouting, EachDestinationReachesItsModuleOnly) {
    struct Cas {
        int destination;
        float amount;
        int change;
    };
    const Cas cas[] = {
        {0, 12.0f, kLfo0},  {1, 0.0f, kLfo0},   {2, 12.0f, kLfo1},   {3, 0.0f, kLfo1},   {4, 24.0f, kAudio},
        {5, 2.0f, kAudio},  {6, 0.8f, kAudio},  {7, 0.5f, kAudio},   {8, -0.8f, kAudio}, {9, 0.8f, kAudio},
        {10, 1.0f, kEnv0},  {11, 1.0f, kEnv0},  {12, 0.2f, kEnv0},   {13, 1.0f, kEnv0},  {14, 0.0f, kEnv0},
        {15, 0.0f, kEnv0},  {16, 1.0f, kEnv1},  {17, 1.0f, kEnv1},   {18, 0.2f, kEnv1},  {19, 1.0f, kEnv1},
        {20, 0.0f, kEnv1},  {21, 0.0f, kEnv1},  {22, 12.0f, kAudio}, {23, 5.0f, kAudio}, {24, -0.4f, kAudio},
        {25, -0.5f, kLfo0}, {26, -0.5f, kLfo1},
    };
    constexpr int kFrames = 3000;
    Scenario ref;
    const Trace base = ref.Rend(kFrames);
    // The scenario really moves every observable.
    for (int k = 0; k < 2; ++k) {
        EXPECT_GT(Ecart(base.env[k], std::vector<float>(kFrames, 0.0f)), 0.1) << k;
        EXPECT_GT(Ecart(base.lfo[k], std::vector<float>(kFrames, 0.0f)), 0.1) << k;
    }
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.destination);
        Scenario s;
        SourceFixe un(1.0f);
        s->InitStructureEchange(c.destination, 77, &un.record, 0, 0, 2, 0);
        s->InitAmountStructureEchange(c.destination, 77, 0, c.amount, 0, 0, 0, 0);
        EXPECT_EQ(Differences(base, s.Rend(kFrames)), c.change);
    }
}

// The sums the filters and the engine's own inputs receive, exactly.
TEST(OrvandiRouting, FilterAndEngineDestinationsCarryTheAmount) {
    Scenario s(false);
    SourceFixe v(0.5f);
    s->InitStructureEchange(4, 500, &v.record, 0, 0, 2, 0);
    s->InitAmountStructureEchange(4, 500, 0, 24.0f, 0, 0, 0, 0);
    s->InitStructureEchange(6, 600, &v.record, 0, 0, 2, 0);
    s->InitAmountStructureEchange(6, 0, 600, -0.5f, 0, 0, 0, 0);  // identifier = source + base
    for (int k = 0; k < 3; ++k) s->SetAttackReleaseLocator(k, 0.0f, 0.0f, 0.0f, 0.0f);
    s.Rend(200, 2, 2);
    for (int f = 0; f < 2; ++f) {
        EXPECT_NEAR(s->Filtre(f).BufferModulation(2)[kTrame - 1], 12.0f, 1e-4f) << f;
        EXPECT_NEAR(s->Filtre(f).BufferModulation(4)[kTrame - 1], -0.25f, 1e-6f) << f;
    }
    for (int d : {7, 8, 9}) {
        s->InitStructureEchange(d, 900 + d, &v.record, 0, 0, 1, 0);
        s->InitAmountStructureEchange(d, 900 + d, 0, 0.25f, 0, 0, 0, 0);
    }
    // Destination 7 is the level (input 8), 8 the balance (input 7), 9 the width.
    const int entree[3] = {8, 7, 9};
    for (int k = 0; k < 3; ++k) {
        const auto* l = s->ListeEntreeMoteur(entree[k]);
        ASSERT_NE(l, nullptr);
        const stEntree& e = l->slot[l->count - 1];
        EXPECT_EQ(e.identifier, 907 + k);
        EXPECT_EQ(e.source, &v.record);
        EXPECT_EQ(e.amount, 0.25f);
        EXPECT_EQ(e.type, 1);
    }
}

// ---------------------------------------------------------------------------
// Fixed patch

struct AttenduListe {
    int identifier;
    float amount;
    int type;
};

void VerifieListe(CAlgoOrvandi& a, int input, std::vector<AttenduListe> attendu) {
    const auto* l = a.ListeEntreeMoteur(input);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->count, static_cast<int>(attendu.size())) << input;
    for (size_t j = 0; j < attendu.size(); ++j) {
        EXPECT_EQ(l->slot[j].identifier, attendu[j].identifier) << input << " " << j;
        EXPECT_EQ(l->slot[j].amount, attendu[j].amount) << input << " " << j;
        EXPECT_EQ(l->slot[j].type, attendu[j].type) << input << " " << j;
    }
}

TEST(OrvandiRouting, FixedPatchOnBalanceAndLevel) {
    CAlgoOrvandi a;
    a.Init(44100.0f);
    // LFO 1, envelope 1, then mask 1's levels.
    VerifieListe(a, 7, {{5, 1.0f, 2}, {3, 0.0f, 1}, {14, 1.0f, 2}});
    VerifieListe(a, 8, {{5, 1.0f, 2}, {3, 1.0f, 1}, {15, 1.0f, 2}});
    VerifieListe(a, 9, {});
    for (int input : {7, 8}) {
        for (int j = 0; j < 3; ++j) EXPECT_EQ(a.ListeEntreeMoteur(input)->slot[j].algorithm, 0);
    }
    EXPECT_EQ(a.ListeEntreeMoteur(7)->slot[0].source, a.RechercheStructureEchange(5, 0, 0));
    EXPECT_EQ(a.ListeEntreeMoteur(8)->slot[2].source, a.RechercheStructureEchange(15, 0, 0));
    // The effect re-weights envelope 1 and LFO 1; the masks keep their amounts.
    a.SetAmountADSR(1, 0.3f, 0.7f);
    a.SetAmountLFO(1, -0.2f, 0.6f);
    VerifieListe(a, 7, {{5, -0.2f, 2}, {3, 0.3f, 1}, {14, 1.0f, 2}});
    VerifieListe(a, 8, {{5, 0.6f, 2}, {3, 0.7f, 1}, {15, 1.0f, 2}});
    // Other indices change nothing.
    a.SetAmountADSR(2, 9.0f, 9.0f);
    a.SetAmountLFO(-1, 9.0f, 9.0f);
    VerifieListe(a, 8, {{5, 0.6f, 2}, {3, 0.7f, 1}, {15, 1.0f, 2}});
    a.Fin();
}

// Cutoff and resonance sums of both filters: 48 x LFO 0 (square, held over the
// test), then the fixed amounts on envelope 0 and mask 0's smoothed levels.
TEST(OrvandiRouting, FixedPatchOnCutoffAndResonance) {
    Scenario s;
    s->SetLfoWave(0, 0, 0, 0, 0, 1, 0);
    s->SetLfoRate(0, 0.01f, 1.0f, 120.0f, 0);
    const float* lfo = s->RechercheStructureEchange(4, 0, 0)->buffer;
    const float* env = s->RechercheStructureEchange(2, 0, 0)->buffer;
    const float* niveau1 = s->RechercheStructureEchange(9, 0, 0)->buffer;
    const float* niveau2 = s->RechercheStructureEchange(10, 0, 0)->buffer;
    struct Etape {
        bool adsr;  // SetAmountADSR(0, a, b), else SetAmountLFO(0, a, b)
        float a, b;
        double lfoCutoff, lfoRes, envCutoff, envRes;
    };
    const Etape etapes[] = {
        {false, 1.0f, 1.0f, 48.0, 1.0, 0.0, 0.0},  // the scenario set envelope 0 to 0 first
        {true, 2.0f, 0.0f, 48.0, 1.0, 96.0, 0.0},  // 48 x 2: the amount Init gave
        {true, 0.5f, 0.25f, 48.0, 1.0, 24.0, 0.25},
        {false, -0.25f, 0.5f, -12.0, 0.5, 24.0, 0.25},
    };
    double envMax = 0.0, niveauMax = 0.0;
    for (const Etape& e : etapes) {
        if (e.adsr) {
            s->SetAmountADSR(0, e.a, e.b);
        } else {
            s->SetAmountLFO(0, e.a, e.b);
        }
        for (int f = 0; f < 600; ++f) {
            s.Rend(1);
            if (f < 20) continue;  // the control part glides for a few frames
            for (int i = 0; i < kTrame; i += 11) {
                const double cutoff = e.lfoCutoff * lfo[0] + e.envCutoff * env[i] + 96.0 * niveau1[i];
                const double res = e.lfoRes * lfo[0] + e.envRes * env[i] + 1.0 * niveau2[i];
                for (int k = 0; k < 2; ++k) {
                    ASSERT_NEAR(s->Filtre(k).BufferModulation(2)[i], cutoff, 1e-3 * (1.0 + std::fabs(cutoff))) << f;
                    ASSERT_NEAR(s->Filtre(k).BufferModulation(3)[i], res, 1e-4 * (1.0 + std::fabs(res))) << f;
                }
                envMax = std::fmax(envMax, env[i]);
                niveauMax = std::fmax(niveauMax, std::fabs(niveau1[i]));
            }
        }
    }
    // All three sources moved during the test.
    EXPECT_GT(std::fabs(lfo[0]), 0.5f);
    EXPECT_GT(envMax, 0.3);
    EXPECT_GT(niveauMax, 0.3);
}

// ---------------------------------------------------------------------------
// Trigger wiring

// Frame of the first envelope onset within [debut, fin).
int Attaque(const std::vector<float>& env, int debut, int fin) {
    for (int f = debut + 1; f < fin; ++f) {
        if (env[f] > 0.05f && env[f - 1] <= 0.05f) return f;
    }
    return -1;
}

TEST(OrvandiRouting, EnvelopeTriggerTypesFollowTheirMask) {
    // One bar of 4 beats at 120 BPM: 2 s, about 2004 frames; the window opens at 0.1.
    const int barre = static_cast<int>(2.0 * 44100.0 / kTrame + 0.5);
    Scenario s;
    for (int e = 0; e < 2; ++e) s->SetEnvelopeTrigg(e, 0);
    Trace t = s.Rend(barre / 2);  // the loop starts over in the middle of each trace below
    t = s.Rend(barre);
    EXPECT_LT(Ecart(t.env[0], std::vector<float>(barre, 0.0f)), 1e-6);  // no trigger: no envelope
    // Type 1: the loop start fires it.
    s->SetEnvelopeTrigg(0, 1);
    t = s.Rend(barre);
    const int boucle = Attaque(t.env[0], 0, barre);
    ASSERT_GE(boucle, 0);
    EXPECT_LT(Attaque(t.env[1], 0, barre), 0);  // envelope 1 follows mask 1 and is still off
    // Type 2 removes the loop trigger and follows the window: the onset moves
    // 0.1 bar later and the gate releases it.
    s->SetEnvelopeTrigg(0, 2);
    t = s.Rend(barre);
    const int fenetre = Attaque(t.env[0], 0, barre);
    ASSERT_GE(fenetre, 0);
    EXPECT_NEAR(fenetre - boucle, 0.1 * barre, 3.0);
    // This trace runs from half a bar to half the next: the window closed at 0.6
    // bar, so at 0.9 the gate has released the envelope, and it holds again at the end.
    EXPECT_LT(t.env[0][static_cast<int>(0.4 * barre)], 0.05f);
    EXPECT_GT(t.env[0][barre - 1], 0.3f);
    // Back to type 0: nothing fires any more.
    s->SetEnvelopeTrigg(0, 0);
    s.Rend(barre / 2);
    t = s.Rend(barre);
    EXPECT_LT(Attaque(t.env[0], 0, barre), 0);
}

TEST(OrvandiRouting, LfoTriggerRestartsThePhaseAtEachWindow) {
    const int barre = static_cast<int>(2.0 * 44100.0 / kTrame + 0.5);
    for (int type : {0, 2, 1}) {
        SCOPED_TRACE(type);
        Scenario s;
        s->SetLfoTrigg(0, type);
        // Trigger outputs are cleared once the frame has used them: the window's
        // opening shows as the gate's rising edge, the loop start as the play
        // position starting over.
        const float* gate = s->RechercheStructureEchange(7, 0, 0)->buffer;
        const float* lfo = s->RechercheStructureEchange(4, 0, 0)->buffer;
        std::vector<float> aLOuverture;
        float gatePrec = 0.0f, tempsPrec = 0.0f;
        for (int f = 0; f < 4 * barre; ++f) {
            s.Rend(1);
            const float temps = s->GetTempsCourant(0);
            const bool declenche = type == 1 ? temps < tempsPrec : (gate[0] > 0.4f && gatePrec <= 0.4f);
            if (declenche) aLOuverture.push_back(lfo[0]);
            gatePrec = gate[0];
            tempsPrec = temps;
        }
        ASSERT_GE(aLOuverture.size(), 3u);
        double ecart = 0.0;
        for (size_t j = 2; j < aLOuverture.size(); ++j)
            ecart = std::fmax(ecart, std::fabs(aLOuverture[j] - aLOuverture[1]));
        // Restarted, the LFO stands at the same phase at each trigger; free (1.3 Hz
        // against a 2 s bar) it does not.
        if (type == 0) {
            EXPECT_GT(ecart, 0.1);
        } else {
            EXPECT_LT(ecart, 1e-3);
        }
    }
}

// An LFO restarted at its mask's loop start stands where the loop's start puts it
// from the first bar on, wherever play starts: at the loop's start (at once), part-way
// through (where a start at the loop's start would have brought it by then) or before
// it (from the loop's start on).
TEST(OrvandiRouting, LfoRestartedAtTheLoopStartFollowsTheLoopFromTheFirstBar) {
    const int barre = static_cast<int>(2.0 * 44100.0 / kTrame + 0.5);
    struct Cas {
        const char* nom;
        double beats;  // manual start: beats and samples from the loop's start
        int offset;
        int decalage;  // frame of the reference the first frame stands for (negative: later)
    };
    const Cas cas[] = {
        {"at the start", 0.0, 0, 0}, {"part-way", 0.0, 500 * kTrame, 500}, {"a beat early", -1.0, 0, -501}};
    // The reference: the transport's first start, at the loop's start.
    Scenario ref;
    ref->SetLfoWave(0, 0, 1, 0, 0, 0, 0);
    ref->SetLfoTrigg(0, 1);
    const Trace r = ref.Rend(2 * barre + 501);
    // The triangle (1.3 Hz) starts at its top, falling: not where its seed had put it.
    EXPECT_GT(r.lfo[0][0], 0.99f);
    EXPECT_LT(r.lfo[0][1], r.lfo[0][0]);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Scenario s;
        s->SetLfoWave(0, 0, 1, 0, 0, 0, 0);
        s->SetLfoTrigg(0, 1);
        s->ManualStartStop(0, c.beats, c.offset);
        const Trace t = s.Rend(2 * barre);
        const int debut = c.decalage < 0 ? -c.decalage : 0;
        const int decalage = c.decalage > 0 ? c.decalage : 0;
        double ecart = 0.0;
        for (int f = debut; f < 2 * barre; ++f)
            ecart = std::fmax(ecart, std::fabs(t.lfo[0][f] - r.lfo[0][f - debut + decalage]));
        EXPECT_LT(ecart, 1e-3);
    }
}

// ---------------------------------------------------------------------------
// User matrix

TEST(OrvandiRouting, UserConnectionOnCutoffReachesBothFilters) {
    // Slot 3, modulation wheel (user 8, unipolar) to cutoff (user 18, x 96).
    Scenario s(false);
    for (int k = 0; k < 3; ++k) s->SetAttackReleaseLocator(k, 0.0f, 0.0f, 0.0f, 0.0f);
    s->SetMolette(0.5f, -1);
    s->SetConnectionModulation(3, 8, 18, 1, 0.0f);
    EXPECT_EQ(s->ConnexionUtilisateurAppliquee(3), 1);
    s.Rend(20);
    EXPECT_EQ(s->Filtre(0).BufferModulation(2)[kTrame - 1], 0.0f);  // switched on with amount 0
    s->SetAmountModulation(3, 8, 18, 0.5f);
    s.Rend(2000);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(s->Filtre(k).BufferModulation(2)[kTrame - 1], 48.0f * 0.5f, 1e-3f);
    // Off: the sum is gone.
    s->SetConnectionModulation(3, 8, 18, 0, 0.0f);
    EXPECT_EQ(s->ConnexionUtilisateurAppliquee(3), 0);
    s.Rend(200);
    EXPECT_NEAR(s->Filtre(0).BufferModulation(2)[kTrame - 1], 0.0f, 1e-5f);
}

// Slot 0 with LFO 1 (user 4) on the level (user 23): the fixed patch holds LFO
// 1 on the level with identifier 5, the user connection must not share it.
TEST(OrvandiRouting, UserIdentifiersNeverMeetTheFixedPatch) {
    CAlgoOrvandi a;
    a.Init(44100.0f);
    a.SetAmountLFO(1, 0.0f, 0.4f);
    a.SetConnectionModulation(0, 4, 23, 1, 0.0f);
    a.SetAmountModulation(0, 4, 23, -0.5f);
    VerifieListe(a, 8, {{5, 0.4f, 2}, {3, 1.0f, 1}, {15, 1.0f, 2}, {1005, -0.5f, 2}});
    EXPECT_EQ(a.ListeEntreeMoteur(8)->slot[3].algorithm, 1);
    // Re-weighting either leaves the other alone.
    a.SetAmountLFO(1, 0.0f, 0.9f);
    a.SetAmountModulation(0, 4, 23, 0.25f);
    const auto* l = a.ListeEntreeMoteur(8);
    EXPECT_EQ(l->slot[0].amount, 0.9f);
    EXPECT_EQ(l->slot[3].amount, 0.25f);
    // Switching the cell off removes the user connection only.
    a.SetConnectionModulation(0, 4, 23, 0, 0.0f);
    VerifieListe(a, 8, {{5, 0.9f, 2}, {3, 1.0f, 1}, {15, 1.0f, 2}});
    // Every slot's identifiers stay clear of the fixed ones (0..26).
    for (int slot = 0; slot < CAlgoOrvandi::kNbrSlotsUtilisateur; ++slot) {
        EXPECT_GE(CAlgoOrvandi::BaseUtilisateur(slot), CAlgoOrvandi::kNbrSourcesMoteur);
    }
    a.Fin();
}

// The modulation wheel renders only while a connection uses it: its buffer
// tells whether the engine still counts a user on it.
bool MoletteRendue(Scenario& s) {
    const float* buf = s->RechercheStructureEchange(21, 0, 0)->buffer;
    s->LibereStructureEchangeSortie(21, 0, 0);
    s.Rend(3);
    return buf[0] != 0.0f;
}

TEST(OrvandiRouting, TwoSlotsOnOneCellEachKeepTheirOwnConnection) {
    Scenario s(false);
    s->SetMolette(0.8f, -1);
    s->SetConnectionModulation(2, 8, 23, 1, 0.0f);
    s->SetConnectionModulation(5, 8, 23, 1, 0.0f);
    s->SetAmountModulation(2, 8, 23, 0.5f);
    s->SetAmountModulation(5, 8, 23, -0.25f);
    VerifieListe(*s, 8, {{5, 0.0f, 2}, {3, 0.0f, 1}, {15, 1.0f, 2}, {3021, 0.5f, 1}, {6021, -0.25f, 1}});
    EXPECT_TRUE(MoletteRendue(s));
    // Slot 5 off: its own connection goes, slot 2's stays and still uses the wheel.
    s->SetConnectionModulation(5, 8, 23, 0, 0.0f);
    VerifieListe(*s, 8, {{5, 0.0f, 2}, {3, 0.0f, 1}, {15, 1.0f, 2}, {3021, 0.5f, 1}});
    EXPECT_TRUE(MoletteRendue(s));
    // Slot 5 off again releases nothing more.
    s->SetConnectionModulation(5, 8, 23, 0, 0.0f);
    EXPECT_TRUE(MoletteRendue(s));
    s->SetConnectionModulation(2, 8, 23, 0, 0.0f);
    VerifieListe(*s, 8, {{5, 0.0f, 2}, {3, 0.0f, 1}, {15, 1.0f, 2}});
    EXPECT_FALSE(MoletteRendue(s));
}

TEST(OrvandiRouting, SlotMovingToAnotherCellTakesItsConnectionAlong) {
    Scenario s(false);
    s->SetMolette(0.8f, -1);
    s->SetConnectionModulation(4, 8, 23, 1, 0.0f);
    // Switching off a cell the slot does not stand for changes nothing.
    s->SetConnectionModulation(4, 5, 23, 0, 0.0f);
    EXPECT_EQ(s->ListeEntreeMoteur(8)->count, 4);
    EXPECT_EQ(s->ConnexionUtilisateurAppliquee(4), 1);
    // Switching another cell on moves the slot there.
    s->SetConnectionModulation(4, 8, 21, 1, 0.0f);
    EXPECT_EQ(s->ListeEntreeMoteur(8)->count, 3);
    ASSERT_EQ(s->ListeEntreeMoteur(7)->count, 4);
    EXPECT_EQ(s->ListeEntreeMoteur(7)->slot[3].identifier, 5021);
    EXPECT_TRUE(MoletteRendue(s));
    s->SetConnectionModulation(4, 8, 21, 0, 0.0f);
    EXPECT_FALSE(MoletteRendue(s));
}

// The level input holds 15 counted connections: the fixed three and twelve
// user slots. A thirteenth is refused, its cell stays "not applied", nothing
// in the list changes and its source keeps no user.
TEST(OrvandiRouting, FullInputRefusesAndKeepsTheCellNotApplied) {
    Scenario s(false);
    s->SetMolette(0.6f, -1);
    s->SetConnectionModulation(19, 8, 21, 1, 0.0f);  // the wheel on the balance, legitimately
    for (int slot = 0; slot < 12; ++slot) {
        s->SetConnectionModulation(slot, 5, 23, 1, 0.0f);
        s->SetAmountModulation(slot, 5, 23, 0.01f * slot);
        ASSERT_EQ(s->ConnexionUtilisateurAppliquee(slot), 1) << slot;
    }
    const auto* l = s->ListeEntreeMoteur(8);
    ASSERT_EQ(l->count, 15);
    std::vector<stEntree> avant(l->slot, l->slot + l->count);
    s->SetConnectionModulation(12, 8, 23, 1, 0.0f);
    s->SetAmountModulation(12, 8, 23, 1.0f);
    EXPECT_EQ(s->ConnexionUtilisateurAppliquee(12), 0);
    ASSERT_EQ(l->count, 15);
    for (int j = 0; j < 15; ++j) {
        EXPECT_EQ(l->slot[j].identifier, avant[j].identifier) << j;
        EXPECT_EQ(l->slot[j].amount, avant[j].amount) << j;
    }
    // The refused slot switched off gives back no user it never had: the wheel
    // still renders for the balance.
    s->SetConnectionModulation(12, 8, 23, 0, 0.0f);
    EXPECT_TRUE(MoletteRendue(s));
    s->SetConnectionModulation(19, 8, 21, 0, 0.0f);
    EXPECT_FALSE(MoletteRendue(s));
    // Once there is room, asking again makes the connection.
    s->SetConnectionModulation(0, 5, 23, 0, 0.0f);
    s->SetConnectionModulation(12, 8, 23, 1, 0.0f);
    EXPECT_EQ(s->ConnexionUtilisateurAppliquee(12), 1);
    EXPECT_EQ(l->slot[l->count - 1].identifier, 13021);
    EXPECT_TRUE(MoletteRendue(s));
}

// The LFO's five-slot rate input counts four: a fifth slot on LFO 0's rate is
// refused the same way.
TEST(OrvandiRouting, FullLfoInputRefusesTheFifth) {
    Scenario s(false);
    const int sources[4] = {5, 6, 7, 15};  // velocity, aftertouch, keyboard, pitch bend
    for (int k = 0; k < 4; ++k) {
        s->SetConnectionModulation(k, sources[k], 11, 1, 0.0f);
        EXPECT_EQ(s->ConnexionUtilisateurAppliquee(k), 1);
    }
    s->SetMolette(0.6f, -1);
    s->SetConnectionModulation(4, 8, 11, 1, 0.0f);
    EXPECT_EQ(s->ConnexionUtilisateurAppliquee(4), 0);
    EXPECT_FALSE(MoletteRendue(s));
    // Another destination still takes the wheel.
    s->SetConnectionModulation(5, 8, 13, 1, 0.0f);
    EXPECT_EQ(s->ConnexionUtilisateurAppliquee(5), 1);
    EXPECT_TRUE(MoletteRendue(s));
}

TEST(OrvandiRouting, NumbersOutOfRangeAreIgnored) {
    Scenario s(false);
    auto compte = [&] {
        return s->ListeEntreeMoteur(7)->count * 10000 + s->ListeEntreeMoteur(8)->count * 100 +
               s->ListeEntreeMoteur(9)->count;
    };
    const int avant = compte();
    // User numbers and slots.
    for (int x : {-1, 24, 25, 1000, -1000, INT_MAX, INT_MIN}) {
        s->SetConnectionModulation(0, x, 23, 1, 1.0f);
        s->SetConnectionModulation(0, 8, x, 1, 1.0f);
        s->SetAmountModulation(0, x, 23, 1.0f);
        s->SetAmountModulation(0, 8, x, 1.0f);
        EXPECT_EQ(s->ConnexionUtilisateurAppliquee(0), -1);
    }
    for (int x : {-1, 20, 21, 1000, -1000, INT_MAX, INT_MIN}) {
        s->SetConnectionModulation(x, 8, 23, 1, 1.0f);
        s->SetAmountModulation(x, 8, 23, 1.0f);
        EXPECT_EQ(s->ConnexionUtilisateurAppliquee(x), -1);
    }
    // Engine numbers: sources 0..26, destinations 0..28.
    for (int x : {-1, 29, 30, 1000, -1000, INT_MAX, INT_MIN}) {
        if (x != 29) {
            EXPECT_EQ(s->RechercheStructureEchange(x, 0, 0), nullptr);
            EXPECT_EQ(s->ConnectionModule(7, x, 0, 0, 0, 0, 2, 0), 1);
        }
        s->LibereStructureEchangeSortie(x, 0, 0);
        EXPECT_EQ(s->ConnectionModule(x, 21, 0, 0, 0, 0, 2, 0), 1);
        s->DeconnectionModule(x, 5, 0, 0, 0, 0);
        s->DeconnectionModule(7, x, 0, 0, 0, 0);
        s->InitAmountStructureEchange(x, 5, 0, 9.0f, 0, 0, 0, 0);
        s->LibereStructureEchangeEntree(x, 5, 0, 0);
        s->SetEnvelopeTrigg(x, 1);
        s->SetLfoTrigg(x, 2);
    }
    // User 0 on either side is "none".
    s->SetConnectionModulation(1, 0, 23, 1, 1.0f);
    s->SetConnectionModulation(1, 8, 0, 1, 1.0f);
    EXPECT_EQ(s->ConnexionUtilisateurAppliquee(1), -1);
    EXPECT_EQ(compte(), avant);
    EXPECT_EQ(s->ListeEntreeMoteur(8)->slot[0].amount, 0.0f);
    EXPECT_FALSE(MoletteRendue(s));
    const Trace t = s.Rend(10);
    for (float v : t.l) ASSERT_TRUE(std::isfinite(v));
}

TEST(OrvandiRouting, GestionConnectionActionsAndRepeats) {
    Scenario s(false);
    // 1 connects; -1 repeats four times, -3 three times.
    s->GestionConnection(1, 21, 9, 0.0f, 0, 0, -1, 2, 0);
    EXPECT_EQ(s->ListeEntreeMoteur(9)->count, 4);
    s->GestionConnection(1, 21, 9, 0.0f, 0, 0, -3, 2, 0);
    EXPECT_EQ(s->ListeEntreeMoteur(9)->count, 7);
    s->GestionConnection(1, 21, 9, 0.0f, 0, 0, 5, 2, 0);
    EXPECT_EQ(s->ListeEntreeMoteur(9)->count, 8);
    // 2 sets the amount of every entry with the identifier.
    s->GestionConnection(2, 21, 9, 0.7f, 0, 0, 0, 2, 0);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(s->ListeEntreeMoteur(9)->slot[j].amount, 0.7f);
    // Other actions and -1 numbers do nothing.
    s->GestionConnection(3, 21, 9, 0.0f, 0, 0, 0, 2, 0);
    s->GestionConnection(-1, 21, 9, 0.0f, 0, 0, 0, 2, 0);
    s->GestionConnection(1, -1, 9, 0.0f, 0, 0, 0, 2, 0);
    s->GestionConnection(1, 21, -1, 0.0f, 0, 0, 0, 2, 0);
    EXPECT_EQ(s->ListeEntreeMoteur(9)->count, 8);
    // 0 removes them all at once.
    s->GestionConnection(0, 21, 9, 0.0f, 0, 0, 0, 2, 0);
    EXPECT_EQ(s->ListeEntreeMoteur(9)->count, 0);
}

// ---------------------------------------------------------------------------
// Repeats

// What the engine's own inputs hold (identifier, amount, type of each counted entry),
// in list order.
std::vector<std::vector<float>> Listes(CAlgoOrvandi& a) {
    std::vector<std::vector<float>> l;
    for (int input = CAlgoOrvandi::kPremiereEntree; input < CAlgoOrvandi::kPremiereEntree + CAlgoOrvandi::kNbrEntrees;
         ++input) {
        const auto* liste = a.ListeEntreeMoteur(input);
        std::vector<float> v;
        for (int j = 0; j < liste->count; ++j) {
            v.insert(v.end(), {static_cast<float>(liste->slot[j].identifier), liste->slot[j].amount,
                               static_cast<float>(liste->slot[j].type)});
        }
        l.push_back(v);
    }
    return l;
}

// Each routing setter given what it last applied makes no edit of the graph and leaves the
// lists as they are; given something else it makes one.
TEST(OrvandiRouting, ARoutingSetterGivenTheSameTwiceMakesNoEdit) {
    using Appel = void (*)(CAlgoOrvandi&, int);
    struct Cas {
        const char* nom;
        Appel appel;  // with a value 0 or 1
    };
    const Cas cas[] = {
        {"envelope amounts", [](CAlgoOrvandi& a, int v) { a.SetAmountADSR(1, 0.2f + v, 0.5f); }},
        {"LFO amounts", [](CAlgoOrvandi& a, int v) { a.SetAmountLFO(0, 0.3f, -0.5f * v); }},
        {"envelope trigger", [](CAlgoOrvandi& a, int v) { a.SetEnvelopeTrigg(0, 2 - v); }},
        {"LFO trigger", [](CAlgoOrvandi& a, int v) { a.SetLfoTrigg(1, 1 + v); }},
        {"slot connection", [](CAlgoOrvandi& a, int v) { a.SetConnectionModulation(2, 8, 23 - v, 1, 0.4f); }},
        {"slot switched off", [](CAlgoOrvandi& a, int v) { a.SetConnectionModulation(4, 8, 22, v, 0.4f); }},
        {"slot amount", [](CAlgoOrvandi& a, int v) { a.SetAmountModulation(5, 15, 21, 0.25f * v); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Scenario s;
        s->SetConnectionModulation(5, 15, 21, 1, 0.0f);
        s.Rend(300);
        for (int v : {0, 1}) {
            c.appel(*s, v);
            const long long editions = s->EditionsRoutage();
            const auto listes = Listes(*s);
            c.appel(*s, v);
            EXPECT_EQ(s->EditionsRoutage(), editions) << v;
            EXPECT_EQ(Listes(*s), listes) << v;
        }
        const long long editions = s->EditionsRoutage();
        c.appel(*s, 0);
        EXPECT_EQ(s->EditionsRoutage(), editions + 1);
    }
}

// A routing program as the effect sends it: the fixed patch's amounts, the trigger types,
// and four user slots, each switched (on or off) at amount 0 and then given its amount.
// toutApplique: before each call, a direct edit of the graph that changes nothing (an
// amount for an identifier no input holds) makes the engine forget what its setters last
// applied, so that every call is carried out, repeat or not.
struct ProgrammeRoutage {
    float adsr[2][2];
    float lfo[2][2];
    int triggEnveloppe[2];
    int triggLfo[2];
    struct {
        int source, destination, on;
        float amount;
    } slot[4];

    void Envoie(CAlgoOrvandi& a, bool toutApplique = false) const {
        const auto oublie = [&a, toutApplique] {
            if (toutApplique) a.InitAmountStructureEchange(9, 999, 0, 1.0f, 0, 0, 0, 0);
        };
        for (int k = 0; k < 2; ++k) {
            oublie();
            a.SetAmountADSR(k, adsr[k][0], adsr[k][1]);
            oublie();
            a.SetAmountLFO(k, lfo[k][0], lfo[k][1]);
            oublie();
            a.SetEnvelopeTrigg(k, triggEnveloppe[k]);
            oublie();
            a.SetLfoTrigg(k, triggLfo[k]);
        }
        for (int k = 0; k < 4; ++k) {
            oublie();
            a.SetConnectionModulation(k, slot[k].source, slot[k].destination, slot[k].on, 0.0f);
            oublie();
            a.SetAmountModulation(k, slot[k].source, slot[k].destination, slot[k].amount);
        }
    }
};

// The wheel, bend, aftertouch and keyboard (users 8, 15, 5, 7) on the level, balance,
// width and cutoff (users 23, 21, 22, 18). From A, B moves slot 0 to another cell, changes
// slot 1's amount, switches slot 2 off and slot 3 on, and every fixed amount and trigger.
constexpr ProgrammeRoutage kA = {{{0.4f, 0.1f}, {0.2f, 0.3f}},
                                 {{0.2f, 0.2f}, {0.1f, 0.3f}},
                                 {2, 0},
                                 {1, 2},
                                 {{8, 23, 1, 0.5f}, {15, 21, 1, -0.4f}, {5, 18, 1, 0.3f}, {7, 22, 0, 0.2f}}};
constexpr ProgrammeRoutage kB = {{{0.1f, 0.3f}, {0.5f, 0.0f}},
                                 {{0.0f, 0.4f}, {0.3f, 0.1f}},
                                 {0, 2},
                                 {2, 1},
                                 {{8, 21, 1, 0.5f}, {15, 21, 1, 0.6f}, {5, 18, 0, 0.3f}, {7, 22, 1, 0.2f}}};

// The routing an engine is left with after A, B, A again, A once more and B, each step
// followed by a bar of sound. On the engine's own inputs (their entries, whatever their
// order) and the slots' state: those of an engine programmed once with the step's program.
// On the sound, bit for bit: that of a twin given the same calls at the same times that
// carries out every one of them (a skipped repeat changes nothing), and not that of a twin
// given the other program.
TEST(OrvandiRouting, ABAThenRepeatsLeaveTheRoutingOfAFreshProgram) {
    const int barre = static_cast<int>(2.0 * 44100.0 / kTrame + 0.5);
    const auto prepare = [](Scenario& s) {
        s->SetMolette(0.8f, -1);
        s->SetPitchBend(0.3f, -1);
        s->SetAfterTouch(0.9f, -1);
        s->SetKeyb(0.2f, -1);
    };
    const auto trie = [](std::vector<std::vector<float>> listes) {
        for (auto& l : listes) {
            std::vector<std::array<float, 3>> entrees;
            for (size_t j = 0; j + 2 < l.size(); j += 3) entrees.push_back({l[j], l[j + 1], l[j + 2]});
            std::sort(entrees.begin(), entrees.end());
            l.clear();
            for (const auto& e : entrees) l.insert(l.end(), e.begin(), e.end());
        }
        return listes;
    };
    const ProgrammeRoutage* programmes[2] = {&kA, &kB};
    Scenario frais[2];
    for (int k = 0; k < 2; ++k) {
        prepare(frais[k]);
        programmes[k]->Envoie(*frais[k]);
    }
    // e skips repeats; jumeau carries every call out; autre takes the other program.
    Scenario e, jumeau, autre;
    for (Scenario* s : {&e, &jumeau, &autre}) prepare(*s);
    for (int etape : {0, 1, 0, 0, 1}) {
        SCOPED_TRACE(etape);
        programmes[etape]->Envoie(*e);
        programmes[etape]->Envoie(*jumeau, true);
        programmes[1 - etape]->Envoie(*autre);
        EXPECT_EQ(trie(Listes(*e)), trie(Listes(*frais[etape])));
        for (int slot = 0; slot < CAlgoOrvandi::kNbrSlotsUtilisateur; ++slot) {
            EXPECT_EQ(e->ConnexionUtilisateurAppliquee(slot), frais[etape]->ConnexionUtilisateurAppliquee(slot))
                << slot;
        }
        EXPECT_EQ(Listes(*e), Listes(*jumeau));
        const Trace te = e.Rend(barre);
        const Trace tj = jumeau.Rend(barre);
        EXPECT_EQ(te.l, tj.l);
        EXPECT_EQ(te.r, tj.r);
        EXPECT_NE(Differences(te, autre.Rend(barre)) & kAudio, 0);
        // The program sent again at once: the fixed amounts and the triggers are skipped;
        // each slot's connection and amount are both carried out (the connection, given
        // amount 0, does move the amount, and its own amount brings it back).
        const long long editions = e->EditionsRoutage();
        programmes[etape]->Envoie(*e);
        EXPECT_EQ(e->EditionsRoutage(), editions + 2 * 4);
    }
}

}  // namespace
