// Dovrena's build of the switch, the 2D pad and the mask grid against the library's, each
// built by a hub that chose its build: the switch keeps its background at the release, the
// pad draws no ray and shows an update at once, the grid never splits its level bars, takes
// a press on the body by one bar and starts a new locator on the grid line when snapping.
#include <gtest/gtest.h>

#include <memory>

#include "classesGraphiques36/elements/Composant2D.h"
#include "classesGraphiques36/elements/Switch.h"
#include "tests/classesGraphiques36/banc_widgets.h"
#include "tests/classesGraphiques36/grille_essai.h"
#include "tests/classesGraphiques36/pad_courbe_essai.h"

namespace {

constexpr VarianteComposants kBibliotheque = VarianteComposants::Bibliotheque;
constexpr VarianteComposants kDovrena = VarianteComposants::Dovrena;

// ---------------------------------------------------------------------------------------
// The switch

// A hub of one build with three switches of 40 x 20: two frames with a second skin, three
// frames with a second skin, three frames without.
class HubSwitch : public banc::HubBitmaps {
public:
    HubSwitch(CFrame* frame, VarianteComposants variante) : HubBitmaps(frame) { setVarianteComposants(variante); }
    CBitmap* peau2 = garde(banc::bande(40, 20, 2));
    CBitmap* second2 = garde(banc::bande(40, 20, 2, 30));
    CBitmap* peau3 = garde(banc::bande(40, 20, 3));
    CBitmap* second3 = garde(banc::bande(40, 20, 3, 30));
    void CreationTypeSwitch() override {
        AjouteType(CTypeSwitch(peau2, second2, 2, 0, 0, nullptr, nullptr, nullptr));
        AjouteType(CTypeSwitch(peau3, second3, 3, 0, 0, nullptr, nullptr, nullptr));
        AjouteType(CTypeSwitch(peau3, nullptr, 3, 0, 0, nullptr, nullptr, nullptr));
    }
};

TEST(VariantesSwitch, DovrenasReleaseKeepsTheBackground) {
    struct Cas {
        const char* nom;
        VarianteComposants variante;
        int descripteur;
        long boutons;
        float depart, apres;
        bool secondePeau;  // the second skin shown after the release
    };
    const Cas cas[] = {
        {"library, three frames", kBibliotheque, 1, kLButton, 1.f / 6.f, 5.f / 6.f, true},
        {"library, three frames, back down", kBibliotheque, 1, kLButton, 5.f / 6.f, 1.f / 6.f, false},
        {"library, held with Shift", kBibliotheque, 1, kLButton | kShift, 1.f / 6.f, 1.f / 6.f, false},
        {"library, two frames", kBibliotheque, 0, kLButton, 0.25f, 0.75f, false},
        {"Dovrena, three frames", kDovrena, 1, kLButton, 1.f / 6.f, 5.f / 6.f, false},
        {"Dovrena, two frames", kDovrena, 0, kLButton, 0.25f, 0.75f, false},
        {"Dovrena, no second skin", kDovrena, 2, kLButton, 1.f / 6.f, 5.f / 6.f, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        banc::Banc b;
        HubSwitch hub(b.frame, c.variante);
        hub.setInterfaceEffetVst(&b.facade);
        EXPECT_EQ(hub.varianteComposants(), c.variante);
        b.effet.reponseFloat = c.depart;
        auto* w = dynamic_cast<CSwitch*>(hub.InitSwitch(100, 10, 40, c.descripteur, 0, 0, &b.ecouteur, nullptr));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->variante(), c.variante);
        CBitmap* const peau = w->getBackground();
        b.presenter->mouseDown(CPoint(120, 20), c.boutons);
        b.presenter->mouseUp(CPoint(120, 20), c.boutons);
        EXPECT_FLOAT_EQ(w->getValue(), c.apres);
        const CTypeSwitch* d = hub.GetTypeSwitch(c.descripteur);
        EXPECT_EQ(w->getBackground(), c.secondePeau ? d->bitmap1 : peau);
        EXPECT_EQ(peau, d->bitmap0);
        EXPECT_TRUE(b.editeur.equilibre());
    }
}

// ---------------------------------------------------------------------------------------
// The 2D pad

// The pad bench's hub, in Dovrena's build.
class HubPadDovrena : public padcourbe::Hub {
public:
    explicit HubPadDovrena(CFrame* frame) : Hub(frame) { setVarianteComposants(kDovrena); }
};

constexpr int kTagPad = 7;
constexpr int kX0 = 20, kY0 = 30;

// A pad of 200 x 100 at (20, 30) with one element bound to 1 (x) and 2 (y) at (vx, 0), a
// ray asked for it.
struct ScenePad {
    explicit ScenePad(VarianteComposants variante, float vx) : banc(400, 300) {
        if (variante == kDovrena) {
            banc.effet.hub = nullptr;
            banc.hub = std::make_unique<HubPadDovrena>(banc.frame);
            banc.facade.setInterfaceComposantGraphique(banc.hub.get());
            banc.hub->setInterfaceEffetVst(&banc.facade);
            banc.effet.hub = banc.hub.get();
        }
        pad = dynamic_cast<CComposant2D*>(banc.hub->InitComposant2D(kX0, kY0, kTagPad, 0, &banc.journal, nullptr));
        pad->AddElement(banc.hub->gros, banc.hub->gros, 1, 2, -1, 1, 0, 1, 0);
        pad->SetDrawRay(1, 2, 1);
        banc.effet.valeurs[1] = vx;
        banc.effet.valeurs[2] = 0.f;
    }
    // Red pixels (the ray's colour) in the pad's rectangle.
    int rouges() {
        COffscreenContext& image = banc.image();
        int n = 0;
        for (int y = kY0; y < kY0 + padcourbe::kH; ++y)
            for (int x = kX0; x < kX0 + padcourbe::kW; ++x) n += image.getPixel(x, y) == CColor{255, 0, 0, 255};
        return n;
    }
    padcourbe::Banc banc;
    CComposant2D* pad = nullptr;
};

TEST(VariantesPad, DovrenasPadDrawsNoRay) {
    for (float vx : {0.f, 0.3f, 1.f}) {
        SCOPED_TRACE(vx);
        ScenePad bibliotheque(kBibliotheque, vx);
        EXPECT_EQ(bibliotheque.pad->variante(), kBibliotheque);
        EXPECT_GT(bibliotheque.rouges(), 50);  // the ray, from the element to the middle
        ScenePad dovrena(kDovrena, vx);
        EXPECT_EQ(dovrena.pad->variante(), kDovrena);
        EXPECT_EQ(dovrena.rouges(), 0);
    }
}

// An update from the effect: the library's pad waits for the frame's idle to be drawn,
// Dovrena's asks to be drawn at once, so the next drawing of what was invalidated shows it.
TEST(VariantesPad, DovrenasPadShowsAnUpdateAtOnce) {
    for (VarianteComposants variante : {kBibliotheque, kDovrena}) {
        SCOPED_TRACE(variante == kDovrena ? "Dovrena" : "library");
        ScenePad s(variante, 0.f);
        COffscreenContext& image = s.banc.image();
        // The element (16 x 16, red-brown) at the left end of the bottom row, looked at below
        // the library's ray.
        const CPoint gauche(kX0 + 8, kY0 + padcourbe::kH - 3), droite(kX0 + padcourbe::kW - 8, kY0 + padcourbe::kH - 3);
        const CColor fondDroite = image.getPixel(droite.h, droite.v);
        const CColor pion = image.getPixel(gauche.h, gauche.v);
        ASSERT_NE(pion, fondDroite);
        s.banc.effet.valeurs[1] = 1.f;
        s.banc.hub->MiseAjourComposantGraphique(kTagPad, 1.f);
        s.banc.presenter->update();  // what was invalidated, without the idle
        const bool montre = image.getPixel(droite.h, droite.v) == pion;
        EXPECT_EQ(montre, variante == kDovrena);
        s.banc.image();  // the idle draws what is marked: both show it then
        EXPECT_EQ(image.getPixel(droite.h, droite.v), pion);
    }
}

// ---------------------------------------------------------------------------------------
// The mask grid

using grille::A;
using grille::S;
using Ecritures = std::vector<grille::Ecriture>;
float px(int x) { return static_cast<float>(x) / static_cast<float>(grille::kW); }

class VariantesGrille : public ::testing::Test {
protected:
    // A grid of the bench (480 x 126, levels 120 pixels) in `variante`.
    std::unique_ptr<grille::Scene> scene(VarianteComposants variante, bool deuxNiveaux = true) {
        auto s = std::make_unique<grille::Scene>(deuxNiveaux, grille::kH, variante);
        EXPECT_EQ(s->grid->variante(), variante);
        return s;
    }
};

// Two level values a pixel apart: the library puts the bars side by side, Dovrena's grid
// draws both over the whole body, overlapping.
TEST_F(VariantesGrille, DovrenasLevelBarsNeverSplit) {
    struct Cas {
        float n1, n2;
        CRect barre1, barre2;
    };
    // Locator 0 from 0.25 to 0.5: its body from 126 to 234; centres 120 v + 0.5 + 3.
    const Cas cas[] = {
        {0.5f, 61.f / 120.f, CRect(126, 60, 234, 66), CRect(126, 61, 234, 67)},
        {0.25f, 0.25f, CRect(126, 30, 234, 36), CRect(126, 30, 234, 36)},
        {0.f, 1.f, CRect(126, 0, 234, 6), CRect(126, 120, 234, 126)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.n1 << ", " << c.n2);
        auto dovrena = scene(kDovrena);
        dovrena->locator(0, 0.25f, 0.5f, c.n1, c.n2);
        dovrena->grid->appliqueMiseAJour();
        EXPECT_FALSE(dovrena->grid->niveauxProches(0));
        EXPECT_EQ(dovrena->grid->rectNiveau1(0), c.barre1);
        EXPECT_EQ(dovrena->grid->rectNiveau2(0), c.barre2);
    }
    auto bibliotheque = scene(kBibliotheque);
    bibliotheque->locator(0, 0.25f, 0.5f, 0.5f, 61.f / 120.f);
    bibliotheque->grid->appliqueMiseAJour();
    EXPECT_TRUE(bibliotheque->grid->niveauxProches(0));
    EXPECT_EQ(bibliotheque->grid->rectNiveau1(0), CRect(126, 60, 180, 66));
}

// The picture of those two bars: both run the whole body in Dovrena's grid.
TEST_F(VariantesGrille, DovrenasOverlappingBarsAreDrawnWhole) {
    // The pixels of row y across the body that the bars of levels (0.5, 61 / 120) change
    // from the picture of the same locator with its bars at the top and the bottom.
    const auto largeurDessinee = [](grille::Scene& s, int y) {
        const auto rangee = [&](float n1, float n2) {
            s.locator(0, 0.25f, 0.5f, n1, n2);
            s.banc.presenter->idle();
            s.banc.presenter->update();
            std::vector<CColor> pixels;
            for (int x = 127; x < 233; ++x)
                pixels.push_back(s.banc.presenter->image().getPixel(grille::kX + x, grille::kY + y));
            return pixels;
        };
        const std::vector<CColor> sans = rangee(0.f, 1.f), avec = rangee(0.5f, 61.f / 120.f);
        int n = 0;
        for (std::size_t i = 0; i < sans.size(); ++i) n += sans[i] != avec[i];
        return n;
    };
    auto dovrena = scene(kDovrena);
    auto bibliotheque = scene(kBibliotheque);
    // Row 66 is drawn by the second bar only (rows 62 to 66), row 61 by the first only (61
    // to 65): both across the body in Dovrena's grid, over one half each in the library's
    // (127 to 180 and 180 to 232: a bar's line takes both its ends).
    EXPECT_EQ(largeurDessinee(*dovrena, 66), 106);
    EXPECT_EQ(largeurDessinee(*dovrena, 61), 106);
    EXPECT_EQ(largeurDessinee(*bibliotheque, 66), 53);
    EXPECT_EQ(largeurDessinee(*bibliotheque, 61), 54);
}

// A press on the body of a two-level locator: the first bar, else the second, else the body;
// one drag at a time where the bars overlap.
TEST_F(VariantesGrille, DovrenasBodyPressTakesOneBar) {
    auto s = scene(kDovrena);
    s->locator(0, 0.25f, 0.5f, 0.5f, 64.f / 120.f);  // bar 1 over 60..66, bar 2 over 64..70
    s->grid->appliqueMiseAJour();
    struct Cas {
        int y;
        int drag;  // 2: level 1, 3: level 2, 0: the body
    };
    for (const Cas& c : {Cas{61, 2}, Cas{66, 2}, Cas{67, 3}, Cas{70, 3}, Cas{71, 0}, Cas{20, 0}}) {
        SCOPED_TRACE(c.y);
        s->move(150, c.y, 0);
        s->down(150, c.y);
        for (int d = 0; d < 5; ++d) EXPECT_EQ(s->grid->drag(d), d == c.drag ? 1 : 0) << d;
        s->up(150, c.y);
    }
    // At either side of the body, as in the middle.
    for (int x : {127, 233}) {
        s->move(x, 62, 0);
        s->down(x, 62);
        EXPECT_EQ(s->grid->drag(2), 1) << x;
        s->up(x, 62);
    }
}

// A new locator, in both builds alike: on the grid line drawn at or before the press with
// snapping on (a press on a line's pixel is on that line), at the press without; one step
// long, levels in the middle, on, selected and unselected. The press drags its end from
// where it is: released where it was made, the locator stays one step long, wherever in
// its cell the press was.
TEST_F(VariantesGrille, ANewLocatorStartsOnTheGridLineAtOrBeforeThePress) {
    struct Cas {
        const char* nom;
        VarianteComposants variante;
        int snap, x, debut, fin;
    };
    const Cas cas[] = {
        {"59 snapped", kDovrena, 1, 59, 40, 80},
        {"61 snapped", kDovrena, 1, 61, 40, 80},
        {"79 snapped", kDovrena, 1, 79, 40, 80},
        {"on a line", kDovrena, 1, 80, 80, 120},
        {"20 snapped", kDovrena, 1, 20, 0, 40},
        {"39 snapped", kDovrena, 1, 39, 0, 40},
        {"near the end", kDovrena, 1, 475, 440, 480},
        {"snap off", kDovrena, 0, 59, 59, 99},
        {"snap off near the end", kDovrena, 0, 470, 470, 480},
        {"library snapped", kBibliotheque, 1, 79, 40, 80},
        {"library on a line", kBibliotheque, 1, 40, 40, 80},
        {"library snap off", kBibliotheque, 0, 59, 59, 99},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto s = scene(c.variante);
        s->grid->SetMesure(1, 3, 4.0, c.snap);  // a step of 40 pixels
        ASSERT_FLOAT_EQ(s->grid->pas(), 40.f);
        s->move(c.x, 40, 0);
        s->oublie();
        s->down(c.x, 40);
        const Ecritures creation(s->effet.ecritures.begin(), s->effet.ecritures.begin() + 7);
        EXPECT_EQ(creation, (Ecritures{A(grille::kIn, px(c.debut)), A(grille::kOut, px(c.fin)),
                                       A(grille::kNiveau1, 0.5f), A(grille::kNiveau2, 0.5f), S(grille::kOn, 1.f),
                                       S(grille::kSelect, 1.f), S(grille::kSelect, 0.f)}));
        for (auto e = s->effet.ecritures.begin() + 7; e != s->effet.ecritures.end(); ++e)
            EXPECT_EQ(*e, A(grille::kOut, px(c.fin)));
        s->up(c.x, 40);
        EXPECT_EQ(s->grid->rectIn(0).left, c.debut);
        EXPECT_EQ(s->grid->rectOut(0).right, c.fin);
        // Dovrena's two bars over the whole body, the library's side by side.
        EXPECT_EQ(s->grid->niveauxProches(0), c.variante == kBibliotheque);
        EXPECT_EQ(s->grid->rectNiveau1(0).left, s->grid->rectCorps(0).left);
        EXPECT_EQ(s->grid->rectNiveau2(0).right, s->grid->rectCorps(0).right);
        if (c.variante == kDovrena) {
            EXPECT_EQ(s->grid->rectNiveau1(0), s->grid->rectNiveau2(0));
        }
        EXPECT_TRUE(s->banc.editeur.equilibre());
    }
    // A one-level grid writes no second level.
    auto une = scene(kDovrena, false);
    une->grid->SetMesure(1, 3, 4.0, 1);
    une->oublie();
    une->down(59, 40);
    EXPECT_EQ(une->effet.ecritures[2], A(grille::kNiveau1, 0.5f));
    EXPECT_EQ(une->effet.ecritures[3], S(grille::kOn, 1.f));
    une->up(59, 40);
}

}  // namespace
