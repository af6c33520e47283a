// What the tests of the 2D pad and the curve display share: an effect that keeps the values
// it is sent and pushes each back to the widgets through the hub, as the plug-ins do (so a
// pad shows its drag only through the effect's update); a hub whose descriptors build the
// pad and the curve display from bitmaps drawn here; and a frame shown by the offscreen
// presenter, with a journal that is the widgets' listener and the frame's editor.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classesGraphiques36/elements/AffichageCourbe.h"
#include "classesGraphiques36/elements/Composant2D.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/classesGraphiques36/banc_widgets.h"
#include "tests/classesGraphiques36/boutons_essai.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"

namespace padcourbe {

// The effect's values by index (0 for an index it never got), and the echo: every value
// sent is stored, then pushed to the widgets of its index through the hub.
class EffetEcho : public EffetEnregistreur {
public:
    std::map<int, float> valeurs;
    CInterfaceComposantGraphique* hub = nullptr;

    float getParameter(int i) override {
        EffetEnregistreur::getParameter(i);
        const auto it = valeurs.find(i);
        return it == valeurs.end() ? 0.f : it->second;
    }
    void setParameterAutomated(int i, float v) override {
        EffetEnregistreur::setParameterAutomated(i, v);
        valeurs[i] = v;
        if (hub) hub->MiseAjourComposantGraphique(i, v);
    }
    // The calls of one name, in order.
    std::vector<std::string> appels(const std::string& nom) const {
        std::vector<std::string> out;
        for (const std::string& e : journal)
            if (e.starts_with(nom + "(")) out.push_back(e);
        return out;
    }
    std::vector<std::string> envois() const { return appels("setParameterAutomated"); }
};

// A pad's background: dark blue with a lighter frame and cross.
inline CBitmap* fondPad(int w, int h) {
    return banc::bande(w, h, 1, [](cairo_t* cr, int, int w, int h) {
        cairo_set_source_rgb(cr, 0.1, 0.12, 0.25);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.25, 0.3, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_move_to(cr, w / 2 + 0.5, 0);
        cairo_line_to(cr, w / 2 + 0.5, h);
        cairo_move_to(cr, 0, h / 2 + 0.5);
        cairo_line_to(cr, w, h / 2 + 0.5);
        cairo_stroke(cr);
    });
}

// An element: a block of one colour with a black border, `frames` frames stacked, frame k
// lighter as k grows (the colour times (0.4 + 0.6 k / (frames - 1))).
inline CBitmap* pion(int w, int h, int frames, double r, double g, double b) {
    return banc::bande(w, h, frames, [=](cairo_t* cr, int k, int w, int h) {
        const double t = frames > 1 ? 0.4 + 0.6 * k / (frames - 1) : 1.0;
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, r * t, g * t, b * t);
        cairo_rectangle(cr, 1, 1, w - 2, h - 2);
        cairo_fill(cr);
    });
}

// The curve display's backgrounds: dark, with a lighter band every 20 rows, so that the
// scroll of a taller one shows.
inline CBitmap* fondCourbe(int w, int h) {
    return banc::bande(w, h, 1, [](cairo_t* cr, int, int w, int h) {
        cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.16, 0.18, 0.22);
        for (int y = 0; y < h; y += 40) {
            cairo_rectangle(cr, 0, y, w, 20);
            cairo_fill(cr);
        }
    });
}

// The test geometry. The pad: a background of kW x kH; elements of kEw x kEh (hw 10,
// hh 5), so that an element in range mode 0 travels 180 x 90 pixels.
constexpr int kW = 200, kH = 100, kEw = 20, kEh = 10;
// The curve display: zoom 1's background kCw x kCh; left margins that leave plots 160
// pixels wide at every zoom (10 pixels a step over 16 steps); plots 100, 200 and 400 rows
// high; 64 steps, 4 curves, 2 trigger rows; the legend at (2, 2), 3 rows apart, 10 long.
constexpr int kCw = 186, kCh = 110, kCh2 = 221, kCh4 = 425;
constexpr int kMarge1 = 20, kMarge2 = 19, kMarge4 = 19;
constexpr int kPasCourbe = 64, kCourbes = 4, kRangs = 2;

class Hub : public banc::HubBitmaps {
public:
    explicit Hub(CFrame* frame) : HubBitmaps(frame) {}
    CBitmap* fond = garde(fondPad(kW, kH));
    CBitmap* plein = garde(fondPad(kW, kH));  // an element that fills the pad
    CBitmap* rouge = garde(pion(kEw, kEh, 1, 0.9, 0.3, 0.2));
    CBitmap* vert = garde(pion(kEw, kEh, 1, 0.3, 0.9, 0.3));
    CBitmap* film = garde(pion(kEw, kEh, 65, 0.9, 0.8, 0.2));  // 65 frames
    // Larger elements for the pictures (16 x 16), and a strip of 65 frames of them.
    CBitmap* gros = garde(pion(16, 16, 1, 0.9, 0.3, 0.2));
    CBitmap* grosVert = garde(pion(16, 16, 1, 0.3, 0.9, 0.3));
    CBitmap* grosBleu = garde(pion(16, 16, 1, 0.3, 0.5, 1.0));
    CBitmap* grosFilm = garde(pion(16, 16, 65, 0.95, 0.85, 0.3));
    CBitmap* courbe1 = garde(fondCourbe(kCw, kCh));
    CBitmap* courbe2 = garde(fondCourbe(kCw, kCh2));
    CBitmap* courbe4 = garde(fondCourbe(kCw, kCh4));

    void CreationTypeComposant2D() override {
        AjouteType(CTypeComposant2D(fond, 4, false));
        AjouteType(CTypeComposant2D(fond, 0, false));  // no slot at all
        AjouteType(CTypeComposant2D(fond, 8, false));
    }
    void CreationTypeAffichageCourbe() override {
        AjouteType(CTypeAffichageCourbe(courbe1, kPasCourbe, kCourbes, kRangs, kMarge1, kMarge2, kMarge4, 2, 2, 3, 10));
    }
};

// A frame of w x h shown by the offscreen presenter over `fond`, its hub linked to a facade
// on the echoing effect; the journal is the widgets' listener and the frame's editor. It
// closes as an editor does: the hub first, then the frame, which frees the widgets.
class Banc {
public:
    Banc(long w, long h, CColor fond = kBlackCColor) {
        frame = new CFrame(CRect(0, 0, w, h), nullptr, &journal);
        presenter = std::make_unique<COffscreenPresenter>(frame, fond);
        hub = std::make_unique<Hub>(frame);
        facade.setInterfaceComposantGraphique(hub.get());
        hub->setInterfaceEffetVst(&facade);
        effet.hub = hub.get();
    }
    ~Banc() {
        effet.hub = nullptr;
        hub.reset();
        presenter.reset();
        frame->forget();
    }
    Banc(const Banc&) = delete;
    Banc& operator=(const Banc&) = delete;
    // Brings the picture up to date.
    COffscreenContext& image() {
        presenter->idle();
        presenter->update();
        return presenter->image();
    }

    EffetEcho effet;
    CInterfaceEffetVst facade{&effet};
    boutons::Journal journal;
    CFrame* frame = nullptr;
    std::unique_ptr<COffscreenPresenter> presenter;
    std::unique_ptr<Hub> hub;
};

// The behaviour tests' bench: a frame of 400 x 300.
class Scene : public ::testing::Test {
protected:
    COffscreenContext& image() { return banc.image(); }

    Banc banc{400, 300};
    EffetEcho& effet = banc.effet;
    CInterfaceEffetVst& facade = banc.facade;
    boutons::Journal& journal = banc.journal;
    CFrame* frame = banc.frame;
    std::unique_ptr<COffscreenPresenter>& presenter = banc.presenter;
    Hub* hub = banc.hub.get();
};

}  // namespace padcourbe
