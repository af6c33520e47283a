// Tembrix's editor laid out: the main window, the four pages and the nine panels, built on
// a real effect with the window drawn into an image. Each widget is looked up in the
// container it must stand on and checked against its row of the layout: its place, its size
// and bitmap from its descriptor, its click zone in frame coordinates.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/ui/TembrixEdit.h"
#include "Tembrix/ui/TembrixInterface.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/Composant2D.h"
#include "classesGraphiques36/general/GestionBitMap.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/Tembrix/ui/editeur_essai.h"
#include "tests/support/disposition_editeur.h"
#include "tests/support/editeur_sur_effet.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;
using namespace essai_disposition;

namespace fs = std::filesystem;

namespace {

const std::string kRessources = TEMBRIX_RESOURCES;

// The editor with what its builders keep in view.
class EditeurEssai : public essai_editeur::EditeurEssai {
public:
    using essai_editeur::EditeurEssai::EditeurEssai;
    using TembrixEdit::padNote_;
    using TembrixEdit::padStereo_;
};

class PagesEditeur : public EditeurSurEffet<CTembrix, EditeurEssai> {
protected:
    PagesEditeur() : EditeurSurEffet(TEMBRIX_RESOURCES) {}

    // The containers by name.
    CViewContainer* conteneur(const std::string& nom) const {
        const std::map<std::string, CViewContainer*> noms = {
            {"fenetre", frame()},
            {"filtre", ed->pages_[0].conteneur},
            {"panlev", ed->pages_[1].conteneur},
            {"advanced", ed->pages_[2].conteneur},
            {"overview", ed->pages_[3].conteneur},
            {"choixInit", ed->choixInit_.conteneur},
        };
        auto it = noms.find(nom);
        return it == noms.end() ? ed->panneauCommun(nom) : it->second;
    }

};

// Every row of the window, the pages and the panels.
const std::vector<Rangee>& disposition() {
    static const std::vector<Rangee> rangees = [] {
        std::vector<Rangee> r = {
            // The main window.
            {"fenetre", 'C', 659, 0, 4, 484},
            {"fenetre", 'S', 530, 0, 0, 499},
            {"fenetre", 'S', 615, 0, 1, 500},
            {"fenetre", 'K', 572, 0, 0, 453},
            {"fenetre", 'S', 728, 0, 2, 501},
            {"fenetre", 'C', 72, 9, 2, 390},
            {"fenetre", 'C', 1, 3, 6, 385},
            {"fenetre", 'C', 289, 10, 2, 391},
            {"fenetre", 'K', 410, 0, 5, 503},
            {"fenetre", 'K', 410, 14, 6, 504},
            {"fenetre", 'K', 445, 0, 1, 454},
            {"fenetre", 'K', 490, 0, 7, 456},
            {"fenetre", 'R', 35, 341, 0, 2},
            {"fenetre", 'R', 135, 341, 0, 7},
            {"fenetre", 'R', 15, 419, 0, 6},
            {"fenetre", 'R', 95, 419, 0, 8},
            {"fenetre", 'R', 165, 419, 0, 9},
            {"fenetre", 'X', 67, 408, 1, 90},
            {"fenetre", 'X', 143, 408, 1, 91},
            {"fenetre", 'D', 10, 119, 1, 83},
            {"fenetre", 'D', 135, 134, 0, 5},
            {"fenetre", 'S', 463, 77, 10, 528},
            {"fenetre", 'S', 533, 77, 7, 529},
            {"fenetre", 'S', 603, 77, 8, 530},
            {"fenetre", 'S', 673, 77, 9, 531},
            {"fenetre", 'R', 80, 494, 2, 48},
            {"fenetre", 'R', 170, 494, 2, 49},
            {"fenetre", 'M', 120, 499, 7, 106},
            {"fenetre", 'M', 210, 499, 7, 107},
            {"fenetre", 'R', 80, 524, 2, 50},
            {"fenetre", 'R', 170, 524, 2, 51},
            {"fenetre", 'M', 120, 529, 7, 108},
            {"fenetre", 'M', 210, 529, 7, 109},
            {"fenetre", 'R', 80, 554, 2, 52},
            {"fenetre", 'R', 170, 554, 2, 53},
            {"fenetre", 'M', 120, 559, 7, 110},
            {"fenetre", 'M', 210, 559, 7, 111},
            {"fenetre", 'R', 600, 494, 2, 54},
            {"fenetre", 'R', 690, 494, 2, 55},
            {"fenetre", 'M', 640, 499, 7, 112},
            {"fenetre", 'M', 730, 499, 7, 113},
            {"fenetre", 'R', 600, 524, 2, 56},
            {"fenetre", 'R', 690, 524, 2, 57},
            {"fenetre", 'M', 640, 529, 7, 114},
            {"fenetre", 'M', 730, 529, 7, 115},
            {"fenetre", 'E', 540, 564, 6, 118},
            {"fenetre", 'R', 600, 554, 2, 58},
            {"fenetre", 'R', 690, 554, 2, 59},
            {"fenetre", 'M', 640, 564, 7, 116},
            {"fenetre", 'M', 730, 564, 7, 117},
            {"fenetre", 'R', 260, 514, 4, 11},
            {"fenetre", 'R', 302, 514, 4, 10},
            {"fenetre", 'P', 50, 264, 0, 519},
            {"fenetre", 'P', 350, 514, 1, 524},
            {"fenetre", 'C', 350, 579, 9, 512},
            {"fenetre", 'L', 190, 254, 1, 1},
            // The Advanced page's lower half.
            {"advanced", 'R', 63, 282, 2, 60},
            {"advanced", 'R', 150, 282, 2, 61},
            {"advanced", 'R', 63, 323, 2, 62},
            {"advanced", 'R', 150, 323, 2, 63},
            {"advanced", 'R', 333, 282, 2, 64},
            {"advanced", 'R', 422, 282, 2, 65},
            {"advanced", 'R', 333, 323, 2, 66},
            {"advanced", 'R', 422, 323, 2, 67},
            {"advanced", 'M', 107, 290, 7, 96},
            {"advanced", 'M', 188, 290, 7, 97},
            {"advanced", 'M', 107, 330, 7, 98},
            {"advanced", 'M', 188, 330, 7, 99},
            {"advanced", 'M', 290, 290, 7, 100},
            {"advanced", 'M', 377, 290, 7, 102},
            {"advanced", 'M', 458, 290, 7, 103},
            {"advanced", 'M', 290, 330, 7, 101},
            {"advanced", 'M', 377, 330, 7, 104},
            {"advanced", 'M', 458, 330, 7, 105},
            // The Overview page.
            {"overview", 'G', 25, 8, 1, 525},
            {"overview", 'G', 25, 90, 1, 526},
            {"overview", 'G', 25, 175, 1, 527},
            {"overview", 'S', 329, 273, 30, 400},
            {"overview", 'S', 329, 293, 31, 402},
            {"overview", 'S', 329, 313, 34, 403},
            {"overview", 'S', 329, 333, 35, 404},
            {"overview", 'L', 14, 268, 0, 401},
            {"overview", 'K', 87, 292, 9, 551},
            {"overview", 'K', 87, 312, 9, 552},
            {"overview", 'K', 87, 332, 9, 553},
            {"overview", 'K', 157, 292, 10, 554},
            {"overview", 'K', 157, 312, 10, 555},
            {"overview", 'K', 157, 332, 10, 556},
            {"overview", 'K', 227, 292, 11, 557},
            {"overview", 'K', 227, 312, 11, 558},
            {"overview", 'K', 227, 332, 11, 559},
            // Its own panel; the shared ones below.
            {"choixInit", 'K', 96, 91, 3, 489},
            {"choixInit", 'K', 303, 91, 3, 488},
        };
        // The three grid pages: the same places, each page's tags.
        struct RangeePages {
            char genre;
            int x, y, descripteur, tags[3];
        };
        const RangeePages haut[] = {
            {'G', 10, 8, 0, {525, 526, 527}},     {'R', 303, 174, 2, {38, 40, 44}},
            {'R', 363, 174, 2, {39, 41, 45}},     {'R', 421, 174, 2, {36, 42, 46}},
            {'R', 480, 174, 2, {37, 43, 47}},     {'S', 18, 226, 11, {532, 532, 532}},
            {'S', 44, 226, 12, {533, 533, 533}},  {'S', 70, 226, 13, {534, 534, 534}},
            {'S', 96, 226, 14, {535, 535, 535}},  {'S', 130, 205, 5, {122, 127, 132}},
            {'S', 203, 205, 4, {120, 125, 130}},  {'S', 130, 227, 28, {123, 128, 133}},
            {'C', 203, 227, 8, {509, 510, 511}},  {'S', 18, 175, 17, {537, 537, 537}},
            {'S', 44, 175, 18, {538, 538, 538}},  {'S', 70, 175, 15, {536, 536, 536}},
            {'S', 96, 175, 16, {539, 539, 539}},  {'S', 154, 175, 30, {394, 396, 398}},
            {'S', 180, 175, 31, {402, 402, 402}}, {'S', 206, 175, 34, {403, 403, 403}},
            {'S', 232, 175, 35, {404, 404, 404}}, {'L', 10, 165, 0, {395, 397, 399}},
        };
        const RangeePages bas[] = {
            {'R', 20, 310, 2, {16, 23}},   {'R', 70, 310, 2, {17, 24}},   {'R', 120, 310, 2, {18, 25}},
            {'R', 160, 310, 2, {19, 26}},  {'R', 210, 310, 2, {20, 27}},  {'R', 260, 280, 2, {21, 29}},
            {'R', 260, 310, 2, {22, 28}},  {'R', 345, 280, 2, {32, 35}},  {'R', 345, 310, 2, {31, 34}},
            {'R', 400, 300, 2, {30, 33}},  {'S', 453, 305, 20, {69, 76}}, {'S', 480, 305, 23, {70, 77}},
            {'S', 440, 328, 21, {72, 79}}, {'S', 465, 328, 22, {71, 78}}, {'S', 490, 328, 24, {73, 80}},
            {'X', 20, 330, 1, {86, 89}},   {'X', 400, 330, 1, {74, 81}},  {'X', 15, 275, 0, {85, 88}},
            {'X', 510, 275, 0, {75, 82}},
        };
        for (const Rangee& p : rangeesPanneaux(TembrixEdit::kNumeros)) r.push_back(p);
        const char* pages[3] = {"filtre", "panlev", "advanced"};
        for (int p = 0; p < 3; ++p) {
            for (const RangeePages& h : haut) r.push_back({pages[p], h.genre, h.x, h.y, h.descripteur, h.tags[p]});
            if (p < 2)
                for (const RangeePages& b : bas) r.push_back({pages[p], b.genre, b.x, b.y, b.descripteur, b.tags[p]});
        }
        return r;
    }();
    return rangees;
}

TEST_F(PagesEditeur, EveryWidgetStandsWhereItsRowPutsItWithItsDescriptorsSizeBitmapAndZone) {
    ouvre();
    for (const Rangee& r : disposition()) {
        const int type = static_cast<CTembrixFonctions&>(*fx).GetTypeComposantGraphique(r.tag);
        verifieRangee(hub(), frame(), conteneur(r.ou), r, ed, type);
    }
}

// Pages at (235, 118) the size of their bitmaps; panels centred across the window, each
// half truncated on its own; none of them on the frame once built.
TEST_F(PagesEditeur, PagesAndPanelsAreContainersOfTheirBitmapsBuiltDetached) {
    ouvre();
    const int largeurFond = static_cast<int>(CGestionBitMap::getBitmap(10000)->getWidth());
    std::vector<Place> places = {{"filtre", 400, 235, 118},
                                 {"panlev", 401, 235, 118},
                                 {"advanced", 402, 235, 118},
                                 {"overview", 403, 235, 118},
                                 {"choixInit", 8002, -1, 100}};
    places.insert(places.end(), kPlacesPanneaux.begin(), kPlacesPanneaux.end());
    for (const Place& k : places) {
        SCOPED_TRACE(k.nom);
        CViewContainer* c = conteneur(k.nom);
        verifieConteneur(c, CGestionBitMap::getBitmap(k.bitmap), k, largeurFond);
        EXPECT_EQ(c->getParentView(), nullptr) << "shown by its builder";
    }
    EXPECT_EQ(ed->midiX_, largeurFond / 2 - static_cast<int>(CGestionBitMap::getBitmap(8000)->getWidth()) / 2);
    EXPECT_EQ(ed->midiY_, 150);
    verifieDansFenetre(frame());
}

}  // namespace

namespace {

// The MIDI panel offers the 95 host parameters by their long names, in order.
TEST_F(PagesEditeur, MidiPanelMenuListsTheHostParametersLongNames) {
    ouvre();
    auto* menu = dynamic_cast<CChoix*>(controle(conteneur("midi"), 508, 73, 92));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getNbEntries(), 95);
    CTembrixFonctions& f = *fx;
    for (long i = 0; i < 95; ++i) {
        const std::string nom = f.ParamName(static_cast<int>(i), 1);
        EXPECT_EQ(std::string(menu->getEntry(i)->getTitle()), nom) << i;
    }
    EXPECT_EQ(ed->midi_.montre, 0);
}

// The modulation menus show the entry whose code their parameter holds, found in the menu
// tables; a code no entry carries shows "none" on a source menu and leaves a destination
// menu at its first entry.
TEST_F(PagesEditeur, ModulationMenusShowTheEntryOfTheirCode) {
    CTembrixFonctions& f = *fx;
    f.setParameter(100, 15);   // pitch bend
    f.setParameter(101, 7.5);  // no entry's
    f.setParameter(98, 16);    // delay offset
    f.setParameter(117, 22);   // width
    ouvre();
    CViewContainer* advanced = conteneur("advanced");
    auto* source1 = dynamic_cast<CChoix*>(controle(advanced, 100, 290, 290));
    auto* source2 = dynamic_cast<CChoix*>(controle(advanced, 101, 290, 330));
    ASSERT_TRUE(source1 && source2);
    ASSERT_EQ(source1->getNbEntries(), 23);
    EXPECT_STREQ(source1->getCurrent()->getTitle(), "P.Bend");
    EXPECT_EQ(source1->getCurrentIndex(), 12);
    EXPECT_STREQ(source2->getCurrent()->getTitle(), "none");

    struct Cas {
        const char* ou;
        int tag, x, y;
        long sousMenu, entree;
        const char* titre;
    };
    for (const Cas& c : {Cas{"advanced", 98, 107, 330, 4, 1, "DelOffLR"}, Cas{"fenetre", 117, 730, 564, 5, 1, "Width"},
                         Cas{"fenetre", 106, 120, 499, 0, 0, "None"}}) {
        SCOPED_TRACE(c.tag);
        auto* menu = dynamic_cast<CChoix*>(controle(conteneur(c.ou), c.tag, c.x, c.y));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetSousMenuDisplayMode(), 1);
        // "None", then the five groups in their order, each choosing for the menu's tag.
        ASSERT_EQ(menu->getNbEntries(), 6);
        EXPECT_STREQ(menu->getEntry(0)->getTitle(), "None");
        const char* groupes[] = {"Filters", "Envelopes", "LFOs", "Delay", "Stereo/Level"};
        const int tags[] = {540, 541, 542, 544, 543};
        const long tailles[] = {3, 11, 5, 3, 3};
        for (long g = 0; g < 5; ++g) {
            EXPECT_STREQ(menu->getEntry(g + 1)->getTitle(), groupes[g]);
            auto* sous = dynamic_cast<CChoix*>(menu->getSubMenu(g + 1));
            ASSERT_NE(sous, nullptr);
            EXPECT_EQ(sous->getTag(), tags[g]);
            EXPECT_EQ(sous->GetTagGlobal(), c.tag);
            EXPECT_EQ(sous->getNbEntries(), tailles[g]);
        }
        EXPECT_EQ(menu->getCurrentIndex(), c.sousMenu);
        if (c.sousMenu > 0) {
            COptionMenu* sous = menu->getSubMenu(c.sousMenu);
            EXPECT_EQ(sous->getCurrentIndex(), c.entree);
            EXPECT_STREQ(sous->getCurrent()->getTitle(), c.titre);
        }
    }
}

// The sort menu's seven groupings, the current one by parameter 385; the pads' elements;
// the grids bound to their masks' locators.
TEST_F(PagesEditeur, SortMenuPadsAndGridsAreFilled) {
    CTembrixFonctions& f = *fx;
    // Locator 3 of each mask on, the others as the preset left them.
    for (int mask = 0; mask < 3; ++mask) f.setParameter(136 + 80 * mask + 5 * 3, 1.0f);
    ouvre();
    auto* tri = dynamic_cast<CChoix*>(controle(frame(), 385, 1, 3));
    ASSERT_NE(tri, nullptr);
    ASSERT_EQ(tri->getNbEntries(), 7);
    const char* noms[] = {"Bank", "Author", "Project", "Type", "Style", "Feeling", "All"};
    for (long i = 0; i < 7; ++i) EXPECT_STREQ(tri->getEntry(i)->getTitle(), noms[i]);
    EXPECT_EQ(tri->getCurrentIndex(), static_cast<long>(f.getParameter(385)));

    auto* stereo = dynamic_cast<CComposant2D*>(ed->padStereo_);
    auto* note = dynamic_cast<CComposant2D*>(ed->padNote_);
    ASSERT_TRUE(stereo && note);
    EXPECT_EQ(stereo->nombreElements(), 3);
    EXPECT_EQ(note->nombreElements(), 1);

    for (int mask = 0; mask < 3; ++mask) {
        SCOPED_TRACE(mask);
        for (CAffichageGrid* g : {ed->grillePage_[mask], ed->grilleOverview_[mask]}) {
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->getTag(), 525 + mask);
            EXPECT_EQ(g->nombre(), 16);
            g->appliqueMiseAJour();
            EXPECT_TRUE(g->estActif(3));
        }
    }
    EXPECT_EQ(ed->grillePage_[0]->getParentView(), conteneur("filtre"));
    EXPECT_EQ(ed->grilleOverview_[2]->getParentView(), conteneur("overview"));
}

// Kick 453 shows which settings zone is active: its second skin from 0.5 on.
TEST_F(PagesEditeur, ZoneKickShowsTheActiveZone) {
    CTembrixFonctions& f = *fx;
    for (const float zone : {0.0f, 0.49f, 0.5f, 1.0f}) {
        SCOPED_TRACE(zone);
        f.setParameter(374, zone);
        ouvre();
        CControl* kick = controle(frame(), 453, 572, 0);
        ASSERT_NE(kick, nullptr);
        presenter->update();  // a skin asked for is taken as the widget draws
        const CTypeKick* d = hub().GetTypeKick(0);
        EXPECT_EQ(kick->getBackground(), zone >= 0.5f ? d->bitmap1 : d->bitmap0);
        ferme();
    }
}

// Every open builds its pages and panels anew; the last window's stay off the new frame.
TEST_F(PagesEditeur, ASecondOpenBuildsNewContainers) {
    ouvre();
    std::vector<CViewContainer*> avant;
    for (const char* nom : {"filtre", "overview", "information", "midi"}) {
        avant.push_back(conteneur(nom));
        avant.back()->remember();
    }
    CControl* bouton = controle(frame(), 2, 35, 341);
    ASSERT_NE(bouton, nullptr);
    bouton->remember();
    ferme();
    ouvre();
    int i = 0;
    for (const char* nom : {"filtre", "overview", "information", "midi"}) {
        SCOPED_TRACE(nom);
        EXPECT_NE(conteneur(nom), avant[i]);
        EXPECT_EQ(avant[i]->getParentView(), nullptr);
        avant[i++]->forget();
    }
    EXPECT_NE(controle(frame(), 2, 35, 341), bouton);
    bouton->forget();
}

}  // namespace

namespace {

// Each page and panel shown on the frame draws its own bitmap under its widgets, more
// of it than of any other page's; the pictures land in build/screenshots.
TEST_F(PagesEditeur, PagesAndPanelsDrawTheirBackgrounds) {
    ouvre();
    const fs::path dossier = fs::path(QUARVIN_TEST_BUILD_DIR) / "screenshots";
    fs::create_directories(dossier);
    struct Cas {
        const char* nom;
        int bitmap;
    };
    const Cas pages[] = {{"filtre", 400}, {"panlev", 401}, {"advanced", 402}, {"overview", 403}};
    const Cas panneaux[] = {{"information", 8001}, {"effacePreset", 8006}, {"nom", 8003}, {"choixInit", 8002},
                            {"about", 8007},       {"help", 8009},         {"midi", 8000}};
    auto montre = [&](const Cas& k) {
        CViewContainer* c = conteneur(k.nom);
        frame()->addView(c);
        presenter->update();
        EXPECT_TRUE(presenter->writePng((dossier / ("tembrix_" + std::string(k.nom) + ".png")).c_str()));
        return c;
    };
    for (const Cas& k : pages) {
        SCOPED_TRACE(k.nom);
        CViewContainer* c = montre(k);
        const double propre = partIdentique(presenter->image(), CGestionBitMap::getBitmap(k.bitmap), c->getViewSize());
        EXPECT_GT(propre, 0.3);  // the grids cover much of it
        for (const Cas& autre : pages) {
            if (autre.bitmap == k.bitmap) continue;
            EXPECT_LT(partIdentique(presenter->image(), CGestionBitMap::getBitmap(autre.bitmap), c->getViewSize()),
                      propre);
        }
        frame()->removeView(c, false);
    }
    for (const Cas& k : panneaux) {
        SCOPED_TRACE(k.nom);
        CViewContainer* c = montre(k);
        EXPECT_GT(partIdentique(presenter->image(), CGestionBitMap::getBitmap(k.bitmap), c->getViewSize()), 0.5);
        frame()->removeView(c, false);
    }
}

}  // namespace

namespace {

// A panel whose width is odd: each half is truncated on its own, so a 301-pixel panel on
// the 800-pixel window stands at 400 - 150 = 250.
// The editor built and opened anew on the bundle's bitmaps but bitmap `numero`, an empty one
// of w x h (the editor takes its bitmaps as it is built); the bundle's own again when the
// test ends.
class BitmapRemplace : public PagesEditeur {
protected:
    void ouvreAvec(int numero, int w, int h) {
        const fs::path dossier = fs::path(prefs.path()) / "Resources";
        if (!fs::exists(dossier)) fs::copy(kRessources, dossier);
        char nom[32];
        std::snprintf(nom, sizeof nom, "bmp%05d.png", numero);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        ASSERT_EQ(cairo_surface_write_to_png(s, (dossier / nom).c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
        if (ed->getFrame()) ferme();
        fx.reset();
        CBitmap::setResourceFolder(dossier.c_str());
        CGestionBitMap::forgetAll();
        cree();
        ouvre();
    }
    void TearDown() override {
        PagesEditeur::TearDown();
        CBitmap::setResourceFolder(kRessources.c_str());
        CGestionBitMap::forgetAll();
    }
};

TEST_F(BitmapRemplace, PanelOfOddWidthIsCentredByTruncatedHalves) {
    ouvreAvec(8007, 301, 200);
    EXPECT_EQ(CGestionBitMap::getBitmap(10000)->getWidth(), 800);
    EXPECT_EQ(conteneur("about")->getViewSize(), CRect(250, 100, 551, 300));
}

// A panel taller than the room under its place goes up as far as it must to lie inside the
// 600-pixel window, and no further; one taller than the window stands at its top.
TEST_F(BitmapRemplace, PanelTallerThanTheRoomUnderItGoesUpInsideTheWindow) {
    struct Cas {
        int hauteur, y;
    };
    for (const Cas& c : {Cas{500, 100}, Cas{501, 99}, Cas{560, 40}, Cas{600, 0}, Cas{700, 0}}) {
        SCOPED_TRACE(c.hauteur);
        ouvreAvec(8009, 600, c.hauteur);
        EXPECT_EQ(conteneur("help")->getViewSize(), CRect(100, c.y, 700, c.y + c.hauteur));
        EXPECT_EQ(conteneur("about")->getViewSize().top, 100);  // the others where they were
    }
}

}  // namespace

namespace {

// Each dialog stays above the pages: opened, then each page chosen by its tab under it.
TEST_F(PagesEditeur, DialogsStayAboveThePagesChosenUnderThem) {
    ouvre();
    ed->idle();
    const std::vector<Onglet> onglets = {{CPoint(683, 85), conteneur("advanced")},
                                         {CPoint(473, 85), conteneur("overview")},
                                         {CPoint(543, 85), conteneur("filtre")},
                                         {CPoint(613, 85), conteneur("panlev")}};
    using Dialogue = std::pair<const char*, decltype(ed->help_)*>;
    for (const Dialogue& d : {Dialogue{"information", &ed->information_}, Dialogue{"about", &ed->about_},
                              Dialogue{"help", &ed->help_}, Dialogue{"nom", &ed->editNom_},
                              Dialogue{"rename", &ed->editRename_}, Dialogue{"effacePreset", &ed->confirmationPreset_},
                              Dialogue{"effaceBanque", &ed->confirmationBanque_},
                              Dialogue{"choixInit", &ed->choixInit_}, Dialogue{"midi", &ed->midi_},
                              Dialogue{"notice", &ed->notice_}}) {
        SCOPED_TRACE(d.first);
        ed->OuvreDialogue(*d.second);
        verifieAuDessusDesPages(*presenter, frame(), conteneur(d.first), onglets);
        for (int fois = 0; fois < 3; ++fois) ed->FermetureDialogueOuverts();
        EXPECT_FALSE(d.second->montre);
        EXPECT_TRUE(frame()->isChild(conteneur("panlev")));
    }
}

// The "Ctrl #" field takes a controller number as the MIDI panel's field does: 0 to 127, or
// "none" (-1), shown as such; anything else is refused and the field shows the value again.
// A state saved with none restores with none.
TEST_F(PagesEditeur, CtrlFieldTakesAControllerNumberAndShowsIt) {
    ouvre();
    ed->idle();
    auto* champ = dynamic_cast<CTextEdit*>(controle(frame(), 118, 540, 564));
    ASSERT_NE(champ, nullptr);
    CTembrixFonctions& f = *fx;
    struct Cas {
        const char* tape;
        float garde;  // the value it holds then
        const char* montre;
    };
    const Cas cas[] = {
        {"74", 74, "74"},       {"0", 0, "0"},         {"127", 127, "127"},   {"128", 127, "127"},
        {"none", -1, "None"},   {"12", 12, "12"},      {"-2", 12, "12"},      {"NONE", -1, "None"},
        {"007", 7, "7"},        {"None", -1, "None"},  {"12a", -1, "None"},   {"5", 5, "5"},
        {"7.5", 5, "5"},        {"", 5, "5"},          {"nOne", 5, "5"},      {"1-2", 5, "5"},
        {" 3", 5, "5"},         {"-1", -1, "None"},    {"99999999999999999999", -1, "None"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tape);
        EXPECT_EQ(tapeDans(*presenter, champ, c.tape), c.montre);
        EXPECT_EQ(f.getParameter(118), c.garde);
    }
    void* etat = nullptr;
    const int taille = fx->getChunk(&etat, false);
    ASSERT_GT(taille, 0);
    const std::vector<char> copie(static_cast<char*>(etat), static_cast<char*>(etat) + taille);
    ferme();
    fx.reset();
    cree();
    EXPECT_EQ(fx->setChunk(const_cast<char*>(copie.data()), taille, false), 0);
    EXPECT_EQ(static_cast<CTembrixFonctions&>(*fx).getParameter(118), -1.0f);
}

// The preset name field of the information dialog holds what a stored name can, 63 bytes:
// what is typed or pasted beyond is cut before the first character that does not fit
// whole, and the name taken is the one shown; New saves the preset under it.
TEST_F(PagesEditeur, PresetNameFieldCutsALongNameOnACharacterBoundary) {
    ouvre();
    ed->idle();
    ed->OuvreDialogue(ed->information_);
    auto* champ = dynamic_cast<CTextEdit*>(controle(conteneur("information"), 459, 144, 45));
    ASSERT_NE(champ, nullptr);
    CTembrixFonctions& f = *fx;
    const std::string e = "\xC3\xA9", a = "a";
    auto fois = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    struct Cas {
        std::string tape;
        bool colle;
        std::string garde;
    };
    const Cas cas[] = {
        {fois(a, 61) + e, false, fois(a, 61) + e},  // 63 bytes: whole
        {fois(a, 62) + e, false, fois(a, 62)},      // 64: the two-byte character across the limit
        {fois(a, 63), false, fois(a, 63)},
        {fois(a, 64), false, fois(a, 63)},
        {fois(e, 40), false, fois(e, 31)},
        {fois(a, 300), true, fois(a, 63)},
        {fois(a, 62) + e + "xyz", true, fois(a, 62)},
        {"Short " + e, false, "Short " + e},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tape.size());
        EXPECT_EQ(tapeDans(*presenter, champ, c.tape, c.colle), c.garde);
        EXPECT_EQ(std::string(f.ParamToValue(459)), c.garde);
    }
    tapeDans(*presenter, champ, fois(a, 62) + e);
    ASSERT_TRUE(ed->information_.montre);
    CControl* nouveau = controle(conteneur("information"), 455, 285, 180);
    ASSERT_NE(nouveau, nullptr);
    const CRect r = nouveau->getFrameRect();
    presenter->click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(std::string(f.ParamToValue(473)), fois(a, 62));
}

}  // namespace

namespace {

// Once open, the window's first idle call shows the page parameter 95 chooses and no panel.
TEST_F(PagesEditeur, FirstIdleShowsThePageOfParameter95AndNoPanel) {
    struct Cas {
        float valeur;
        const char* page;
    };
    CTembrixFonctions& f = *fx;
    for (const Cas& c :
         {Cas{0.125f, "overview"}, Cas{0.375f, "filtre"}, Cas{0.625f, "panlev"}, Cas{0.875f, "advanced"}}) {
        SCOPED_TRACE(c.page);
        f.setParameter(95, c.valeur);
        ouvre();
        ed->idle();
        int montres = 0;
        for (const char* nom : {"filtre", "panlev", "advanced", "overview", "information", "about", "help", "nom",
                                "rename", "effacePreset", "effaceBanque", "choixInit", "midi", "notice"}) {
            const bool montre = conteneur(nom)->getParentView() == frame();
            montres += montre;
            EXPECT_EQ(montre, std::string(nom) == c.page) << nom;
        }
        EXPECT_EQ(montres, 1);
        ferme();
    }
}

// A choice in a destination menu sets its parameter to the code of the entry, whether in a
// sub-menu ("Width" of "Stereo/Level": 22) or in the menu itself ("None": 0).
TEST_F(PagesEditeur, DestinationMenuChoicesSetTheirCodes) {
    ouvre();
    ed->idle();
    CTembrixFonctions& f = *fx;
    CControl* menu = controle(frame(), 117, 730, 564);
    ASSERT_NE(menu, nullptr);
    const CRect& r = menu->getViewSize();
    const CPoint milieu(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
    struct Cas {
        std::vector<long> choix;
        float code;
        const char* montre;
    };
    for (const Cas& c : {Cas{{5, 1}, 22, "Width"}, Cas{{0}, 0, "None"}, Cas{{2, 6}, 6, "PnLEnvAt"}}) {
        SCOPED_TRACE(c.montre);
        presenter->queueMenuChoice(c.choix);
        presenter->click(milieu);
        ed->idle();
        EXPECT_EQ(f.getParameter(117), c.code);
        auto* choix = dynamic_cast<CChoix*>(menu);
        EXPECT_EQ(choix->getCurrentIndex(), c.choix[0]);
        if (c.choix.size() > 1) {
            EXPECT_STREQ(choix->getSubMenu(c.choix[0])->getCurrent()->getTitle(), c.montre);
        }
    }
}

}  // namespace
