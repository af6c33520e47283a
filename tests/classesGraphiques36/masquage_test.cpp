// Hiding and showing (AddRemoveComposant), the same for every widget that can be hidden:
// built by the hub in a page of the editor, a hidden widget is out of sight and takes no
// press, a gesture under way when it is hidden ends its edit, shown again it works, and a
// widget still hidden when the editor closes is freed with the window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "classesGraphiques36/elements/BoutonLineaire.h"
#include "classesGraphiques36/elements/EditTexte.h"
#include "classesGraphiques36/elements/PopUp.h"
#include "tests/classesGraphiques36/banc_widgets.h"

namespace {

using banc::bande;
using banc::uni;

class Hub : public CInterfaceComposantGraphique {
public:
    explicit Hub(CFrame* frame) : CInterfaceComposantGraphique(frame) {}
    ~Hub() override {
        for (CBitmap* b : {knob, ring, disc, handle, track, positions, alt, fond, texte, lampe, fondVu, segment})
            b->forget();
    }
    CBitmap* knob = bande(40, 40, 5, 60);
    CBitmap* ring = bande(80, 80, 8, 60);
    CBitmap* disc = bande(40, 40, 5, 90);
    CBitmap* handle = bande(20, 10, 1, 120);
    CBitmap* track = bande(20, 120, 1, 40);
    CBitmap* positions = bande(40, 20, 4, 80);
    CBitmap* alt = bande(40, 20, 4, 30);
    CBitmap* fond = uni(120, 30, 0.3, 0.5, 0.3);
    CBitmap* texte = uni(100, 20, 0.6, 0.2, 0.2);
    CBitmap* lampe = bande(20, 10, 4, 70);
    CBitmap* fondVu = uni(20, 60, 0.1, 0.1, 0.1);
    CBitmap* segment = uni(20, 10, 0.2, 0.7, 0.2);

    void CreationTypeBoutonRotatif() override {
        AjouteType(CTypeBoutonRotatif(knob, knob, 5, false, -1, -1, -1, -1, 20.f));
    }
    void CreationTypeBoutonRotatifDouble() override {
        AjouteType(CTypeBoutonRotatifDouble(ring, disc, 8, 5, false, -1, -1, 15, -1, -1, 0, 0, 20.f));
    }
    void CreationTypeBoutonLineaire() override {
        AjouteType(CTypeBoutonLineaire(handle, track, 0, 0, 0, false, nullptr, 20.f, 0));
    }
    void CreationTypeSwitchXPos() override { AjouteType(CTypeSwitchXPos(positions, alt, 4, 0, 0, -1, -1, 0, 0)); }
    void CreationTypePopUp() override { AjouteType(CTypePopUp(fond, fond, fond, fond)); }
    void CreationTypeAfficheTexte() override {
        AjouteType(CTypeAfficheTexte(texte, 0, nullptr, kWhiteCColor, kBlackCColor, "Cut "));
    }
    void CreationTypeLed() override { AjouteType(CTypeLed(lampe, nullptr, 4, 0, false, nullptr)); }
    // Six segments of 20 x 10 a pitch apart cover the meter.
    void CreationTypeVuMetre() override {
        AjouteType(CTypeVuMetre(fondVu, segment, segment, segment, segment, 10, 6, 0, 0, 0, 0, 0, false));
    }
};

// What a press on a shown widget does: it begins an edit with the host, or it takes the
// keyboard focus, or nothing (a display).
enum class Reaction { Edition, Focus, Aucune };

// Every widget that can be hidden, as the hub builds it in `page` (its hit zone in frame
// coordinates given by the page's offset), with its tag.
struct Sorte {
    const char* nom;
    int tag;
    std::function<CControl*(Hub&, CViewContainer*)> construit;
    Reaction reaction;
};

constexpr int kDx = 20, kDy = 20;  // the page's place in the frame

const Sorte kSortes[] = {
    {"CBoutonRotatif", 10,
     [](Hub& h, CViewContainer* p) { return h.InitBoutonRotatif(10, 10, 10, 0, kDx, kDy, nullptr, p); },
     Reaction::Edition},
    {"CBoutonRotatifDouble", 20,
     [](Hub& h, CViewContainer* p) { return h.InitBoutonRotatifDouble(60, 10, 20, 21, 0, kDx, kDy, nullptr, p); },
     Reaction::Edition},
    {"CBoutonLineaire", 30,
     [](Hub& h, CViewContainer* p) { return h.InitBoutonLineaire(150, 10, 30, 0, kDx, kDy, nullptr, p); },
     Reaction::Edition},
    {"CSwitchXPos", 40,
     [](Hub& h, CViewContainer* p) { return h.InitSwitchXPos(190, 10, 40, 0, kDx, kDy, nullptr, p); },
     Reaction::Edition},
    {"CPopUp", 50,
     [](Hub& h, CViewContainer* p) {
         auto* pop = static_cast<CPopUp*>(h.InitPopUp(10, 140, 50, 0, p));
         pop->SetPosition(10, 140);  // where the editor puts it; built, it stands at (10, 10)
         return pop;
     },
     Reaction::Aucune},
    {"CAfficheTexte", 60, [](Hub& h, CViewContainer* p) { return h.InitAfficheTexte(150, 140, 60, 0, nullptr, p); },
     Reaction::Aucune},
    {"CEditTexte", 70, [](Hub& h, CViewContainer* p) { return h.InitEditTexte(150, 200, 70, 0, nullptr, p); },
     Reaction::Focus},
    {"CLed", 80, [](Hub& h, CViewContainer* p) { return h.InitLed(190, 60, 80, 0, nullptr, p); }, Reaction::Edition},
    {"CVuMetre", 90, [](Hub& h, CViewContainer* p) { return h.InitVuMetre(300, 10, 90, 0, nullptr, p); },
     Reaction::Aucune},
};

// Where a press takes the widget, in frame coordinates: the fader's handle, the dual knob's
// ring at nine o'clock, the middle of the others.
CPoint pointDe(CControl& w) {
    CRect r = w.getViewSize();
    CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (auto* fader = dynamic_cast<CBoutonLineaire*>(&w)) {
        r = fader->rectangleBouton();
        p = CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    } else if (w.isTypeOf("CBoutonRotatifDouble")) {
        p.h -= 30;
    }
    return w.localToFrame(p);
}

// An editor of one page: the frame, a page at (kDx, kDy) and the hub, with one widget built.
struct Editeur {
    explicit Editeur(const Sorte& sorte) {
        banc.effet.reponseFloat = 0.f;
        page = new CViewContainer(CRect(kDx, kDy, kDx + 360, kDy + 260), banc.frame);
        banc.frame->addView(page);
        hub = std::make_unique<Hub>(banc.frame);
        banc.facade.setInterfaceComposantGraphique(hub.get());
        hub->setInterfaceEffetVst(&banc.facade);
        widget = sorte.construit(*hub, page);
        if (widget) widget->setListener(&banc.ecouteur);
    }
    ~Editeur() { hub.reset(); }  // as an editor closes: the hub, then the frame

    CColor pixel(const CPoint& p) {
        banc.presenter->idle();
        banc.presenter->update();
        return banc.presenter->image().getPixel(p.h, p.v);
    }
    // The bench's record of a press and release at `p`, to compare before and after.
    struct Trace {
        int debutsHote, debutsEcouteur, indiqueBoutons;
        float valeur;
        bool focus;
    };
    Trace trace() {
        return {banc.editeur.debuts, banc.ecouteur.debuts, static_cast<int>(banc.appels("IndiqueBoutons").size()),
                widget->getValue(), banc.frame->getFocusView() == widget};
    }

    banc::Banc banc;
    CViewContainer* page = nullptr;
    std::unique_ptr<Hub> hub;
    CControl* widget = nullptr;
};

TEST(Masquage, AHiddenWidgetIsOutOfSightTakesNoPressAndWorksWhenShownAgain) {
    for (const Sorte& sorte : kSortes) {
        SCOPED_TRACE(sorte.nom);
        Editeur e(sorte);
        ASSERT_NE(e.widget, nullptr);
        ASSERT_TRUE(e.widget->isTypeOf(sorte.nom));
        const CPoint p = pointDe(*e.widget);
        const CPoint vide(390, 290);  // the frame's own background
        const CColor montre = e.pixel(p);
        ASSERT_NE(montre, e.pixel(vide));
        ASSERT_EQ(e.banc.frame->getViewAt(p, true), e.widget);

        // Hidden (a repeated order changes nothing): out of the tree's hit tests, not drawn,
        // and a press reaches it no more.
        e.hub->AddRemoveComposant(sorte.tag, 0);
        e.hub->AddRemoveComposant(sorte.tag, 0);
        EXPECT_NE(e.banc.frame->getViewAt(p, true), e.widget);
        EXPECT_EQ(e.pixel(p), e.pixel(vide));
        const Editeur::Trace avant = e.trace();
        e.banc.presenter->click(p, kLButton);
        e.banc.presenter->wheel(p, 1.f);
        const Editeur::Trace apres = e.trace();
        EXPECT_EQ(apres.debutsHote, avant.debutsHote);
        EXPECT_EQ(apres.debutsEcouteur, avant.debutsEcouteur);
        EXPECT_EQ(apres.indiqueBoutons, avant.indiqueBoutons);
        EXPECT_EQ(apres.valeur, avant.valeur);
        EXPECT_FALSE(apres.focus);

        // Shown again (twice): once in its page, drawn as before, and a press works.
        e.hub->AddRemoveComposant(sorte.tag, 1);
        e.hub->AddRemoveComposant(sorte.tag, 1);
        EXPECT_EQ(e.widget->getParentView(), e.page);
        EXPECT_EQ(e.banc.frame->getViewAt(p, true), e.widget);
        EXPECT_EQ(e.pixel(p), montre);
        e.banc.presenter->mouseDown(p, kLButton);
        switch (sorte.reaction) {
            case Reaction::Edition:
                EXPECT_EQ(e.banc.editeur.debuts, avant.debutsHote + 1);
                EXPECT_TRUE(e.widget->isEditing());
                break;
            case Reaction::Focus:
                EXPECT_EQ(e.banc.frame->getFocusView(), e.widget);
                EXPECT_TRUE(static_cast<CEditTexte*>(e.widget)->isEditingText());
                break;
            case Reaction::Aucune:
                EXPECT_EQ(e.banc.editeur.debuts, avant.debutsHote);
                break;
        }
        // Hidden in the middle of the gesture: the edit it began ends, the field stops
        // editing, and the release that follows reaches nothing.
        e.hub->AddRemoveComposant(sorte.tag, 0);
        EXPECT_FALSE(e.widget->isEditing());
        EXPECT_TRUE(e.banc.editeur.equilibre());
        EXPECT_EQ(e.banc.editeur.fins, e.banc.editeur.debuts);
        EXPECT_EQ(e.banc.frame->getFocusView(), nullptr);
        if (auto* champ = dynamic_cast<CEditTexte*>(e.widget)) {
            EXPECT_FALSE(champ->isEditingText());
        }
        e.banc.presenter->mouseUp(p, kLButton);
        EXPECT_TRUE(e.banc.editeur.equilibre());
    }
}

// A widget still hidden when the editor closes goes with the window: the test holds one
// reference of its own, and after the close that is the only one left (a widget that the
// window had let go of would still hold the window's too, and be lost).
TEST(Masquage, AWidgetHiddenWhenTheEditorClosesIsFreedWithTheWindow) {
    for (const Sorte& sorte : kSortes) {
        for (int cache = 0; cache < 2; ++cache) {
            SCOPED_TRACE(std::string(sorte.nom) + (cache ? " hidden" : " shown"));
            auto e = std::make_unique<Editeur>(sorte);
            CControl* w = e->widget;
            ASSERT_NE(w, nullptr);
            if (cache) e->hub->AddRemoveComposant(sorte.tag, 0);
            // Hidden and shown a few times first: nothing is kept twice.
            e->hub->AddRemoveComposant(sorte.tag, 1);
            e->hub->AddRemoveComposant(sorte.tag, 0);
            if (!cache) e->hub->AddRemoveComposant(sorte.tag, 1);
            w->remember();
            ASSERT_EQ(w->getNbReference(), 2);
            e.reset();
            EXPECT_EQ(w->getNbReference(), 1);
            EXPECT_EQ(w->getParentView(), nullptr);
            w->forget();
        }
    }
}

}  // namespace
