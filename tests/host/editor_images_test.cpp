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
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/hote_sanitizer.h"
#include "tests/support/lignes_cle.h"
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
    // The bank menu's tag and a point of it; the information panel's bank list's tag.
    struct {
        int tag, x, y;
    } banque;
    int tagListeBanque;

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
    "0 Overview, 1 Filter, 2 Pan/Level, 3 Advanced",
                       {390, 120, 10},
                       467};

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
                       "0 Grid, 1 LFO, 2 Time",
                       {277, 80, 15},
                       314};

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

    // Opens the editor (with `options` for the host; of `bundle`, the editor's own by
    // default), plays `script` and answers the picture its last line takes
    // (build/screenshots/<plug-in>_host_<nom>.png), while the editor is still open.
    Image ouvre(const std::string& nom, const std::string& script, const std::string& options = "",
                const std::string& bundle = "") {
        std::string plugin = editeur().nom;
        for (char& c : plugin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const fs::path png = kImages / (plugin + "_host_" + nom + ".png");
        const fs::path evenements = prefs.path() + "/" + nom + ".txt";
        std::ofstream(evenements) << script << "snapshot " << png.string() << "\n";
        const std::string commande =
            quarvin_test::EnvironnementSanitizerHote(prefs.path()) + "'" + QHOST_BINARY + "' --preferences '" +
            prefs.path() + "' --support '" + QUARVIN_TEST_BUILD_DIR + "/support' " + options + " --editor-png '" +
            prefs.path() + "/closed.png' --editor-script '" + evenements.string() + "' '" +
            (bundle.empty() ? std::string(editeur().bundle) : bundle) + "' >'" + prefs.path() + "/out.txt' 2>&1";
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
    // What the host prints of the editor alone: its size.
    std::string tailleEditeur() const {
        return "editor: " + std::to_string(editeur().largeur) + " x " + std::to_string(editeur().hauteur) + "\n";
    }
    // The entries of the menu of `tag` once `script` has popped it up (and dismissed it).
    std::vector<std::string> entrees(const std::string& script, int tag) {
        ouvre("entries", "idle 2\n" + script, "-v");
        return entreesMenu(sortie(), tag);
    }
    // The click that pops the bank menu up.
    std::string cliqueBanque() const {
        return "click " + std::to_string(editeur().banque.x) + " " + std::to_string(editeur().banque.y) + "\n";
    }
    // The bank menu's entry `commande` after its groups ("Rename ..." is the first but one).
    long commandeBanque(int commande) {
        const std::vector<std::string> menu = entrees("menu cancel\n" + cliqueBanque(), editeur().banque.tag);
        const auto renomme = std::find(menu.begin(), menu.end(), "Rename ...");
        EXPECT_NE(renomme, menu.end());
        return (renomme - menu.begin()) - 1 + commande;
    }
    // The share of panel `bitmap` (centred across the window at height y) the picture shows.
    double panneau(const Image& image, int bitmap, int y) const {
        const Image fond = editeur().bitmap(bitmap);
        return partIdentique(image, fond, editeur().largeur / 2 - fond.largeur() / 2, y);
    }
    // The value of `cle` in the information file of user preset `numero` ("<none>": no such
    // file or key).
    std::string cleUtilisateur(int numero, const std::string& cle) const {
        const auto lignes = quarvin_test::LignesCle(prefs.path() + "/Quarvin/" + editeur().nom + "/User/preset" +
                                                    std::to_string(numero) + ".inf");
        const auto it = lignes.find(cle);
        return it == lignes.end() ? "<none>" : it->second;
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

// --editor-png takes a state to start from and saves the state its script left: a knob
// dragged to its bottom is saved so, and drawn so from that state loaded before the editor
// opens, which saves it again byte for byte; the state never touched differs, its knob drawn
// at another frame.
TEST_P(ImagesEditeur, AStateLoadedBeforeTheScriptAndSavedAfterIt) {
    const Editeur& e = editeur();
    const auto& b = e.bouton;
    const Image strip = e.bitmap(b.strip);
    const int h = strip.hauteur() / 65;
    const std::string dir = prefs.path() + "/";
    auto bottom = [&](const Image& image) { return partIdentique(image, strip, b.x, b.y, 0, 0, strip.largeur(), h); };
    const Image dragged = ouvre("state_saved",
                                "idle 2\ndrag " + std::to_string(b.cx) + " " + std::to_string(b.cy) + " " +
                                    std::to_string(b.cx) + " " + std::to_string(b.bas) + "\nidle 2\n",
                                "--save-chunk '" + dir + "low.chunk'");
    EXPECT_GT(bottom(dragged), 0.95);
    const Image loaded =
        ouvre("state_loaded", "idle 2\n", "--load-chunk '" + dir + "low.chunk' --save-chunk '" + dir + "again.chunk'");
    EXPECT_GT(bottom(loaded), 0.95);
    const Image plain = ouvre("state_plain", "idle 2\n", "--save-chunk '" + dir + "plain.chunk'");
    // The knob as the loaded state shows it is the dragged one, pixel for pixel; the untouched
    // one is not (the frames share the knob's body, not its pointer).
    EXPECT_EQ(partEgale(loaded, dragged, b.x, b.y, strip.largeur(), h), 1.0);
    EXPECT_LT(partEgale(plain, dragged, b.x, b.y, strip.largeur(), h), 0.97);
    const auto bytes = [&](const std::string& name) {
        std::ifstream in(dir + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_FALSE(bytes("low.chunk").empty());
    EXPECT_EQ(bytes("again.chunk"), bytes("low.chunk"));
    EXPECT_NE(bytes("plain.chunk"), bytes("low.chunk"));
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

// The information panel: opened by the top bar's New, its name typed, its Save pressed.
constexpr const char* kInformationSauve =
    "idle 2\nclick 500 8\nidle 2\nclick 330 152\ntype Kept\nkey return\nclick 505 290\nidle 2\n";
// Its New, and a point of its bank list.
constexpr const char* kInformationNouveau = "click 440 290\nidle 2\n";
constexpr const char* kListeBanque = "click 300 188\n";

// "Import Bank" of a file that is missing, no bank file or a folder: the notice shows, no
// preset comes in, the host prints nothing but the editor's size and ends with 0.
TEST_P(ImagesEditeur, ABankFileNotImportedShowsTheNotice) {
    const long import = commandeBanque(5);
    const std::string dossier = prefs.path() + "/banks";
    fs::create_directories(dossier + "/folder.brnd");
    std::ofstream(dossier + "/garbage.brnd") << "garbage\n";
    for (const char* fichier : {"missing.brnd", "garbage.brnd", "folder.brnd"}) {
        SCOPED_TRACE(fichier);
        const Image image = ouvre(std::string("import_") + fichier,
                                  "idle 2\nmenu " + std::to_string(import) + "\n" + cliqueBanque() + "idle 2\n",
                                  "--file-selector-answer '" + dossier + "/" + fichier + "'");
        ASSERT_TRUE(image.lue());
        EXPECT_GT(panneau(image, 8005, 100), 0.6);
        EXPECT_EQ(sortie(), tailleEditeur());
        EXPECT_EQ(cleUtilisateur(1001, "NOM_PRESET"), "<none>");
    }
}

// A bank exported through a path of 266 bytes is written there, and imported through one of
// 268 bytes; neither shows the notice.
TEST_P(ImagesEditeur, BankFilesThroughLongPaths) {
    const long exporte = commandeBanque(4), importe = exporte + 1;
    const std::string dossier = prefs.path() + "/" + std::string(100, 'd') + "/" + std::string(100, 'e');
    fs::create_directories(dossier);
    const std::string sortieBanque = dossier + "/" + std::string(266 - dossier.size() - 6, 'x') + ".brnd";
    const std::string entreeBanque = dossier + "/" + std::string(268 - dossier.size() - 6, 'y') + ".brnd";
    ASSERT_EQ(sortieBanque.size(), 266u);
    ASSERT_EQ(entreeBanque.size(), 268u);
    Image image = ouvre("export_long", "idle 2\nmenu " + std::to_string(exporte) + "\n" + cliqueBanque() + "idle 2\n",
                        "--file-selector-answer '" + sortieBanque + "'");
    EXPECT_LT(panneau(image, 8005, 100), 0.3);
    EXPECT_EQ(sortie(), tailleEditeur());
    std::ifstream banque(sortieBanque);
    std::string premiere;
    std::getline(banque, premiere);
    EXPECT_EQ(premiere, std::string("!TYPE_EXPORT#") + editeur().nom + "#");

    fs::copy_file(sortieBanque, entreeBanque);
    image = ouvre("import_long", "idle 2\nmenu " + std::to_string(importe) + "\n" + cliqueBanque() + "idle 2\n",
                  "--file-selector-answer '" + entreeBanque + "'");
    EXPECT_LT(panneau(image, 8005, 100), 0.3);
    EXPECT_EQ(sortie(), tailleEditeur());
    // The bank the export named after its file.
    EXPECT_EQ(cleUtilisateur(1001, "NOM_BANQUE"), std::string(266 - dossier.size() - 6, 'x'));
}

// An answer longer than the system's longest path reaches the editor whole: its notice shows
// and nothing is imported. One longer than the plug-in's hook takes fails the run, naming
// the option, before any editor opens.
TEST_P(ImagesEditeur, AnAnswerLongerThanTheSystemsLongestPathIsToldNotCancelled) {
    const long import = commandeBanque(5);
    const std::string longue = "/" + std::string(5000, 'p');
    const Image image =
        ouvre("import_too_long", "idle 2\nmenu " + std::to_string(import) + "\n" + cliqueBanque() + "idle 2\n",
              "--file-selector-answer '" + longue + "'");
    ASSERT_TRUE(image.lue());
    EXPECT_GT(panneau(image, 8005, 100), 0.6);
    EXPECT_EQ(sortie(), tailleEditeur());
    EXPECT_EQ(cleUtilisateur(1001, "NOM_PRESET"), "<none>");

    const std::string commande = quarvin_test::EnvironnementSanitizerHote(prefs.path()) + "'" + QHOST_BINARY +
                                 "' --preferences '" + prefs.path() + "' --file-selector-answer '/" +
                                 std::string(70000, 'p') + "' --editor-png '" + prefs.path() + "/never.png' '" +
                                 editeur().bundle + "' >'" + prefs.path() + "/out.txt' 2>&1";
    const int status = std::system(commande.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(sortie().find("--file-selector-answer"), std::string::npos) << sortie();
    EXPECT_FALSE(fs::exists(prefs.path() + "/never.png"));
}

// The information panel's Save on the factory preset loaded: the panel stays, with two lines
// under its kicks, and nothing is written; its New then saves the copy.
TEST_P(ImagesEditeur, SaveOfAFactoryPresetKeepsTheInformationPanel) {
    const Image fond = editeur().bitmap(8001);
    const int x0 = editeur().largeur / 2 - fond.largeur() / 2;
    const Image sauve = ouvre("information_save", kInformationSauve);
    ASSERT_TRUE(sauve.lue());
    EXPECT_GT(panneau(sauve, 8001, 100), 0.6);
    // Where its lines go, under its kicks: text over the bitmap.
    EXPECT_LT(partIdentique(sauve, fond, x0 + 280, 100 + 209, 280, 209, 230, 36), 0.97) << "no text under the kicks";
    EXPECT_EQ(sortie(), tailleEditeur());
    EXPECT_EQ(cleUtilisateur(1001, "NOM_PRESET"), "<none>");

    const Image nouveau = ouvre("information_new", std::string(kInformationSauve) + kInformationNouveau);
    EXPECT_LT(panneau(nouveau, 8001, 100), 0.3);
    EXPECT_EQ(cleUtilisateur(1001, "NOM_PRESET"), "Kept");
}

// The name entry opened from the bank list's New entry takes the keys at once: "Factory"
// typed and Return keep it open, a good name then closes it (the window is as before it
// opened), and the information panel's New saves the preset in that bank.
TEST_P(ImagesEditeur, NameEntryTakesTheKeysAndOnlyGoodNames) {
    const std::vector<std::string> liste =
        entrees("click 500 8\nidle 2\nmenu cancel\n" + std::string(kListeBanque), editeur().tagListeBanque);
    ASSERT_FALSE(liste.empty());
    ASSERT_EQ(liste.back(), "New Bank ..");
    const std::string avant = prefs.path() + "/before.png", refus = prefs.path() + "/refused.png",
                      apres = prefs.path() + "/after.png";
    ouvre("name_entry", "idle 2\nclick 500 8\nidle 2\nsnapshot " + avant + "\nmenu " +
                            std::to_string(liste.size() - 1) + "\n" + kListeBanque +
                            "idle 2\ntype Factory\nkey return\nidle 2\nsnapshot " + refus +
                            "\ntype Ours\nkey return\nidle 2\nsnapshot " + apres + "\n" + kInformationNouveau);
    const Image ouvert(avant), refuse(refus), pris(apres);
    ASSERT_TRUE(ouvert.lue() && refuse.lue() && pris.lue());
    const Image fond = editeur().bitmap(8003);
    const int x = editeur().largeur / 2 - fond.largeur() / 2;
    EXPECT_GT(panneau(refuse, 8003, 300), 0.5);
    EXPECT_LT(partEgale(refuse, ouvert, x, 300, fond.largeur(), fond.hauteur()), 0.9);
    EXPECT_GT(partEgale(pris, ouvert, x, 300, fond.largeur(), fond.hauteur()), 0.99);
    EXPECT_EQ(sortie(), tailleEditeur());
    EXPECT_EQ(cleUtilisateur(1001, "NOM_BANQUE"), "Ours");
}

// A bundle copied without its Resources folder opens an editor of placeholders, and says so
// once on the host's stderr; the host ends with 0.
TEST_P(ImagesEditeur, ABundleWithoutItsBitmapsSaysSo) {
    const fs::path dossier = fs::path(prefs.path()) / "copy" / editeur().nom;
    fs::create_directories(dossier);
    const fs::path module = dossier / fs::path(editeur().bundle).filename();
    fs::copy_file(editeur().bundle, module);
    ouvre("no_resources", "idle 2\n", "", module.string());
    const std::string nom = editeur().nom;
    const std::string ligne = nom + ": no editor bitmaps in '" + (dossier / "Resources").string() +
                              "'; its editor is drawn with placeholders. Install the whole " + nom +
                              " bundle folder, with its Resources folder.\n";
    const std::string dit = sortie();
    EXPECT_NE(dit.find("editor: 32 x 32\n"), std::string::npos) << dit;
    EXPECT_NE(dit.find(ligne), std::string::npos) << dit;
    EXPECT_EQ(dit.size(), ligne.size() + std::string("editor: 32 x 32\n").size()) << dit;
}

}  // namespace
