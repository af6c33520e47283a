// Locator editing as the editor drives it (every edit takes the editor's road): snapping
// of starts and ends, the minimum gap, group moves of the selection across the three
// masks, the switch-off cascade, the start order with its tie rule, the selection
// buttons and modes, and a reprogramming after a preset load that must not act through
// a selection left from before.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

class Locators : public CTembrix {
public:
    using CTembrix::actifLocator;
    using CTembrix::AppliqueSnap;
    using CTembrix::CTembrix;
    using CTembrix::ordreLocator;
    using CTembrix::pasGrille;
    using CTembrix::positionLocator;
    using CTembrix::selectionLocator;
    using CTembrix::snapGrille;
};

// Parameter index of field k (0 start, 1 end, 2 on, 3 level 1, 4 level 2) of locator j of mask m.
int Ix(int m, int j, int k) { return 134 + 80 * m + 5 * j + k; }
int Sel(int m, int j) { return 405 + 16 * m + j; }

class EditionLocators : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), support.path());
        fx = std::make_unique<Locators>(hostCallback);
    }
    MaskBlock& Masque(int m) { return fx->ZoneActive().masques[m]; }
    // A locator switched on (or left off) with the given ends, stored as the editor does.
    void Pose(int m, int j, bool actif, float debut, float fin) {
        fx->setParameterAutomated(Ix(m, j, 2), actif ? 1.0f : 0.0f);
        fx->setParameterAutomated(Ix(m, j, 0), 0.0f);
        fx->setParameterAutomated(Ix(m, j, 1), fin);
        fx->setParameterAutomated(Ix(m, j, 0), debut);
    }
    void Grille(double pas) {
        for (int m = 0; m < 3; ++m) {
            fx->snapGrille[m] = 1;
            fx->pasGrille[m] = pas;
        }
    }
    TempFolder prefs;
    TempFolder support;
    std::unique_ptr<Locators> fx;
};

TEST_F(EditionLocators, SnapNearestForActiveTruncatedOtherwiseAndMaskZeroEndsAlwaysTruncated) {
    struct Cas {
        int m;
        bool actif;
        int champ;  // 0 start, 1 end
        float attendu;
    };
    const Cas cas[] = {
        {0, true, 0, 0.3125f}, {0, false, 0, 0.25f}, {1, true, 0, 0.3125f}, {2, false, 0, 0.25f},
        {0, true, 1, 0.25f},   {0, false, 1, 0.25f}, {1, true, 1, 0.3125f}, {1, false, 1, 0.25f},
        {2, true, 1, 0.3125f}, {2, false, 1, 0.25f},
    };
    for (const Cas& c : cas) {
        SetUp();
        // The other end far away: a start with its end at 0.9375, an end with its start at 0.
        Pose(c.m, 5, c.actif, 0.0f, 0.9375f);
        Grille(1.0 / 16.0);
        fx->setParameterAutomated(Ix(c.m, 5, c.champ), 0.30f);
        const MaskBlock& b = Masque(c.m);
        EXPECT_EQ(c.champ == 0 ? b.locatorOn[5] : b.locatorOff[5], c.attendu)
            << "mask " << c.m << " active " << c.actif << " field " << c.champ;
    }
}

TEST_F(EditionLocators, GapsWithoutSnapAndWithSnap) {
    // A start of an active locator keeps 0.04 before its end; an inactive one does not.
    Pose(0, 0, true, 0.1f, 0.5f);
    fx->setParameterAutomated(Ix(0, 0, 0), 0.49f);
    EXPECT_EQ(Masque(0).locatorOn[0], static_cast<float>(0.5 - 0.04));
    EXPECT_EQ(Masque(0).locatorOn[0], 0.46f);
    Pose(0, 1, false, 0.1f, 0.5f);
    fx->setParameterAutomated(Ix(0, 1, 0), 0.49f);
    EXPECT_EQ(Masque(0).locatorOn[1], 0.49f);
    // An end keeps its gap after its start, active or not.
    for (bool actif : {true, false}) {
        Pose(1, 2, actif, 0.5f, 0.9f);
        fx->setParameterAutomated(Ix(1, 2, 1), 0.51f);
        EXPECT_EQ(Masque(1).locatorOff[2], 0.54f) << actif;
    }
    // The gap is compared in double: 0.54 - 0.5 in floats is a hair above 0.04 and stays.
    Pose(1, 3, true, 0.5f, 0.9f);
    fx->setParameterAutomated(Ix(1, 3, 1), 0.54f);
    EXPECT_EQ(Masque(1).locatorOff[3], 0.54f);
    // With a grid the gap is one grid step.
    Pose(2, 4, true, 0.25f, 0.9375f);
    Grille(0.125);
    fx->setParameterAutomated(Ix(2, 4, 1), 0.3f);  // nearest line 0.25 is the start itself
    EXPECT_EQ(Masque(2).locatorOff[4], 0.375f);
    fx->setParameterAutomated(Ix(2, 4, 0), 0.36f);  // nearest 0.375 meets the end
    EXPECT_EQ(Masque(2).locatorOn[4], 0.25f);
}

TEST_F(EditionLocators, GroupMoveCarriesToSelectedLocatorsOfAllMasks) {
    Pose(0, 1, true, 0.25f, 0.9f);
    Pose(0, 4, true, 0.5f, 0.9f);
    Pose(1, 2, true, 0.1f, 0.9f);
    Pose(1, 1, true, 0.2f, 0.9f);  // active, not selected
    Pose(2, 6, false, 0.3f, 0.9f);
    fx->setParameterAutomated(Sel(0, 1), 1.0f);
    fx->setParameterAutomated(Sel(0, 4), 1.0f);
    fx->setParameterAutomated(Sel(1, 2), 1.0f);
    fx->setParameterAutomated(Sel(2, 6), 1.0f);  // inactive: cannot be selected
    EXPECT_EQ(fx->getParameter(Sel(2, 6)), 0.0f);

    fx->setParameterAutomated(Ix(0, 1, 0), 0.30f);
    EXPECT_EQ(Masque(0).locatorOn[1], 0.30f);
    EXPECT_NEAR(Masque(0).locatorOn[4], 0.55f, 1e-6);
    EXPECT_NEAR(Masque(1).locatorOn[2], 0.15f, 1e-6);
    EXPECT_EQ(Masque(1).locatorOn[1], 0.2f);
    EXPECT_EQ(Masque(2).locatorOn[6], 0.3f);
    // Ends and levels follow the same way; levels are not clamped.
    fx->setParameterAutomated(Ix(0, 1, 1), 0.8f);
    EXPECT_NEAR(Masque(0).locatorOff[4], 0.8f, 1e-6);
    EXPECT_NEAR(Masque(1).locatorOff[2], 0.8f, 1e-6);
    EXPECT_EQ(Masque(1).locatorOff[1], 0.9f);
    fx->setParameterAutomated(Ix(1, 2, 3), 0.5f);  // level 1 of the selected locator of mask 1
    const float a1 = Masque(0).locatorLevel1[1], a4 = Masque(0).locatorLevel1[4], b1 = Masque(1).locatorLevel1[1];
    fx->setParameterAutomated(Ix(1, 2, 3), 1.2f);
    EXPECT_EQ(Masque(1).locatorLevel1[2], 1.2f);
    EXPECT_NEAR(Masque(0).locatorLevel1[1], a1 + 0.7f, 1e-6);
    EXPECT_NEAR(Masque(0).locatorLevel1[4], a4 + 0.7f, 1e-6);
    EXPECT_EQ(Masque(1).locatorLevel1[1], b1);
    // A group pushed past the end of the mask keeps its ends beyond 1.
    fx->setParameterAutomated(Ix(0, 1, 1), 0.9f);
    fx->setParameterAutomated(Ix(0, 1, 0), 0.6f);
    EXPECT_GT(Masque(0).locatorOn[4], 0.8f);
    // A store of the same value moves nothing.
    const float avant = Masque(0).locatorOn[4];
    fx->setParameterAutomated(Ix(0, 1, 0), Masque(0).locatorOn[1]);
    EXPECT_EQ(Masque(0).locatorOn[4], avant);
}

TEST_F(EditionLocators, SwitchOffCascadeStaysInItsMaskAndCrossedLocatorOpensWhole) {
    Pose(0, 1, true, 0.1f, 0.2f);
    Pose(0, 2, true, 0.3f, 0.4f);
    Pose(0, 3, true, 0.5f, 0.6f);
    Pose(1, 3, true, 0.5f, 0.6f);
    for (int s : {Sel(0, 1), Sel(0, 2), Sel(1, 3)}) fx->setParameterAutomated(s, 1.0f);
    fx->setParameterAutomated(Ix(0, 1, 2), 0.0f);
    EXPECT_EQ(Masque(0).locatorActive[1], 0.0f);
    EXPECT_EQ(Masque(0).locatorActive[2], 0.0f);
    EXPECT_EQ(fx->actifLocator[0][2], 0.0f);
    EXPECT_EQ(Masque(0).locatorActive[3], 1.0f);
    EXPECT_EQ(Masque(1).locatorActive[3], 1.0f);
    EXPECT_EQ(fx->ordreLocator[0][0], 3);
    EXPECT_EQ(fx->ordreLocator[0][1], -1);

    // Switched on with its start after its end, a locator covers the whole mask.
    Masque(2).locatorOn[7] = 0.8f;
    Masque(2).locatorOff[7] = 0.2f;
    fx->setParameterAutomated(Ix(2, 7, 2), 1.0f);
    EXPECT_EQ(Masque(2).locatorOn[7], 0.0f);
    EXPECT_EQ(Masque(2).locatorOff[7], 1.0f);
    EXPECT_EQ(Masque(2).locatorActive[7], 1.0f);
}

TEST_F(EditionLocators, OrderTieRuleAndSelectionModesByRank) {
    fx->setParameterAutomated(95, 0.375f);  // the filter mask's page
    Pose(0, 5, true, 0.6f, 0.9f);
    Pose(0, 2, true, 0.2f, 0.9f);
    Pose(0, 9, true, 0.4f, 0.9f);
    Pose(0, 0, true, 0.4f, 0.9f);
    Pose(0, 7, false, 0.1f, 0.9f);
    EXPECT_EQ(std::vector<int>(fx->ordreLocator[0], fx->ordreLocator[0] + 5), (std::vector<int>{2, 0, 9, 5, -1}));

    auto selection = [&](int m) {
        std::vector<int> v;
        for (int j = 0; j < 16; ++j) {
            if (fx->getParameter(Sel(m, j)) != 0.0f) v.push_back(j);
        }
        return v;
    };
    fx->setParameterAutomated(403, 1.0f);  // even ranks
    EXPECT_EQ(selection(0), (std::vector<int>{2, 9}));
    fx->setParameterAutomated(404, 1.0f);  // odd ranks; clears the even mode's word
    EXPECT_EQ(selection(0), (std::vector<int>{0, 5}));
    EXPECT_EQ(fx->ZoneActive().selectEvenMode, 0.0f);
    EXPECT_EQ(fx->ZoneActive().selectOddMode, 1.0f);
    // Taking one locator out of a mode's selection clears it and applies the mode again.
    fx->setParameterAutomated(Sel(0, 5), 0.0f);
    EXPECT_EQ(selection(0), (std::vector<int>{0, 5}));
    fx->setParameterAutomated(404, 0.0f);
    EXPECT_EQ(selection(0), std::vector<int>{});
    EXPECT_EQ(fx->ZoneActive().selectOddMode, 0.0f);
    fx->setParameterAutomated(Sel(0, 7), 1.0f);  // inactive
    EXPECT_EQ(selection(0), std::vector<int>{});

    // On the overview page select-all takes exactly the active locators of all three masks.
    Pose(1, 3, true, 0.1f, 0.2f);
    Pose(2, 15, true, 0.1f, 0.2f);
    Pose(2, 14, false, 0.1f, 0.2f);
    fx->setParameterAutomated(95, 0.1f);
    fx->setParameterAutomated(402, 1.0f);
    EXPECT_EQ(selection(0), (std::vector<int>{0, 2, 5, 9}));
    EXPECT_EQ(selection(1), (std::vector<int>{3}));
    EXPECT_EQ(selection(2), (std::vector<int>{15}));
    // On a mask's page a mode touches only that mask.
    fx->setParameterAutomated(95, 0.625f);
    fx->setParameterAutomated(402, 0.0f);
    EXPECT_EQ(selection(1), std::vector<int>{});
    EXPECT_EQ(selection(0), (std::vector<int>{0, 2, 5, 9}));
}

TEST_F(EditionLocators, ReprogrammingAfterALoadActsThroughNoLeftoverSelection) {
    Pose(0, 1, true, 0.1f, 0.2f);
    Pose(0, 2, true, 0.3f, 0.4f);
    Pose(1, 4, true, 0.3f, 0.4f);
    for (int s : {Sel(0, 1), Sel(0, 2), Sel(1, 4)}) fx->setParameterAutomated(s, 1.0f);
    fx->setParameterAutomated(95, 0.875f);  // a page whose mode reset alone would clear mask 2 only
    // A preset read straight into the zone: locator 1 off, the others elsewhere.
    MaskBlock& b0 = Masque(0);
    b0.locatorActive[1] = 0.0f;
    b0.locatorOn[2] = 0.55f;
    b0.locatorOff[2] = 0.65f;
    Masque(1).locatorOn[4] = 0.7f;
    Masque(1).locatorOff[4] = 0.8f;
    const ParamProgramme_1_0 charge = fx->ZoneActive();
    fx->ReprogrammationSynchrone();
    const ParamProgramme_1_0& z = fx->ZoneActive();
    for (int m = 0; m < 3; ++m) {
        for (int j = 0; j < 16; ++j) {
            EXPECT_EQ(z.masques[m].locatorActive[j], charge.masques[m].locatorActive[j]) << m << " " << j;
            EXPECT_EQ(z.masques[m].locatorOn[j], charge.masques[m].locatorOn[j]) << m << " " << j;
            // Ends of the default zone's unused locators sit on their starts and take their
            // gap when stored again; the ends set here are clear of it and must stay.
            if (charge.masques[m].locatorOff[j] - charge.masques[m].locatorOn[j] >= 0.04f) {
                EXPECT_EQ(z.masques[m].locatorOff[j], charge.masques[m].locatorOff[j]) << m << " " << j;
            }
            EXPECT_EQ(fx->selectionLocator[m][j], 0) << m << " " << j;
        }
    }
    // The mirrors follow the loaded zone.
    EXPECT_EQ(fx->positionLocator[0][2], 0.55f);
    EXPECT_EQ(fx->actifLocator[0][1], 0.0f);
}

// A preset, a restored state, a pasted or random pattern reach the locators through a
// reprogramming that stores every word again: the grid and the gap are for the hand that
// edits (the editor's road), and the zone's own positions, like a host's writes, stand as
// they are, however short a window or the gap between two windows. Off the grid or on it,
// with the masks' snap on or off.
TEST_F(EditionLocators, AReprogrammingKeepsTheZonesPositionsExactly) {
    for (const float snap : {0.0f, 1.0f}) {
        SCOPED_TRACE(snap);
        SetUp();
        for (int m = 0; m < 3; ++m) {
            MaskBlock& b = Masque(m);
            b.snapProGrid = snap;
            for (int j = 0; j < 16; ++j) {
                // Windows of 0.005 to 0.0425 of the mask, off any grid, each closing 0.001
                // before the next one opens in mask 1; locator 15 of mask 2 stays off.
                const float debut = j / 16.0f + 0.0003f * static_cast<float>(m + 1);
                b.locatorOn[j] = debut;
                b.locatorOff[j] = m == 1 ? (j + 1) / 16.0f - 0.001f : debut + 0.005f + 0.0025f * static_cast<float>(j);
                b.locatorActive[j] = m == 2 && j == 15 ? 0.0f : 1.0f;
            }
        }
        const ParamProgramme_1_0 charge = fx->ZoneActive();
        fx->ReprogrammationSynchrone();
        const ParamProgramme_1_0& z = fx->ZoneActive();
        for (int m = 0; m < 3; ++m) {
            for (int j = 0; j < 16; ++j) {
                EXPECT_EQ(z.masques[m].locatorOn[j], charge.masques[m].locatorOn[j]) << m << " " << j;
                EXPECT_EQ(z.masques[m].locatorOff[j], charge.masques[m].locatorOff[j]) << m << " " << j;
                EXPECT_EQ(z.masques[m].locatorActive[j], charge.masques[m].locatorActive[j]) << m << " " << j;
                EXPECT_EQ(fx->positionLocator[m][j], charge.masques[m].locatorOn[j]) << m << " " << j;
            }
        }
        // A host's write is no hand either: a window of 0.002 stays one.
        fx->setParameter(Ix(1, 4, 1), Masque(1).locatorOn[4] + 0.002f);
        EXPECT_NEAR(static_cast<double>(Masque(1).locatorOff[4]) - Masque(1).locatorOn[4], 0.002, 1e-6);
        // The editor's hand still keeps its gap.
        fx->setParameterAutomated(Ix(0, 3, 1), Masque(0).locatorOn[3] + 0.01f);
        const double ecart = snap > 0.5f ? fx->pasGrille[0] : 0.04;
        EXPECT_GE(static_cast<double>(Masque(0).locatorOff[3]) - Masque(0).locatorOn[3], ecart - 1e-6);
    }
}

TEST(AppliqueSnap, RoundingAndDegenerateGrids) {
    EXPECT_EQ(Locators::AppliqueSnap(0, 0.0625f, 0.30f, 1), 0.30f);
    EXPECT_EQ(Locators::AppliqueSnap(1, 0.0625f, 0.30f, 1), 0.3125f);
    EXPECT_EQ(Locators::AppliqueSnap(1, 0.0625f, 0.30f, 0), 0.25f);
    EXPECT_EQ(Locators::AppliqueSnap(1, 0.25f, -0.3f, 0), -0.25f);  // toward zero
    EXPECT_EQ(Locators::AppliqueSnap(1, 0.0f, 0.3f, 1), 0.3f);      // no grid, no division
}

}  // namespace
