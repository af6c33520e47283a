// Golden pictures of each widget in its states, built by the hub from its descriptor and
// drawn through the offscreen presenter: one sheet a widget (golden/<widget>.png), one cell
// a state, left to right in the order of the table.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classesGraphiques36/elements/BoutonLineaire.h"
#include "classesGraphiques36/elements/PopUp.h"
#include "tests/classesGraphiques36/banc_widgets.h"
#include "tests/classesGraphiques36/image_doree.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using banc::bande;

// The pointer of frame k of F, from seven-thirty (k = 0) clockwise to four-thirty.
void aiguille(cairo_t* cr, int k, int frames, double cx, double cy, double r0, double r1) {
    const double a = (-135.0 + 270.0 * k / std::max(frames - 1, 1)) * kPi / 180.0;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, cx + r0 * std::sin(a), cy - r0 * std::cos(a));
    cairo_line_to(cr, cx + r1 * std::sin(a), cy - r1 * std::cos(a));
    cairo_stroke(cr);
}

// A knob face of colour (r, g, b) with its pointer.
CBitmap* cadran(int taille, int frames, double r, double g, double b) {
    return bande(taille, taille, frames, [=](cairo_t* cr, int k, int w, int h) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, 0, 2 * kPi);
        cairo_fill(cr);
        aiguille(cr, k, frames, w / 2.0, h / 2.0, 0, w / 2.0 - 4);
    });
}

// The dual knob's ring: an open ring with its pointer; the disc shows in the middle.
CBitmap* anneau(int taille, int frames) {
    return bande(taille, taille, frames, [=](cairo_t* cr, int k, int w, int h) {
        cairo_set_source_rgb(cr, 0.25, 0.3, 0.5);
        cairo_set_line_width(cr, 12);
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 8, 0, 2 * kPi);
        cairo_stroke(cr);
        aiguille(cr, k, frames, w / 2.0, h / 2.0, w / 2.0 - 13, w / 2.0 - 3);
    });
}

// A row of `frames` lamps, lamp k lit in frame k (colour of the lit lamp given).
CBitmap* lampes(int w, int h, int frames, double r, double g, double b) {
    return bande(w, h, frames, [=](cairo_t* cr, int k, int w, int h) {
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
        cairo_paint(cr);
        const double pas = static_cast<double>(w) / frames;
        for (int i = 0; i < frames; ++i) {
            if (i == k)
                cairo_set_source_rgb(cr, r, g, b);
            else
                cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
            cairo_rectangle(cr, i * pas + 3, 4, pas - 6, h - 8);
            cairo_fill(cr);
        }
    });
}

// A push button or a switch face: frame k lit in proportion k / (F - 1), sunk when lit.
CBitmap* touche(int w, int h, int frames, double r, double g, double b) {
    return bande(w, h, frames, [=](cairo_t* cr, int k, int w, int h) {
        const double t = frames > 1 ? static_cast<double>(k) / (frames - 1) : 0.0;
        cairo_set_source_rgb(cr, 0.2 + 0.5 * t * r, 0.2 + 0.5 * t * g, 0.2 + 0.5 * t * b);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, t > 0 ? 0.1 : 0.8, t > 0 ? 0.1 : 0.8, t > 0 ? 0.1 : 0.8);
        cairo_set_line_width(cr, 2);
        cairo_rectangle(cr, 1, 1, w - 2, h - 2);
        cairo_stroke(cr);
    });
}

using banc::uni;

// An effect whose name, value text and unit are set by the test.
class Effet : public EffetEnregistreur {
public:
    std::string nom = "Cutoff", valeur = "2.50", unite = "kHz";
    const char* ParamName(int, int) override { return nom.c_str(); }
    const char* ParamToValue(int) override { return valeur.c_str(); }
    const char* ParamToUnit(int) override { return unite.c_str(); }
};

class Hub : public banc::HubBitmaps {
public:
    explicit Hub(CFrame* frame) : HubBitmaps(frame) {}
    CBitmap* poignee1 = garde(uni(24, 16, 0.9, 0.55, 0.1));
    CBitmap* poignee2 = garde(uni(24, 8, 0.2, 0.6, 0.9));

    void CreationTypeBoutonRotatif() override {
        AjouteType(CTypeBoutonRotatif(garde(cadran(40, 11, 0.3, 0.3, 0.35)), garde(cadran(40, 11, 0.6, 0.2, 0.2)), 11,
                                      false, -1, -1, -1, -1, 20.f));
    }
    void CreationTypeBoutonRotatifDouble() override {
        AjouteType(CTypeBoutonRotatifDouble(garde(anneau(60, 9)), garde(cadran(30, 9, 0.5, 0.35, 0.2)), 9, 9, true, -1,
                                            -1, 12, -1, -1, 0, 0, 20.f));
    }
    void CreationTypeBoutonLineaire() override {
        CBitmap* piste = garde(bande(24, 100, 1, [](cairo_t* cr, int, int w, int h) {
            cairo_set_source_rgb(cr, 0.12, 0.12, 0.12);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
            cairo_rectangle(cr, w / 2.0 - 1, 4, 2, h - 8);
            cairo_fill(cr);
        }));
        AjouteType(CTypeBoutonLineaire(garde(uni(24, 10, 0.75, 0.75, 0.75)), piste, 0, 5, 5, false, nullptr, 20.f, 0));
    }
    void CreationTypeSwitchXPos() override {
        AjouteType(CTypeSwitchXPos(garde(lampes(80, 20, 4, 0.2, 0.9, 0.3)), garde(lampes(80, 20, 4, 0.95, 0.8, 0.2)),
                                   4, 0, 1, -1, -1, 0, 1));
    }
    void CreationTypeSwitch() override {
        AjouteType(CTypeSwitch(garde(touche(40, 20, 2, 0.2, 1, 0.3)), garde(touche(40, 20, 2, 1, 0.3, 0.2)), 2, 0, 0,
                               nullptr, nullptr, nullptr));
        AjouteType(CTypeSwitch(garde(touche(40, 20, 3, 0.2, 1, 0.3)), garde(touche(40, 20, 3, 1, 0.3, 0.2)), 3, 0, 0,
                               nullptr, nullptr, nullptr));
    }
    void CreationTypeKick() override {
        AjouteType(CTypeKick(garde(touche(40, 20, 2, 0.3, 0.5, 1)), nullptr, 2, 0, 0, nullptr, nullptr, nullptr));
    }
    void CreationTypePopUp() override {
        AjouteType(CTypePopUp(garde(uni(200, 30, 0.3, 0.15, 0.15)), garde(uni(150, 30, 0.15, 0.3, 0.15)),
                              garde(uni(100, 30, 0.15, 0.15, 0.3)), garde(uni(60, 30, 0.3, 0.3, 0.15))));
    }
    void CreationTypeAfficheTexte() override {
        AjouteType(CTypeAfficheTexte(garde(uni(120, 20, 0.2, 0.25, 0.35)), kCenterText, nullptr, kWhiteCColor,
                                     kBlackCColor, "Cut "));
    }
};

// One cell: an editor of the cell's size whose hub builds the widget; a state's `prepare`
// builds it and puts it in its state, and the picture is taken.
class Scene {
public:
    Scene(long w, long h, float valeur) {
        effet.reponseFloat = valeur;
        effet.reponseEntier = 0;
        frame = new CFrame(CRect(0, 0, w, h), nullptr, nullptr);
        presenter = std::make_unique<COffscreenPresenter>(frame, CColor{40, 40, 40, 255});
        frame->setPresenter(presenter.get());
        hub = std::make_unique<Hub>(frame);
        facade.setInterfaceComposantGraphique(hub.get());
        hub->setInterfaceEffetVst(&facade);
    }
    ~Scene() {
        hub.reset();
        presenter.reset();
        frame->forget();
    }
    COffscreenContext& image() {
        presenter->idle();
        presenter->update();
        return presenter->image();
    }

    Effet effet;
    CInterfaceEffetVst facade{&effet};
    CFrame* frame = nullptr;
    std::unique_ptr<COffscreenPresenter> presenter;
    std::unique_ptr<Hub> hub;
};

constexpr int kTag = 7;

struct Etat {
    float valeur;  // the effect's value when the widget is built
    std::function<void(Scene&)> prepare;
};

struct Planche {
    const char* fichier;
    long w, h;  // a cell
    std::vector<Etat> etats;
};

// Builders, each at (4, 4) of its cell, with a listener so that presses are handled.
banc::Ecouteur ecouteur;
CControl* rotatif(Scene& s) { return s.hub->InitBoutonRotatif(4, 4, kTag, 0, 0, 0, &ecouteur, nullptr); }
CControl* double_(Scene& s) {
    return s.hub->InitBoutonRotatifDouble(4, 4, kTag, kTag + 1, 0, 0, 0, &ecouteur, nullptr);
}
CControl* fader(Scene& s) {
    auto* f = static_cast<CBoutonLineaire*>(s.hub->InitBoutonLineaire(4, 4, kTag, 0, 0, 0, &ecouteur, nullptr));
    f->setImageBouton(1, s.hub->poignee1);
    f->setImageBouton(2, s.hub->poignee2);
    return f;
}
CControl* xpos(Scene& s) { return s.hub->InitSwitchXPos(4, 4, kTag, 0, 0, 0, &ecouteur, nullptr); }
CControl* popup(Scene& s, const char* nom, const char* valeur, const char* unite) {
    s.effet.nom = nom;
    s.effet.valeur = valeur;
    s.effet.unite = unite;
    auto* p = static_cast<CPopUp*>(s.hub->InitPopUp(4, 4, kTag, 0, nullptr));
    p->SetPosition(4, 4);
    p->SetIndexParametre(kTag, 1);
    p->SelectTaille();
    return p;
}

const std::vector<Planche>& planches() {
    static const std::vector<Planche> kPlanches = {
        {"bouton_rotatif.png", 48, 48,
         {{0.f, [](Scene& s) { rotatif(s); }},
          {0.5f, [](Scene& s) { rotatif(s); }},
          {1.f, [](Scene& s) { rotatif(s); }},
          {0.5f, [](Scene& s) { rotatif(s);
               s.hub->ChangementTypeComposantGraphique(kTag, 1); }}}},
        // Ring and disc: both at 0, both at 1, the ring at 0.25 with the disc at 0.75 (the
        // ring is clicked at nine o'clock, the disc takes the value pushed to its tag).
        {"bouton_rotatif_double.png", 68, 68,
         {{0.f, [](Scene& s) { double_(s); }},
          {1.f, [](Scene& s) { double_(s); }},
          {0.5f,
           [](Scene& s) {
               CControl* k = double_(s);
               s.presenter->click(CPoint(4 + 30 - 24, 4 + 30), kLButton);
               s.hub->MiseAjourComposantGraphique(kTag + 1, 0.75f);
               (void)k;
           }}}},
        // 0 and 1 with the descriptor's handle, then 0.5 with each handle skin (skins 1 and
        // 2 run over the whole track).
        {"bouton_lineaire.png", 32, 108,
         {{0.f, [](Scene& s) { fader(s); }},
          {1.f, [](Scene& s) { fader(s); }},
          {0.5f, [](Scene& s) { fader(s);
               s.hub->ChangementTypeComposantGraphique(kTag, 0); }},
          {0.5f, [](Scene& s) { fader(s);
               s.hub->ChangementTypeComposantGraphique(kTag, 1); }},
          {0.5f, [](Scene& s) { fader(s);
               s.hub->ChangementTypeComposantGraphique(kTag, 2); }}}},
        // Each of the four positions, then the hover strip (the pointer over it).
        {"switch_xpos.png", 88, 28,
         {{0.125f, [](Scene& s) { xpos(s); }},
          {0.375f, [](Scene& s) { xpos(s); }},
          {0.625f, [](Scene& s) { xpos(s); }},
          {0.875f, [](Scene& s) { xpos(s); }},
          {0.375f,
           [](Scene& s) {
               xpos(s);
               s.presenter->mouseMove(CPoint(30, 14), 0);
           }}}},
        // Two frames off and on, three frames at each end and in the middle, skin 2.
        {"switch.png", 48, 28,
         {{0.25f, [](Scene& s) { s.hub->InitSwitch(4, 4, kTag, 0, 0, 0, &ecouteur, nullptr); }},
          {0.75f, [](Scene& s) { s.hub->InitSwitch(4, 4, kTag, 0, 0, 0, &ecouteur, nullptr); }},
          {0.f, [](Scene& s) { s.hub->InitSwitch(4, 4, kTag, 1, 0, 0, &ecouteur, nullptr); }},
          {0.5f, [](Scene& s) { s.hub->InitSwitch(4, 4, kTag, 1, 0, 0, &ecouteur, nullptr); }},
          {1.f, [](Scene& s) { s.hub->InitSwitch(4, 4, kTag, 1, 0, 0, &ecouteur, nullptr); }},
          {0.75f,
           [](Scene& s) {
               s.hub->InitSwitch(4, 4, kTag, 0, 0, 0, &ecouteur, nullptr);
               s.hub->ChangementTypeComposantGraphique(kTag, 1);
           }}}},
        // Released, then held down.
        {"kick.png", 48, 28,
         {{0.25f, [](Scene& s) { s.hub->InitKick(4, 4, 1, kTag, 0, 0, 0, &ecouteur, nullptr); }},
          {0.25f,
           [](Scene& s) {
               s.hub->InitKick(4, 4, 1, kTag, 0, 0, 0, &ecouteur, nullptr);
               s.presenter->mouseDown(CPoint(24, 14), kLButton);
           }}}},
        // A text for each background, from the narrowest to the widest.
        {"popup.png", 208, 38,
         {{0.f, [](Scene& s) { popup(s, "Q", "1.0", ""); }},
          {0.f, [](Scene& s) { popup(s, "Cut", "2.50", "kHz"); }},
          {0.f, [](Scene& s) { popup(s, "Cutoff", "12.50", "kHz"); }},
          {0.f, [](Scene& s) { popup(s, "Modulation depth", "100.00", "%"); }}}},
        // The field showing the value text, then taking typed text (all selected on focus).
        {"edit_texte.png", 128, 28,
         {{0.f, [](Scene& s) { s.hub->InitEditTexte(4, 4, kTag, 0, &ecouteur, nullptr); }},
          {0.f,
           [](Scene& s) {
               s.hub->InitEditTexte(4, 4, kTag, 0, &ecouteur, nullptr);
               s.image();  // the field reads its text at its drawing
               s.presenter->click(CPoint(60, 14), kLButton);
           }}}},
        // The prefix and the value text.
        {"affiche_texte.png", 128, 28,
         {{0.f, [](Scene& s) { s.hub->InitAfficheTexte(4, 4, kTag, 0, &ecouteur, nullptr); }},
          {0.f,
           [](Scene& s) {
               s.effet.valeur = "12.50 kHz";
               s.hub->InitAfficheTexte(4, 4, kTag, 0, &ecouteur, nullptr);
           }}}},
    };
    return kPlanches;
}

TEST(Images, EachWidgetInItsStatesMatchesItsGoldenPicture) {
    for (const Planche& p : planches()) {
        SCOPED_TRACE(p.fichier);
        const long n = static_cast<long>(p.etats.size());
        COffscreenContext planche(p.w * n, p.h);
        for (long i = 0; i < n; ++i) {
            Scene s(p.w, p.h, p.etats[static_cast<std::size_t>(i)].valeur);
            p.etats[static_cast<std::size_t>(i)].prepare(s);
            s.image().copyFrom(&planche, CRect(i * p.w, 0, i * p.w + p.w, p.h));
        }
        doree::compare(planche, p.w * n, p.h, p.fichier);
    }
}

}  // namespace
