// A bench for the widgets' behaviour tests: a frame shown by the offscreen presenter, with
// an editor that writes down the edits the host would hear of; a hub and its facade on a
// recording effect; a listener that writes down every value reported and every edit. The
// events are played through the presenter, as a window would give them.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"

namespace banc {

// A strip of `frames` frames of w x h, frame k filled with the grey 40 k + 20 (plus `teinte`
// on the red channel, so that two skins differ).
inline CBitmap* bande(int w, int h, int frames, int teinte = 0) {
    auto* b = new CBitmap(w, h * frames);
    cairo_t* cr = cairo_create(b->getSurface());
    for (int k = 0; k < frames; ++k) {
        const double gris = (40.0 * k + 20.0) / 255.0;
        cairo_set_source_rgb(cr, gris + teinte / 255.0, gris, gris);
        cairo_rectangle(cr, 0, h * k, w, h);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(b->getSurface());
    return b;
}

// A strip of `frames` frames drawn by `dessine(cr, k, w, h)`, frame k at its own origin and
// clipped to its own rectangle.
inline CBitmap* bande(int w, int h, int frames, const std::function<void(cairo_t*, int, int, int)>& dessine) {
    auto* b = new CBitmap(w, h * frames);
    cairo_t* cr = cairo_create(b->getSurface());
    for (int k = 0; k < frames; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 0, h * k);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        dessine(cr, k, w, h);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(b->getSurface());
    return b;
}

// A bitmap of w x h in one colour (r, g, b from 0 to 1).
inline CBitmap* uni(int w, int h, double r, double g, double b) {
    auto* bitmap = new CBitmap(w, h);
    cairo_t* cr = cairo_create(bitmap->getSurface());
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(bitmap->getSurface());
    return bitmap;
}

// A hub that keeps the bitmaps of its descriptors (garde) and lets them go with it.
class HubBitmaps : public CInterfaceComposantGraphique {
public:
    explicit HubBitmaps(CFrame* frame) : CInterfaceComposantGraphique(frame) {}
    ~HubBitmaps() override {
        for (CBitmap* b : bitmaps) b->forget();
    }
    CBitmap* garde(CBitmap* b) {
        bitmaps.push_back(b);
        return b;
    }
    std::vector<CBitmap*> bitmaps;
};

// The edits as the host hears them (through the frame's editor), per tag.
class EditeurEnregistreur : public VSTGUIEditorInterface {
public:
    void beginEdit(long index) override {
        ++ouvertes[index];
        ++debuts;
        if (ouvertes[index] > 1) ++imbriquees;
    }
    void endEdit(long index) override {
        if (--ouvertes[index] < 0) ++finsSansDebut;
        ++fins;
    }
    bool equilibre() const {
        for (const auto& [tag, n] : ouvertes)
            if (n != 0) return false;
        return finsSansDebut == 0;
    }
    std::map<long, int> ouvertes;
    int debuts = 0;
    int fins = 0;
    int finsSansDebut = 0;
    int imbriquees = 0;
};

// Every value reported, in order, and the listener's side of the edits.
class Ecouteur : public CControlListener {
public:
    void valueChanged(CControl* c) override { valeurs.push_back(c->getValue()); }
    void controlBeginEdit(CControl*) override { ++debuts; }
    void controlEndEdit(CControl*) override { ++fins; }
    std::vector<float> valeurs;
    int debuts = 0;
    int fins = 0;
};

class Banc {
public:
    explicit Banc(CRect taille = CRect(0, 0, 400, 300)) {
        frame = new CFrame(taille, nullptr, &editeur);
        presenter = std::make_unique<COffscreenPresenter>(frame);
        frame->setPresenter(presenter.get());
        effet.reponseEntier = 0;  // skin type 0
        effet.reponseFloat = 0.f;
    }
    ~Banc() {
        presenter.reset();
        frame->forget();
    }

    // The calls of one name the effect got, in order, with their arguments.
    std::vector<std::string> appels(const std::string& nom) const {
        std::vector<std::string> out;
        for (const auto& ligne : effet.journal)
            if (ligne.rfind(nom + "(", 0) == 0) out.push_back(ligne);
        return out;
    }
    void oublie() {
        effet.journal.clear();
        ecouteur.valeurs.clear();
    }

    EditeurEnregistreur editeur;
    CFrame* frame = nullptr;
    std::unique_ptr<COffscreenPresenter> presenter;
    EffetEnregistreur effet;
    CInterfaceEffetVst facade{&effet};
    Ecouteur ecouteur;
};

}  // namespace banc
