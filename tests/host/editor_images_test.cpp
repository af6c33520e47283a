// The editors of Tembrix and Dovrena as a host shows them: quarvin-host opens a bundle's
// editor through the binary interface, plays a script of clicks in it and writes the
// picture. Each picture is checked against the bundle's own bitmaps: the page or panel shown
// draws its background, a knob shows the frame of its strip that its value chooses, a menu
// draws its text. One table of cases for each editor; the pictures stay in
// build/screenshots.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/hote_sanitizer.h"
#include "tests/support/test_host.h"

namespace fs = std::filesystem;

namespace {

const fs::path kImages = fs::path(QUARVIN_TEST_BUILD_DIR) / "screenshots";

struct Rgba {
    int r, g, b, a;
};

// A PNG read whole, its pixels not premultiplied.
class Image {
public:
    explicit Image(const fs::path& png) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(s);
            w_ = cairo_image_surface_get_width(s);
            h_ = cairo_image_surface_get_height(s);
            const int stride = cairo_image_surface_get_stride(s);
            const unsigned char* data = cairo_image_surface_get_data(s);
            pixels_.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
                    const int a = static_cast<int>(p >> 24);
                    auto c = [a](uint32_t v) { return a ? static_cast<int>(v & 255) * 255 / a : 0; };
                    pixels_[static_cast<std::size_t>(y * w_ + x)] = {c(p >> 16), c(p >> 8), c(p), a};
                }
        }
        cairo_surface_destroy(s);
    }
    bool lue() const { return w_ > 0; }
    int largeur() const { return w_; }
    int hauteur() const { return h_; }
    Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
        return pixels_[static_cast<std::size_t>(y * w_ + x)];
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgba> pixels_;
};

// Where an editor's pages, panels, a knob and a menu lie, in the editor's pixels, and the
// scripts that show them.
struct Page {
    const char* nom;
    int x, y;  // a point of its switch
    int bitmap;
};

struct Panneau {
    const char* nom;
    const char* script;
    int bitmap, y;  // centred across the window
    int fermeX, fermeY;  // a point of its close or cancel kick, in the panel
    double part = 0.6;  // the share of its pixels seen, at least: its controls hide the others
};

struct Editeur {
    const char* nom;
    const char* bundle;
    int largeur, hauteur;
    int pageX, pageY;  // where the pages stand
    std::vector<Page> pages;
    std::vector<Panneau> panneaux;
    // A knob of strip `strip` (65 frames) at (x, y), its click zone's centre at (cx, cy), and
    // the rows where a drag from there takes it to either end.
    struct {
        int strip, x, y, cx, cy, haut, bas;
    } bouton;
    // A menu drawing its entry's text over its background `bitmap` at (x, y), once `script`
    // has run.
    struct {
        const char* nom;
        const char* script;
        int bitmap, x, y;
    } menu;
    // The panels the entries of a menu open: after `avant` (a page shown), a click at (x, y)
    // opens the menu of that tag; its entry whose text begins with `entree` opens the panel of
    // `bitmap`, centred across the window.
    struct Route {
        const char* avant;
        int tag, x, y;
        const char* entree;
        int bitmap;
    };
    std::vector<Route> routes;
    // The pages as the host names them when it refuses one the editor has not.
    const char* pagesNommees;

    Image bitmap(int numero) const {
        char fichier[32];
        std::snprintf(fichier, sizeof fichier, "bmp%05d.png", numero);
        return Image(fs::path(bundle).parent_path() / "Resources" / fichier);
    }
};

// Tembrix: page switches at (463|533|603|673, 77), pages at (235, 118); the options menu at
// (659, 0) (entry 3 the MIDI panel, 5 about), help at (728, 0), new preset at (490, 0); the
// dry/wet knob (strip 3) at (35, 341); destination menu 106 at (120, 499).
const Editeur kTembrix{"Tembrix",
                       TEMBRIX_BUNDLE,
                       800,
                       600,
                       235,
                       118,
                       {{"overview", 473, 85, 403}, {"filter", 543, 85, 400}, {"panlev", 613, 85, 401},
                        {"advanced", 683, 85, 402}},
                       {{"help", "idle 2\nclick 735 8\nidle 2\n", 8009, 100, 40, 20},
                        {"about", "idle 2\nmenu 5\nclick 680 8\nidle 2\n", 8007, 100, 40, 20},
                        {"midi", "idle 2\nmenu 3\nclick 680 8\nidle 2\n", 8000, 150, 340, 145},
                        {"information", "idle 2\nclick 500 8\nidle 2\n", 8001, 100, 415, 190}},
                       {3, 35, 341, 35 + 27, 341 + 25, 20, 599},
                       {"destination menu 106", "idle 2\n", 206, 120, 499},
                       // The bank menu at (72, 2), the preset menu at (290, 10), the Filter
                       // page's mask-preset menu at (438, 346).
                       {{"", 390, 120, 10, "Rename ...", 8004},
                        {"", 390, 120, 10, "Delete", 8006},
                        {"", 391, 340, 15, "Open Preset Information", 8001},
                        {"page 1\n", -1, 478, 354, "New Velmar Preset", 8002}},
    "0 Overview, 1 Filter, 2 Pan/Level, 3 Advanced"};

// Dovrena: page tabs at (450|550|650, 40): Grid, LFO, Time (bitmaps 400, 401, 403), pages at
// (236, 87); the top bar as Tembrix's. The bank and preset menus are filled by the editor's
// first idle, before the script plays (a click on the Grid tab, already lit, first changes
// nothing). With the factory presets sorted by type, the bank menu has 7 groups (entry 8
// "Rename ...", 9 "Delete  : ...") and the preset menu the 3 presets of the first (entry 4
// "Open Preset Information"). The Filter Resonance knob
// (strip 3) at (326, 376); destination menu 58 on the Time page at (394, 31) in the page.
const Editeur kDovrena{"Dovrena",
                       DOVRENA_BUNDLE,
                       800,
                       500,
                       236,
                       87,
                       {{"grid", 460, 50, 400}, {"lfo", 560, 50, 401}, {"time", 660, 50, 403}},
                       {{"help", "idle 2\nclick 735 8\nidle 2\n", 8009, 100, 40, 20},
                        {"about", "idle 2\nmenu 5\nclick 680 8\nidle 2\n", 8007, 100, 40, 20},
                        {"midi", "idle 2\nmenu 3\nclick 680 8\nidle 2\n", 8000, 150, 340, 145},
                        {"information", "idle 2\nclick 500 8\nidle 2\n", 8001, 100, 415, 190},
                        {"information_menu", "idle 2\nclick 460 50\nmenu 4\nclick 300 15\nidle 2\n", 8001, 100, 415,
                         190},
                        {"rename", "idle 2\nclick 460 50\nmenu 8\nclick 80 15\nidle 2\n", 8004, 300, 210, 15,
                         0.5},  // its field and kicks hide 42 %
                        {"delete_bank", "idle 2\nclick 460 50\nmenu 9\nclick 80 15\nidle 2\n", 8006, 100, 313, 101}},
                       {3, 326, 376, 326 + 27, 376 + 25, 20, 499},
                       {"destination menu 58", "idle 2\nclick 660 50\nidle 2\n", 205, 236 + 394, 87 + 31},
                       {{"", 277, 80, 15, "Rename ...", 8004},
                        {"", 277, 80, 15, "Delete", 8006},
                        {"", 278, 300, 15, "Open Preset Information", 8001}},
                       "0 Grid, 1 LFO, 2 Time"};

bool memeCouleur(const Rgba& p, const Rgba& q) { return p.r == q.r && p.g == q.g && p.b == q.b; }

// The share of the opaque pixels of bitmap `b` (from (sx, sy), w x h) that the picture
// shows unchanged with that part laid at (x, y).
double partIdentique(const Image& image, const Image& b, int x, int y, int sx, int sy, int w, int h) {
    long egaux = 0, total = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const Rgba q = b.at(sx + i, sy + j);
            if (q.a != 255) continue;
            egaux += memeCouleur(image.at(x + i, y + j), q);
            ++total;
        }
    return total ? static_cast<double>(egaux) / static_cast<double>(total) : 0.0;
}

// The share of the pixels of the rectangle (x, y, w x h) that two pictures show alike.
double partEgale(const Image& a, const Image& b, int x, int y, int w, int h) {
    long egaux = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) egaux += memeCouleur(a.at(x + i, y + j), b.at(x + i, y + j));
    return w > 0 && h > 0 ? static_cast<double>(egaux) / (static_cast<double>(w) * h) : 0.0;
}

double partIdentique(const Image& image, const Image& b, int x, int y) {
    return partIdentique(image, b, x, y, 0, 0, b.largeur(), b.hauteur());
}

// The best share of bitmap `b`'s pixels the picture shows with `b` centred across it, at
// any height.
double partCentree(const Image& image, const Image& b) {
    double meilleure = 0;
    for (int y = 0; y + b.hauteur() <= image.hauteur(); ++y)
        meilleure = std::max(meilleure, partIdentique(image, b, image.largeur() / 2 - b.largeur() / 2, y));
    return meilleure;
}

// The entries of a menu as the host prints them with -v ("editor menu 390: [x] A > | - | B"),
// each without its marks and leading spaces; none when no such line was printed.
std::vector<std::string> entreesMenu(const std::string& sortie, int tag) {
    std::vector<std::string> entrees;
    const std::string debut = "editor menu " + std::to_string(tag) + ":";
    std::istringstream lignes(sortie);
    for (std::string ligne; std::getline(lignes, ligne);) {
        if (ligne.rfind(debut, 0) != 0) continue;
        entrees.clear();
        std::string reste = ligne.substr(debut.size());
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t fin = reste.find(" | ", at);
            std::string e = reste.substr(at, fin == std::string::npos ? std::string::npos : fin - at);
            for (const char* marque : {" ", "[x] ", "(off) "})
                while (e.rfind(marque, 0) == 0) e.erase(0, std::strlen(marque));
            entrees.push_back(e);
            at = fin == std::string::npos ? fin : fin + 3;
        }
    }
    return entrees;
}

class ImagesEditeur : public ::testing::TestWithParam<const Editeur*> {
protected:
    void SetUp() override { fs::create_directories(kImages); }
    const Editeur& editeur() const { return *GetParam(); }

    // Opens the editor (with `options` for the host), plays `script` and answers the picture
    // its last line takes (build/screenshots/<plug-in>_host_<nom>.png), while the editor is
    // still open.
    Image ouvre(const std::string& nom, const std::string& script, const std::string& options = "") {
        std::string plugin = editeur().nom;
        for (char& c : plugin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const fs::path png = kImages / (plugin + "_host_" + nom + ".png");
        const fs::path evenements = prefs.path() + "/" + nom + ".txt";
        std::ofstream(evenements) << script << "snapshot " << png.string() << "\n";
        const std::string commande = quarvin_test::EnvironnementSanitizerHote(prefs.path()) + "'" + QHOST_BINARY +
                                     "' --preferences '" + prefs.path() + "' --support '" + QUARVIN_TEST_BUILD_DIR +
                                     "/support' " + options + " --editor-png '" + prefs.path() +
                                     "/closed.png' --editor-script '" + evenements.string() + "' '" +
                                     editeur().bundle + "' >'" + prefs.path() + "/out.txt' 2>&1";
        const int status = std::system(commande.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << commande;
        return Image(png);
    }
    // What the host printed in the last `ouvre`.
    std::string sortie() const {
        std::ifstream in(prefs.path() + "/out.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    quarvin_test::TempFolder prefs;
};

INSTANTIATE_TEST_SUITE_P(Editeurs, ImagesEditeur, ::testing::Values(&kTembrix, &kDovrena),
                         [](const ::testing::TestParamInfo<const Editeur*>& info) {
                             return std::string(info.param->nom);
                         });

// Each page shown by its switch, and asked on the host's command line (--editor-page).
TEST_P(ImagesEditeur, EachPageSwitchShowsItsPage) {
    const Editeur& e = editeur();
    std::vector<Image> fonds;
    for (const Page& p : e.pages) fonds.push_back(e.bitmap(p.bitmap));
    for (std::size_t i = 0; i < e.pages.size(); ++i) {
        const Page& p = e.pages[i];
        struct Voie {
            std::string nom, script, options;
        };
        const Voie voies[] = {
            {std::string("page_") + p.nom,
             "idle 2\nclick " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nidle 3\n", ""},
            {std::string("page_asked_") + p.nom, "idle 3\n", "--editor-page " + std::to_string(i)},
        };
        for (const Voie& v : voies) {
            SCOPED_TRACE(v.nom);
            const Image image = ouvre(v.nom, v.script, v.options);
            ASSERT_TRUE(image.lue());
            EXPECT_EQ(image.largeur(), e.largeur);
            EXPECT_EQ(image.hauteur(), e.hauteur);
            // The page's own background shows more than any other page's.
            double meilleure = 0;
            const Image* vue = nullptr;
            for (const Image& f : fonds) {
                const double part = partIdentique(image, f, e.pageX, e.pageY);
                if (part > meilleure) {
                    meilleure = part;
                    vue = &f;
                }
            }
            EXPECT_EQ(vue, &fonds[i]);
            EXPECT_GT(meilleure, 0.3);
            // The picture the host writes as the window closes shows the page too.
            const Image fermee(prefs.path() + "/closed.png");
            ASSERT_TRUE(fermee.lue());
            EXPECT_GT(partIdentique(fermee, fonds[i], e.pageX, e.pageY), 0.3);
        }
    }
}

// The panels the main window opens: help by its switch, about and the MIDI panel from the
// options menu, the preset information by the new-preset button (and in Dovrena's from the
// preset menu), the rename dialog and the delete confirmation from the bank menu. Each is
// centred across the window.
TEST_P(ImagesEditeur, PanelsOpenedByClicksShowTheirBitmaps) {
    const Editeur& e = editeur();
    for (const Panneau& p : e.panneaux) {
        SCOPED_TRACE(p.nom);
        const Image image = ouvre(std::string("panel_") + p.nom, p.script);
        ASSERT_TRUE(image.lue());
        const Image fond = e.bitmap(p.bitmap);
        EXPECT_GT(partIdentique(image, fond, e.largeur / 2 - fond.largeur() / 2, p.y), p.part);
    }
}

// A panel lies inside the window and stays above the pages: a page tab clicked while it is
// open changes the page under it, the panel showing as much of its bitmap as before; once
// the panel is closed by its own kick, the page chosen shows where it was.
TEST_P(ImagesEditeur, PanelsStayAboveThePagesAndInsideTheWindow) {
    const Editeur& e = editeur();
    // The last page: not the one shown at first; its tab lies outside every panel.
    const Page& page = e.pages.back();
    const std::string onglet = "click " + std::to_string(page.x) + " " + std::to_string(page.y) + "\nidle 2\n";
    const Image reference = ouvre("above_page", "idle 2\n" + onglet);
    ASSERT_TRUE(reference.lue());
    for (const Panneau& p : e.panneaux) {
        SCOPED_TRACE(p.nom);
        const Image fond = e.bitmap(p.bitmap);
        const int x = e.largeur / 2 - fond.largeur() / 2;
        EXPECT_TRUE(x >= 0 && p.y >= 0 && x + fond.largeur() <= e.largeur && p.y + fond.hauteur() <= e.hauteur);
        const std::string avant = prefs.path() + "/before.png", apres = prefs.path() + "/after.png";
        const std::string fermeture =
            "click " + std::to_string(x + p.fermeX) + " " + std::to_string(p.y + p.fermeY) + "\nidle 2\n";
        const Image fermee = ouvre(std::string("above_") + p.nom, std::string(p.script) + "snapshot " + avant + "\n" + onglet +
                                                                      "snapshot " + apres + "\n" + fermeture);
        const Image ouvert(avant), change(apres);
        ASSERT_TRUE(ouvert.lue() && change.lue() && fermee.lue());
        const double part = partIdentique(change, fond, x, p.y);
        EXPECT_GT(part, p.part);
        EXPECT_NEAR(part, partIdentique(ouvert, fond, x, p.y), 0.005) << "the page change covered the panel";
        // Closed, the panel leaves the page chosen under it, as the tab alone shows it (but for
        // a control under the pointer, lit).
        EXPECT_GT(partEgale(fermee, reference, x, p.y, fond.largeur(), fond.hauteur()), 0.97);
    }
}

// A knob (strip of 65 frames) dragged to each end shows the strip's first and last frame.
TEST_P(ImagesEditeur, KnobShowsTheFrameOfItsValue) {
    const Editeur& e = editeur();
    const auto& b = e.bouton;
    const Image strip = e.bitmap(b.strip);
    const int h = strip.hauteur() / 65;
    const int w = strip.largeur();
    struct Cas {
        const char* nom;
        int versY;
        int frame;
    };
    for (const Cas& c : {Cas{"haut", b.haut, 64}, Cas{"bas", b.bas, 0}}) {
        SCOPED_TRACE(c.nom);
        const Image image =
            ouvre(std::string("knob_") + c.nom, "idle 2\ndrag " + std::to_string(b.cx) + " " + std::to_string(b.cy) +
                                                    " " + std::to_string(b.cx) + " " + std::to_string(c.versY) +
                                                    "\nidle 2\n");
        ASSERT_TRUE(image.lue());
        const double juste = partIdentique(image, strip, b.x, b.y, 0, c.frame * h, w, h);
        const double autre = partIdentique(image, strip, b.x, b.y, 0, (64 - c.frame) * h, w, h);
        EXPECT_GT(juste, 0.95);
        EXPECT_LT(autre, juste);
    }
}

// A modulation menu draws its entry's text over its background.
TEST_P(ImagesEditeur, MenuDrawsItsText) {
    const Editeur& e = editeur();
    const Image image = ouvre("menu", e.menu.script);
    ASSERT_TRUE(image.lue());
    const Image fond = e.bitmap(e.menu.bitmap);
    int texte = 0;
    for (int j = 0; j < fond.hauteur(); ++j)
        for (int i = 0; i < fond.largeur(); ++i) {
            const Rgba p = image.at(e.menu.x + i, e.menu.y + j);
            const Rgba q = fond.at(i, j);
            texte += std::abs((p.r + p.g + p.b) - (q.r + q.g + q.b)) > 150;
        }
    EXPECT_GT(texte, 10) << "no text drawn in " << e.menu.nom;
}

// Without a page asked the editor shows its first page with its tab lit, as when page 0 is
// asked: the tabs look the same in both pictures.
TEST_P(ImagesEditeur, TheFirstPageShownUnaskedHasItsTabLit) {
    const Editeur& e = editeur();
    const Image seule = ouvre("unasked", "idle 2\n");
    const Image demandee = ouvre("asked_first", "idle 2\n", "--editor-page 0");
    ASSERT_TRUE(seule.lue() && demandee.lue());
    int differents = 0;
    for (const Page& p : e.pages)
        for (int y = p.y - 6; y <= p.y + 6; ++y)
            for (int x = p.x - 10; x <= p.x + 40; ++x) differents += !memeCouleur(seule.at(x, y), demandee.at(x, y));
    EXPECT_EQ(differents, 0);
}

// The bank and preset menus (and Tembrix's mask-preset menus) hold their entries from the
// script's first line on, and their entries open their panels.
TEST_P(ImagesEditeur, MenusHoldTheirEntriesFromTheFirstLineAndOpenTheirPanels) {
    const Editeur& e = editeur();
    for (const Editeur::Route& r : e.routes) {
        SCOPED_TRACE(std::string(r.avant) + r.entree);
        const std::string clic = "click " + std::to_string(r.x) + " " + std::to_string(r.y) + "\n";
        ouvre("menu_entries", std::string(r.avant) + clic, "-v");
        const std::string sortie = this->sortie();
        int tag = r.tag;
        if (tag < 0) {  // the first menu printed
            const std::size_t at = sortie.find("editor menu ");
            ASSERT_NE(at, std::string::npos) << sortie;
            tag = std::atoi(sortie.c_str() + at + 12);
        }
        const std::vector<std::string> entrees = entreesMenu(sortie, tag);
        ASSERT_GE(entrees.size(), 2u) << sortie;
        long index = -1;
        for (std::size_t i = 0; i < entrees.size() && index < 0; ++i)
            if (entrees[i].rfind(r.entree, 0) == 0) index = static_cast<long>(i);
        ASSERT_GE(index, 0) << sortie;
        if (r.tag == e.routes.front().tag) {
            EXPECT_NE(entrees.front().find(" >"), std::string::npos) << "the bank menu begins with a group";
        }

        const Image image =
            ouvre("menu_panel_" + std::to_string(r.bitmap), std::string(r.avant) + "menu " + std::to_string(index) +
                                                                "\n" + clic + "idle 2\n");
        ASSERT_TRUE(image.lue());
        EXPECT_GT(partCentree(image, e.bitmap(r.bitmap)), 0.5);
    }
}

// A page the editor has not (the one after its last, and 99) is refused naming the pages it
// has: exit 2, no picture.
TEST_P(ImagesEditeur, APageItHasNotIsRefusedNamingThoseItHas) {
    const Editeur& e = editeur();
    for (const std::size_t page : {e.pages.size(), std::size_t{99}}) {
        SCOPED_TRACE(page);
        const std::string png = prefs.path() + "/refused.png";
        const std::string commande = quarvin_test::EnvironnementSanitizerHote(prefs.path()) + "'" + QHOST_BINARY +
                                     "' --preferences '" + prefs.path() + "' --support '" + QUARVIN_TEST_BUILD_DIR +
                                     "/support' --editor-page " + std::to_string(page) + " --editor-png '" + png +
                                     "' '" + e.bundle + "' >'" + prefs.path() + "/out.txt' 2>&1";
        const int status = std::system(commande.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << commande;
        const std::string n = std::to_string(page);
        EXPECT_EQ(sortie(), "quarvin-host: error: --editor-page " + n + ": the editor has no page " + n +
                                "; its pages: " + e.pagesNommees + "\n");
        EXPECT_FALSE(fs::exists(png));
    }
}

}  // namespace
