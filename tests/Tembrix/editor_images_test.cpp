// Tembrix's editor as a host shows it: quarvin-host opens the bundle's editor through the
// binary interface, plays a script of clicks in it and writes the picture. Each picture is
// checked against the bundle's own bitmaps: the page or panel shown draws its background,
// a knob shows the frame of its strip that its value chooses, a menu draws its text. The
// pictures stay in build/screenshots.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/hote_sanitizer.h"
#include "tests/support/test_host.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRessources = TEMBRIX_RESOURCES;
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

Image bitmap(int numero) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "bmp%05d.png", numero);
    return Image(kRessources / nom);
}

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

double partIdentique(const Image& image, const Image& b, int x, int y) {
    return partIdentique(image, b, x, y, 0, 0, b.largeur(), b.hauteur());
}

class ImagesEditeur : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(kImages); }

    // Opens the editor, plays `script` and answers the picture its last line takes
    // (build/screenshots/tembrix_host_<nom>.png), while the editor is still open.
    Image ouvre(const std::string& nom, const std::string& script) {
        const fs::path png = kImages / ("tembrix_host_" + nom + ".png");
        const fs::path evenements = prefs.path() + "/" + nom + ".txt";
        std::ofstream(evenements) << script << "snapshot " << png.string() << "\n";
        const std::string commande = quarvin_test::EnvironnementSanitizerHote(prefs.path()) + "'" + QHOST_BINARY +
                                     "' --preferences '" + prefs.path() +
                                     "' --support '" + QUARVIN_TEST_BUILD_DIR + "/support' --editor-png '" +
                                     prefs.path() + "/closed.png' --editor-script '" + evenements.string() + "' '" +
                                     TEMBRIX_BUNDLE + "' >'" + prefs.path() + "/out.txt' 2>&1";
        const int status = std::system(commande.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << commande;
        return Image(png);
    }

    quarvin_test::TempFolder prefs;
};

// Where the pages stand, and their switches on the main window.
constexpr int kPageX = 235, kPageY = 118;

TEST_F(ImagesEditeur, EachPageSwitchShowsItsPage) {
    struct Cas {
        const char* nom;
        int x;  // the switch's left; every one stands at y 77
        int bitmap;
    };
    const Cas pages[] = {{"overview", 463, 403}, {"filter", 533, 400}, {"panlev", 603, 401}, {"advanced", 673, 402}};
    std::vector<Image> fonds;
    for (const Cas& p : pages) fonds.push_back(bitmap(p.bitmap));
    for (const Cas& p : pages) {
        SCOPED_TRACE(p.nom);
        const Image image =
            ouvre(std::string("page_") + p.nom, "idle 2\nclick " + std::to_string(p.x + 10) + " 85\nidle 3\n");
        ASSERT_TRUE(image.lue());
        EXPECT_EQ(image.largeur(), 800);
        EXPECT_EQ(image.hauteur(), 600);
        // The page's own background shows more than any other page's.
        double meilleure = 0;
        const Image* vue = nullptr;
        for (const Image& f : fonds) {
            const double part = partIdentique(image, f, kPageX, kPageY);
            if (part > meilleure) {
                meilleure = part;
                vue = &f;
            }
        }
        EXPECT_EQ(vue, &fonds[static_cast<std::size_t>(&p - pages)]);
        EXPECT_GT(meilleure, 0.3);
        // The picture the host writes as the window closes shows the page too.
        const Image fermee(prefs.path() + "/closed.png");
        ASSERT_TRUE(fermee.lue());
        EXPECT_GT(partIdentique(fermee, *vue, kPageX, kPageY), 0.3);
    }
}

// The panels the main window opens: help by its switch, about and the MIDI panel from the
// options menu, the preset information by the new-preset button. Each is centred across
// the window.
TEST_F(ImagesEditeur, PanelsOpenedByClicksShowTheirBitmaps) {
    struct Cas {
        const char* nom;
        std::string script;
        int bitmap, y;
    };
    const Cas panneaux[] = {
        {"help", "idle 2\nclick 735 8\nidle 2\n", 8009, 100},
        {"about", "idle 2\nmenu 5\nclick 680 8\nidle 2\n", 8007, 100},
        {"midi", "idle 2\nmenu 3\nclick 680 8\nidle 2\n", 8000, 150},
        {"information", "idle 2\nclick 500 8\nidle 2\n", 8001, 100},
    };
    for (const Cas& p : panneaux) {
        SCOPED_TRACE(p.nom);
        const Image image = ouvre(std::string("panel_") + p.nom, p.script);
        ASSERT_TRUE(image.lue());
        const Image fond = bitmap(p.bitmap);
        EXPECT_GT(partIdentique(image, fond, 400 - fond.largeur() / 2, p.y), 0.6);
    }
}

// The dry/wet knob (strip 3, 65 frames) dragged to each end shows the strip's first and
// last frame.
TEST_F(ImagesEditeur, KnobShowsTheFrameOfItsValue) {
    const Image strip = bitmap(3);
    const int h = strip.hauteur() / 65;
    const int w = strip.largeur();
    const int cx = 35 + 27, cy = 341 + 25;  // its click zone's centre
    struct Cas {
        const char* nom;
        int versY;
        int frame;
    };
    for (const Cas& c : {Cas{"haut", 20, 64}, Cas{"bas", 599, 0}}) {
        SCOPED_TRACE(c.nom);
        const Image image =
            ouvre(std::string("knob_") + c.nom, "idle 2\ndrag " + std::to_string(cx) + " " + std::to_string(cy) + " " +
                                                    std::to_string(cx) + " " + std::to_string(c.versY) + "\nidle 2\n");
        ASSERT_TRUE(image.lue());
        const double juste = partIdentique(image, strip, 35, 341, 0, c.frame * h, w, h);
        const double autre = partIdentique(image, strip, 35, 341, 0, (64 - c.frame) * h, w, h);
        EXPECT_GT(juste, 0.95);
        EXPECT_LT(autre, juste);
    }
}

// A modulation menu draws its entry's text over its background (bitmap 206).
TEST_F(ImagesEditeur, MenuDrawsItsText) {
    const Image image = ouvre("menu", "idle 2\n");
    ASSERT_TRUE(image.lue());
    const Image fond = bitmap(206);
    int texte = 0;
    for (int j = 0; j < fond.hauteur(); ++j)
        for (int i = 0; i < fond.largeur(); ++i) {
            const Rgba p = image.at(120 + i, 499 + j);
            const Rgba q = fond.at(i, j);
            texte += std::abs((p.r + p.g + p.b) - (q.r + q.g + q.b)) > 150;
        }
    EXPECT_GT(texte, 10) << "no text drawn in destination menu 106";
}

}  // namespace
