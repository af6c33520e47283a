// An editor's layout checked row by row: each widget is looked up in the container it must
// stand on and checked against its row: its place, its size and bitmap from its descriptor,
// its listener, and its click zone in frame coordinates. Both products' layout tests use it.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "classesGraphiques36/editeur/EditeurQuarvin.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "classesGraphiques36/general/TypesComposants.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "platform/gui/view.h"

namespace essai_disposition {

// The control of `tag` whose top-left corner stands at (x, y) in `c`.
inline CControl* controle(CViewContainer* c, int tag, int x, int y) {
    if (!c) return nullptr;
    for (long i = 0; i < c->getNbViews(); ++i) {
        auto* ctl = dynamic_cast<CControl*>(c->getView(i));
        if (ctl && ctl->getTag() == tag && ctl->getViewSize().left == x && ctl->getViewSize().top == y) return ctl;
    }
    return nullptr;
}

// What a row expects: the widget's size and bitmap as its descriptor gives them, and the
// point of its click zone to try (from its top-left corner; -1: its middle).
struct Forme {
    int w = 0, h = 0;
    CBitmap* bitmap = nullptr;
    int zoneX = -1, zoneY = -1;
};

// A row of the layout. Kinds: R knob, D double knob, L fader, S switch, X multi-position
// switch, K kick, C menu, M modulation menu (source or destination), E text field,
// A text display, P pad, G grid.
struct Rangee {
    const char* ou;
    char genre;
    int x, y, descripteur, tag;
};

inline Forme forme(CInterfaceComposantGraphique& hub, char genre, int d) {
    switch (genre) {
        case 'R': {
            const CTypeBoutonRotatif* t = hub.GetTypeBoutonRotatif(d);
            return {t->largeur, t->hauteurFrame, t->bitmap, t->centreX, t->centreY};
        }
        case 'D': {
            const CTypeBoutonRotatifDouble* t = hub.GetTypeBoutonRotatifDouble(d);
            return {t->largeurExterieur, t->hauteurFrameExterieur, t->bitmapExterieur};
        }
        case 'L': {
            const CTypeBoutonLineaire* t = hub.GetTypeBoutonLineaire(d);
            return {static_cast<int>(t->bitmapFond->getWidth()), static_cast<int>(t->bitmapFond->getHeight()),
                    t->bitmapFond};
        }
        case 'S':
        case 'K': {
            const CTypeSwitch* t = genre == 'S' ? hub.GetTypeSwitch(d) : hub.GetTypeKick(d);
            return {t->largeur, t->hauteurFrame, t->bitmap0};
        }
        case 'X': {
            const CTypeSwitchXPos* t = hub.GetTypeSwitchXPos(d);
            return {t->largeur, t->hauteurFrame, t->bitmap};
        }
        case 'C':
        case 'M': {
            const CTypeChoix* t = hub.GetTypeChoix(d);
            return {t->largeur, t->hauteur, t->bitmapFond};
        }
        case 'E':
        case 'A': {
            const CTypeAfficheTexte* t = hub.GetTypeAfficheTexte(d);
            return {t->largeur, t->hauteur, t->bitmapFond};
        }
        case 'P': {
            const CTypeComposant2D* t = hub.GetTypeComposant2D(d);
            return {t->largeur, t->hauteur, t->bitmapFond};
        }
        case 'G': {
            const CTypeAffichageGrid* t = hub.GetTypeAffichageGrid(d);
            return {t->largeur, t->hauteur, t->bitmapFond};
        }
    }
    return {};
}

// The panels both editors build, at the same places, each with its editor's numbers.
inline std::vector<Rangee> rangeesPanneaux(const qediteur::NumerosEditeur& n) {
    // The information dialog's lists: bank, author, style, type, feeling, project.
    const int banque = n.listes[0], auteur = n.listes[1], style = n.listes[2], type = n.listes[3],
              feeling = n.listes[4], projet = n.listes[5];
    std::vector<Rangee> r = {
        {"information", 'K', 285, 180, 7, n.kickCree},
        {"information", 'K', 345, 180, 8, n.kickSauve},
        {"information", 'K', 405, 180, 4, n.kickFerme},
        {"information", 'E', 144, 45, 3, n.champNomPreset},
        {"information", 'C', 144, 81, 0, banque},
        {"information", 'C', 144, 117, 0, auteur},
        {"information", 'C', 144, 153, 0, type},
        {"information", 'C', 144, 189, 0, style},
        {"information", 'C', 144, 224, 0, feeling},
        {"information", 'C', 380, 45, 0, projet},
        {"information", 'A', 380, 81, 3, n.textesInfo[0]},
        {"information", 'A', 380, 117, 3, n.textesInfo[1]},
        {"about", 'K', 30, 10, 2, n.kickFerme},
        {"about", 'A', 351, 20, 3, n.texteAbout},
        {"help", 'K', 30, 10, 2, n.kickFerme},
        {"midi", 'E', 185, 70, 3, n.midiChamp},
        {"midi", 'A', 185, 95, 3, n.midiAffichage},
        {"midi", 'S', 200, 130, 3, n.midiSwitch},
        {"midi", 'C', 73, 92, 5, n.midiMenu},
        {"midi", 'K', 330, 135, 3, n.kickFerme},
        {"notice", 'K', 176, 76, 3, n.kickFerme},
    };
    for (const char* confirmation : {"effacePreset", "effaceBanque"}) {
        r.push_back({confirmation, 'K', 96, 91, 3, n.kickConfirme});
        r.push_back({confirmation, 'K', 303, 91, 4, n.kickAnnule});
    }
    for (const char* saisie : {"nom", "rename"}) {
        r.push_back({saisie, 'E', 10, 10, 3, n.champNom});
        r.push_back({saisie, 'K', 150, 5, 3, n.kickConfirme});
        r.push_back({saisie, 'K', 200, 5, 4, n.kickAnnule});
    }
    return r;
}

// Where a page or panel stands: its bitmap and its top-left corner (x -1: centred across
// the window, each half truncated on its own).
struct Place {
    const char* nom;
    int bitmap;
    int x, y;
};
// The panels both editors build.
inline const std::vector<Place> kPlacesPanneaux = {
    {"information", 8001, -1, 100}, {"effaceBanque", 8006, -1, 100}, {"effacePreset", 8006, -1, 100},
    {"rename", 8004, -1, 300},      {"nom", 8003, -1, 300},          {"about", 8007, -1, 100},
    {"help", 8009, -1, 100},        {"midi", 8000, -1, 150},         {"notice", 8005, -1, 100},
};

// Knobs, faders, switches and kicks take their container's place as their zone's offset.
inline bool decale(char genre) { return std::string("RDLSXK").find(genre) != std::string::npos; }

// Checks the widget of row `r` in container `c` (`frame` for the main window): `type` is
// the component type the effect holds for its tag (a switch or kick shows that skin).
inline void verifieRangee(CInterfaceComposantGraphique& hub, CViewContainer* frame, CViewContainer* c,
                          const Rangee& r, CControlListener* ecouteur, int type) {
    SCOPED_TRACE(std::string(r.ou) + " tag " + std::to_string(r.tag));
    ASSERT_NE(c, nullptr);
    CControl* ctl = controle(c, r.tag, r.x, r.y);
    ASSERT_NE(ctl, nullptr) << "no control of this tag at " << r.x << ", " << r.y;
    const Forme f = forme(hub, r.genre, r.descripteur);
    const CRect& v = ctl->getViewSize();
    EXPECT_EQ(v.getWidth(), f.w);
    EXPECT_EQ(v.getHeight(), f.h);
    // A switch or kick shows the skin of the type the effect holds for its tag.
    CBitmap* bitmap = f.bitmap;
    if (r.genre == 'S' || r.genre == 'K') {
        const CTypeSwitch* t = r.genre == 'S' ? hub.GetTypeSwitch(r.descripteur) : hub.GetTypeKick(r.descripteur);
        CBitmap* peaux[] = {t->bitmap0, t->bitmap1, t->bitmap2, t->bitmap3};
        if (type > 0 && type < 4 && peaux[type]) bitmap = peaux[type];
    }
    if (bitmap) {
        EXPECT_EQ(ctl->getBackground(), bitmap);
    }
    if (r.genre != 'A') {  // a display takes no listener
        EXPECT_EQ(ctl->getListener(), ecouteur);
    }

    // The click zone: in frame coordinates for the kinds that take the offset.
    auto* recepteur = dynamic_cast<CReceptionMiseAJourComposant*>(ctl);
    ASSERT_NE(recepteur, nullptr);
    const CRect& o = c == frame ? CRect() : c->getViewSize();
    const int dx = decale(r.genre) ? static_cast<int>(o.left) : 0;
    const int dy = decale(r.genre) ? static_cast<int>(o.top) : 0;
    const int px = r.x + dx + (f.zoneX >= 0 ? f.zoneX : f.w / 2);
    const int py = r.y + dy + (f.zoneY >= 0 ? f.zoneY : f.h / 2);
    switch (r.genre) {
        case 'K':  // kicks are built answering no hit test
            EXPECT_EQ(recepteur->GetIndexVST(px, py), -1);
            break;
        case 'D':  // the middle is the disc's
            EXPECT_NE(recepteur->GetIndexVST(px, py), -1);
            EXPECT_EQ(recepteur->GetIndexVST(r.x + dx - 5, r.y + dy - 5), -1);
            break;
        case 'E':
        case 'A':
        case 'P':
            break;
        default:
            EXPECT_EQ(recepteur->GetIndexVST(px, py), r.tag);
            EXPECT_EQ(recepteur->GetIndexVST(r.x + dx - 5, r.y + dy - 5), -1);
            if (dx != 0) {
                EXPECT_EQ(recepteur->GetIndexVST(r.x + f.w / 2, r.y + f.h / 2), -1) << "zone not moved";
            }
            break;
    }
}

// A page or panel: the size of its bitmap `b` at its place in a window `largeurFond` wide,
// the bitmap as its background, and every widget inside that background.
inline void verifieConteneur(CViewContainer* c, CBitmap* b, const Place& place, int largeurFond) {
    ASSERT_NE(c, nullptr);
    ASSERT_NE(b, nullptr);
    const int x = place.x >= 0 ? place.x : largeurFond / 2 - static_cast<int>(b->getWidth()) / 2;
    const int y = place.y;
    EXPECT_EQ(c->getViewSize(), CRect(x, y, x + b->getWidth(), y + b->getHeight()));
    EXPECT_EQ(c->getBackground(), b);
    for (long i = 0; i < c->getNbViews(); ++i) {
        const CRect& v = c->getView(i)->getViewSize();
        EXPECT_TRUE(v.left >= 0 && v.top >= 0 && v.right <= b->getWidth() && v.bottom <= b->getHeight())
            << "view " << i << " at " << v.left << ", " << v.top;
    }
}

// The main window's widgets lie inside the window.
inline void verifieDansFenetre(CViewContainer* frame) {
    for (long i = 0; i < frame->getNbViews(); ++i) {
        const CRect& v = frame->getView(i)->getViewSize();
        EXPECT_TRUE(v.left >= 0 && v.top >= 0 && v.right <= frame->getViewSize().right &&
                    v.bottom <= frame->getViewSize().bottom)
            << "view " << i;
    }
}

// The pixel of a bitmap (not premultiplied; transparent black outside it).
inline CColor pixelBitmap(CBitmap* b, int x, int y) {
    cairo_surface_t* s = b->getSurface();
    cairo_surface_flush(s);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
        return CColor(0, 0, 0, 0);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    const int a = static_cast<int>(p >> 24);
    auto canal = [a](uint32_t v) { return a ? static_cast<unsigned char>((v & 255) * 255 / a) : 0; };
    return CColor(canal(p >> 16), canal(p >> 8), canal(p), static_cast<unsigned char>(a));
}

// The share of the pixels of `zone` (frame coordinates) where the picture shows bitmap
// `b` laid at the zone's top-left corner.
inline double partIdentique(COffscreenContext& image, CBitmap* b, const CRect& zone) {
    long egaux = 0, total = 0;
    for (int y = static_cast<int>(zone.top); y < zone.bottom; y += 2)
        for (int x = static_cast<int>(zone.left); x < zone.right; x += 2) {
            const CColor p = image.getPixel(x, y);
            const CColor q = pixelBitmap(b, x - static_cast<int>(zone.left), y - static_cast<int>(zone.top));
            egaux += p.red == q.red && p.green == q.green && p.blue == q.blue;
            ++total;
        }
    return total ? static_cast<double>(egaux) / static_cast<double>(total) : 0.0;
}

// A page tab: a point of it, and the page it shows.
using Onglet = std::pair<CPoint, CViewContainer*>;

// A dialog shown on the frame lies inside the window and stays above the pages: each tab
// clicked while it is open shows its page under the dialog (a child of the frame before
// it), and the picture shows as much of the dialog's bitmap as before.
inline void verifieAuDessusDesPages(COffscreenPresenter& presenter, CFrame* frame, CViewContainer* dialogue,
                                    const std::vector<Onglet>& onglets) {
    ASSERT_NE(dialogue, nullptr);
    ASSERT_TRUE(frame->isChild(dialogue));
    const CRect r = dialogue->getViewSize();
    const CRect f = frame->getViewSize();
    EXPECT_TRUE(r.left >= f.left && r.top >= f.top && r.right <= f.right && r.bottom <= f.bottom)
        << "at " << r.left << ", " << r.top << " to " << r.right << ", " << r.bottom;
    presenter.update();
    const double avant = partIdentique(presenter.image(), dialogue->getBackground(), r);
    EXPECT_GT(avant, 0.4);
    const auto place = [frame](const CView* v) {
        for (long i = 0; i < frame->getNbViews(); ++i)
            if (frame->getView(i) == v) return i;
        return -1L;
    };
    for (const auto& [clic, page] : onglets) {
        presenter.click(clic);
        presenter.update();
        ASSERT_GE(place(page), 0) << "the tab at " << clic.h << ", " << clic.v << " showed no page";
        EXPECT_LT(place(page), place(dialogue));
        EXPECT_NEAR(partIdentique(presenter.image(), dialogue->getBackground(), r), avant, 0.005)
            << "covered by the page of the tab at " << clic.h << ", " << clic.v;
    }
}

// An entry in a text field as a user makes it: a click on the field (which selects its
// text), Backspace (which clears it), the text typed, or pasted when `colle`, and Return.
// Answers what the field shows once the window is drawn again.
inline std::string tapeDans(COffscreenPresenter& presenter, CTextEdit* champ, const std::string& texte,
                            bool colle = false) {
    if (!champ) {
        ADD_FAILURE() << "no field";
        return {};
    }
    const CRect r = champ->getFrameRect();
    presenter.click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    VstKeyCode touche{};
    touche.virt = VKEY_BACK;
    presenter.key(touche);
    if (colle) {
        presenter.setClipboardText(texte);
        VstKeyCode coller{};
        coller.character = 'v';
        coller.modifier = MODIFIER_CONTROL;
        presenter.key(coller);
    } else {
        presenter.typeText(texte.c_str());
    }
    touche.virt = VKEY_RETURN;
    presenter.key(touche);
    presenter.update();
    return champ->getText();
}

}  // namespace essai_disposition
