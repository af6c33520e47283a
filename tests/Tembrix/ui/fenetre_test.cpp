// Tembrix's editor window on a stand-in effect: its life cycle, its idle work (hover
// pop-up, the effect's periodic work, menu rebuilds), the value fan-out through the
// routing tables, the grids and the hit tests.
#include <gtest/gtest.h>

#include "tests/Tembrix/ui/editeur_essai.h"

using namespace essai_editeur;
using tembrix::TembrixEdit;

namespace {

TEST_F(FenetreEssai, OpensAndClosesAgainWithTheBackgroundsSize) {
    vst2::ERect* r = nullptr;
    ASSERT_TRUE(ed->getRect(&r));
    const vst2::ERect avant = *r;
    EXPECT_EQ(avant.top, 0);
    EXPECT_EQ(avant.left, 0);
    EXPECT_GT(avant.right, 0);
    EXPECT_GT(avant.bottom, 0);
    EXPECT_EQ(ed->GetIndexVST(10, 10), -1);
    EXPECT_FALSE(ed->fenetreOuverte());

    for (int fois = 0; fois < 2; ++fois) {
        SCOPED_TRACE(fois);
        fx.journal.clear();
        ASSERT_TRUE(ed->open(reinterpret_cast<void*>(1)));
        verifieOuverte(avant);
        EXPECT_TRUE(fx.contient("FenetreEditeur(1)"));     // the outer grouping: all presets
        EXPECT_FALSE(fx.contient("setParameter(386,6)"));  // the stored one stays
        // The effect's first idle work is asked for the full refresh, once.
        EXPECT_EQ(ed->MustUpdateComposants(), 1);
        EXPECT_EQ(ed->MustUpdateComposants(), 0);
        ASSERT_TRUE(ed->getRect(&r));
        EXPECT_EQ(r->right, avant.right);
        EXPECT_EQ(r->bottom, avant.bottom);
        EXPECT_FALSE(fx.contient("FenetreEditeur(0)"));
        ed->close();
        EXPECT_TRUE(fx.contient("FenetreEditeur(0)"));  // the stored outer grouping again
        verifieFermee();
    }
}

// As the window closes, the effect groups its presets as stored again and refreshes the
// bank menu's group: the closing window, drawn a last time as it goes, still shows the group
// of the loaded preset.
TEST_F(FenetreEssai, AClosingWindowKeepsShowingTheGroupOfTheLoadedPreset) {
    fx.groupes = {{"-Init-", {"Init"}}, {"Gate", {"g1", "g2"}}};
    fx.groupe = 1;
    ouvre();
    ed->idle();
    CChoix* banque = ed->menuBanque_;
    ASSERT_NE(banque, nullptr);
    ed->MiseAjourComposantGraphique(390, 1.0f);
    ASSERT_EQ(banque->getValue(), 1.0f);
    banque->remember();
    fx.surFenetreEditeur = [this](int ouverte) {
        if (!ouverte) ed->MiseAjourComposantGraphique(390, 0.0f);  // the first group of another sort
    };
    ed->close();
    EXPECT_EQ(banque->getValue(), 1.0f);
    banque->forget();
    fx.surFenetreEditeur = nullptr;
}

// A host that opens the editor again without closing it first gets a new window; the former
// one goes (nothing of it is left behind, nor leaked).
TEST_F(FenetreEssai, AnOpenOverAnOpenWindowLetsTheFormerGo) {
    ASSERT_TRUE(ed->open(reinterpret_cast<void*>(1)));
    CFrame* premier = ed->cadre();
    premier->remember();  // kept alive to be looked at: the editor's reference must go
    ASSERT_TRUE(ed->open(reinterpret_cast<void*>(1)));
    EXPECT_NE(ed->cadre(), premier);
    EXPECT_EQ(premier->getNbReference(), 1);
    premier->forget();
    EXPECT_TRUE(ed->fenetreOuverte());
    ASSERT_NE(ed->hub(), nullptr);
    EXPECT_EQ(ed->hub()->getFrame(), ed->cadre());
    ed->close();
    EXPECT_EQ(ed->cadre(), nullptr);
}

TEST_F(FenetreEssai, TheFactorySkinOfTheSaveKickAtOpen) {
    fx.usine = 1;
    ASSERT_TRUE(ed->open(reinterpret_cast<void*>(1)));
    Recepteur sauve(454, CRect());
    ed->hub()->addParameterListener(454, &sauve);
    ed->close();
    // Registered after the open's call: the open is asked again.
    ASSERT_TRUE(ed->open(reinterpret_cast<void*>(1)));
    ed->hub()->addParameterListener(454, &sauve);
    ed->ChangementTypeComposant(454, 1);
    EXPECT_EQ(sauve.types, std::vector<long>{1});
}

// The page parameter's quarters show one page each.
TEST_F(FenetreEssai, ThePageParameterShowsOnePage) {
    ouvre();
    struct Cas {
        float valeur;
        int page;
    };
    for (Cas c : {Cas{0.1f, EditeurEssai::kPageOverview}, Cas{0.3f, EditeurEssai::kPageFilter},
                  Cas{0.6f, EditeurEssai::kPagePanLev}, Cas{0.9f, EditeurEssai::kPageAdvanced},
                  Cas{0.0f, EditeurEssai::kPageOverview}}) {
        SCOPED_TRACE(c.valeur);
        ed->MiseAJourSettings(c.valeur);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(ed->pages_[p].montre, p == c.page ? 1 : 0) << p;
            if (ed->pages_[p].conteneur) {
                EXPECT_EQ(ed->cadre()->isChild(ed->pages_[p].conteneur), p == c.page) << p;
            }
        }
    }
}

// The routing words' menus show the entry of the code they hold, found by exact value.
TEST_F(FenetreEssai, RoutingCodesBecomeMenuPositions) {
    ouvre();
    Recepteur source(-1, CRect()), destination(-1, CRect());
    ed->hub()->addParameterListener(100, &source);
    ed->hub()->addParameterListener(98, &destination);

    ed->MiseAjourComposantGraphique(100, 15.0f);
    ed->MiseAjourComposantGraphique(100, 0.0f);
    ed->MiseAjourComposantGraphique(100, 99.0f);  // no source: the first entry
    EXPECT_EQ(source.valeurs, (std::vector<float>{12.0f, 0.0f, 0.0f}));

    ed->MiseAjourComposantGraphique(98, 16.0f);
    ed->MiseAjourComposantGraphique(98, 0.0f);
    ed->MiseAjourComposantGraphique(98, 7.5f);   // in no table: nothing
    ed->MiseAjourComposantGraphique(98, -1.0f);  // a separator is no entry
    ed->MiseAjourComposantGraphique(98, 6.0f);   // Envelopes, after its separator
    ed->MiseAjourComposantGraphique(98, 22.0f);  // Stereo/Level
    using P = std::pair<float, float>;
    EXPECT_EQ(destination.sousMenus, (std::vector<P>{P{4, 1}, P{0, 0}, P{2, 6}, P{5, 1}}));
    EXPECT_TRUE(destination.valeurs.empty());

    // Any other index: the value as it is.
    Recepteur bouton(-1, CRect());
    ed->hub()->addParameterListener(30, &bouton);
    ed->MiseAjourComposantGraphique(30, 0.25f);
    EXPECT_EQ(bouton.valeurs, std::vector<float>{0.25f});
    ed->close();
    ed->MiseAjourComposantGraphique(30, 0.5f);  // closed: nothing
    EXPECT_EQ(bouton.valeurs, std::vector<float>{0.25f});
}

TEST_F(FenetreEssai, GridsFollowTheirMask) {
    ouvre();
    // The page builders' grids, or grids of the test's own where none was built.
    std::vector<std::unique_ptr<CAffichageGrid, void (*)(CAffichageGrid*)>> propres;
    auto grille = [&](CAffichageGrid*& g) {
        if (g) return g;
        g = new CAffichageGrid(CRect(0, 0, 100, 50), nullptr, 0, ed->adaptateur(), nullptr, 16, 0);
        propres.emplace_back(g, [](CAffichageGrid* x) { x->forget(); });
        return g;
    };
    CAffichageGrid* page[3];
    CAffichageGrid* vue[3];
    for (int m = 0; m < 3; ++m) {
        page[m] = grille(ed->grillePage_[m]);
        vue[m] = grille(ed->grilleOverview_[m]);
    }
    ed->ZoomGrid(3, 4.0f, 0.5f);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(vue[m]->zoom(), 4.0f) << m;
        EXPECT_EQ(page[m]->zoom(), 1.0f) << m;
    }
    ed->ZoomGrid(1, 4.0f, 0.0f);
    EXPECT_EQ(page[1]->zoom(), 4.0f);
    EXPECT_EQ(page[0]->zoom(), 1.0f);

    ed->MiseAJourGrid(1, 3, 4, 3.5, 1);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(page[m]->mesures(), m == 1 ? 3 : 1) << m;
        EXPECT_EQ(vue[m]->mesures(), m == 1 ? 3 : 1) << m;
    }
    EXPECT_EQ(page[1]->tempsParMesure(), 3.5);
    ed->MiseAJourGrid(5, 2, 4, 4.0, 0);  // no such mask
    EXPECT_EQ(page[1]->mesures(), 3);
    // The grids go with the window's containers; the test's own are dropped here.
    for (int m = 0; m < 3; ++m) {
        for (auto& p : propres)
            if (p.get() == ed->grillePage_[m]) ed->grillePage_[m] = nullptr;
        for (auto& p : propres)
            if (p.get() == ed->grilleOverview_[m]) ed->grilleOverview_[m] = nullptr;
    }
}

// The pop-up shows on the sixth idle call over a host parameter, never over the editor's
// own indices, and moves away from the window's edges.
TEST_F(FenetreEssai, HoverPopUpOnTheSixthIdleOverAHostParameter) {
    fx.parametres[379] = fx.parametres[380] = 1.0f;
    ouvre();
    if (!ed->popUp()) GTEST_SKIP() << "no pop-up descriptor in this hub";
    // Three places of the window: two over host parameters, one over an index above them.
    CPoint a, b, c;
    int ia = -1, ib = -1, ic = -1;
    const CRect taille = ed->cadre()->getViewSize();
    for (int y = 2; y < taille.height(); y += 4) {
        for (int x = 2; x < taille.width(); x += 4) {
            const int i = ed->GetIndexVST(x, y);
            if (i < 0) continue;
            if (i <= 67 && ia < 0) {
                a = CPoint(x, y);
                ia = i;
            } else if (i <= 67 && ib < 0 && i != ia) {
                b = CPoint(x, y);
                ib = i;
            } else if (i >= 68 && ic < 0) {
                c = CPoint(x, y);
                ic = i;
            }
        }
    }
    ASSERT_GE(ia, 0);
    ASSERT_GE(ib, 0);
    ASSERT_GE(ic, 0);
    COffscreenPresenter* pr = ed->presentateur();
    ASSERT_NE(pr, nullptr);

    survolJusquAuPopUp(a, ia);

    // Another control: hidden, and counted again.
    survolJusquAuPopUp(b, ib);

    pr->mouseMove(c);
    for (int i = 0; i < 20; ++i) ed->idle();
    EXPECT_FALSE(ed->popUpMontre_);
    EXPECT_EQ(ed->indexSurvole(), ic);

    // Over a control of a shown page: the page's view under the mouse answers.
    ed->MiseAJourSettings(0.3f);  // Filter
    CViewContainer* filtre = ed->pages_[EditeurEssai::kPageFilter].conteneur;
    ASSERT_NE(filtre, nullptr);
    const CRect zone = filtre->getViewSize();
    CPoint d;
    int id = -1;
    for (CCoord y = zone.top + 2; y < zone.bottom && id < 0; y += 4) {
        for (CCoord x = zone.left + 2; x < zone.right && id < 0; x += 4) {
            auto* c = dynamic_cast<CControl*>(filtre->getViewAt(CPoint(x, y), false));
            const int i = ed->GetIndexVST(static_cast<int>(x), static_cast<int>(y));
            if (c && i >= 0 && i <= 67 && c->getTag() == i) {
                d = CPoint(x, y);
                id = i;
            }
        }
    }
    ASSERT_GE(id, 0);
    pr->mouseMove(d);
    for (int i = 0; i < 6; ++i) ed->idle();
    EXPECT_TRUE(ed->popUpMontre_);
    EXPECT_EQ(ed->popUp()->index(), id);

    // The option off: never.
    fx.parametres[380] = 0.0f;
    pr->mouseMove(a);
    for (int i = 0; i < 20; ++i) ed->idle();
    EXPECT_FALSE(ed->popUpMontre_);
}

TEST_F(FenetreEssai, PopUpPlacementKeepsOffTheEdges) {
    ouvre();
    if (!ed->popUp()) GTEST_SKIP() << "no pop-up descriptor in this hub";
    // A view under the mouse everywhere (the frame's own children are what is looked up).
    auto* fond = new CView(ed->cadre()->getViewSize());
    ed->cadre()->addView(fond);
    COffscreenPresenter* pr = ed->presentateur();
    struct Cas {
        CPoint souris;
        bool aGauche, dessous;
    };
    for (Cas c : {Cas{CPoint(780, 200), true, false}, Cas{CPoint(200, 20), false, true},
                  Cas{CPoint(200, 200), false, false}}) {
        SCOPED_TRACE(c.souris.h);
        pr->mouseMove(c.souris);
        ed->SetPositionPopUp(-1, 1, -1);
        ed->SetPositionPopUp(3, 1, -1);
        ASSERT_TRUE(ed->popUpMontre_);
        const int w = static_cast<int>(ed->popUp()->getViewSize().width());
        const int h = static_cast<int>(ed->popUp()->getViewSize().height());
        const int x = static_cast<int>(c.souris.h), y = static_cast<int>(c.souris.v);
        EXPECT_EQ(ed->popUpX_, c.aGauche ? x - 15 - w : x + 15);
        EXPECT_EQ(ed->popUpY_, c.dessous ? y + h + 15 : y - h - 15);
        EXPECT_EQ(ed->popUp()->x(), ed->popUpX_);
        EXPECT_EQ(ed->popUp()->y(), ed->popUpY_);
    }
}

// While a modal dialog is open the effect's periodic work waits; closing it resumes.
TEST_F(FenetreEssai, TheAboutDialogSuspendsTheEffectsIdleWork) {
    ouvre();
    const int avant = fx.idles;
    ed->idle();
    EXPECT_EQ(fx.idles, avant + 1);
    change(484, 5.0f);  // the about entry
    EXPECT_TRUE(ed->about_.montre);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    const int ouvert = fx.idles;
    for (int i = 0; i < 5; ++i) ed->idle();
    EXPECT_EQ(fx.idles, ouvert);
    change(487, 0.0f);  // its close kick, released
    EXPECT_FALSE(ed->about_.montre);
    EXPECT_FALSE(ed->IsFenetreOuverte());
    ed->idle();
    EXPECT_EQ(fx.idles, ouvert + 1);
}

TEST_F(FenetreEssai, RebuildRequestsBeforeAnIdleRebuildOnce) {
    fx.groupes = {{"A", {"a1"}}, {"B", {"b1"}}};
    ouvre();
    const std::vector<CChoix*> avant = ed->sousMenusBanque();
    ASSERT_EQ(avant.size(), 3u);  // two groups and the sort submenu
    ed->MiseAjourMenuPreset();
    ed->MiseAjourMenuPreset();
    EXPECT_EQ(ed->sousMenusBanque(), avant);  // not before the idle call
    ed->idle();
    const std::vector<CChoix*> apres = ed->sousMenusBanque();
    ASSERT_EQ(apres.size(), 3u);
    EXPECT_NE(apres[0], avant[0]);
    ed->idle();
    EXPECT_EQ(ed->sousMenusBanque(), apres);  // served once
}

// Nothing answers for a page that is not shown.
TEST_F(FenetreEssai, AHiddenPageAnswersNoHitTest) {
    ouvre();
    auto* page = new CViewContainer(CRect(0, 0, 400, 300), nullptr);
    auto* bouton = new CChoix(CRect(10, 10, 60, 30), ed.get(), 0, nullptr, nullptr, nullptr, 0, 0, ed->adaptateur());
    page->addView(bouton);
    ed->hub()->addParameterListener(0, bouton);  // asked first
    // A page the builders left outside the frame takes the place of the Filter page's for
    // a while.
    auto& filtre = ed->pages_[EditeurEssai::kPageFilter];
    ed->MiseAJourSettings(0.9f);  // Advanced
    CViewContainer* sienne = filtre.conteneur;
    filtre.conteneur = page;
    EXPECT_NE(ed->GetIndexVST(20, 20), 0);
    ed->MiseAJourSettings(0.3f);  // Filter
    EXPECT_EQ(ed->GetIndexVST(20, 20), 0);
    ed->MiseAJourSettings(0.6f);
    EXPECT_NE(ed->GetIndexVST(20, 20), 0);
    filtre.conteneur = sienne;
    ed->hub()->removeParameterListener(0, bouton);
    page->forget();
}

}  // namespace

namespace {

// Everything a window builds goes with its close (the leak check of the sanitizer build
// sees what would not), and its menus' rebuilds leave no submenu behind.
TEST_F(FenetreEssai, OpenCloseCyclesAndMenuRebuildsLeaveNothingBehind) {
    fx.groupes = {{"A", {"a1", "a2"}}, {"B", {"b1"}}, {"C", {"c1"}}};
    fx.sequencer = {"Init", "S"};
    fx.midi = {"Init"};
    for (int fois = 0; fois < 200; ++fois) {
        ouvre();
        ed->MiseAJourSettings(static_cast<float>(fois % 4) / 4.0f + 0.1f);
        ed->OpenCloseFenetreMIDI(fois % 2, 3);
        if (fois % 3 == 0) change(484, 5.0f);  // the about dialog left open
        ed->SetPositionPopUp(4, 1, -1);       // the pop-up left shown
        ed->close();
    }
    reconstructionsSansReste(4, [&](int fois) {
        fx.preset = fois % 2;
        ed->MiseAjourMenuPreset();
        ed->MiseAjourMenuPresetSequencer();
        ed->MiseAjourMenuPresetMidi();
    });
    // Destroyed open: the destructor lets the frame go.
}

}  // namespace

namespace {

// A host's page request goes through the page parameter, as the page switches do.
TEST_F(FenetreEssai, TheHostsPageRequestSetsThePageParameter) {
    ouvre();
    for (int page = 0; page < 4; ++page) {
        ed->showEditorPage(page);
        EXPECT_EQ(fx.parametres[95], static_cast<float>(2 * page + 1) / 8.0f) << page;
    }
    fx.journal.clear();
    ed->showEditorPage(4);
    EXPECT_TRUE(fx.journal.empty());
}

}  // namespace
