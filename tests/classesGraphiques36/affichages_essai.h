// What the tests of the displays share (the three meters, the LED and the pin matrix): an
// effect that keeps the array the matrix and the multi-meter exchange and answers a LED
// state, bitmaps whose pixels tell which image was drawn where, a hub whose descriptors
// build each display, and a bench that shows them in a frame through the offscreen
// presenter, with the host's edits and the listener's values written down.
#pragma once

#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "classesGraphiques36/elements/Led.h"
#include "classesGraphiques36/elements/MatriceSwitch.h"
#include "classesGraphiques36/elements/VuMetre.h"
#include "classesGraphiques36/elements/VuMetreAiguille.h"
#include "classesGraphiques36/elements/VuMetreMulti.h"
#include "tests/classesGraphiques36/banc_widgets.h"

namespace affichages {

// An effect that gives out `cellules` (as far as they go: the rest of the array is left as
// it is) and keeps what it is sent, as an effect that uses the matrix does; every array
// sent is kept in `envois`.
class Effet : public EffetEnregistreur {
public:
    std::vector<float> cellules;
    std::vector<std::vector<float>> envois;
    float etatLed = 0.f;

    void GetMatriceFloat(int index, float* values, int size) override {
        EffetEnregistreur::GetMatriceFloat(index, values, size);
        for (int i = 0; i < size && i < static_cast<int>(cellules.size()); ++i)
            values[i] = cellules[static_cast<std::size_t>(i)];
    }
    void SetMatriceFloat(int index, float* values, int size) override {
        EffetEnregistreur::SetMatriceFloat(index, values, size);
        envois.emplace_back(values, values + size);
        cellules = envois.back();
    }
    float GetEtatLed(int index) override {
        EffetEnregistreur::GetEtatLed(index);
        return etatLed;
    }
};

// A colour of the bitmaps, 0 to 255 a channel.
struct Teinte {
    int r, g, b;
    bool operator==(const Teinte&) const = default;
};
inline Teinte teinteDe(const CColor& c) { return {c.red, c.green, c.blue}; }

// A bitmap of w x h filled with a colour.
inline CBitmap* plein(int w, int h, Teinte t) { return banc::uni(w, h, t.r / 255.0, t.g / 255.0, t.b / 255.0); }

// A strip of `frames` frames of w x h; frame k is filled with red 4 k + 3, green `vert`,
// blue 60, so that a pixel tells the frame drawn (frameDe).
inline CBitmap* bandeNumerotee(int w, int h, int frames, int vert) {
    auto* b = new CBitmap(w, h * frames);
    cairo_t* cr = cairo_create(b->getSurface());
    for (int k = 0; k < frames; ++k) {
        cairo_set_source_rgb(cr, (4 * k + 3) / 255.0, vert / 255.0, 60 / 255.0);
        cairo_rectangle(cr, 0, h * k, w, h);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(b->getSurface());
    return b;
}
inline int frameDe(const CColor& c) { return (c.red - 3) / 4; }

// The colours of the test bitmaps.
inline constexpr Teinte kFond{20, 20, 30};
inline constexpr Teinte kEteint{60, 60, 60}, kTiers{0, 90, 0}, kDeuxTiers{0, 170, 0}, kPlein{0, 250, 0};
inline constexpr Teinte kSegment{0, 200, 0}, kAlerte{230, 200, 0}, kSommet{240, 0, 0};
// The matrix's cell images, in the order of its bands.
inline constexpr Teinte kBandes[CMatriceSwitch::kNombreBandes] = {
    {250, 0, 0}, {250, 120, 0}, {250, 250, 0}, {120, 250, 0}, {0, 0, 250}, {0, 120, 250}, {0, 250, 250}, {120, 0, 250}};
inline constexpr Teinte kMarqueLigne{90, 90, 140}, kMarqueColonne{140, 90, 90};

inline constexpr int kVoirLed = 40;  // the green of the LED's strips (80 for skin 1, 120 skin 2)

// What `n` places of the picture show, one character a place: `lettre` of the colour of
// the pixel at `point(i)`.
template <class Image, class Point, class Lettre>
std::string lecture(Image&& image, int n, Point point, Lettre lettre) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        const CPoint p = point(i);
        out += lettre(teinteDe(image.getPixel(p.h, p.v)));
    }
    return out;
}

// The geometry the hub's descriptors give.
struct Geometrie {
    // Bar meter: 14 segments 10 x 8 at a pitch of 10, the column at (+10, +4) of the meter.
    static constexpr int kPasVu = 10, kSegmentsVu = 14, kDxVu = 12 - 2, kDyVu = 5 - 1;
    // Matrix: 3 rows x 4 columns, 20 pixels apart across, 16 down; hit zones 14 x 12 centred
    // on (10 + 20 c, 10 + 16 r) of the pointer's point, pictures 10 x 10 centred on
    // (12 + 20 c, 14 + 16 r) of the widget.
    static constexpr int kLignes = 3, kColonnes = 4, kPasColonne = 20, kPasLigne = 16;
};

class Hub : public banc::HubBitmaps {
public:
    explicit Hub(CFrame* frame) : HubBitmaps(frame) {
        for (int i = 0; i < CMatriceSwitch::kNombreBandes; ++i) pins[i] = garde(plein(10, 10, kBandes[i]));
    }

    CBitmap* fondVu = garde(plein(30, 150, kFond));
    CBitmap* segments[4] = {garde(plein(10, 8, kEteint)), garde(plein(10, 8, kTiers)), garde(plein(10, 8, kDeuxTiers)),
                            garde(plein(10, 8, kPlein))};
    CBitmap* fondAiguille = garde(plein(40, 30, kFond));
    CBitmap* aiguille64 = garde(bandeNumerotee(40, 30, 64, 10));
    CBitmap* aiguille27 = garde(bandeNumerotee(40, 30, 27, 10));
    CBitmap* fondMulti = garde(plein(40, 70, kFond));
    CBitmap* multi[4] = {garde(plein(6, 4, {1, 1, 1})), garde(plein(6, 4, kSegment)), garde(plein(6, 4, kAlerte)),
                         garde(plein(6, 4, kSommet))};
    CBitmap* led0 = garde(bandeNumerotee(20, 10, 4, kVoirLed));
    CBitmap* led1 = garde(bandeNumerotee(20, 10, 4, 2 * kVoirLed));
    CBitmap* led2 = garde(bandeNumerotee(20, 10, 4, 3 * kVoirLed));
    CBitmap* fondMatrice = garde(plein(100, 64, kFond));
    CBitmap* pins[CMatriceSwitch::kNombreBandes] = {};  // in the order of the bands
    CBitmap* marqueLigne = garde(plein(76, 14, kMarqueLigne));
    CBitmap* marqueColonne = garde(plein(16, 50, kMarqueColonne));

    // Descriptor 0 of each kind; the LED's descriptor 1 is inverted, the needle's 1 has 27
    // frames.
    void CreationTypeVuMetre() override {
        // The integers by their place in the record (pitch, segments, reference y, fine
        // scale, offset x, offset y, reference x as given here): see the hub's InitVuMetre.
        AjouteType(CTypeVuMetre(fondVu, segments[0], segments[1], segments[2], segments[3], Geometrie::kPasVu,
                                Geometrie::kSegmentsVu, 1, 0, 12, 5, 2, false));
    }
    void CreationTypeVuMetreAiguille() override {
        AjouteType(CTypeVuMetreAiguille(fondAiguille, aiguille64, 64, false));
        AjouteType(CTypeVuMetreAiguille(fondAiguille, aiguille27, 27, false));
    }
    void CreationTypeVuMetreMulti() override {
        AjouteType(CTypeVuMetreMulti(fondMulti, multi[0], multi[1], multi[2], multi[3], 3, 14, false));
    }
    void CreationTypeLed() override {
        AjouteType(CTypeLed(led0, led1, 4, 0, false, nullptr));
        AjouteType(CTypeLed(led0, led1, 4, 1, false, nullptr));
    }
    void CreationTypeMatriceSwitch() override {
        CBitmap* const b[12] = {fondMatrice, pins[0], pins[1], pins[2], pins[3], pins[4], pins[5],
                                pins[6],     pins[7], nullptr, marqueLigne, marqueColonne};
        // Arguments 1 to 14: rows, columns, picture y and x, hit y and x, row highlight y and
        // x, column highlight y and x, column and row steps, hit height and width.
        const int e[14] = {Geometrie::kLignes, Geometrie::kColonnes, 14, 12, 10, 10, 14, 12, 6, 12,
                           Geometrie::kPasColonne, Geometrie::kPasLigne, 12, 14};
        AjouteType(CTypeMatriceSwitch(b, e, false));
    }
};

// A frame (400 x 300 unless given) shown by the offscreen presenter (over black unless
// given), with a hub and its facade on the effect above, the host's edits and the
// listener's values written down.
class Banc {
public:
    explicit Banc(CRect taille = CRect(0, 0, 400, 300), CColor fond = CColor{0, 0, 0, 255}) {
        frame = new CFrame(taille, nullptr, &editeur);
        presenter = std::make_unique<COffscreenPresenter>(frame, fond);
        frame->setPresenter(presenter.get());
        effet.reponseFloat = 0.f;
        effet.reponseEntier = 0;
        hub = std::make_unique<Hub>(frame);
        facade.setInterfaceComposantGraphique(hub.get());
        hub->setInterfaceEffetVst(&facade);
    }
    ~Banc() {
        hub.reset();
        presenter.reset();
        frame->forget();
    }
    // A hub of another kind (or a fresh one) in place of the first, linked to the facade;
    // the widgets the old one registered hear from it no more.
    template <class H = Hub>
    H& nouveauHub() {
        auto nouveau = std::make_unique<H>(frame);
        H& h = *nouveau;
        hub = std::move(nouveau);
        facade.setInterfaceComposantGraphique(hub.get());
        hub->setInterfaceEffetVst(&facade);
        return h;
    }
    // The image up to date (the frame's idle first, as a window's).
    COffscreenContext& image() {
        presenter->idle();
        presenter->update();
        return presenter->image();
    }
    Teinte pixel(CCoord x, CCoord y) { return teinteDe(image().getPixel(x, y)); }
    // The calls of one name the effect got, in order, with their arguments.
    std::vector<std::string> appels(const std::string& nom) const {
        std::vector<std::string> out;
        for (const auto& ligne : effet.journal)
            if (ligne.rfind(nom + "(", 0) == 0) out.push_back(ligne);
        return out;
    }

    banc::EditeurEnregistreur editeur;
    banc::Ecouteur ecouteur;
    Effet effet;
    CInterfaceEffetVst facade{&effet};
    CFrame* frame = nullptr;
    std::unique_ptr<COffscreenPresenter> presenter;
    std::unique_ptr<Hub> hub;
};

}  // namespace affichages
