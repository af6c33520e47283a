// The three meters: their scales, the segments a bar meter lights for a value (read back
// from the picture), the halving of its value on pushes of 0, hiding, the needle's frame
// for a value, and the multi-meter's columns from the values the effect gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "classesGraphiques36/elements/EchellesVuMetre.h"
#include "tests/classesGraphiques36/affichages_essai.h"

namespace {

using namespace affichages;

constexpr int kTag = 30;

// ---------------------------------------------------------------------------------------
// Scales

TEST(EchellesVuMetre, EachCountHasItsDecibelTable) {
    struct Cas {
        const char* nom;
        std::vector<float> obtenu, attendu;
    };
    const Cas cas[] = {
        {"bar 14", echelles::decibelsBarre(14, 1), {-100, -80, -60, -50, -40, -30, -20, -15, -12, -9, -6, -3, -1, 0}},
        {"bar 25",
         echelles::decibelsBarre(25, 0),
         {-140, -100, -90, -80, -70, -60, -50, -45, -40, -35, -30, -25, -20, -15, -10, -7, -5, -4, -3, -2, -1, 0, 1,
          3, 6}},
        {"bar 29 fine",
         echelles::decibelsBarre(29, 1),
         {-100, -80, -60, -50, -45, -40, -35, -30, -25, -20, -15, -13, -10, -9, -8,
          -7,   -6,  -5,  -4,  -3,  -2.5, -2, -1.5, -1, -0.5, 0,  0.5, 1,   3}},
        {"bar 29 in steps of 3",
         echelles::decibelsBarre(29, 0),
         {-84, -81, -78, -75, -72, -69, -66, -63, -60, -57, -54, -51, -48, -45, -42,
          -39, -36, -33, -30, -27, -24, -21, -18, -15, -12, -9,  -6,  -3,  0}},
        {"bar 9, the rule", echelles::decibelsBarre(9, 1), {-100, -90, -80, -70, -60, -50, -16, -15, -14}},
        {"bar 1", echelles::decibelsBarre(1, 0), {-100}},
        {"bar 0", echelles::decibelsBarre(0, 0), {}},
        {"bar -3", echelles::decibelsBarre(-3, 0), {}},
        {"multi 14", echelles::decibelsMulti(14), {-100, -80, -60, -50, -40, -30, -20, -15, -12, -9, -6, -3, -1, 0}},
        // The multi-meter has no 25 or 29 table: the rule.
        {"multi 25",
         echelles::decibelsMulti(25),
         {-100, -90, -80, -70, -60, -50, -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1,
          2}},
        {"multi 8", echelles::decibelsMulti(8), {-100, -90, -80, -70, -60, -50, -16, -15}},
        {"needle 64",
         echelles::echelleAiguille(64),
         {-100, -80,   -60, -55,   -50, -45,   -40, -35,   -30, -25,  -21,  -20,   -19,  -18, -17,   -16,
          -15,  -14,   -13, -12,   -11, -10,   -9,  -8,    -7,  -6,   -5.5, -5,    -4.5, -4,  -3.5,  -3,
          -2.5, -2.25, -2,  -1.75, -1.5, -1.25, -1, -0.75, -0.5, -0.25, 0,   0.25,  0.5,  0.75, 1,    1.25,
          1.5,  1.75,  2,   2.25,  2.5, 3,     3.25, 3.5,  3.75, 4,    4.25, 4.5,   4.75, 5,   5.5,   6}},
        {"needle 27",
         echelles::echelleAiguille(27),
         {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5, 8, 8.5, 9, 9.5, 10, 10, 10, 10, 10, 10, 10}},
        {"needle 27 compared as it is", echelles::seuilsAiguille(27), echelles::echelleAiguille(27)},
        {"needle 30", echelles::echelleAiguille(30), {}},
        {"needle 0", echelles::seuilsAiguille(0), {}},
    };
    for (const Cas& c : cas) EXPECT_EQ(c.obtenu, c.attendu) << c.nom;
}

// The product 0.05 x dB is formed in single precision: -20 dB is exactly 0.1f, -100 dB
// exactly 1e-5f.
TEST(EchellesVuMetre, DecibelsBecomeAmplitudes) {
    const std::vector<float> a = echelles::amplitudes({-100, -20, -6, 0, 6});
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0], 1e-5f);
    EXPECT_EQ(a[1], 0.1f);
    EXPECT_FLOAT_EQ(a[2], 0.5011872f);
    EXPECT_EQ(a[3], 1.f);
    EXPECT_FLOAT_EQ(a[4], 1.9952623f);
    EXPECT_EQ(echelles::seuilsAiguille(64), echelles::amplitudes(echelles::echelleAiguille(64)));
    EXPECT_EQ(echelles::seuilsAiguille(64)[42], 1.f);
}

// ---------------------------------------------------------------------------------------
// Bar meter

class VuMetre : public ::testing::Test {
protected:
    VuMetre() {
        vu = dynamic_cast<CVuMetre*>(b.hub->InitVuMetre(20, 10, kTag, 0, &b.ecouteur, nullptr));
    }
    // Counts and pitch anew, the descriptor's offsets and images.
    void reconfigure(int fine, int segments, int pitch) {
        Hub& h = *b.hub;
        vu->ModifVuMetre(fine, segments, pitch, 12, 5, 2, 1, h.fondVu, h.segments[0], h.segments[1], h.segments[2],
                         h.segments[3]);
    }
    // Each segment as drawn, bottom up: 0 off, 1 one third, 2 two thirds, F fully lit; the
    // column begins at (+10, +4) of the meter, segment i (8 high) at (n - 1 - i) x pitch.
    std::string segments(int n, int pitch) {
        return lecture(
            b.image(), n, [&](int i) { return CPoint(30 + 5, 14 + (n - 1 - i) * pitch + 5); },
            [](Teinte t) { return t == kEteint ? '0' : t == kTiers ? '1' : t == kDeuxTiers ? '2' : t == kPlein ? 'F' : '?'; });
    }

    Banc b;
    CVuMetre* vu = nullptr;
};

TEST_F(VuMetre, TheHubBuildsItFromItsDescriptor) {
    ASSERT_NE(vu, nullptr);
    EXPECT_TRUE(vu->isTypeOf("CVuMetre"));
    EXPECT_TRUE(vu->isTypeOf("CControl"));
    EXPECT_EQ(vu->getViewSize(), CRect(20, 10, 50, 160));  // the background's size
    EXPECT_EQ(vu->getParentView(), b.frame);
    EXPECT_EQ(vu->nombreSegments(), 14);
    EXPECT_EQ(vu->GetTagVST(), -1);  // a meter answers no hit test and gives no tag
    EXPECT_EQ(b.hub->GetIndexVST(30, 20), -1);
    b.hub->MiseAjourComposantGraphique(kTag, 0.5f);
    EXPECT_EQ(vu->valeurAffichee(), 0.5f);
    // Segment 13 at the column's top (30, 14), segment 0 at 13 pitches below.
    EXPECT_EQ(segments(14, 10), "FFFFFFFFFFF000");
    EXPECT_EQ(b.pixel(29, 14 + 5), (Teinte{0, 0, 0}));  // left of the column: the background is not drawn
    EXPECT_TRUE(b.effet.journal.empty());                // it never calls the effect
}

TEST_F(VuMetre, SegmentsLightByThirdsStrictlyAboveTheirThresholds) {
    struct Cas {
        int fine, segments;
        float valeur;
        std::string attendu;  // bottom up
    };
    const std::string f26(26, 'F'), f22(22, 'F');
    const Cas cas[] = {
        {0, 14, 0.5f, "FFFFFFFFFFF000"},  // segment 10 (-9 to -6 dB) is past its two-thirds mark, 0.452
        {0, 14, 0.36f, "FFFFFFFFFF1000"},
        {0, 14, 0.42f, "FFFFFFFFFF2000"},
        {0, 14, 0.46f, "FFFFFFFFFFF000"},
        {0, 14, 1e-5f, "00000000000000"},  // exactly the first threshold (-100 dB) lights nothing
        {0, 14, 0.f, "00000000000000"},
        {0, 14, 1.f, "FFFFFFFFFFFFFF"},
        {0, 14, 3.f, "FFFFFFFFFFFFFF"},  // above the top: every segment
        {0, 14, std::numeric_limits<float>::quiet_NaN(), "00000000000000"},
        {1, 25, 1.f, f22 + "000"},  // 0 dB is the 22nd threshold
        {1, 29, 1.f, f26 + "000"},  // the fine scale
        {0, 29, 1.f, std::string(29, 'F')},
        {0, 29, 0.5f, std::string(27, 'F') + "00"},
        {0, 10, 0.2f, "FFFFFFFFF1"},  // the rule: -14 dB, then -13
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments at " + std::to_string(c.valeur));
        reconfigure(c.fine, c.segments, 5);
        b.hub->MiseAjourComposantGraphique(kTag, c.valeur);
        EXPECT_EQ(segments(c.segments, 5), c.attendu);
    }
}

TEST_F(VuMetre, APushOfZeroHalvesTheShownValue) {
    struct Pousse {
        float valeur, affichee;
    };
    const Pousse suite[] = {{1.f, 1.f}, {0.f, 0.5f}, {0.f, 0.25f}, {-0.f, 0.125f}, {0.f, 0.0625f}, {0.3f, 0.3f},
                            {0.f, 0.15f}};
    for (const Pousse& p : suite) {
        b.hub->MiseAjourComposantGraphique(kTag, p.valeur);
        EXPECT_EQ(vu->valeurAffichee(), p.affichee) << p.valeur;
    }
    // A reconfiguration starts again from 0.
    reconfigure(1, 29, 5);
    EXPECT_EQ(vu->valeurAffichee(), 0.f);
    EXPECT_EQ(vu->decibels(), echelles::decibelsBarre(29, 1));
}

TEST_F(VuMetre, HiddenItDrawsNothingAndShowsItsLatestValueOnceShown) {
    b.image();
    b.hub->AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(vu->isShown());
    b.hub->MiseAjourComposantGraphique(kTag, 0.5f);
    EXPECT_EQ(vu->valeurAffichee(), 0.5f);  // it follows its pushes
    EXPECT_EQ(segments(14, 10), std::string(14, '?'));
    b.hub->AddRemoveComposant(kTag, 1);
    b.hub->AddRemoveComposant(kTag, 1);
    EXPECT_EQ(vu->getParentView(), b.frame);
    EXPECT_EQ(segments(14, 10), "FFFFFFFFFFF000");
}

TEST_F(VuMetre, WithoutSegmentsNothingIsDrawnOrRead) {
    for (int n : {0, -4}) {
        reconfigure(0, n, 10);
        b.hub->MiseAjourComposantGraphique(kTag, 2.f);
        EXPECT_EQ(vu->nombreSegments(), 0);
        EXPECT_EQ(vu->eclairage(0), CVuMetre::kEteint);
        EXPECT_EQ(segments(14, 10), std::string(14, '?')) << n;
    }
}

// ---------------------------------------------------------------------------------------
// Needle meter

TEST(VuMetreAiguille, TheFrameIsTheLastThresholdAtOrBelowTheValue) {
    auto amplitude = [](float db) { return echelles::amplitudes({db})[0]; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Cas {
        int descripteur;  // 0: 64 frames, 1: 27 frames
        float valeur;
        int frame;
    };
    const Cas cas[] = {
        {0, 1.f, 42},
        {0, amplitude(-6.f), 25},
        {0, 2.f, 63},  // about 6.02 dB
        {0, 0.f, 0},
        {0, -1.f, 0},
        {0, nan, 0},
        {0, 1e-5f, 0},
        {0, 2e-5f, 0},
        {0, 1e-3f, 2},  // -60 dB exactly
        {0, amplitude(2.5f), 52},
        {0, 1.37f, 52},  // about 2.75 dB: 2.5 dB is followed by 3 dB
        {0, amplitude(3.f), 53},
        {1, 10.f, 26},
        {1, 11.f, 26},
        {1, 9.7f, 19},
        {1, 9.99f, 19},
        {1, 0.5f, 1},
        {1, 0.49f, 0},
        {1, -1.f, 0},
    };
    Banc b;
    int tag = 100;
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.descripteur) + ": " + std::to_string(c.valeur));
        // One meter a case, each under a tag of its own, the latest drawn over the others.
        auto* vu = dynamic_cast<CVuMetreAiguille*>(
            b.hub->InitVuMetreAiguille(100, 50, ++tag, c.descripteur, &b.ecouteur, nullptr));
        ASSERT_NE(vu, nullptr);
        EXPECT_EQ(vu->getViewSize(), CRect(100, 50, 140, 80));
        b.hub->MiseAjourComposantGraphique(tag, c.valeur);
        EXPECT_EQ(vu->frame(), c.frame);
        EXPECT_EQ(frameDe(b.image().getPixel(120, 65)), c.frame);
    }
}

TEST(VuMetreAiguille, AnotherFrameCountRestsOnItsFirstFrame) {
    Banc b;
    for (int frames : {0, -1, 1, 10, 63, 65}) {
        SCOPED_TRACE(frames);
        auto* vu = new CVuMetreAiguille(CRect(100, 50, 140, 80), &b.ecouteur, kTag, &b.facade, frames,
                                        b.hub->fondAiguille, b.hub->aiguille64);
        b.frame->addView(vu);
        EXPECT_TRUE(vu->seuils().empty());
        for (float v : {0.f, 1.f, 100.f}) {
            vu->MiseAJourComposant(kTag, v);
            EXPECT_EQ(vu->frame(), 0);
            EXPECT_EQ(frameDe(b.image().getPixel(120, 65)), 0);
        }
        b.frame->removeView(vu);
    }
}

// A strip shorter than its frame count: the frames past its end are not there to draw, and
// nothing past it is read (the background shows).
TEST(VuMetreAiguille, AFrameBeyondTheStripDrawsOnlyTheBackground) {
    Banc b;
    auto* vu = new CVuMetreAiguille(CRect(100, 50, 140, 80), &b.ecouteur, kTag, &b.facade, 64, b.hub->fondAiguille,
                                    b.hub->aiguille27);
    b.frame->addView(vu);
    vu->MiseAJourComposant(kTag, 1.f);
    EXPECT_EQ(vu->frame(), 42);
    EXPECT_EQ(b.pixel(120, 65), kFond);
}

// ---------------------------------------------------------------------------------------
// Multi-meter

class VuMetreMulti : public ::testing::Test {
protected:
    VuMetreMulti() {
        b.effet.cellules = {1.5f, 0.f, 0.1f};
        vu = dynamic_cast<CVuMetreMulti*>(b.hub->InitVuMetreMulti(200, 20, kTag, 0, &b.ecouteur, nullptr));
    }
    // Column i as drawn, bottom up: s lit segment, w warning, t top, . background; columns
    // 6 wide from (201, 79 = 20 + 4 x 14 + 3) up, segments 4 high.
    std::string colonne(int i, int segments = 14) {
        const int bas = 20 + 4 * segments + 3;
        return lecture(
            b.image(), segments, [&](int j) { return CPoint(201 + 6 * i + 3, bas - 4 * j - 2); },
            [](Teinte t) { return t == kSegment ? 's' : t == kAlerte ? 'w' : t == kSommet ? 't' : t == kFond ? '.' : '?'; });
    }

    Banc b;
    CVuMetreMulti* vu = nullptr;
};

TEST_F(VuMetreMulti, EachColumnLightsUpToTheFirstThresholdItIsNotAbove) {
    ASSERT_NE(vu, nullptr);
    EXPECT_TRUE(vu->isTypeOf("CVuMetreMulti"));
    EXPECT_EQ(vu->getViewSize(), CRect(200, 20, 240, 90));
    EXPECT_EQ(colonne(0), "ssssssssssswwt");
    EXPECT_EQ(colonne(1), "..............");
    EXPECT_EQ(colonne(2), "ssssss........");  // 0.1 is not above -20 dB, which is 0.1 in single precision
    EXPECT_EQ(vu->segmentsAllumes(2), 6);

    // A push only marks it: the values are read as it draws.
    b.effet.cellules = {1.f, 0.05f, 2.f};
    b.effet.journal.clear();
    b.hub->MiseAjourComposantGraphique(kTag, 0.f);
    EXPECT_TRUE(b.effet.journal.empty());
    EXPECT_EQ(colonne(0), "sssssssssssww.");  // 1.0 is not above 0 dB
    EXPECT_EQ(colonne(1), "ssssss........");  // -26 dB: above -30, not above -20
    EXPECT_EQ(colonne(2), "ssssssssssswwt");
    EXPECT_EQ(b.appels("GetMatriceFloat").size(), 1u);
}

TEST_F(VuMetreMulti, AReconfigurationStartsFromZeroUntilTheEffectFillsTheValues) {
    Hub& h = *b.hub;
    b.effet.cellules.clear();  // an effect that leaves the array as it is
    vu->ModifVuMetreMulti(2, 12, h.fondMulti, h.multi[0], h.multi[1], h.multi[2], h.multi[3]);
    EXPECT_EQ(vu->valeurs(), (std::vector<float>{0.f, 0.f}));
    EXPECT_EQ(vu->decibels(), echelles::decibelsMulti(12));
    EXPECT_EQ(colonne(0, 12), "............");
    b.effet.cellules = {0.5f, 1.f};
    b.hub->MiseAjourComposantGraphique(kTag, 0.f);
    EXPECT_EQ(colonne(0, 12), "ssssssssswwt");  // the rule's top is -11 dB
    // Without meters or segments: nothing is asked of the effect and nothing is drawn.
    for (auto [metres, segments] : {std::pair{0, 14}, std::pair{3, 0}, std::pair{-1, -1}}) {
        vu->ModifVuMetreMulti(metres, segments, h.fondMulti, h.multi[0], h.multi[1], h.multi[2], h.multi[3]);
        b.effet.journal.clear();
        b.hub->MiseAjourComposantGraphique(kTag, 0.f);
        EXPECT_EQ(colonne(0, 1), ".");
        EXPECT_EQ(b.appels("GetMatriceFloat").size(), metres > 0 ? 1u : 0u);
        EXPECT_EQ(vu->segmentsAllumes(0), 0);
    }
}

}  // namespace
