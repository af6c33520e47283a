// The Dovrena engine's modulation routing: the matrix of slots and its cells, the fixed
// patch's amounts, the trigger choices and the numbers it ignores. The filters' cutoff
// modulation (destination 153, both filters alike) shows what reaches a module.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/algo/brendle_scenario.h"

namespace {

using brendle_test::kTrame;
using brendle_test::Moteur;

// Runs a second of frames (the settings apply as the first begins; the wheel's 70 ms
// glide and the filters' 2 ms one are over by its end).
void Seconde(Moteur& m) { m.Rend(44100, kTrame); }

float Cutoff(Moteur& m, int k) { return m->Filtre(k).BufferModulation(2)[0]; }

TEST(BrendleRouting, TheWheelInSlotOneMovesBothCutoffsFortyEightSemitonesAtFullAmount) {
    Moteur m;
    m->SetMolette(1.0f, -1);
    m->SetConnectionModulation(1, 4, 0, 1, 0.0f);
    Seconde(m);
    EXPECT_EQ(m->CelluleDemandee(1, 0), 1);
    EXPECT_EQ(m->CelluleCourante(1, 0), 1);
    EXPECT_EQ(m->UtilisateursMolette(), 1);
    EXPECT_EQ(Cutoff(m, 0), 0.0f);  // connected with amount 0
    m->SetAmountModulation(1, 4, 0, 0.5f);
    Seconde(m);
    EXPECT_NEAR(Cutoff(m, 0), 24.0f, 1e-3);
    EXPECT_NEAR(Cutoff(m, 1), 24.0f, 1e-3);
    m->SetAmountModulation(1, 4, 0, -1.0f);
    Seconde(m);
    EXPECT_NEAR(Cutoff(m, 0), -48.0f, 1e-3);
}

TEST(BrendleRouting, ASecondRequestConnectsNothingMoreAndOffUndoesTheConnection) {
    Moteur m;
    m->SetMolette(1.0f, -1);
    m->SetConnectionModulation(2, 4, 0, 1, 0.0f);
    Seconde(m);
    m->SetConnectionModulation(2, 4, 0, 1, 0.25f);  // the amount as given, unscaled
    Seconde(m);
    EXPECT_EQ(m->UtilisateursMolette(), 1);
    EXPECT_NEAR(Cutoff(m, 0), 0.25f, 1e-4);
    m->SetConnectionModulation(2, 4, 0, 0, 0.0f);
    Seconde(m);
    EXPECT_EQ(m->UtilisateursMolette(), 0);
    EXPECT_EQ(m->CelluleCourante(2, 0), 0);
    EXPECT_EQ(Cutoff(m, 0), 0.0f);
    // An amount for a cell last switched off changes nothing.
    m->SetAmountModulation(2, 4, 0, 1.0f);
    Seconde(m);
    EXPECT_EQ(m->UtilisateursMolette(), 0);
    EXPECT_EQ(Cutoff(m, 0), 0.0f);
}

TEST(BrendleRouting, OffOnACellNeverSetLeavesTheGraphAndSetsBothCellsToZero) {
    Moteur m;
    EXPECT_EQ(m->CelluleDemandee(3, 5), -1);
    EXPECT_EQ(m->CelluleCourante(3, 5), -1);
    m->SetConnectionModulation(3, 3, 5, 0, 0.0f);
    Seconde(m);
    EXPECT_EQ(m->CelluleDemandee(3, 5), 0);
    EXPECT_EQ(m->CelluleCourante(3, 5), 0);
}

// A cell whose source code changes while connected undoes the connection it made (the
// wheel's user goes back), not one of the new code that was never made.
TEST(BrendleRouting, ACellUndoesTheConnectionItMadeWhateverCodeTheOffNames) {
    Moteur m;
    m->SetMolette(1.0f, -1);
    m->SetConnectionModulation(1, 4, 0, 1, 0.0f);
    m->SetAmountModulation(1, 4, 0, 0.5f);
    Seconde(m);
    ASSERT_EQ(m->UtilisateursMolette(), 1);
    m->SetConnectionModulation(1, 2, 0, 0, 0.0f);
    Seconde(m);
    EXPECT_EQ(m->UtilisateursMolette(), 0);
    EXPECT_EQ(Cutoff(m, 0), 0.0f);
}

TEST(BrendleRouting, NumbersOutsideTheMatrixAreIgnored) {
    Moteur m;
    m->SetMolette(1.0f, -1);
    for (int slot : {-1, 7, 100}) m->SetConnectionModulation(slot, 4, 0, 1, 1.0f);
    for (int index : {-1, 12, 1 << 20}) m->SetConnectionModulation(1, 4, index, 1, 1.0f);
    for (int code : {-3, 0, 1, 6, 99}) m->SetAmountModulation(1, code, 0, 1.0f);
    m->SetAmountModulation(-1, 4, 0, 1.0f);
    m->SetAmountModulation(7, 4, 0, 1.0f);
    m->SetAmountModulation(1, 4, 12, 1.0f);
    Seconde(m);
    EXPECT_EQ(m->CelluleDemandee(7, 0), -2);
    EXPECT_EQ(m->CelluleDemandee(1, 12), -2);
    EXPECT_EQ(m->UtilisateursMolette(), 0);
    EXPECT_EQ(Cutoff(m, 0), 0.0f);
    // A code naming no source: the cell is asked for, no connection is made.
    m->SetConnectionModulation(1, 9, 0, 1, 1.0f);
    Seconde(m);
    EXPECT_EQ(m->CelluleDemandee(1, 0), 1);
    EXPECT_EQ(m->CelluleCourante(1, 0), 0);
    EXPECT_EQ(Cutoff(m, 0), 0.0f);
}

// Slot 0 carries the fixed patch's amounts: the LFO (code 2) and the envelope (code 3)
// on the cutoff, scaled by 48 semitones. The LFO rate (index 3) has no fixed connection.
TEST(BrendleRouting, SlotZeroWeightsTheFixedPatch) {
    Moteur m;
    m->SetLfoWave(0, 0, 0, 0, 1, 0);  // square: +-1
    m->SetLfoRate(2.0f, 1.0f, 120.0f, 0);
    Seconde(m);
    EXPECT_EQ(Cutoff(m, 0), 0.0f);  // amounts 0 after Init
    m->SetAmountModulation(0, 2, 0, 0.25f);
    const brendle_test::Rendu r = m.Rend(44100, kTrame);
    double crete = 0.0;
    for (float v : r.cutoff) crete = std::fmax(crete, std::fabs(v));
    EXPECT_NEAR(crete, 12.0, 0.01);
    m->SetAmountModulation(0, 2, 3, 1.0f);  // nothing at the rate: nothing changes
    m->SetAmountModulation(0, 2, 0, 0.0f);
    Seconde(m);
    EXPECT_EQ(Cutoff(m, 0), 0.0f);
    EXPECT_EQ(m->CelluleCourante(0, 3), -1);
}

TEST(BrendleRouting, TriggerChoicesAreKept) {
    Moteur m;
    EXPECT_EQ(m->TriggEnveloppe(), -1);
    EXPECT_EQ(m->TriggLfo(), 0);
    m->SetEnvelopeTrigg(0);
    m->SetLfoTrigg(1);
    Seconde(m);
    m->SetEnvelopeTrigg(2);
    m->SetLfoTrigg(1);
    Seconde(m);
    EXPECT_EQ(m->TriggEnveloppe(), 2);
    EXPECT_EQ(m->TriggLfo(), 1);
}

TEST(BrendleRouting, TheEngineTakesNoInputOfItsOwn) {
    Moteur m;
    float b[kTrame] = {};
    stEchangeAudio s{3, 2, b, 0, 1.0f, 1.0f};
    EXPECT_EQ(m->ConnectionEntree(1, 5, &s, 0, 0), 0);
    m->AmountConnectionEntree(5, 1, 1.0f, 0, 0);
    m->DeconnectionEntree(1, 5);
}

}  // namespace

namespace {

// When the wheel's last user goes, its value jumps to the target and waits there: a
// later user gets a 70 ms glide from it to the target of that moment.
TEST(BrendleRouting, AWheelTakenAgainGlidesFromWhereItWaited) {
    Moteur m;
    m->SetMolette(1.0f, -1);
    m->SetConnectionModulation(1, 4, 0, 1, 0.0f);
    m->SetAmountModulation(1, 4, 0, 0.5f);
    Seconde(m);
    m->SetConnectionModulation(1, 4, 0, 0, 0.0f);
    Seconde(m);
    EXPECT_FLOAT_EQ(m->ValeurMolette(), 1.0f);
    m->SetMolette(0.0f, -1);
    Seconde(m);
    EXPECT_FLOAT_EQ(m->ValeurMolette(), 1.0f);  // no user: it waits
    m->SetConnectionModulation(1, 4, 0, 1, 0.0f);
    std::vector<float> valeurs;  // the wheel after each frame
    m.avantBloc = [&](int) { valeurs.push_back(m->ValeurMolette()); };
    m.Rend(44100, kTrame);
    // After frame f, (1 - c)^(44 (f + 1)) of the way from 1 to 0.
    const double c = 1.0 - std::exp(-1.0 / (70.0 * 44.1));
    for (int f : {0, 10, 70}) EXPECT_NEAR(valeurs[f + 1], std::pow(1.0 - c, 44.0 * (f + 1)), 1e-5) << f;
}

// The delay's level inputs take factors with an offset: a source x at amount a makes
// the level a x + 1 - a, or a x + 1 for a below 0. A square LFO (+-1) in slot 1 on the
// left line's level: 1 and 1 - 2a at a = 0.25, 1 - a and 1 + a at a = -0.25.
TEST(BrendleRouting, TheLevelTakesItsSourceAsAFactorWithAnOffset) {
    struct Cas {
        float amount;
        double bas, haut;
    };
    for (const Cas c : {Cas{0.25f, 0.5, 1.0}, Cas{-0.25f, 0.75, 1.25}}) {
        Moteur m(false);
        CAlgoBrendle& a = *m;
        brendle_test::Humide(a);
        a.SetMaskOnOff(0, 0);
        a.SetLfoWave(0, 0, 0, 0, 1, 0);
        a.SetLfoRate(1.0f, 1.0f, 120.0f, 0);
        a.SetConnectionModulation(1, 2, 4, 1, 0.0f);
        a.SetAmountModulation(1, 2, 4, c.amount);
        const brendle_test::Rendu r = m.Rend(4 * 44100, kTrame);
        // The peak of each tenth of a second after the first half second.
        double bas = 1e9, haut = 0.0;
        for (int t = 5; t < 40; ++t) {
            double crete = 0.0;
            for (int i = t * 4410; i < (t + 1) * 4410; ++i) crete = std::fmax(crete, std::fabs(r.l[i]));
            bas = std::fmin(bas, crete);
            haut = std::fmax(haut, crete);
        }
        EXPECT_NEAR(bas / haut, c.bas / c.haut, 0.005) << c.amount;
    }
}

}  // namespace
