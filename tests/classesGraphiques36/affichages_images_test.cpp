// The displays as they are drawn: golden pictures of each in its states (one sheet a
// widget, golden/<widget>.png, its states left to right), and copies (newCopy) that go on
// drawing what their originals showed once the originals are gone.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "classesGraphiques36/elements/EchellesVuMetre.h"
#include "tests/classesGraphiques36/affichages_essai.h"
#include "tests/classesGraphiques36/image_doree.h"

namespace {

using namespace affichages;
using banc::bande;

// Circle constant for the cairo arcs and for degree-to-radian conversions; a full turn is 2 * kPi.
constexpr double kPi = 3.14159265358979323846;

// Sets the cairo source colour with channels from 0 to 1, opaque unless an alpha is given.
void rvb(cairo_t* cr, double r, double g, double b, double a = 1.0) { cairo_set_source_rgba(cr, r, g, b, a); }

// A dark panel with a lighter edge.
CBitmap* panneau(int w, int h) {
    // One frame, so the frame index is ignored. The outline is offset by half a pixel so the
    // one-pixel line covers exactly the outermost row and column instead of blending over two.
    return bande(w, h, 1, [](cairo_t* cr, int, int w, int h) {
        rvb(cr, 0.1, 0.11, 0.13);
        cairo_paint(cr);
        rvb(cr, 0.3, 0.32, 0.36);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_stroke(cr);
    });
}

// A lamp: a ring, and a disc whose colour (r, g, b) brightens with the frame.
CBitmap* lampe(int frames, double r, double g, double b) {
    return bande(20, 20, frames, [=](cairo_t* cr, int k, int w, int h) {
        rvb(cr, 0.1, 0.1, 0.1);
        cairo_paint(cr);
        // Brightness factor from 0.15 at frame 0 to 1.0 at the last frame. With 4 frames: k=0
        // gives 0.15, k=1 about 0.43, k=3 gives 1.0. The max keeps a one-frame strip from dividing
        // by zero; that frame stays at 0.15.
        const double t = 0.15 + 0.85 * k / std::max(frames - 1, 1);
        rvb(cr, 0.45, 0.45, 0.45);
        // A grey disc of radius 8.5 under a coloured one of 6.5, so a two-pixel grey ring stays
        // visible around the lamp.
        cairo_arc(cr, w / 2.0, h / 2.0, 8.5, 0, 2 * kPi);
        cairo_fill(cr);
        rvb(cr, r * t, g * t, b * t);
        cairo_arc(cr, w / 2.0, h / 2.0, 6.5, 0, 2 * kPi);
        cairo_fill(cr);
    });
}

// The pictures of the sheets.
class Artiste : public Hub {
public:
    // The Creation overrides below register each skin through AjouteType, every bitmap passed
    // through garde.
    explicit Artiste(CFrame* frame) : Hub(frame) {}

    void CreationTypeVuMetre() override {
        // Each call makes a one-frame 10x8 bitmap filled inside a one-pixel margin.
        auto segment = [this](double r, double g, double b) {
            return garde(bande(10, 8, 1, [=](cairo_t* cr, int, int w, int h) {
                rvb(cr, r, g, b);
                cairo_rectangle(cr, 1, 1, w - 2, h - 2);
                cairo_fill(cr);
            }));
        };
        // Panel and four segment colours from dim to bright green; the numeric arguments are
        // passed as they stand.
        AjouteType(CTypeVuMetre(garde(panneau(30, 150)), segment(0.14, 0.2, 0.14), segment(0.2, 0.42, 0.2),
                                segment(0.25, 0.65, 0.25), segment(0.4, 0.95, 0.35), 10, 14, 1, 0, 12, 5, 2, false));
    }
    void CreationTypeVuMetreAiguille() override {
        CBitmap* cadran = garde(bande(60, 40, 1, [](cairo_t* cr, int, int w, int h) {
            rvb(cr, 0.92, 0.88, 0.75);
            cairo_paint(cr);
            rvb(cr, 0.2, 0.2, 0.2);
            cairo_set_line_width(cr, 1);
            for (int i = 0; i <= 8; ++i) {
                // Nine ticks from -60 to +60 degrees in 15-degree steps. Angles are measured from
                // the vertical, with sin for x and cos subtracted from y, so 0 points straight up
                // from the pivot (w/2, h-2).
                const double a = (-60.0 + 15.0 * i) * kPi / 180.0;
                cairo_move_to(cr, w / 2.0 + 30 * std::sin(a), h - 2 - 30 * std::cos(a));
                cairo_line_to(cr, w / 2.0 + 35 * std::sin(a), h - 2 - 35 * std::cos(a));
            }
            cairo_stroke(cr);
            rvb(cr, 0.8, 0.1, 0.1);
            // Cairo measures angles from +x, so -pi/2 is straight up. This red arc runs from 40 to
            // 60 degrees clockwise from up, at radius 33.
            cairo_arc(cr, w / 2.0, h - 2, 33, -kPi / 2 + 40 * kPi / 180, -kPi / 2 + 60 * kPi / 180);
            cairo_stroke(cr);
        }));
        // The needle sweeps 120 degrees over its 64 frames, on a clear ground.
        CBitmap* aiguille = garde(bande(60, 40, 64, [](cairo_t* cr, int k, int w, int h) {
            // Frame k points at -60 + 120k/63 degrees: k=0 gives -60, k=63 gives +60, k=42 gives
            // +20.
            const double a = (-60.0 + 120.0 * k / 63.0) * kPi / 180.0;
            rvb(cr, 0.1, 0.1, 0.1);
            cairo_set_line_width(cr, 1.5);
            cairo_move_to(cr, w / 2.0, h - 2);
            cairo_line_to(cr, w / 2.0 + 34 * std::sin(a), h - 2 - 34 * std::cos(a));
            cairo_stroke(cr);
            cairo_arc(cr, w / 2.0, h - 2, 2.5, 0, 2 * kPi);
            cairo_fill(cr);
        }));
        // The 64 matches the number of frames in the needle strip.
        AjouteType(CTypeVuMetreAiguille(cadran, aiguille, 64, false));
    }
    void CreationTypeVuMetreMulti() override {
        auto segment = [this](double r, double g, double b) {
            // Each 6x4 frame is filled only on 5x3 from its origin, leaving a one-pixel
            // transparent gap to the right and below each segment.
            return garde(bande(6, 4, 1, [=](cairo_t* cr, int, int, int) {
                rvb(cr, r, g, b);
                cairo_rectangle(cr, 0, 0, 5, 3);
                cairo_fill(cr);
            }));
        };
        AjouteType(CTypeVuMetreMulti(garde(panneau(40, 70)), nullptr, segment(0.3, 0.85, 0.3),
                                     segment(0.95, 0.8, 0.2), segment(0.95, 0.2, 0.15), 6, 14, false));
    }
    void CreationTypeLed() override {
        // Two skins. Skin 0 has a red and a green lamp strip; skin 1 has the red strip only and
        // nullptr for the second. Each strip has 4 frames, the same 4 passed as the count.
        AjouteType(CTypeLed(garde(lampe(4, 1, 0.15, 0.1)), garde(lampe(4, 0.2, 1, 0.3)), 4, 0, false, nullptr));
        AjouteType(CTypeLed(garde(lampe(4, 1, 0.15, 0.1)), nullptr, 4, 1, false, nullptr));
    }
    void CreationTypeMatriceSwitch() override {
        CBitmap* fond = garde(bande(100, 64, 1, [](cairo_t* cr, int, int w, int h) {
            rvb(cr, 0.12, 0.12, 0.14);
            cairo_paint(cr);
            rvb(cr, 0.35, 0.35, 0.38);
            // Twelve dots at (12 + 20c, 14 + 16r), three rows of four, one per cell of the
            // effect's twelve-value array. w and h are unused and cast to void.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) {
                    cairo_arc(cr, 12 + 20 * c, 14 + 16 * r, 1.5, 0, 2 * kPi);
                    cairo_fill(cr);
                }
            (void)w;
            (void)h;
        }));
        // Pins: warm for values above 0, cool below, larger the further from 0.
        CBitmap* pins[CMatriceSwitch::kNombreBandes];
        // Pins 0 to 3 are warm, 4 to 7 cool. i % 4 gives force 1.0, 0.8, 0.6, 0.4, so the radius
        // 1.5 + 3.5 * force shrinks from 5.0 to 2.9, while the green channel rises as force drops.
        for (int i = 0; i < CMatriceSwitch::kNombreBandes; ++i) {
            const bool dessus = i < 4;
            const double force = 1.0 - 0.2 * (i % 4);
            pins[i] = garde(bande(10, 10, 1, [=](cairo_t* cr, int, int w, int h) {
                if (dessus)
                    rvb(cr, 1.0, 0.25 + 0.5 * (1 - force), 0.1);
                else
                    rvb(cr, 0.1, 0.45 + 0.5 * (1 - force), 1.0);
                cairo_arc(cr, w / 2.0, h / 2.0, 1.5 + 3.5 * force, 0, 2 * kPi);
                cairo_fill(cr);
            }));
        }
        // The row and column highlights use alpha 0.45 so they blend over the pins beneath.
        CBitmap* ligne = garde(bande(76, 14, 1, [](cairo_t* cr, int, int w, int h) {
            rvb(cr, 0.35, 0.45, 0.9, 0.45);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_fill(cr);
        }));
        CBitmap* colonne = garde(bande(16, 50, 1, [](cairo_t* cr, int, int w, int h) {
            rvb(cr, 0.9, 0.4, 0.35, 0.45);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_fill(cr);
        }));
        // Positional bitmaps for the type: ground, eight pins, a null entry, the row highlight,
        // then the column highlight.
        CBitmap* const b[12] = {fond, pins[0], pins[1], pins[2], pins[3], pins[4], pins[5],
                                pins[6], pins[7], nullptr, ligne, colonne};
        const int e[14] = {3, 4, 14, 12, 10, 10, 14, 12, 6, 12, 20, 16, 12, 14};
        AjouteType(CTypeMatriceSwitch(b, e, false));
    }
};

// One golden sheet: its file name, its size in pixels, and the callback that creates and sets its
// widgets on the bench.
struct Planche {
    const char* fichier;
    long w, h;
    std::function<void(Banc&, Artiste&)> prepare;
};

// Built once, on the first call.
const std::vector<Planche>& planches() {
    static const std::vector<Planche> kPlanches = {
        // 14 segments: silence, -60 dB, -26 dB, then segment 10 lit a third, two thirds,
        // fully with the next one off, and the whole column.
        {"vu_metre.png", 4 + 34 * 7, 158,
         [](Banc& b, Artiste& a) {
             const float valeurs[] = {0.f, 0.0011f, 0.05f, 0.36f, 0.42f, 0.5f, 3.f};
             for (int i = 0; i < 7; ++i) {
                 // Each meter gets its own tag, 100 + i, so a push reaches only that meter; they
                 // stand 34 pixels apart from x = 4, hence the sheet width of 4 + 34 * 7.
                 a.InitVuMetre(4 + 34 * i, 4, 100 + i, 0, &b.ecouteur, nullptr);
                 a.MiseAjourComposantGraphique(100 + i, valeurs[i]);
             }
         }},
        // 0, -20 dB, just under -6 dB, 0 dB and about +6 dB: frames 0, 11, 24, 42, 63.
        {"vu_metre_aiguille.png", 4 + 64 * 5, 48,
         [](Banc& b, Artiste& a) {
             // Same layout with a 64-pixel pitch; tags 100 to 104.
             const float valeurs[] = {0.f, 0.1f, 0.5f, 1.f, 2.f};
             for (int i = 0; i < 5; ++i) {
                 a.InitVuMetreAiguille(4 + 64 * i, 4, 100 + i, 0, &b.ecouteur, nullptr);
                 a.MiseAjourComposantGraphique(100 + i, valeurs[i]);
             }
         }},
        // Six meters: above the top, silence, exactly -20 dB, -6 dB, -1 dB, -34 dB.
        {"vu_metre_multi.png", 48, 78,
         [](Banc& b, Artiste& a) {
             // Nothing is pushed here: this meter's six values are whatever the effect's array
             // holds when it is drawn.
             b.effet.cellules = {1.5f, 0.f, 0.1f, 0.5f, 0.9f, 0.02f};
             a.InitVuMetreMulti(4, 4, 100, 0, &b.ecouteur, nullptr);
         }},
        // Pushed 0, 0.3, 0.6, 1; inverted 0.3; the second skin at 0.6.
        {"led.png", 4 + 24 * 6, 28,
         [](Banc& b, Artiste& a) {
             struct L {
                 int descripteur;
                 float valeur;
                 long peau;
             };
             // Descriptor 1 is the inverted lamp, and peau picks skin 0 or 1.
             const L leds[] = {{0, 0.f, 0}, {0, 0.3f, 0}, {0, 0.6f, 0}, {0, 1.f, 0}, {1, 0.3f, 0}, {0, 0.6f, 1}};
             for (int i = 0; i < 6; ++i) {
                 auto* led = static_cast<CLed*>(a.InitLed(4 + 24 * i, 4, 100 + i, leds[i].descripteur, &b.ecouteur,
                                                          nullptr));
                 led->setLedParametre(0);
                 a.MiseAjourComposantGraphique(100 + i, leds[i].valeur);
                 // The skin is changed after the value is pushed, just as the automation thread
                 // does in the thread test.
                 a.ChangementTypeComposantGraphique(100 + i, leds[i].peau);
             }
         }},
        // Every band, with row 1 and column 2 highlighted; then without the highlight and
        // with row 2 disabled (drawn all the same).
        {"matrice_switch.png", 212, 72,
         [](Banc& b, Artiste& a) {
             // Twelve cells in rows of four: row 0 falls from 1 to 0.25, row 1 from -1 to -0.25,
             // row 2 holds 0, 1, 0, -1. Both matrices share this array.
             b.effet.cellules = {1.f, 0.75f, 0.5f, 0.25f, -1.f, -0.75f, -0.5f, -0.25f, 0.f, 1.f, 0.f, -1.f};
             auto* m1 = static_cast<CMatriceSwitch*>(a.InitMatriceSwitch(4, 4, 100, 0, &b.ecouteur, nullptr));
             auto* m2 = static_cast<CMatriceSwitch*>(a.InitMatriceSwitch(108, 4, 101, 0, &b.ecouteur, nullptr));
             m1->SetLigneColonneEclairee(1, 2, 1);
             m2->DisableLigne(2, 1);
         }},
    };
    return kPlanches;
}

// SCOPED_TRACE names the sheet in any failure message from the loop body.
TEST(AffichagesImages, EachDisplayInItsStatesMatchesItsGoldenPicture) {
    for (const Planche& p : planches()) {
        SCOPED_TRACE(p.fichier);
        // A fresh bench for each sheet, sized to it on a (40, 40, 40) ground, so no widget from
        // one sheet shows up in another.
        Banc b(CRect(0, 0, p.w, p.h), CColor{40, 40, 40, 255});
        Artiste& a = b.nouveauHub<Artiste>();
        p.prepare(b, a);
        doree::compare(b.image(), p.w, p.h, p.fichier);
    }
}

// Each display copied, then its original reconfigured or taken away: the copy keeps its own
// tables and arrays and draws in another window what the original showed.
TEST(AffichagesImages, ACopyKeepsItsOwnArraysAndDrawsWithoutItsOriginal) {
    Banc b;
    Hub& h = *b.hub;
    // Three values for the multi meter. The matrix entry below swaps in twelve values and then
    // puts these back.
    b.effet.cellules = {1.5f, 0.f, 0.1f};
    struct Sorte {
        const char* nom;
        std::function<CControl*()> construit;
        std::function<void(CControl*)> change;  // reconfigures the original
    };
    const Sorte sortes[] = {
        {"CVuMetre",
         [&] {
             CControl* w = h.InitVuMetre(10, 10, 1, 0, &b.ecouteur, nullptr);
             h.MiseAjourComposantGraphique(1, 0.5f);
             return w;
         },
         [&](CControl* w) {
             // Reconfigures the original's layout and bitmaps; the copy taken before this must
             // keep drawing as before.
             static_cast<CVuMetre*>(w)->ModifVuMetre(0, 3, 10, 0, 0, 0, 0, h.fondVu, h.segments[0], h.segments[1],
                                                    h.segments[2], h.segments[3]);
         }},
        {"CVuMetreAiguille",
         [&] {
             CControl* w = h.InitVuMetreAiguille(50, 10, 2, 0, &b.ecouteur, nullptr);
             h.MiseAjourComposantGraphique(2, 1.f);
             return w;
         },
         [](CControl*) {}},
        {"CVuMetreMulti", [&] { return h.InitVuMetreMulti(100, 10, 3, 0, &b.ecouteur, nullptr); },
         [&](CControl* w) {
             static_cast<CVuMetreMulti*>(w)->ModifVuMetreMulti(9, 30, h.fondMulti, nullptr, h.multi[1], h.multi[2],
                                                               h.multi[3]);
         }},
        {"CLed",
         [&] {
             auto* w = static_cast<CLed*>(h.InitLed(150, 10, 4, 0, &b.ecouteur, nullptr));
             w->setLedParametre(0);
             h.MiseAjourComposantGraphique(4, 0.6f);
             return w;
         },
         [](CControl*) {}},
        {"CMatriceSwitch",
         [&] {
             // The matrix is built and highlighted while the twelve-value array is set, and the
             // array is then reset to the shorter one.
             b.effet.cellules = {0.5f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f};
             auto* w = static_cast<CMatriceSwitch*>(h.InitMatriceSwitch(200, 10, 5, 0, &b.ecouteur, nullptr));
             w->SetLigneColonneEclairee(1, 2, 1);
             b.effet.cellules = {1.5f, 0.f, 0.1f};
             return w;
         },
         [&](CControl* w) {
             static_cast<CMatriceSwitch*>(w)->ModifMatriceSwitch(200, 10, 7, 9, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 4, 4,
                                                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                 nullptr, nullptr, nullptr, h.fondMatrice, nullptr,
                                                                 nullptr);
         }},
    };
    // A second window for the copies, with its own offscreen presenter.
    CFrame* autre = new CFrame(CRect(0, 0, 400, 300), nullptr, nullptr);
    {
        // Scoped so the presenter is destroyed before autre->forget releases the frame.
        COffscreenPresenter presenter(autre, CColor{0, 0, 0, 255});
        autre->setPresenter(&presenter);
        std::vector<std::pair<CControl*, CControl*>> paires;
        for (const Sorte& s : sortes) {
            CControl* w = s.construit();
            ASSERT_NE(w, nullptr) << s.nom;
            // newCopy is cast to CControl; isTypeOf then checks the copy's class name against the
            // original's.
            auto* copie = dynamic_cast<CControl*>(w->newCopy());
            ASSERT_NE(copie, nullptr) << s.nom;
            EXPECT_TRUE(copie->isTypeOf(s.nom));
            EXPECT_EQ(copie->getViewSize(), w->getViewSize());
            paires.emplace_back(w, copie);
        }
        // The picture of the originals, then the originals changed and freed.
        const COffscreenContext& avant = b.image();
        // Samples every third pixel in x and y over each original's rectangle, in pair order. The
        // check below walks the copies' rectangles in the same order; equal view sizes, asserted
        // above, keep the indices aligned.
        std::vector<CColor> pixels;
        for (auto [w, copie] : paires)
            for (CCoord y = w->getViewSize().top; y < w->getViewSize().bottom; y += 3)
                for (CCoord x = w->getViewSize().left; x < w->getViewSize().right; x += 3)
                    pixels.push_back(avant.getPixel(x, y));
        // Each original is reconfigured and then removed, so a copy still reading its original's
        // tables would draw something different.
        for (std::size_t i = 0; i < paires.size(); ++i) {
            sortes[i].change(paires[i].first);
            b.frame->removeView(paires[i].first);
        }
        for (auto [w, copie] : paires) autre->addView(copie);
        // Idle comes before update so pending values are taken before the copies are drawn.
        presenter.idle();
        presenter.update();
        std::size_t i = 0;
        for (auto [w, copie] : paires)
            for (CCoord y = copie->getViewSize().top; y < copie->getViewSize().bottom; y += 3)
                for (CCoord x = copie->getViewSize().left; x < copie->getViewSize().right; x += 3)
                    ASSERT_EQ(presenter.image().getPixel(x, y), pixels[i++]) << x << "," << y;
    }
    // Releases the second frame once its presenter is gone.
    autre->forget();
}

}  // namespace
