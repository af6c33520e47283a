// The dual concentric knob played through the offscreen presenter: the part a press takes,
// the ring's direction table, ring clicks by angle, the "moved" threshold, fine drags, the
// wheel, defaults, frames drawn for values outside 0..1, and edits that balance over a
// storm of random gestures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "classesGraphiques36/elements/BoutonRotatifDouble.h"
#include "tests/classesGraphiques36/boutons_essai.h"

namespace {

using boutons::Effet;
using boutons::Journal;
using Log = std::vector<std::string>;

// The ring's and the disc's tags: they are the first argument of the effect's calls and appear in
// the journal as "host begin 30" and "host begin 31", which the storm test counts.
constexpr int kAnneau = 30;
constexpr int kDisque = 31;
// The knob at (10, 10): 80 x 80, centre (50, 50), ring radius 40, disc radius 15.
const CPoint kCentre(50, 50);

// A ring strip of 8 frames of 80 x 80, frame k grey 20 k + 20, with a clear square in the
// middle where the disc shows through.
CBitmap* anneau() {
    CBitmap* b = boutons::bande(80, 80, 8);
    cairo_t* cr = cairo_create(b->getSurface());
    // CLEAR punches a transparent 40 x 40 square in the middle of each frame, so the pixel (50,
    // 50) shows the disc drawn through the ring rather than the ring itself.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (int k = 0; k < 8; ++k) {
        cairo_rectangle(cr, 20, 80 * k + 20, 40, 40);
        cairo_fill(cr);
    }
    // SOURCE replaces instead of blending, so rows 0..19 of frame k read exactly grey 20 k + 20;
    // pixel (50, 12), two rows into a knob placed at y 10, therefore tells which ring frame is
    // drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (int k = 0; k < 8; ++k) {
        const double gris = (20.0 * k + 20.0) / 255.0;
        cairo_set_source_rgb(cr, gris, gris, gris);
        cairo_rectangle(cr, 0, 80 * k, 80, 20);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(b->getSurface());
    return b;
}

// The hub gives the knob its types: type 0 and type 1 share the same strips and differ only in one
// flag, the one that construit's descriptor 1 selects for the inverted ring.
class Hub : public CInterfaceComposantGraphique {
public:
    explicit Hub(CFrame* f) : CInterfaceComposantGraphique(f) {}
    // The hub created both strips, so it releases them.
    ~Hub() override {
        ring->forget();
        disc->forget();
    }
    CBitmap* ring = anneau();
    CBitmap* disc = boutons::bande(40, 40, 5);
    void CreationTypeBoutonRotatifDouble() override {
        // The frame counts 8 and 5 match the strips: 8 ring frames of 80 x 80 and a 5-frame disc
        // strip.
        AjouteType(CTypeBoutonRotatifDouble(ring, disc, 8, 5, false, -1, -1, 15, -1, -1, 0, 0, 20.0f));
        AjouteType(CTypeBoutonRotatifDouble(ring, disc, 8, 5, false, -1, -1, 15, -1, -1, 0, 1, 20.0f));
    }
};

class BoutonDouble : public boutons::Scene<Hub> {
protected:
    // Builds the knob (descriptor 1: inverted) with both values at `valeur`.
    CBoutonRotatifDouble* construit(int descripteur = 0, float valeur = 0.5f) {
        // Set before the build, so the knob reads this value for both parts when it is
        // constructed.
        effet.valeur = valeur;
        auto* k = dynamic_cast<CBoutonRotatifDouble*>(
            hub->InitBoutonRotatifDouble(10, 10, kAnneau, kDisque, descripteur, 0, 0, &journal, nullptr));
        // Clears the calls made during construction, so each test sees only its own gestures.
        effet.journal.clear();
        return k;
    }
    static CPoint at(int dx, int dy) { return CPoint(kCentre.h + dx, kCentre.v + dy); }
};

TEST_F(BoutonDouble, RingClicksTurnTheRingToTheClickedAngle) {
    struct Cas {
        const char* nom;
        int dx, dy;
        float droit, inverse;
    };
    // The ring value runs clockwise from six o'clock: six 0, nine 0.25, twelve 0.5, three 0.75.
    // For example, half past ten (-20, -20) lies 135 degrees on, which gives 0.375. Inverted, each
    // value becomes 1 minus itself. Every point is about 28 to 30 pixels out, between the disc
    // (15) and the ring edge (40).
    const Cas cas[] = {
        {"six o'clock", 0, 30, 0.f, 1.f},      {"nine o'clock", -30, 0, 0.25f, 0.75f},
        {"twelve o'clock", 0, -30, 0.5f, 0.5f}, {"three o'clock", 30, 0, 0.75f, 0.25f},
        {"half past ten", -20, -20, 0.375f, 0.625f}, {"half past one", 20, -20, 0.625f, 0.375f},
        {"half past four", 20, 20, 0.875f, 0.125f},  {"half past seven", -20, 20, 0.125f, 0.875f},
    };
    // Each pass builds a new knob and hides it at the end, so the inverted knob built next is the
    // one that takes the clicks.
    for (int inverse = 0; inverse < 2; ++inverse) {
        CBoutonRotatifDouble* k = construit(inverse);
        ASSERT_NE(k, nullptr);
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(c.nom) + (inverse ? " inverted" : ""));
            effet.journal.clear();
            presenter->click(at(c.dx, c.dy), kLButton);
            const float attendu = inverse ? c.inverse : c.droit;
            EXPECT_NEAR(k->valeurAnneau(), attendu, 1e-6f);
            ASSERT_FALSE(effet.gestes().empty());
            // The jump is the second-to-last call, just before the release's report. Its value is
            // printed in the stream's default format, so a ring value of 0.375 must appear as
            // "setParameterAutomated(30,0.375)".
            EXPECT_EQ(effet.gestes()[effet.gestes().size() - 2], "setParameterAutomated(30," + [&] {
                std::ostringstream o;
                o << k->valeurAnneau();
                return o.str();
            }() + ")");
        }
        hub->AddRemoveComposant(kAnneau, 0);
    }
}

// A click whose movement sum stays within one pixel still jumps, to the press point's angle;
// two pixels make it a drag. The right button, Shift, Command and the disc never jump.
TEST_F(BoutonDouble, TheMovedThresholdAndWhatNeverJumps) {
    CBoutonRotatifDouble* k = construit();
    struct Cas {
        const char* nom;
        CPoint press;
        int mx, my;
        long mot;
        float anneau, disque;
    };
    // The ring drag rate is 150 pixels for the whole range: 2 pixels right from the left half
    // gives 0.5 - 2/150. Command takes the effect's default 0.3 instead of jumping.
    const Cas cas[] = {
        {"one pixel: still a click", at(-30, 0), 1, 0, kLButton, 0.25f, 0.5f},
        {"one pixel up and back", at(-30, 0), 0, -1, kLButton, 0.25f, 0.5f},
        {"two pixels: a drag (left half goes down)", at(-30, 0), 2, 0, kLButton, 0.5f - 2.f / 150.f, 0.5f},
        {"middle button click jumps", at(0, -30), 0, 0, kMButton, 0.5f, 0.5f},
        {"right button never jumps", at(-30, 0), 0, 0, kRButton, 0.5f, 0.5f},
        {"Shift never jumps", at(-30, 0), 0, 0, kLButton | kShift, 0.5f, 0.5f},
        {"Command sets the default, no jump", at(-30, 0), 0, 0, kLButton | kControl, 0.3f, 0.5f},
        {"the disc never jumps", at(5, 5), 0, 0, kLButton, 0.5f, 0.5f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Both parts are reset to 0.5 because every row's expected values start from there.
        hub->MiseAjourComposantGraphique(kAnneau, 0.5f);
        hub->MiseAjourComposantGraphique(kDisque, 0.5f);
        CPoint p = c.press;
        presenter->mouseDown(p, c.mot);
        // Rows with no offset send no move at all, so the release alone decides between a click
        // and a drag.
        if (c.mx || c.my) presenter->mouseMove(CPoint(p.h + c.mx, p.v + c.my), c.mot);
        presenter->mouseUp(CPoint(p.h + c.mx, p.v + c.my), c.mot);
        EXPECT_NEAR(k->valeurAnneau(), c.anneau, 1e-6f);
        EXPECT_NEAR(k->valeurDisque(), c.disque, 1e-6f);
    }
}

// A drag 30 pixels up from either half of the ring, by invert flag and the user's option.
TEST_F(BoutonDouble, TheRingsDirectionTable) {
    struct Cas {
        int inverse, mode;
        float gauche, droite;  // the ring's value after the drag from each half, from 0.5
    };
    // From 0.5, 30 pixels up is 30/150 = 0.2. Plain with option 0, the left half goes down (0.3)
    // and the right half up (0.7). Option 1 turns both halves the same way, and the invert flag
    // swaps every result.
    const Cas cas[] = {{0, 0, 0.3f, 0.7f}, {0, 1, 0.7f, 0.7f}, {1, 0, 0.7f, 0.3f}, {1, 1, 0.3f, 0.3f}};
    for (const Cas& c : cas) {
        SCOPED_TRACE("invert " + std::to_string(c.inverse) + " option " + std::to_string(c.mode));
        CBoutonRotatifDouble* k = construit(c.inverse);
        // Set after construction, yet still in effect, because the knob reads it again at each
        // press.
        effet.modeDouble = c.mode;  // read again at every press
        presenter->drag(at(-25, 0), at(-25, -30));
        EXPECT_NEAR(k->valeurAnneau(), c.gauche, 1e-5f);
        // Resets the ring so the second drag also starts from 0.5.
        hub->MiseAjourComposantGraphique(kAnneau, 0.5f);
        presenter->drag(at(25, 0), at(25, -30));
        EXPECT_NEAR(k->valeurAnneau(), c.droite, 1e-5f);
        EXPECT_NEAR(k->valeurDisque(), 0.5f, 1e-6f);
        hub->AddRemoveComposant(kAnneau, 0);
    }
}

TEST_F(BoutonDouble, TheDiscDragsAt200PixelsOr4000InFineMode) {
    CBoutonRotatifDouble* k = construit();
    // Disc coarse rate 200: 60 pixels right adds 0.3, so 0.5 becomes 0.8. The right button uses
    // the fine rate 4000: 100/4000 = 0.025, giving 0.525.
    presenter->drag(kCentre, at(60, 0));
    EXPECT_NEAR(k->valeurDisque(), 0.8f, 1e-6f);
    // After a disc drag the knob reports the disc's tag.
    EXPECT_EQ(k->GetTagVST(), kDisque);
    hub->MiseAjourComposantGraphique(kDisque, 0.5f);
    presenter->drag(kCentre, at(100, 0), kRButton);
    EXPECT_NEAR(k->valeurDisque(), 0.525f, 1e-6f);
    EXPECT_NEAR(k->valeurAnneau(), 0.5f, 1e-6f);
}

// Shift pressed then released during a ring drag leaves the drag at the fine rate.
TEST_F(BoutonDouble, FineOnceTakenStaysUntilTheRelease) {
    CBoutonRotatifDouble* k = construit();
    presenter->mouseDown(at(25, 0), kLButton);
    presenter->mouseMove(at(25, -15), kLButton);
    // 15 pixels up from the right half at 1/150 adds 0.1.
    EXPECT_NEAR(k->valeurAnneau(), 0.6f, 1e-6f);
    presenter->mouseMove(at(25, -16), kLButton | kShift);
    presenter->mouseMove(at(25, -17), kLButton);
    const float avant = k->valeurAnneau();
    presenter->mouseMove(at(25, -47), kLButton);
    // Shift was held for a single move, yet 30 more pixels still count at the fine rate 3000 (150
    // x 20): 0.01, not 0.2.
    EXPECT_NEAR(k->valeurAnneau(), avant + 30.f / 3000.f, 1e-5f);
    presenter->mouseUp(at(25, -47), kLButton);
}

// A press with the middle button drags from its own point, not from the last press's.
TEST_F(BoutonDouble, AMiddleButtonPressStartsFromItsOwnPoint) {
    CBoutonRotatifDouble* k = construit();
    presenter->drag(at(25, 0), at(25, -15));  // a left drag first: 0.6
    presenter->mouseDown(at(25, 10), kMButton);
    presenter->mouseMove(at(25, 0), kMButton);
    // 10 pixels measured from the middle press at (25, 10), not from the earlier left press.
    EXPECT_NEAR(k->valeurAnneau(), 0.6f + 10.f / 150.f, 1e-5f);
    presenter->mouseUp(at(25, 0), kMButton);
}

TEST_F(BoutonDouble, PressGesturesCallTheEffect) {
    construit();
    struct Cas {
        const char* nom;
        CPoint p;
        long mot;
        Log appels;
    };
    // In the learning case the click at twelve o'clock still jumps, to 0.5, between the two
    // reports. The right-button case stores the disc's current value.
    const Cas cas[] = {
        {"Command-click on the ring: the default",
         at(0, -30),
         kLButton | kControl,
         {"GetValeurDefaut(30)", "setParameterAutomated(30,0.3)", "IndiqueBoutons(34,30)", "IndiqueBoutons(0,30)"}},
        {"Command, right button on the disc: store the default",
         kCentre,
         kRButton | kControl,
         {"SetValeurDefaut(31,0.5)", "IndiqueBoutons(40,31)", "IndiqueBoutons(0,31)"}},
        {"Control and Command on the ring: learning only (and the click's jump)",
         at(0, -30),
         kLButton | kControl | kApple,
         {"IndiqueBoutons(162,30)", "setParameterAutomated(30,0.5)", "IndiqueBoutons(0,30)"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        hub->MiseAjourComposantGraphique(kAnneau, 0.5f);
        hub->MiseAjourComposantGraphique(kDisque, 0.5f);
        effet.journal.clear();
        presenter->click(c.p, c.mot);
        EXPECT_EQ(effet.gestes(), c.appels);
    }
}

TEST_F(BoutonDouble, TheWheelTurnsThePartUnderThePointer) {
    CBoutonRotatifDouble* k = construit();
    struct Cas {
        const char* nom;
        CPoint p;
        long mot;
        float anneau, disque;
    };
    // A wheel notch adds 0.05. The corner (12, 12) is outside the circle but inside the ring's
    // box, so the ring still turns. Shift divides only the disc's step by 20, giving 0.0025.
    const Cas cas[] = {
        {"over the ring", at(0, -30), 0, 0.55f, 0.5f},
        {"a corner outside the ring", CPoint(12, 12), 0, 0.55f, 0.5f},
        {"over the disc", kCentre, 0, 0.5f, 0.55f},
        {"the disc with Shift", kCentre, kShift, 0.5f, 0.5025f},
        {"the ring with Shift: not finer", at(0, -30), kShift, 0.55f, 0.5f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        hub->MiseAjourComposantGraphique(kAnneau, 0.5f);
        hub->MiseAjourComposantGraphique(kDisque, 0.5f);
        journal.log.clear();
        presenter->wheel(c.p, 1.f, c.mot);
        EXPECT_NEAR(k->valeurAnneau(), c.anneau, 1e-6f);
        EXPECT_NEAR(k->valeurDisque(), c.disque, 1e-6f);
        // The part that moved is the one whose tag the single edit must carry.
        const int tag = c.disque != 0.5f ? kDisque : kAnneau;
        EXPECT_EQ(journal.log, (Log{"begin", "host begin " + std::to_string(tag), "end", "host end " + std::to_string(tag)}));
    }
}

TEST_F(BoutonDouble, HitTestsAnswerTheDiscSquareThenTheRingBox) {
    construit();
    // The disc's square, 35..65 with its edges included, is tested before the ring's 10..90 box,
    // so the square's corners belong to the disc.
    EXPECT_EQ(hub->GetIndexVST(35, 35), kDisque);  // a corner of the disc square, outside its circle
    EXPECT_EQ(hub->GetIndexVST(65, 65), kDisque);
    EXPECT_EQ(hub->GetIndexVST(34, 35), kAnneau);
    EXPECT_EQ(hub->GetIndexVST(10, 10), kAnneau);
    EXPECT_EQ(hub->GetIndexVST(9, 50), -1);
    EXPECT_EQ(hub->GetIndexVST(91, 50), -1);
}

// Values outside 0..1, from the effect at construction or pushed later, pick frames the
// strips have; the drawing shows the disc through the ring.
TEST_F(BoutonDouble, FramesStayWithinTheStrips) {
    struct Cas {
        float valeur;
        int anneau, disque;
    };
    // Values above 1 give the last frames (7 and 4), values below 0 and NaN give frame 0, and 0.99
    // gives ring frame 7 but disc frame 3.
    for (const Cas& c : {Cas{7.f, 7, 4}, Cas{-3.f, 0, 0}, Cas{NAN, 0, 0}, Cas{1.f, 7, 4}, Cas{0.5f, 4, 2},
                         Cas{0.99f, 7, 3}}) {
        SCOPED_TRACE(c.valeur);
        CBoutonRotatifDouble* k = construit(0, c.valeur);
        EXPECT_EQ(k->frameAnneau(), c.anneau);
        EXPECT_EQ(k->frameDisque(), c.disque);
        presenter->idle();
        presenter->update();
        EXPECT_NEAR(presenter->image().getPixel(50, 12).red, 20 * c.anneau + 20, 1);
        // The centre pixel sits in the ring's clear square, so it reads the disc strip's frame,
        // expected at grey 40 d + 20.
        EXPECT_NEAR(presenter->image().getPixel(50, 50).red, 40 * c.disque + 20, 1);
        hub->AddRemoveComposant(kAnneau, 0);
    }
    CBoutonRotatifDouble* k = construit(0, 0.f);
    // Values pushed after construction are held to the strips in the same way: 12 gives 7, and -1
    // gives 0.
    hub->MiseAjourComposantGraphique(kAnneau, 12.f);
    hub->MiseAjourComposantGraphique(kDisque, -1.f);
    EXPECT_EQ(k->frameAnneau(), 7);
    EXPECT_EQ(k->frameDisque(), 0);
}

TEST_F(BoutonDouble, EditsBalanceOverAGestureStorm) {
    construit();
    // The fixed seed makes the same 5000 gestures run every time.
    std::mt19937 alea(112);
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    const long mots[] = {0, kLButton, kRButton, kMButton, kLButton | kShift, kLButton | kControl,
                         kRButton | kControl, kLButton | kControl | kApple, kLButton | kRButton};
    int debutsAnneau = 0, debutsDisque = 0;
    for (int i = 0; i < 5000; ++i) {
        // Points from -5 to 104 reach past the knob's 10..90 box on every side.
        const CPoint p(tire(110) - 5, tire(110) - 5);
        const long mot = mots[tire(9)];
        switch (tire(7)) {
            // A press with no button word would be no press, so it becomes a left press.
            case 0: presenter->mouseDown(p, mot ? mot : kLButton); break;
            case 1: presenter->mouseUp(p, mot); break;
            case 2: presenter->wheel(p, static_cast<float>(tire(5) - 2), mot); break;
            // Hides the knob one draw in four and shows it otherwise, often in the middle of a
            // drag.
            case 3: hub->AddRemoveComposant(kAnneau, tire(4) != 0); break;
            default: presenter->mouseMove(p, mot); break;
        }
        // After every step: no edit ends without having begun, and neither the host nor the
        // listener has more than one edit open.
        ASSERT_FALSE(journal.finSansDebut) << i;
        ASSERT_LE(journal.ouvertsHote, 1) << i;
        ASSERT_LE(journal.ouvertsEcouteur, 1) << i;
    }
    // A release with no buttons, then showing the knob again, ends any drag still held, so every
    // edit must be closed.
    presenter->mouseUp(kCentre, 0);
    hub->AddRemoveComposant(kAnneau, 1);
    EXPECT_EQ(journal.ouvertsHote, 0);
    EXPECT_EQ(journal.ouvertsEcouteur, 0);
    for (const std::string& e : journal.log) {
        debutsAnneau += e == "host begin 30";
        debutsDisque += e == "host begin 31";
    }
    // These floors check that the storm really edited each part.
    EXPECT_GT(debutsAnneau, 50);
    EXPECT_GT(debutsDisque, 20);
}

}  // namespace
