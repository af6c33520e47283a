// Dovrena's editor laid out, on a real effect: the main window, the Grid, LFO, Time and Env
// pages and the shared panels with Dovrena's tags. Each widget is looked up in the
// container it must stand on and checked against its row of the layout (its place, its
// size and bitmap from its descriptor, its click zone in frame coordinates); then what the
// builders fill in (menus, grid, pad) and what the open brings from the stored values.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dovrena/Dovrena.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/Composant2D.h"
#include "classesGraphiques36/general/GestionBitMap.h"
#include "tests/Dovrena/ui/editeur_essai.h"
#include "tests/support/disposition_editeur.h"
#include "tests/support/editeur_sur_effet.h"
#include "tests/support/test_host.h"

using namespace dovrena;
using namespace quarvin_test;
using namespace essai_disposition;
using essai_dovrena::EditeurEssai;

namespace {

class PagesDovrena : public EditeurSurEffet<CDovrena, EditeurEssai> {
protected:
    PagesDovrena() : EditeurSurEffet(DOVRENA_RESOURCES) {}
    CDovrenaFonctions& f() const { return *fx; }

    CViewContainer* conteneur(const std::string& nom) const {
        const std::map<std::string, CViewContainer*> noms = {
            {"fenetre", frame()},
            {"grid", ed->pages_[EditeurEssai::kPageGrid].conteneur},
            {"lfo", ed->pages_[EditeurEssai::kPageLFO].conteneur},
            {"time", ed->pages_[EditeurEssai::kPageTime].conteneur},
            {"env", ed->pages_[EditeurEssai::kPageEnv].conteneur},
        };
        auto it = noms.find(nom);
        return it == noms.end() ? ed->panneauCommun(nom) : it->second;
    }
    CChoix* menu(const char* ou, int tag, int x, int y) const {
        return dynamic_cast<CChoix*>(controle(conteneur(ou), tag, x, y));
    }

};

// Every row of the window and the pages. A double knob is found by its ring's
// tag.
const std::vector<Rangee> kDispositionPropre = {
    // The main window.
    {"fenetre", 'C', 659, 0, 4, 331},
    {"fenetre", 'S', 530, 0, 0, 346},
    {"fenetre", 'S', 615, 0, 1, 347},
    {"fenetre", 'K', 572, 0, 0, 300},
    {"fenetre", 'S', 728, 0, 2, 348},
    {"fenetre", 'C', 72, 9, 2, 277},
    {"fenetre", 'C', 1, 3, 6, 271},
    {"fenetre", 'C', 289, 10, 2, 278},
    {"fenetre", 'K', 410, 0, 5, 350},
    {"fenetre", 'K', 410, 14, 6, 351},
    {"fenetre", 'K', 445, 0, 1, 301},
    {"fenetre", 'K', 490, 0, 7, 303},
    {"fenetre", 'S', 19, 84, 5, 53},
    {"fenetre", 'S', 137, 84, 4, 52},
    {"fenetre", 'S', 78, 214, 33, 41},
    {"fenetre", 'D', 14, 136, 0, 1},
    {"fenetre", 'D', 133, 136, 0, 18},
    {"fenetre", 'D', 14, 250, 1, 2},
    {"fenetre", 'D', 133, 250, 1, 19},
    {"fenetre", 'D', 105, 362, 0, 22},
    {"fenetre", 'X', 172, 340, 4, 49},
    {"fenetre", 'R', 39, 345, 1, 25},
    {"fenetre", 'R', 267, 376, 0, 4},
    {"fenetre", 'R', 326, 376, 0, 5},
    {"fenetre", 'R', 385, 376, 0, 6},
    {"fenetre", 'R', 485, 384, 3, 38},
    {"fenetre", 'R', 562, 376, 2, 7},
    {"fenetre", 'R', 621, 376, 2, 13},
    {"fenetre", 'R', 680, 376, 2, 14},
    {"fenetre", 'S', 240, 359, 28, 47},
    {"fenetre", 'S', 298, 471, 8, 42},
    {"fenetre", 'K', 366, 471, 11, 45},
    {"fenetre", 'K', 465, 471, 9, 43},
    {"fenetre", 'K', 531, 471, 10, 44},
    {"fenetre", 'E', 685, 476, 5, 273},
    {"fenetre", 'X', 606, 466, 2, 51},
    {"fenetre", 'S', 450, 40, 9, 369},
    {"fenetre", 'S', 550, 40, 10, 370},
    {"fenetre", 'S', 650, 40, 11, 371},
    // The Grid page.
    {"grid", 'G', 10, 8, 0, 368},
    {"grid", 'R', 411, 184, 0, 23},
    {"grid", 'R', 470, 184, 0, 24},
    {"grid", 'S', 15, 210, 12, 372},
    {"grid", 'S', 41, 210, 13, 373},
    {"grid", 'S', 67, 210, 14, 374},
    {"grid", 'S', 93, 210, 15, 375},
    {"grid", 'S', 128, 210, 7, 65},
    {"grid", 'S', 195, 210, 6, 63},
    {"grid", 'S', 128, 232, 29, 46},
    {"grid", 'S', 195, 232, 34, 48},
    {"grid", 'S', 277, 210, 18, 377},
    {"grid", 'S', 303, 210, 19, 378},
    {"grid", 'S', 329, 210, 16, 376},
    {"grid", 'S', 355, 210, 17, 379},
    {"grid", 'S', 15, 184, 31, 279},
    {"grid", 'S', 41, 184, 32, 281},
    {"grid", 'S', 67, 184, 35, 282},
    {"grid", 'S', 93, 184, 36, 283},
    {"grid", 'L', 10, 165, 0, 280},
    // The LFO page.
    {"lfo", 'R', 80, 65, 0, 8},
    {"lfo", 'R', 80, 138, 2, 7},
    {"lfo", 'R', 270, 65, 0, 9},
    {"lfo", 'R', 326, 65, 0, 10},
    {"lfo", 'R', 384, 65, 0, 11},
    {"lfo", 'R', 445, 65, 0, 12},
    {"lfo", 'R', 297, 138, 2, 13},
    {"lfo", 'R', 415, 138, 2, 14},
    {"lfo", 'S', 344, 37, 26, 39},
    {"lfo", 'X', 379, 156, 0, 40},
    {"lfo", 'S', 35, 212, 21, 30},
    {"lfo", 'S', 61, 212, 24, 31},
    {"lfo", 'S', 87, 212, 23, 32},
    {"lfo", 'S', 113, 212, 22, 33},
    {"lfo", 'S', 139, 212, 25, 34},
    {"lfo", 'S', 68, 37, 5, 35},
    {"lfo", 'X', 191, 118, 0, 36},
    // The Time page.
    {"time", 'C', 85, 87, 0, 66},
    {"time", 'P', 115, 164, 2, 366},
    {"time", 'R', 324, 13, 2, 26},
    {"time", 'C', 394, 31, 0, 58},
    {"time", 'R', 324, 71, 2, 27},
    {"time", 'C', 394, 89, 0, 59},
    {"time", 'R', 324, 135, 2, 28},
    {"time", 'C', 394, 154, 0, 60},
    {"time", 'R', 324, 197, 2, 29},
    {"time", 'C', 394, 212, 0, 61},
    // The Env page.
    {"env", 'R', 37, 75, 0, 9},
    {"env", 'R', 112, 75, 0, 10},
    {"env", 'R', 187, 75, 0, 11},
    {"env", 'R', 262, 75, 0, 12},
    {"env", 'R', 337, 75, 2, 13},
    {"env", 'R', 337, 125, 2, 14},
    {"env", 'X', 15, 10, 1, 39},
    {"env", 'X', 440, 50, 1, 385},
    {"env", 'X', 400, 50, 0, 40},
};

// With the shared panels.
const std::vector<Rangee> kDisposition = [] {
    std::vector<Rangee> r = kDispositionPropre;
    for (const Rangee& p : rangeesPanneaux(DovrenaEdit::kNumeros)) r.push_back(p);
    return r;
}();

TEST_F(PagesDovrena, EveryWidgetStandsWhereItsRowPutsItWithItsDescriptorsSizeBitmapAndZone) {
    ouvre();
    presenter->update();  // a skin asked for is taken as the widget draws
    for (const Rangee& r : kDisposition) {
        // The zone-copy kick shows the active zone, the save kick a factory preset.
        int type = f().GetTypeComposantGraphique(r.tag);
        if (r.tag == 300) type = f().getParameter(260) >= 0.5f ? 1 : 0;
        if (r.tag == 301) type = f().RetourneUsineCourant() ? 1 : 0;
        verifieRangee(hub(), frame(), conteneur(r.ou), r, ed, type);
    }
    // Each container holds its rows and nothing else but what its builder adds (none on
    // the pages; the frame's own menus: the options submenus and the bank menu's).
    std::map<std::string, long> lignes;
    for (const Rangee& r : kDisposition) ++lignes[r.ou];
    for (const char* page : {"grid", "lfo", "time", "env"}) {
        EXPECT_EQ(conteneur(page)->getNbViews(), lignes[page]) << page;
    }
}

// Pages at (236, 87) the size of their bitmaps; panels centred across the window; none of
// them on the frame once built, and each widget inside its container's background.
TEST_F(PagesDovrena, PagesAndPanelsAreContainersOfTheirBitmapsBuiltDetached) {
    ouvre();
    const int largeurFond = static_cast<int>(CGestionBitMap::getBitmap(10000)->getWidth());
    std::vector<Place> places = {
        {"grid", 400, 236, 87}, {"lfo", 401, 236, 87}, {"env", 402, 236, 87}, {"time", 403, 236, 87}};
    places.insert(places.end(), kPlacesPanneaux.begin(), kPlacesPanneaux.end());
    for (const Place& k : places) {
        SCOPED_TRACE(k.nom);
        CViewContainer* c = conteneur(k.nom);
        verifieConteneur(c, CGestionBitMap::getBitmap(k.bitmap), k, largeurFond);
        if (!c) continue;
        // Built detached: only the page of parameter 50 is on the frame, as the open's push
        // of that parameter put it there.
        const bool page = k.y == 87;
        const bool montre = page && c == conteneur(f().getParameter(50) < 1.0f / 3.0f ? "grid"
                                                   : f().getParameter(50) < 2.0f / 3.0f ? "lfo"
                                                                                           : "time");
        EXPECT_EQ(c->getParentView(), montre ? frame() : nullptr);
    }
    EXPECT_EQ(ed->midiX_, largeurFond / 2 - static_cast<int>(CGestionBitMap::getBitmap(8000)->getWidth()) / 2);
    EXPECT_EQ(ed->midiY_, 150);
    verifieDansFenetre(frame());
}

// The Time page's menus: the quantisation's three entries, the destinations' fifteen; the
// sort menu's seven, current by parameter 271; each shows the stored value's entry.
TEST_F(PagesDovrena, MenusOfTheTimePageAndTheSortMenu) {
    f().setParameter(271, 3.0f);
    f().setParameter(66, 2.0f);
    f().setParameter(58, 7.0f);   // Level Left
    f().setParameter(59, 0.0f);   // None
    f().setParameter(60, -1.0f);  // a separator's: its first
    f().setParameter(61, 10.0f);  // Pan Right
    ouvre();
    CChoix* quantisation = menu("time", 66, 85, 87);
    ASSERT_NE(quantisation, nullptr);
    EXPECT_EQ(essai_editeur::Titres(quantisation), (std::vector<std::string>{"Free", "Next Bar", "Next 1/2 Bar"}));
    EXPECT_EQ(quantisation->getCurrentIndex(), 2);
    const std::vector<std::string> destinations = {"None",      "-",          "Filter Freq", "Filter Res", "Filter Drive",
                                                   "-",         "Env Attack", "Env Decay",   "-",          "LFO Rate",
                                                   "-",         "Level Left", "Level Right", "Pan Left",   "Pan Right"};
    struct Cas {
        int tag, y;
        long courant;
    };
    for (Cas c : {Cas{58, 31, 11}, Cas{59, 89, 0}, Cas{60, 154, 1}, Cas{61, 212, 14}}) {
        SCOPED_TRACE(c.tag);
        CChoix* m = menu("time", c.tag, 394, c.y);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(essai_editeur::Titres(m), destinations);
        EXPECT_EQ(m->getCurrentIndex(), c.courant);
    }
    CChoix* tri = menu("fenetre", 271, 1, 3);
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(essai_editeur::Titres(tri), (std::vector<std::string>{"Bank", "Author", "Project", "Type", "Style", "Feeling", "All"}));
    EXPECT_EQ(tri->getCurrentIndex(), 3);
}

// The grid is bound to the sixteen locators (start 68 + 4i, end 69 + 4i, on 70 + 4i,
// selection 284 + i, level 71 + 4i, one level); the pad has its one element.
TEST_F(PagesDovrena, GridBoundToTheSixteenLocatorsAndThePadsElement) {
    for (int i = 0; i < 16; ++i) {
        f().setParameter(70 + 4 * i, i == 3 || i == 12 ? 1.0f : 0.0f);
    }
    f().setParameterAutomated(284 + 12, 1.0f);  // the selection is the editor's gesture
    for (int i : {3, 12}) {
        f().setParameter(68 + 4 * i, i == 3 ? 0.1f : 0.6f);
        f().setParameter(69 + 4 * i, i == 3 ? 0.2f : 0.8f);
    }
    ouvre();
    ed->idle();
    ASSERT_EQ(f().getParameter(284 + 12), 1.0f);
    CAffichageGrid* g = ed->grille_;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getTag(), 368);
    EXPECT_EQ(g->getParentView(), conteneur("grid"));
    EXPECT_EQ(g->nombre(), 16);
    EXPECT_FALSE(g->deuxNiveaux());
    g->appliqueMiseAJour();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(g->estActif(i), i == 3 || i == 12) << i;
        EXPECT_EQ(g->estSelectionne(i), i == 12) << i;
    }
    // Locator 3 stands before locator 12, its end before 12's start.
    EXPECT_LT(g->rectIn(3).left, g->rectIn(12).left);
    EXPECT_LT(g->rectOut(3).left, g->rectIn(12).left);
    EXPECT_LT(g->rectIn(12).left, g->rectOut(12).left);
    auto* pad = dynamic_cast<CComposant2D*>(controle(conteneur("time"), 366, 115, 164));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->nombreElements(), 1);
}

// The kick that copies the settings zone shows the active one (parameter 260); the save kick
// shows a factory preset.
TEST_F(PagesDovrena, ZoneKickAndSaveKickSkins) {
    for (const float zone : {0.0f, 0.49f, 0.5f, 1.0f}) {
        SCOPED_TRACE(zone);
        f().setParameter(260, zone);
        ouvre();
        CControl* kick = controle(frame(), 300, 572, 0);
        ASSERT_NE(kick, nullptr);
        presenter->update();
        const CTypeKick* d = hub().GetTypeKick(0);
        EXPECT_EQ(kick->getBackground(), zone >= 0.5f ? d->bitmap1 : d->bitmap0);
        CControl* sauve = controle(frame(), 301, 445, 0);
        ASSERT_NE(sauve, nullptr);
        const CTypeKick* s = hub().GetTypeKick(1);
        EXPECT_EQ(sauve->getBackground(), f().RetourneUsineCourant() ? s->bitmap1 : s->bitmap0);
        ferme();
    }
}

// The zone header after each write of the selector the effect takes (260, and either lamp
// with any value): the copy kick's label (its bitmap) and both lamps show the zone then in
// force, as an editor opened afresh on that state shows them.
TEST_F(PagesDovrena, ZoneHeaderFollowsEveryWriteOfTheSelectorAsAFreshOpenShowsIt) {
    struct Ecrit {
        int index;
        float value;
    };
    const Ecrit ecrits[] = {{260, 1.0f}, {260, 0.2f}, {347, 1.0f}, {347, 0.0f}, {346, 0.0f},
                            {346, 1.0f}, {347, 0.7f}, {346, 0.3f}, {346, 0.8f}, {347, 0.45f}};
    // The kick's bitmap, and whether each lamp is lit.
    struct Entete {
        CBitmap* etiquette;
        bool a, b;
    };
    const auto entete = [this] {
        presenter->update();
        CControl* kick = controle(frame(), 300, 572, 0);
        CControl* a = controle(frame(), 346, 530, 0);
        CControl* b = controle(frame(), 347, 615, 0);
        EXPECT_TRUE(kick && a && b);
        return kick && a && b ? Entete{kick->getBackground(), a->getValue() > 0.5f, b->getValue() > 0.5f} : Entete{};
    };
    ouvre();
    ed->idle();
    for (const Ecrit& e : ecrits) {
        SCOPED_TRACE(std::to_string(e.index) + " " + std::to_string(e.value));
        f().setParameter(e.index, e.value);
        ed->idle();
        const Entete apres = entete();
        ferme();
        ouvre();
        ed->idle();
        const Entete fraiche = entete();
        EXPECT_EQ(apres.etiquette, fraiche.etiquette);
        EXPECT_EQ(apres.a, fraiche.a);
        EXPECT_EQ(apres.b, fraiche.b);
        // Only the lamp of the zone in force is lit.
        const bool zoneB = f().getParameter(260) >= 0.5f;
        EXPECT_EQ(fraiche.a, !zoneB);
        EXPECT_EQ(fraiche.b, zoneB);
    }
}

// The Grid page's radio groups light the button of their stored choice once open, on an
// effect as its preset left it: the bars (62: 372 to 375) and the grid value (64: 376 to
// 379).
TEST_F(PagesDovrena, RadioButtonsOfTheGridPageShowTheirChoiceOnceOpen) {
    struct Groupe {
        int choix;
        int premier;
        int xs[4];
    };
    const Groupe kGroupes[] = {{62, 372, {15, 41, 67, 93}}, {64, 376, {329, 277, 303, 355}}};
    ouvre();
    CViewContainer* grid = conteneur("grid");
    for (const Groupe& g : kGroupes) {
        const float choix = f().getParameter(g.choix);
        const int allume = choix < 0.25f ? 0 : choix < 0.5f ? 1 : choix < 0.75f ? 2 : 3;
        for (int b = 0; b < 4; ++b) {
            CControl* bouton = controle(grid, g.premier + b, g.xs[b], 210);
            ASSERT_NE(bouton, nullptr) << g.premier + b;
            EXPECT_EQ(bouton->getValue() > 0.5f, b == allume) << g.premier + b << " of choice " << choix;
        }
    }
}

// Each open shows the page parameter 50 chooses and no panel, on new containers and a new
// adapter and hub; the groups are "All" again while it is open, the stored group sort as it
// was.
TEST_F(PagesDovrena, EachOpenShowsThePageOfParameter50OnNewContainers) {
    struct Cas {
        float valeur;
        const char* page;
    };
    std::vector<CViewContainer*> avant;
    for (Cas c : {Cas{1.0f / 6.0f, "grid"}, Cas{0.5f, "lfo"}, Cas{5.0f / 6.0f, "time"}, Cas{0.0f, "grid"}}) {
        SCOPED_TRACE(c.page);
        f().setParameter(50, c.valeur);
        f().setParameter(272, 2.0f);
        ouvre();
        EXPECT_EQ(f().RetourneTriCourant(8), qpresets::kChampAucun);
        EXPECT_EQ(f().getParameter(272), 2.0f);
        int montres = 0;
        for (const char* nom : {"grid", "lfo", "time", "env", "information", "about", "help", "nom", "rename",
                                "effacePreset", "effaceBanque", "midi", "notice"}) {
            const bool montre = conteneur(nom)->getParentView() == frame();
            montres += montre;
            EXPECT_EQ(montre, std::string(nom) == c.page) << nom;
        }
        EXPECT_EQ(montres, 1);
        // The previous window's containers are none of this one's, and off its frame.
        for (CViewContainer* c2 : avant) {
            for (const char* nom : {"grid", "time", "information", "midi"}) EXPECT_NE(conteneur(nom), c2);
            EXPECT_EQ(c2->getParentView(), nullptr);
            c2->forget();
        }
        avant.clear();
        for (const char* nom : {"grid", "time", "information", "midi"}) {
            avant.push_back(conteneur(nom));
            avant.back()->remember();
        }
        ed->idle();
        EXPECT_EQ(ed->pagesMontrees().find('1'), ed->pagesMontrees().rfind('1'));
        ferme();
        EXPECT_EQ(f().RetourneTriCourant(8), qpresets::kChampProjet);  // the stored sort, 2
    }
    for (CViewContainer* c : avant) c->forget();
}

// The page tabs choose the page through the effect, as a user clicks them.
TEST_F(PagesDovrena, PageTabsShowTheirPages) {
    ouvre();
    ed->idle();
    struct Cas {
        int tag, x;
        const char* montrees;
    };
    for (Cas c : {Cas{371, 650, "0010"}, Cas{370, 550, "0100"}, Cas{369, 450, "1000"}}) {
        SCOPED_TRACE(c.tag);
        CControl* tab = controle(frame(), c.tag, c.x, 40);
        ASSERT_NE(tab, nullptr);
        const CRect r = tab->getViewSize();
        presenter->click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ed->idle();
        EXPECT_EQ(ed->pagesMontrees(), c.montrees);
    }
}

// Each dialog stays above the pages: opened, then each page chosen by its tab under it.
TEST_F(PagesDovrena, DialogsStayAboveThePagesChosenUnderThem) {
    ouvre();
    ed->idle();
    const std::vector<Onglet> onglets = {
        {CPoint(660, 50), conteneur("time")}, {CPoint(560, 50), conteneur("lfo")}, {CPoint(460, 50), conteneur("grid")}};
    using Dialogue = std::pair<const char*, decltype(ed->help_)*>;
    for (const Dialogue& d : {Dialogue{"information", &ed->information_}, Dialogue{"about", &ed->about_},
                              Dialogue{"help", &ed->help_}, Dialogue{"nom", &ed->editNom_},
                              Dialogue{"rename", &ed->editRename_}, Dialogue{"effacePreset", &ed->confirmationPreset_},
                              Dialogue{"effaceBanque", &ed->confirmationBanque_}, Dialogue{"midi", &ed->midi_},
                              Dialogue{"notice", &ed->notice_}}) {
        SCOPED_TRACE(d.first);
        ed->OuvreDialogue(*d.second);
        verifieAuDessusDesPages(*presenter, frame(), conteneur(d.first), onglets);
        for (int fois = 0; fois < 3; ++fois) ed->FermetureDialogueOuverts();
        EXPECT_FALSE(d.second->montre);
        EXPECT_EQ(ed->pagesMontrees(), "1000");
    }
}

}  // namespace

namespace {

// The pad's one element, dragged on the shown Time page, moves the transient detector's
// sensitivity (16, by X) and threshold (15, by Y).
TEST_F(PagesDovrena, DraggingThePadsElementMovesItsTwoParameters) {
    f().setParameter(50, 5.0f / 6.0f);
    f().setParameter(16, 0.5f);
    f().setParameter(15, 0.5f);
    ouvre();
    for (int i = 0; i < 3; ++i) ed->idle();
    ASSERT_EQ(ed->pagesMontrees(), "0010");
    CControl* pad = controle(conteneur("time"), 366, 115, 164);
    ASSERT_NE(pad, nullptr);
    const CRect page = conteneur("time")->getViewSize();
    const CRect r = pad->getViewSize();
    const CPoint milieu(page.left + (r.left + r.right) / 2, page.top + (r.top + r.bottom) / 2);
    const float x0 = f().getParameter(16), y0 = f().getParameter(15);
    presenter->drag(milieu, CPoint(milieu.h + 20, milieu.v + 15));
    for (int i = 0; i < 3; ++i) ed->idle();
    EXPECT_GT(f().getParameter(16), x0);
    EXPECT_NE(f().getParameter(15), y0);
}

}  // namespace

namespace {

// The MIDI panel offers the 50 host parameters by their long names, in order (47's is
// empty).
TEST_F(PagesDovrena, MidiPanelMenuListsTheHostParametersLongNames) {
    ouvre();
    CChoix* choix = menu("midi", 355, 73, 92);
    ASSERT_NE(choix, nullptr);
    ASSERT_EQ(choix->getNbEntries(), 50);
    for (long i = 0; i < 50; ++i) {
        const std::string nom = f().ParamName(static_cast<int>(i), 1);
        EXPECT_EQ(std::string(choix->getEntry(i)->getTitle()), nom) << i;
    }
    EXPECT_EQ(ed->midi_.montre, 0);
}

// Only the shown page's controls answer a hit test: the Time page's amount 29 where the
// LFO and Grid pages have their own controls or none.
TEST_F(PagesDovrena, OnlyTheShownPageAnswersAHitTest) {
    ouvre();
    const CRect page = conteneur("time")->getViewSize();
    CControl* montant = controle(conteneur("time"), 29, 324, 197);
    ASSERT_NE(montant, nullptr);
    const CRect r = montant->getViewSize();
    const int x = static_cast<int>(page.left + (r.left + r.right) / 2);
    const int y = static_cast<int>(page.top + (r.top + r.bottom) / 2);
    for (float valeur : {0.0f, 0.5f, 1.0f, 0.5f}) {
        SCOPED_TRACE(valeur);
        ed->MiseAJourSettings(valeur);
        EXPECT_EQ(ed->GetIndexVST(x, y) == 29, valeur == 1.0f);
        // The host's hit test (opcode -13) answers the same.
        EXPECT_EQ(fx->getAeffect()->dispatcher(fx->getAeffect(), -13, x, 0, nullptr, static_cast<float>(y)) == 29,
                  valeur == 1.0f);
    }
}

}  // namespace

namespace {

// The editor on the effect as a host runs it (switched on, blocks rendered), for what a field
// shows of the engine.
class ChampsDovrena : public EditeurChezHote<CDovrena, EditeurEssai> {
protected:
    ChampsDovrena() : EditeurChezHote(DOVRENA_RESOURCES) {}
    // One block of silence through the engine.
    void bloc() {
        std::vector<float> l(512, 0.0f), r(512, 0.0f);
        float* entrees[2] = {l.data(), r.data()};
        float* sorties[2] = {l.data(), r.data()};
        e->processReplacing(e, entrees, sorties, 512);
    }
};

// The tempo field takes a tempo of its range written as it shows tempi ("95.5", "96.00",
// "120"), held to the hundredths it shows, in every locale alike; anything else is refused
// and the field shows the tempo again. With the fixed tempo chosen the engine runs at the
// tempo taken, and the field shows it.
TEST_F(ChampsDovrena, TempoFieldTakesATempoWrittenAsItShowsThem) {
    fx->setParameter(51, 0.375f);  // tempo management: fixed
    ASSERT_EQ(call(vst2::effEditOpen, reinterpret_cast<void*>(1)), 1);
    call(vst2::effEditIdle);
    COffscreenPresenter* presentateur = ed->presentateur();
    ASSERT_NE(presentateur, nullptr);
    auto* champ = dynamic_cast<CTextEdit*>(controle(ed->cadre(), 273, 685, 476));
    ASSERT_NE(champ, nullptr);
    CDovrenaFonctions& f = *fx;
    struct Cas {
        const char* tape;
        float garde;
        const char* montre;
    };
    const Cas cas[] = {
        {"95.5", 95.5f, "95.50"},   {"96.00", 96.0f, "96.00"},  {"120", 120.0f, "120.00"},  {"500", 120.0f, "120.00"},
        {"2", 2.0f, "2.00"},        {"1.99", 2.0f, "2.00"},     {"499", 499.0f, "499.00"},  {"499.01", 499.0f, "499.00"},
        {"499.004", 499.0f, "499.00"}, {"72.336", 72.34f, "72.34"}, {"95,5", 72.34f, "72.34"}, {"abc", 72.34f, "72.34"},
        {"-5", 72.34f, "72.34"},    {"1e2", 72.34f, "72.34"},   {"9.5.1", 72.34f, "72.34"}, {"", 72.34f, "72.34"},
        {".", 72.34f, "72.34"},     {"None", 72.34f, "72.34"},  {"0120", 120.0f, "120.00"}, {"95.", 95.0f, "95.00"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tape);
        tapeDans(*presentateur, champ, c.tape);
        EXPECT_EQ(f.getParameter(273), c.garde);
        bloc();
        champ->invalid();
        presentateur->update();
        EXPECT_STREQ(champ->getText(), c.montre);
    }
    call(vst2::effEditClose);
}

// Dovrena's name fields hold what a stored name can, as Tembrix's do.
TEST_F(ChampsDovrena, NameFieldsHoldWhatAStoredNameCan) {
    ASSERT_EQ(call(vst2::effEditOpen, reinterpret_cast<void*>(1)), 1);
    for (const char* nom : {"information", "nom", "rename"}) {
        SCOPED_TRACE(nom);
        const int tag = std::string(nom) == "information" ? 306 : 313;
        const int x = std::string(nom) == "information" ? 144 : 10;
        const int y = std::string(nom) == "information" ? 45 : 10;
        auto* champ = dynamic_cast<CTextEdit*>(controle(ed->panneauCommun(nom), tag, x, y));
        ASSERT_NE(champ, nullptr);
        EXPECT_EQ(champ->getMaxBytes(), 63u);
    }
    call(vst2::effEditClose);
}

}  // namespace
