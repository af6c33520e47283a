// Dovrena's editor window on a stand-in effect: its life cycle (what open builds and pushes,
// what close lets go), the page chosen by thirds, its idle work (hover pop-up, the grid's
// redraw, the effect's idle work and the dialogs that suspend it), its one mask grid and
// the widgets of the Env page that is never shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/TypesComposants.h"
#include "tests/Dovrena/ui/editeur_essai.h"

using namespace essai_dovrena;
using essai_editeur::Recepteur;

namespace {

// The control with `tag` among the views of `c` (the first found), null for none.
CControl* Controle(const CViewContainer* c, int tag) {
    for (long i = 0; c && i < c->getNbViews(); ++i)
        if (auto* ctl = dynamic_cast<CControl*>(c->getView(i)); ctl && ctl->getTag() == tag) return ctl;
    return nullptr;
}

// Every container a window builds beside the frame's own children.
std::vector<CViewContainer*> Conteneurs(const EditeurEssai& ed) {
    std::vector<CViewContainer*> c;
    for (const auto& p : ed.pages_) c.push_back(p.conteneur);
    for (const auto* p : {&ed.information_, &ed.about_, &ed.help_, &ed.editNom_, &ed.editRename_,
                          &ed.confirmationPreset_, &ed.confirmationBanque_, &ed.midi_})
        c.push_back(p->conteneur);
    return c;
}

TEST_F(FenetreDovrena, OpenBuildsEverythingDetachedAndPushesTheStoredValues) {
    vst2::ERect* r = nullptr;
    ASSERT_TRUE(ed->getRect(&r));
    const vst2::ERect taille = *r;
    EXPECT_GT(taille.right, 0);
    EXPECT_GT(taille.bottom, 0);
    fx.parametres = {{271, 2.0f}, {50, 0.5f}, {62, 3.0f}, {66, 1.0f}, {54, 0.25f}, {58, 7.0f}, {61, -1.0f}};
    for (int fois = 0; fois < 2; ++fois) {
        SCOPED_TRACE(fois);
        fx.journal.clear();
        ASSERT_TRUE(ed->open(reinterpret_cast<void*>(1)));
        verifieOuverte(taille);
        // The groups "All" while the window is open (the stored sort stays), then each stored
        // value pushed back, in this order.
        EXPECT_TRUE(fx.contient("FenetreEditeur(1)"));
        std::vector<std::string> pousses;
        for (const std::string& l : fx.journal)
            if (l.rfind("setParameter(", 0) == 0) pousses.push_back(l);
        EXPECT_EQ(pousses, (std::vector<std::string>{
                               "setParameter(271,2)", "setParameter(50,0.5)", "setParameter(62,3)",
                               "setParameter(64,0)", "setParameter(66,1)", "setParameter(54,0.25)",
                               "setParameter(55,0)", "setParameter(56,0)", "setParameter(57,0)", "setParameter(58,7)",
                               "setParameter(59,0)", "setParameter(60,0)", "setParameter(61,-1)"}));
        // Every page and dialog built, none of them on the frame; nor the pop-up.
        for (CViewContainer* c : Conteneurs(*ed)) {
            ASSERT_NE(c, nullptr);
            EXPECT_FALSE(ed->cadre()->isChild(c));
        }
        EXPECT_EQ(ed->pagesMontrees(), "0000");
        ASSERT_NE(ed->popUp(), nullptr);
        EXPECT_EQ(ed->popUp()->getTag(), 349);
        EXPECT_FALSE(ed->cadre()->isChild(ed->popUp()));
        EXPECT_EQ(ed->indexSurvole(), -1);
        EXPECT_NE(ed->grille_, nullptr);
        // Both rebuilds wait for the first idle call.
        EXPECT_TRUE(ed->reconstruitBanque_);
        EXPECT_TRUE(ed->reconstruitPresets_);
        ed->idle();
        EXPECT_FALSE(ed->reconstruitBanque_);
        EXPECT_FALSE(ed->reconstruitPresets_);
        ed->close();
        verifieFermee();
        EXPECT_EQ(ed->grille_, nullptr);
        for (CViewContainer* c : Conteneurs(*ed)) EXPECT_EQ(c, nullptr);
        // Closed: the idle call does nothing.
        const int idles = fx.idles;
        ed->idle();
        EXPECT_EQ(fx.idles, idles);
    }
}

TEST_F(FenetreDovrena, TheSaveKickOpensWithTheFactorySkinOfAFactoryPreset) {
    for (int usine : {1, 0}) {
        SCOPED_TRACE(usine);
        fx.usine = usine;
        ouvre();
        CControl* sauve = Controle(ed->cadre(), 301);
        ASSERT_NE(sauve, nullptr);
        ed->presentateur()->update();  // a skin asked for is taken as the widget draws
        const CTypeKick* d = ed->hub()->GetTypeKick(1);
        EXPECT_EQ(sauve->getBackground(), usine ? d->bitmap1 : d->bitmap0);
        ed->close();
    }
}

// Thirds of the page value, compared as doubles; values outside 0..1 still choose a page.
// The Env page never shows.
TEST_F(FenetreDovrena, ThePageValueShowsOnePageByThirds) {
    ouvre();
    struct Cas {
        float valeur;
        const char* montrees;  // Grid, LFO, Time, Env
    };
    for (Cas c : {Cas{0.0f, "1000"}, Cas{0.33f, "1000"}, Cas{1.0f / 3.0f, "0100"}, Cas{0.5f, "0100"},
                  Cas{0.66f, "0100"}, Cas{2.0f / 3.0f, "0010"}, Cas{1.0f, "0010"}, Cas{0.0f, "1000"},
                  Cas{-0.5f, "1000"}, Cas{1.5f, "0010"}, Cas{-1e30f, "1000"}, Cas{1e30f, "0010"}}) {
        SCOPED_TRACE(c.valeur);
        ed->MiseAJourSettings(c.valeur);
        EXPECT_EQ(ed->pagesMontrees(), c.montrees);
    }
    // Time to Grid: the Time page goes, the Grid page comes, the LFO page stays out; the
    // page shown is the frame's last child.
    ed->MiseAJourSettings(1.0f);
    const long vues = ed->cadre()->getNbViews();
    ed->MiseAJourSettings(0.0f);
    EXPECT_EQ(ed->pagesMontrees(), "1000");
    EXPECT_EQ(ed->cadre()->getNbViews(), vues);
    EXPECT_EQ(ed->cadre()->getView(vues - 1), ed->pages_[EditeurEssai::kPageGrid].conteneur);
    // The same value again changes nothing.
    ed->MiseAJourSettings(0.1f);
    EXPECT_EQ(ed->cadre()->getNbViews(), vues);

    // A host's page request goes through the page parameter, as the page tabs do.
    for (int page = 0; page < 3; ++page) {
        fx.journal.clear();
        ed->showEditorPage(page);
        EXPECT_EQ(fx.journal.size(), 1u);
        EXPECT_EQ(fx.parametres[50], static_cast<float>(2 * page + 1) / 6.0f) << page;
    }
    fx.journal.clear();
    ed->showEditorPage(3);
    ed->showEditorPage(-1);
    EXPECT_TRUE(fx.journal.empty());
}

// The pop-up follows the host parameters (29 the last) with options 265 and 266 on, from
// the sixth idle call over the same control.
TEST_F(FenetreDovrena, HoverPopUpOverIndex29OnTheSixthIdleNeverOver30) {
    fx.parametres[265] = fx.parametres[266] = 1.0f;
    ouvre();
    ASSERT_NE(ed->popUp(), nullptr);
    COffscreenPresenter* pr = ed->presentateur();
    ASSERT_NE(pr, nullptr);
    ed->MiseAJourSettings(1.0f);  // the Time page: amount 29
    // A point of the window over each index wanted (the first found).
    auto point = [&](auto garde) {
        const CRect t = ed->cadre()->getViewSize();
        for (int y = 2; y < t.height(); y += 3)
            for (int x = 2; x < t.width(); x += 3) {
                const CPoint p(x, y);
                int index = -1;
                CViewContainer* temps = ed->pages_[EditeurEssai::kPageTime].conteneur;
                if (p.isInside(temps->getViewSize())) {
                    index = ed->GetViewIndexVST(temps->getViewAt(p, false), x, y);
                } else {
                    index = ed->GetIndexVST(x, y);
                }
                if (garde(index)) return std::make_pair(p, index);
            }
        return std::make_pair(CPoint(-1, -1), -1);
    };
    const auto [p29, i29] = point([](int i) { return i == 29; });
    const auto [p25, i25] = point([](int i) { return i == 25; });
    const auto [p41, i41] = point([](int i) { return i == 41; });
    ASSERT_EQ(i29, 29);
    ASSERT_EQ(i25, 25);
    ASSERT_EQ(i41, 41);

    survolJusquAuPopUp(p29, 29);

    // Another control: the pop-up goes, and the count starts again.
    survolJusquAuPopUp(p25, 25);

    // Index 41 ("Freeze"): never.
    pr->mouseMove(p41);
    for (int i = 0; i < 20; ++i) ed->idle();
    EXPECT_FALSE(ed->popUpMontre_);
    EXPECT_EQ(ed->indexSurvole(), 41);

    // Either option off: never.
    for (int option : {265, 266}) {
        SCOPED_TRACE(option);
        fx.parametres[option] = 0.0f;
        pr->mouseMove(p41);
        ed->idle();
        pr->mouseMove(p29);
        for (int i = 0; i < 20; ++i) ed->idle();
        EXPECT_FALSE(ed->popUpMontre_);
        fx.parametres[option] = 1.0f;
    }
    // Name on (267) or off: the pop-up shows as well.
    fx.parametres[267] = 1.0f;
    pr->mouseMove(p41);
    ed->idle();
    pr->mouseMove(p29);
    for (int i = 0; i < 6; ++i) ed->idle();
    EXPECT_TRUE(ed->popUpMontre_);
}

// Over the Grid page but off the grid, the grid is redrawn at every idle call (its hover
// marking goes); over the grid, it is left alone.
TEST_F(FenetreDovrena, OffTheGridTheGridPageRedrawsItsGridAtEveryIdle) {
    ouvre();
    ed->MiseAJourSettings(0.0f);
    CAffichageGrid* g = ed->grille_;
    ASSERT_NE(g, nullptr);
    COffscreenPresenter* pr = ed->presentateur();
    const CRect page = ed->pages_[EditeurEssai::kPageGrid].conteneur->getViewSize();
    const CRect grille = g->getViewSize();  // in the page
    // A point of the page below the grid and its fader, left of the knobs; one inside the grid.
    const CPoint dehors(page.left + 200, page.bottom - 3);
    const CPoint dedans(page.left + grille.left + grille.width() / 2, page.top + grille.top + grille.height() / 2);
    ASSERT_TRUE(dehors.isInside(page));

    pr->mouseMove(dedans);
    ed->idle();
    pr->update();
    ASSERT_FALSE(g->aRedessiner());
    for (int i = 0; i < 3; ++i) ed->idle();
    EXPECT_FALSE(g->aRedessiner());

    pr->mouseMove(dehors);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ed->idle();
        EXPECT_TRUE(g->aRedessiner());
        EXPECT_EQ(g->locatorSurvole(), -1);
        pr->update();
        EXPECT_FALSE(g->aRedessiner());
    }
    // Another page shown: the grid is no longer asked.
    ed->MiseAJourSettings(0.5f);
    pr->update();
    ed->idle();
    EXPECT_FALSE(g->aRedessiner());
}

// The effect's idle work, and the pop-up, stop while a modal dialog is up: information,
// about, help, the delete confirmations and the MIDI panel; not with the name entry or the
// rename dialog.
TEST_F(FenetreDovrena, DialogsThatSuspendTheEffectsIdleWork) {
    fx.groupes = {{"Dubs", {"d1", "d2"}}};
    fx.listes[1] = {"Ann"};
    ouvre();
    struct Cas {
        const char* nom;
        int tag;  // -1: the effect opens the MIDI panel
        float valeur;
        bool suspend;
    };
    const Cas cas[] = {
        {"information", 303, 0.75f, true}, {"about", 331, 5.0f, true},         {"help", 348, 1.0f, true},
        {"delete preset", 278, 7.0f, true}, {"delete bank", 277, 3.0f, true}, {"MIDI panel", -1, 0.0f, true},
        {"name entry", 315, 1.0f, false},  {"rename", 277, 2.0f, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.tag < 0) {
            ed->OpenCloseFenetreMIDI(1, 4);
        } else {
            change(c.tag, c.valeur);
        }
        int montres = 0;
        for (const auto* p : {&ed->information_, &ed->about_, &ed->help_, &ed->editNom_, &ed->editRename_,
                              &ed->confirmationPreset_, &ed->confirmationBanque_, &ed->midi_}) {
            montres += p->montre;
            if (p->montre) {
                EXPECT_TRUE(ed->cadre()->isChild(p->conteneur));
            }
        }
        EXPECT_EQ(montres, 1);
        EXPECT_EQ(ed->IsFenetreOuverte() != 0, c.suspend);
        const int avant = fx.idles;
        for (int i = 0; i < 4; ++i) ed->idle();
        EXPECT_EQ(fx.idles - avant, c.suspend ? 0 : 4);
        ed->FermetureDialogueOuverts();
        EXPECT_FALSE(ed->IsFenetreOuverte());
        EXPECT_FALSE(ed->midiSurDemande_);
        for (const auto* p : {&ed->information_, &ed->about_, &ed->help_, &ed->editNom_, &ed->editRename_,
                              &ed->confirmationPreset_, &ed->confirmationBanque_, &ed->midi_}) {
            EXPECT_FALSE(p->montre);
            EXPECT_FALSE(ed->cadre()->isChild(p->conteneur));
        }
        const int apres = fx.idles;
        ed->idle();
        EXPECT_EQ(fx.idles, apres + 1);
    }
}

// The Env page's widgets are the hub's like any other: 385 (envelope mute) and 9 (attack,
// also on the LFO page) take their values although the page never shows.
TEST_F(FenetreDovrena, TheEnvPagesWidgetsTakeTheirValues) {
    ouvre();
    CViewContainer* env = ed->pages_[EditeurEssai::kPageEnv].conteneur;
    CViewContainer* lfo = ed->pages_[EditeurEssai::kPageLFO].conteneur;
    CControl* muet = Controle(env, 385);
    CControl* attaqueEnv = Controle(env, 9);
    CControl* attaqueLfo = Controle(lfo, 9);
    ASSERT_TRUE(muet && attaqueEnv && attaqueLfo);
    ed->MiseAjourComposantGraphique(385, 0.0f);
    const float eteint = muet->getValue();
    ed->MiseAjourComposantGraphique(385, 1.0f);
    const float allume = muet->getValue();
    EXPECT_GT(allume, eteint);
    ed->MiseAjourComposantGraphique(9, 0.3f);
    EXPECT_FLOAT_EQ(attaqueEnv->getValue(), 0.3f);
    EXPECT_FLOAT_EQ(attaqueLfo->getValue(), 0.3f);
    for (int valeur : {0, 1, 2}) ed->MiseAJourSettings(static_cast<float>(valeur) / 2.0f);
    EXPECT_EQ(ed->pagesMontrees().back(), '0');
    EXPECT_EQ(muet->getValue(), allume);
}

// The grid's refreshes reach the one grid; without a window they do nothing, and a window
// opened later does not take them up.
TEST_F(FenetreDovrena, GridRefreshesWithAndWithoutAWindow) {
    ed->ZoomGrid(4.0f, 0.5f);
    ed->MiseAJourGrid(3, 4, 3.5, 1);
    ed->MiseAJourTempsGrid(0.5f, 0.8f);
    ed->MiseAJourSettings(1.0f);
    ouvre();
    CAffichageGrid* g = ed->grille_;
    ASSERT_NE(g, nullptr);
    auto verifieVierge = [&](const char* quand) {
        SCOPED_TRACE(quand);
        EXPECT_EQ(g->zoom(), 1.0f);
        EXPECT_EQ(g->mesures(), 1);
        EXPECT_EQ(g->tempsParMesure(), 4.0);
        EXPECT_EQ(ed->pagesMontrees(), "0000");
    };
    verifieVierge("open");
    // A refresh from another thread brings its own value only, not what came while closed.
    std::thread([this] { ed->MiseAjourComposantGraphique(5, 0.25f); }).join();
    ed->idle();
    verifieVierge("after another thread's refresh");

    ed->ZoomGrid(4.0f, 0.5f);
    EXPECT_EQ(g->zoom(), 4.0f);
    EXPECT_EQ(g->decalageZoom(), -1.5f * static_cast<float>(g->largeur()));  // half of the 3 widths beyond
    ed->MiseAJourGrid(3, 4, 3.5, 1);
    EXPECT_EQ(g->mesures(), 3);
    EXPECT_EQ(g->subdivisions(), 4);
    EXPECT_EQ(g->tempsParMesure(), 3.5);
    EXPECT_EQ(g->snap(), 1);
    ed->MiseAJourTempsGrid(0.5f, 0.8f);
    EXPECT_GE(g->positionTrace(), 0);

    ed->close();
    ed->ZoomGrid(1.0f, 0.0f);
    ed->MiseAJourGrid(2, 2, 4.0, 0);
    ed->MiseAJourTempsGrid(0.25f, 0.5f);
}

}  // namespace

namespace {

// Everything a window builds goes with its close (the leak check of the sanitizer build
// sees what would not), whatever it shows then; the menus' rebuilds leave no submenu behind.
TEST_F(FenetreDovrena, OpenCloseCyclesAndMenuRebuildsLeaveNothingBehind) {
    fx.groupes = {{"A", {"a1", "a2"}}, {"B", {"b1"}}, {"C", {"c1"}}};
    fx.listes[1] = {"Ann"};
    fx.parametres[265] = fx.parametres[266] = 1.0f;
    for (int fois = 0; fois < 200; ++fois) {
        ouvre();
        ed->MiseAJourSettings(static_cast<float>(fois % 3) / 3.0f + 0.1f);
        switch (fois % 5) {
            case 0:
                change(331, 5.0f);  // about
                break;
            case 1:
                ed->OpenCloseFenetreMIDI(1, 3);
                break;
            case 2:
                change(315, 1.0f);  // the name entry
                break;
            case 3:
                change(278, 7.0f);  // delete preset
                break;
            default:
                change(277, 4.0f);  // rename
                break;
        }
        if (fois % 2) ed->SetPositionPopUp(4, 1, -1);  // the pop-up left shown
        if (fois % 7 == 0) ed->MiseAjourMenuPreset();  // a rebuild left pending
        ed->close();
    }
    reconstructionsSansReste(4, [&](int fois) {
        fx.preset = fois % 2;
        ed->MiseAjourMenuPreset();
    });
    // Destroyed open: the destructor lets the frame go.
}

// A host that opens again without closing gets a new window; the former one goes whole.
TEST_F(FenetreDovrena, AnOpenOverAnOpenWindowLetsTheFormerGo) {
    ouvre();
    CFrame* premier = ed->cadre();
    premier->remember();
    ASSERT_TRUE(ed->open(reinterpret_cast<void*>(1)));
    EXPECT_NE(ed->cadre(), premier);
    EXPECT_EQ(premier->getNbReference(), 1);
    premier->forget();
    EXPECT_EQ(ed->hub()->getFrame(), ed->cadre());
    EXPECT_EQ(ed->grille_->getParentView(), ed->pages_[EditeurEssai::kPageGrid].conteneur);
}

}  // namespace

namespace {

// While a control is dragged the pop-up follows the index the effect says is being edited,
// from the first idle call, when it is a host parameter (29 the last) and option 265 is on.
TEST_F(FenetreDovrena, WhileEditingThePopUpFollowsTheEditedIndex) {
    fx.parametres[265] = 1.0f;
    ouvre();
    ASSERT_NE(ed->popUp(), nullptr);
    CControl bouton(CRect(0, 0, 1, 1), ed.get(), 12);
    struct Cas {
        int enCours;
        bool montre;
    };
    for (Cas c : {Cas{12, true}, Cas{29, true}, Cas{30, false}, Cas{41, false}, Cas{-1, false}}) {
        SCOPED_TRACE(c.enCours);
        fx.indexEnCours = c.enCours;
        ed->controlBeginEdit(&bouton);
        ed->idle();
        EXPECT_EQ(ed->popUpMontre_ != 0, c.montre);
        if (c.montre) {
            EXPECT_EQ(ed->popUp()->index(), c.enCours);
            EXPECT_EQ(ed->indexSurvole(), c.enCours);
        }
        ed->controlEndEdit(&bouton);
        // Released: the hover takes over again and the pop-up goes.
        const CRect t = ed->cadre()->getViewSize();
        ed->presentateur()->mouseMove(CPoint(t.right - 1, t.bottom - 1));
        ed->idle();
        EXPECT_FALSE(ed->popUpMontre_);
    }
    // Option 265 off: not while editing either.
    fx.parametres[265] = 0.0f;
    fx.indexEnCours = 12;
    ed->controlBeginEdit(&bouton);
    ed->idle();
    EXPECT_FALSE(ed->popUpMontre_);
    ed->controlEndEdit(&bouton);
}

// With the MIDI panel up, its parameter menu (355) takes its first skin at each idle call
// with the pointer over it, and its second once when the pointer leaves.
TEST_F(FenetreDovrena, TheMidiPanelsMenuShowsThePointerOverIt) {
    ouvre();
    ed->OpenCloseFenetreMIDI(1, 3);
    ASSERT_TRUE(ed->midi_.montre);
    CViewContainer* panneau = ed->midi_.conteneur;
    CControl* menu = Controle(panneau, 355);
    ASSERT_NE(menu, nullptr);
    Recepteur peau(-1, CRect());
    ed->hub()->addParameterListener(355, &peau);
    const CRect p = panneau->getViewSize();
    const CRect m = menu->getViewSize();
    const CPoint dessus(p.left + (m.left + m.right) / 2, p.top + (m.top + m.bottom) / 2);
    const CPoint ailleurs(p.left + 2, p.top + 2);
    COffscreenPresenter* pr = ed->presentateur();
    pr->mouseMove(ailleurs);
    ed->idle();
    EXPECT_TRUE(peau.types.empty());
    pr->mouseMove(dessus);
    ed->idle();
    ed->idle();
    EXPECT_EQ(peau.types, (std::vector<long>{0, 0}));
    pr->mouseMove(ailleurs);
    ed->idle();
    ed->idle();
    EXPECT_EQ(peau.types, (std::vector<long>{0, 0, 1}));
    // The effect's idle work waits while the panel is up.
    const int idles = fx.idles;
    ed->idle();
    EXPECT_EQ(fx.idles, idles);
    ed->OpenCloseFenetreMIDI(0, 3);
    EXPECT_FALSE(ed->midi_.montre);
    ed->idle();
    EXPECT_EQ(fx.idles, idles + 1);
    ed->hub()->removeParameterListener(355, &peau);
}

}  // namespace
