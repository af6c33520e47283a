/*
 * Acts as the hub between the effect and the editor's widgets. Receivers are kept in a multimap
 * from tag to receiver, and each update method hands its arguments, through pourChaque, to the
 * receivers under the tag. Hit tests ask the receivers in turn and skip those not in a window.
 * Each Init creator looks up a descriptor by its type index and works out the widget's rectangle
 * and hit zone with place. It then builds the widget, adds it to its container and registers it
 * under its tag. It returns null when the descriptor or the container is missing.
 */
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"

#include "classesGraphiques36/elements/AffichageCourbe.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/AfficheTexte.h"
#include "classesGraphiques36/elements/BoutonLineaire.h"
#include "classesGraphiques36/elements/BoutonRotatif.h"
#include "classesGraphiques36/elements/BoutonRotatifDouble.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/Composant2D.h"
#include "classesGraphiques36/elements/EditTexte.h"
#include "classesGraphiques36/elements/ElementClavier.h"
#include "classesGraphiques36/elements/ElementClavierNouveau.h"
#include "classesGraphiques36/elements/Kick.h"
#include "classesGraphiques36/elements/Led.h"
#include "classesGraphiques36/elements/MatriceSwitch.h"
#include "classesGraphiques36/elements/PopUp.h"
#include "classesGraphiques36/elements/Switch.h"
#include "classesGraphiques36/elements/SwitchXPos.h"
#include "classesGraphiques36/elements/VuMetre.h"
#include "classesGraphiques36/elements/VuMetreAiguille.h"
#include "classesGraphiques36/elements/VuMetreMulti.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"
#include "platform/gui/option_menu.h"

// frame_ becomes the container of widgets created without one.
CInterfaceComposantGraphique::CInterfaceComposantGraphique(CFrame* frame) : frame_(frame) {}

CInterfaceComposantGraphique::~CInterfaceComposantGraphique() {}

// A receiver registered twice under one tag is called twice per update; removeParameterListener
// then drops both entries.
void CInterfaceComposantGraphique::addParameterListener(int tag, CReceptionMiseAJourComposant* receiver) {
    // A multimap inserts after the entries of an equal key: registration order is kept.
    recepteurs_.emplace(tag, receiver);
}

void CInterfaceComposantGraphique::removeParameterListener(int tag, CReceptionMiseAJourComposant* receiver) {
    // erase returns the next entry, so the walk goes on past each removed one. Every entry pairing
    // this tag with this receiver is removed; other receivers under the same tag stay.
    auto [it, last] = recepteurs_.equal_range(tag);
    while (it != last) it = it->second == receiver ? recepteurs_.erase(it) : std::next(it);
}

void CInterfaceComposantGraphique::MiseAjourComposantGraphique(int tag, float value) {
    // tag and value are captured by reference and handed unchanged to each receiver of the tag.
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->MiseAJourComposant(tag, value); });
}

void CInterfaceComposantGraphique::ChangementTypeComposantGraphique(int tag, long type) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->ChangementTypeComposant(tag, type); });
}

// Each receiver decides what show means for it; the bar meter, for one, stops drawing but keeps
// following its value.
void CInterfaceComposantGraphique::AddRemoveComposant(int tag, int show) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->AddRemoveComposant(tag, show); });
}

// Every receiver of the tag gets the call, whether it is a keyboard or not.
void CInterfaceComposantGraphique::MiseAJourClavier(int tag, int note, int state) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->MiseAJourClavier(tag, note, state); });
}

void CInterfaceComposantGraphique::MiseAJourMenuSousMenu(int tag, float entry, float subEntry) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->MiseAJourMenuSousMenu(tag, entry, subEntry); });
}

void CInterfaceComposantGraphique::MiseAJourEnableMenu(int tag, float entry, int enabled) {
    // MiseAJourEnableMenu takes no tag: receivers learn only the entry and whether it is enabled.
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->MiseAJourEnableMenu(entry, enabled); });
}

namespace {
// A widget out of the window (on a hidden page, in a closed dialog) answers no hit test.
bool HorsFenetre(CReceptionMiseAJourComposant* receiver) {
    // A receiver that is not a view is never taken for one out of the window.
    const auto* view = dynamic_cast<const CView*>(receiver);
    return view && !view->getFrame();
}
}  // namespace

int CInterfaceComposantGraphique::GetIndexVST(int x, int y) {
    // The walk goes in tag order, then in registration order, and the first answer other than -1
    // wins. If the zones of tags 3 and 7 both hold the point, 3 is answered.
    for (auto& [tag, receiver] : recepteurs_) {
        if (HorsFenetre(receiver)) continue;
        const int index = receiver->GetIndexVST(x, y);
        if (index != -1) return index;
    }
    // -1 means that no receiver in a window claims the point.
    return -1;
}

// Only the receivers under the view's own tag are asked, and only when the view is a control with
// a listener.
int CInterfaceComposantGraphique::GetViewIndexVST(CView* view, int x, int y) {
    auto* control = dynamic_cast<CControl*>(view);
    if (!control || !control->getListener()) return -1;
    int index = -1;
    pourChaque(static_cast<int>(control->getTag()), [&](CReceptionMiseAJourComposant* r) {
        // Once one receiver has answered, the rest are still visited but no longer asked.
        if (index == -1 && !HorsFenetre(r)) index = r->GetIndexVST(x, y);
    });
    // Stays -1 when no receiver of that tag answers.
    return index;
}

// Each getter hands out, through descripteur, the descriptor of its kind at the given index. The
// creators treat a null answer as no such type.
CTypeBoutonLineaire* CInterfaceComposantGraphique::GetTypeBoutonLineaire(int index) {
    return descripteur<CTypeBoutonLineaire>(index);
}
CTypeBoutonRotatifDouble* CInterfaceComposantGraphique::GetTypeBoutonRotatifDouble(int index) {
    return descripteur<CTypeBoutonRotatifDouble>(index);
}
CTypeBoutonRotatif* CInterfaceComposantGraphique::GetTypeBoutonRotatif(int index) {
    return descripteur<CTypeBoutonRotatif>(index);
}
CTypeSwitch* CInterfaceComposantGraphique::GetTypeSwitch(int index) { return descripteur<CTypeSwitch>(index); }
CTypeSwitchXPos* CInterfaceComposantGraphique::GetTypeSwitchXPos(int index) {
    return descripteur<CTypeSwitchXPos>(index);
}
CTypeLed* CInterfaceComposantGraphique::GetTypeLed(int index) { return descripteur<CTypeLed>(index); }
CTypeKick* CInterfaceComposantGraphique::GetTypeKick(int index) { return descripteur<CTypeKick>(index); }
CTypeComposant2D* CInterfaceComposantGraphique::GetTypeComposant2D(int index) {
    return descripteur<CTypeComposant2D>(index);
}
CTypeAffichageCourbe* CInterfaceComposantGraphique::GetTypeAffichageCourbe(int index) {
    return descripteur<CTypeAffichageCourbe>(index);
}
CTypeAffichageGrid* CInterfaceComposantGraphique::GetTypeAffichageGrid(int index) {
    return descripteur<CTypeAffichageGrid>(index);
}
CTypeChoix* CInterfaceComposantGraphique::GetTypeChoix(int index) { return descripteur<CTypeChoix>(index); }
CTypeAfficheTexte* CInterfaceComposantGraphique::GetTypeAfficheTexte(int index) {
    return descripteur<CTypeAfficheTexte>(index);
}
CTypePopUp* CInterfaceComposantGraphique::GetTypePopUp(int index) { return descripteur<CTypePopUp>(index); }
CTypeClavier* CInterfaceComposantGraphique::GetTypeClavier(int index) { return descripteur<CTypeClavier>(index); }
CTypeClavierNouveau* CInterfaceComposantGraphique::GetTypeClavierNouveau(int index) {
    return descripteur<CTypeClavierNouveau>(index);
}
CTypeMatriceSwitch* CInterfaceComposantGraphique::GetTypeMatriceSwitch(int index) {
    return descripteur<CTypeMatriceSwitch>(index);
}
CTypeVuMetre* CInterfaceComposantGraphique::GetTypeVuMetre(int index) { return descripteur<CTypeVuMetre>(index); }
CTypeVuMetreMulti* CInterfaceComposantGraphique::GetTypeVuMetreMulti(int index) {
    return descripteur<CTypeVuMetreMulti>(index);
}
CTypeVuMetreAiguille* CInterfaceComposantGraphique::GetTypeVuMetreAiguille(int index) {
    return descripteur<CTypeVuMetreAiguille>(index);
}

// Where a widget goes: filled by place and read by each creator.
struct CInterfaceComposantGraphique::Place {
    CRect taille;  // the widget's rectangle, in its container's coordinates
    CRect zone;    // its hit zone, in frame coordinates
    CViewContainer* conteneur;
};

// With a container, the zone is the rectangle moved by dx and dy. For example, x 10, y 20, a size
// of 30 x 40 and offsets 100, 50 give taille (10, 20, 40, 60) and zone (110, 70, 140, 110).
CInterfaceComposantGraphique::Place CInterfaceComposantGraphique::place(long x, long y, int w, int h, int dx, int dy,
                                                                        CViewContainer* container) const {
    const CRect taille(x, y, x + w, y + h);
    // Without a container, the widget goes into the frame and its zone is its rectangle, with the
    // offsets unused. If frame_ is null, the container is null too and the creators give up.
    if (!container) return {taille, taille, frame_};
    CRect zone = taille;
    zone.offset(dx, dy);
    return {taille, zone, container};
}

namespace {
// The bitmap offset point the creators hand to film-strip widgets.
const CPoint kDecalageBitmap(1, 0);
}  // namespace

namespace {
// A widget of the library placed as the creators place every widget: in its container (the
// frame when none), registered under its tag.
template <class W>
W* installe(CInterfaceComposantGraphique& hub, W* widget, CViewContainer* container, long tag) {
    // Adding to the container and registering happen together, so every widget placed this way
    // also receives the updates of its tag.
    container->addView(widget);
    hub.addParameterListener(static_cast<int>(tag), widget);
    return widget;
}
}  // namespace

CControl* CInterfaceComposantGraphique::InitBoutonRotatif(long x, long y, long tag, long typeIndex, int dx, int dy,
                                                          CControlListener* listener, CViewContainer* container) {
    // typeIndex is narrowed to int for the lookup, as in every creator.
    const CTypeBoutonRotatif* d = GetTypeBoutonRotatif(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    // A knob is one frame of its strip in size, so its height is the descriptor's frame height.
    const Place p = place(x, y, d->largeur, d->hauteurFrame, dx, dy, container);
    // Null only when no container was given and the hub has no frame.
    if (!p.conteneur) return nullptr;
    auto* knob = new CBoutonRotatif(p.taille, listener, static_cast<int>(tag), d->nbrFrames, d->hauteurFrame,
                                    d->bitmap, d->bitmapAlternatif, kDecalageBitmap, facade_, p.conteneur,
                                    d->demiHauteurZone, d->demiLargeurZone, d->centreX, d->centreY, d->facteurFin,
                                    p.zone);
    // Transparency is set before the knob enters its container.
    knob->setTransparency(d->transparence);
    return installe(*this, knob, p.conteneur, tag);
}

CControl* CInterfaceComposantGraphique::InitBoutonLineaire(long x, long y, long tag, long typeIndex, int dx, int dy,
                                                           CControlListener* listener, CViewContainer* container) {
    const CTypeBoutonLineaire* d = GetTypeBoutonLineaire(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    // The fader takes its size from its background; with no background it is 0 x 0.
    const int largeur = d->bitmapFond ? static_cast<int>(d->bitmapFond->getWidth()) : 0;
    const int hauteur = d->bitmapFond ? static_cast<int>(d->bitmapFond->getHeight()) : 0;
    const Place p = place(x, y, largeur, hauteur, dx, dy, container);
    if (!p.conteneur) return nullptr;
    auto* fader = new CBoutonLineaire(p.taille, listener, static_cast<int>(tag), d->positionMin, d->positionMax,
                                      d->bitmapBouton, d->bitmapFond, CPoint(d->decalageX, 0), facade_, p.conteneur,
                                      d->facteurFin, p.zone, d->horizontal);
    fader->setTransparency(d->transparence);
    return installe(*this, fader, p.conteneur, tag);
}

CControl* CInterfaceComposantGraphique::InitSwitch(long x, long y, long tag, long typeIndex, int dx, int dy,
                                                   CControlListener* listener, CViewContainer* container) {
    const CTypeSwitch* d = GetTypeSwitch(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    // A switch is one frame of its strip in size; its zone, moved by dx and dy, is what hit tests
    // use.
    const Place p = place(x, y, d->largeur, d->hauteurFrame, dx, dy, container);
    if (!p.conteneur) return nullptr;
    // The switch also receives the hub's variante_ and the descriptor's four strips.
    return installe(*this,
                    new CSwitch(p.taille, listener, static_cast<int>(tag), d->nbrFrames, d->hauteurFrame, d->inverse,
                                d->bitmap0, d->bitmap1, d->bitmap2, d->bitmap3, kDecalageBitmap, facade_, p.zone,
                                d->survol, variante_),
                    p.conteneur, tag);
}

CControl* CInterfaceComposantGraphique::InitSwitchXPos(long x, long y, long tag, long typeIndex, int dx, int dy,
                                                       CControlListener* listener, CViewContainer* container) {
    const CTypeSwitchXPos* d = GetTypeSwitchXPos(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    const Place p = place(x, y, d->largeur, d->hauteurFrame, dx, dy, container);
    if (!p.conteneur) return nullptr;
    // The stepping mode, the axis and the half sizes of the hit box come from the descriptor, and
    // the container is handed in as well.
    return installe(*this,
                    new CSwitchXPos(p.taille, listener, static_cast<int>(tag), d->nbrFrames, d->hauteurFrame,
                                    d->inverse, d->bitmap, d->bitmapAlternatif, kDecalageBitmap, facade_,
                                    d->demiHauteurZone, d->demiLargeurZone, d->modePas, d->horizontal, p.conteneur,
                                    p.zone, d->survol),
                    p.conteneur, tag);
}

CControl* CInterfaceComposantGraphique::InitKick(long x, long y, int hitTest, long tag, long typeIndex, int dx, int dy,
                                                 CControlListener* listener, CViewContainer* container) {
    const CTypeKick* d = GetTypeKick(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    const Place p = place(x, y, d->largeur, d->hauteurFrame, dx, dy, container);
    if (!p.conteneur) return nullptr;
    // hitTest is passed to the kick as it is; no other creator takes such a flag.
    return installe(*this,
                    new CKick(p.taille, listener, static_cast<int>(tag), d->nbrFrames, d->hauteurFrame, d->inverse,
                              d->bitmap0, d->bitmap1, d->bitmap2, d->bitmap3, kDecalageBitmap, hitTest, facade_,
                              p.zone, d->survol),
                    p.conteneur, tag);
}

CChoix* CInterfaceComposantGraphique::InitChoix(long x, long y, long tag, long typeIndex, long count, char** entries,
                                                CControlListener* listener, CViewContainer* container) {
    const CTypeChoix* d = GetTypeChoix(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    // Without a background, the menu gets an empty rectangle at 0, 0. Neither placement moves the
    // zone.
    const Place p = d->bitmapFond ? place(x, y, d->largeur, d->hauteur, 0, 0, container)
                                  : place(0, 0, 0, 0, 0, 0, container);
    if (!p.conteneur) return nullptr;
    // The descriptor's type-0 skin is the menu's second bitmap (its background while open),
    // its extra bitmap the third.
    auto* menu = new CChoix(p.taille, listener, tag, d->bitmapFond, d->bitmapType0, d->bitmapExtra, d->style,
                            d->reserve, facade_);
    // The menu is added and registered by hand, then filled with its entries.
    p.conteneur->addView(menu);
    addParameterListener(static_cast<int>(tag), menu);
    // Null entries are skipped, and a null list or a count below 1 adds nothing.
    for (long i = 0; entries && i < count; ++i)
        if (entries[i]) menu->AjoutMenu(entries[i], 1);
    // The menu starts on the effect's current value for its tag, set once the entries are in.
    // Without a facade it keeps its initial state.
    if (facade_) menu->MiseAJourComposant(static_cast<int>(tag), facade_->getParameter(static_cast<int>(tag)));
    // The font and its colour are set after the menu is in its container and registered.
    menu->setFont(d->police);
    menu->setFontColor(d->couleurTexte);
    return menu;
}

namespace {
// A widget of the library, built at its place, added to its container.
template <class Widget>
Widget* installe(Widget* widget, CViewContainer* container, bool transparency) {
    // Unlike the registering installe, this one only sets transparency and adds the view; its
    // callers register the widget themselves.
    widget->setTransparency(transparency);
    container->addView(widget);
    return widget;
}
}  // namespace

// Text over a background bitmap is drawn without an opaque box, so that the bitmap shows
// around and behind the letters.
CControl* CInterfaceComposantGraphique::InitEditTexte(long x, long y, long tag, long typeIndex,
                                                      CControlListener* listener, CViewContainer* container) {
    const CTypeAfficheTexte* d = GetTypeAfficheTexte(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    // Text widgets use no zone offsets: place gets 0, 0.
    const Place p = place(x, y, d->largeur, d->hauteur, 0, 0, container);
    if (!p.conteneur) return nullptr;
    auto* texte = installe(new CEditTexte(p.taille, listener, tag, d->bitmapFond, d->style, facade_, p.conteneur),
                           p.conteneur, true);
    // Registered once the view is in its container, as the other text widgets are.
    addParameterListener(static_cast<int>(tag), texte);
    texte->setFontColor(d->couleurPolice);
    texte->setFont(d->police);
    // Only the edit field takes the descriptor's back colour; the display below is not given one.
    texte->setBackColor(d->couleurFond);
    texte->setTextTransparency(d->bitmapFond != nullptr);
    return texte;
}

CControl* CInterfaceComposantGraphique::InitAfficheTexte(long x, long y, long tag, long typeIndex,
                                                         CControlListener* listener, CViewContainer* container) {
    const CTypeAfficheTexte* d = GetTypeAfficheTexte(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    const Place p = place(x, y, d->largeur, d->hauteur, 0, 0, container);
    if (!p.conteneur) return nullptr;
    // The display also takes the descriptor's prefix.
    auto* texte = installe(
        new CAfficheTexte(p.taille, listener, tag, d->bitmapFond, d->style, facade_, p.conteneur, d->prefixe),
        p.conteneur, true);
    addParameterListener(static_cast<int>(tag), texte);
    texte->setFontColor(d->couleurPolice);
    texte->setFont(d->police);
    texte->setTextTransparency(d->bitmapFond != nullptr);
    return texte;
}

CControl* CInterfaceComposantGraphique::InitPopUp(long x, long y, long tag, long typeIndex, CViewContainer* container) {
    const CTypePopUp* d = GetTypePopUp(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    // The first of the four bitmaps sizes the pop-up; a null one gives a 0 x 0 rectangle.
    CBitmap* fond = d->bitmaps[0];
    const int largeur = fond ? static_cast<int>(fond->getWidth()) : 0;
    const int hauteur = fond ? static_cast<int>(fond->getHeight()) : 0;
    const Place p = place(x, y, largeur, hauteur, 0, 0, container);
    if (!p.conteneur) return nullptr;
    // The pop-up is built without a listener or tag and is drawn without transparency.
    auto* pop = installe(new CPopUp(p.taille, d->bitmaps[0], d->bitmaps[1], d->bitmaps[2], d->bitmaps[3],
                                    kDecalageBitmap, facade_, p.conteneur),
                         p.conteneur, false);
    // The tag is set afterwards, and the same tag is used to register it.
    pop->setTag(tag);
    addParameterListener(static_cast<int>(tag), pop);
    return pop;
}

CControl* CInterfaceComposantGraphique::InitBoutonRotatifDouble(long x, long y, long tagOuter, long tagInner,
                                                                long typeIndex, int dx, int dy,
                                                                CControlListener* listener, CViewContainer* container) {
    const CTypeBoutonRotatifDouble* d = GetTypeBoutonRotatifDouble(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    // The outer knob's width and frame height size the whole widget.
    const Place p = place(x, y, d->largeurExterieur, d->hauteurFrameExterieur, dx, dy, container);
    if (!p.conteneur) return nullptr;
    auto* knob = new CBoutonRotatifDouble(
        p.taille, listener, static_cast<int>(tagOuter), static_cast<int>(tagInner), d->nbrFramesExterieur,
        d->nbrFramesInterieur, d->hauteurFrameExterieur, d->hauteurFrameInterieur, d->bitmapExterieur,
        d->bitmapInterieur, d->centreX, d->centreY, d->rayonInterieur, d->demiHauteurZone, d->demiLargeurZone,
        d->reserve, d->inverse, kDecalageBitmap, facade_, p.conteneur, d->facteurFin, p.zone);
    knob->setTransparency(d->transparence);
    // Added once to the container under the outer tag, then registered under the inner tag as
    // well. Updates to either parameter therefore reach the same widget.
    installe(*this, knob, p.conteneur, tagOuter);
    addParameterListener(static_cast<int>(tagInner), knob);
    return knob;
}

// The 2D pad: the size of its background, transparent.
CControl* CInterfaceComposantGraphique::InitComposant2D(long x, long y, long tag, long typeIndex,
                                                       CControlListener* listener, CViewContainer* container) {
    const CTypeComposant2D* d = GetTypeComposant2D(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    const Place p = place(x, y, d->largeur, d->hauteur, 0, 0, container);
    if (!p.conteneur) return nullptr;
    // The pad gets the descriptor's maximum element count and the hub's variante_.
    auto* pad = new CComposant2D(p.taille, listener, static_cast<int>(tag), facade_, d->bitmapFond, d->nbrMaxElements,
                                 variante_);
    // Made transparent before it joins its container.
    pad->setTransparency(true);
    return installe(*this, pad, p.conteneur, tag);
}

// The mask grid: the descriptor's background gives its size, its capacity and colour set.
CControl* CInterfaceComposantGraphique::InitAffichageGrid(long x, long y, long tag, long typeIndex,
                                                          CControlListener* listener, CViewContainer* container) {
    const CTypeAffichageGrid* d = GetTypeAffichageGrid(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    const Place p = place(x, y, d->largeur, d->hauteur, 0, 0, container);
    if (!p.conteneur) return nullptr;
    // The grid is built with variante_, like the pad, but no transparency is set here.
    auto* grid = new CAffichageGrid(p.taille, listener, tag, facade_, d->bitmapFond, d->nbrMaxLocators, d->jeuCouleurs,
                                   variante_);
    return installe(*this, grid, p.conteneur, tag);
}

// The curve display: the size of its background, transparent; its ten integers in the
// order of the descriptor's constructor. It shows and hides itself in its container.
CControl* CInterfaceComposantGraphique::InitAffichageCourbe(long x, long y, long tag, long typeIndex,
                                                           CControlListener* listener, CViewContainer* container) {
    const CTypeAffichageCourbe* d = GetTypeAffichageCourbe(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    const Place p = place(x, y, static_cast<int>(d->largeur), static_cast<int>(d->hauteur), 0, 0, container);
    if (!p.conteneur) return nullptr;
    // The background follows the ten integers, then the container.
    auto* courbe = new CAffichageCourbe(p.taille, listener, static_cast<int>(tag), facade_, d->c1, d->c2, d->c3, d->c4,
                                        d->c5, d->c6, d->c7, d->c8, d->c9, d->c10, d->bitmapFond, p.conteneur);
    courbe->setTransparency(true);
    return installe(*this, courbe, p.conteneur, tag);
}

namespace {
// A keyboard keeps its descriptor's address (it stays in the hub's table while the hub
// lives) and takes its range from the descriptor's last four integers.
template <class Clavier, class Descripteur>
CControl* installeClavier(CInterfaceComposantGraphique& hub, const CRect& taille, CViewContainer* container,
                          CControlListener* listener, long tag, const Descripteur* d, CBitmap* background) {
    // A reference to the descriptor's array of four integers; its elements go to the keyboard in
    // order.
    const int(&plage)[4] = d->entiersComposant;
    // The effect comes from hub.getInterfaceEffetVst(), and the descriptor is passed by address.
    return installe(hub,
                    new Clavier(taille, listener, static_cast<int>(tag), hub.getInterfaceEffetVst(), plage[0],
                                plage[1], plage[2], plage[3], d, background),
                    container, tag);
}
}  // namespace

CControl* CInterfaceComposantGraphique::InitClavierNouveau(long x, long y, long tag, long typeIndex,
                                                           CControlListener* listener, CViewContainer* container) {
    // Keyboards are placed at the descriptor's size, without zone offsets.
    const CTypeClavierNouveau* d = GetTypeClavierNouveau(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    const Place p = place(x, y, d->largeur, d->hauteur, 0, 0, container);
    if (!p.conteneur) return nullptr;
    // The new keyboard's background is the descriptor's bitmapFond.
    return installeClavier<CElementClavierNouveau>(*this, p.taille, p.conteneur, listener, tag, d, d->bitmapFond);
}
CControl* CInterfaceComposantGraphique::InitClavier(long x, long y, long tag, long typeIndex, CControlListener* listener,
                                                    CViewContainer* container) {
    const CTypeClavier* d = GetTypeClavier(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    const Place p = place(x, y, d->largeur, d->hauteur, 0, 0, container);
    if (!p.conteneur) return nullptr;
    // The older keyboard takes the first of its bitmaps as its background.
    return installeClavier<CElementClavier>(*this, p.taille, p.conteneur, listener, tag, d, d->bitmaps[0]);
}

// Shared by the creators whose size is their background's. A null background gives 0 x 0, and the
// zone is not used. construit receives the rectangle and the container; the widget is then made
// transparent or not and installed under its tag.
template <class Construit>
CControl* CInterfaceComposantGraphique::surFond(const CBitmap* fond, long x, long y, long tag,
                                               CViewContainer* container, bool transparency, Construit construit) {
    const int w = fond ? static_cast<int>(fond->getWidth()) : 0;
    const int h = fond ? static_cast<int>(fond->getHeight()) : 0;
    const Place p = place(x, y, w, h, 0, 0, container);
    if (!p.conteneur) return nullptr;
    auto* widget = construit(p.taille, p.conteneur);
    widget->setTransparency(transparency);
    return installe(*this, widget, p.conteneur, tag);
}

CControl* CInterfaceComposantGraphique::InitLed(long x, long y, long tag, long typeIndex, CControlListener* listener,
                                                CViewContainer* container) {
    const CTypeLed* d = GetTypeLed(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    const Place p = place(x, y, d->largeur, d->hauteurFrame, 0, 0, container);
    if (!p.conteneur) return nullptr;
    // The descriptor's integer is the LED's invert flag.
    auto* led = new CLed(p.taille, listener, static_cast<int>(tag), d->nbrFrames, d->hauteurFrame, d->valeur,
                         d->bitmap0, d->bitmap1, kDecalageBitmap, facade_, p.conteneur);
    // The LED is always made transparent, whatever the descriptor holds.
    led->setTransparency(true);
    return installe(*this, led, p.conteneur, tag);
}

CControl* CInterfaceComposantGraphique::InitVuMetreAiguille(long x, long y, long tag, long typeIndex,
                                                            CControlListener* listener, CViewContainer* container) {
    const CTypeVuMetreAiguille* d = GetTypeVuMetreAiguille(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    // The builder runs at once inside surFond, so capturing d by reference is enough. valeur is
    // the frame count, b1 the background and b2 the needle strip.
    return surFond(d->b1, x, y, tag, container, d->transparence, [&](const CRect& taille, CViewContainer*) {
        return new CVuMetreAiguille(taille, listener, static_cast<int>(tag), facade_, d->valeur, d->b1, d->b2);
    });
}

CControl* CInterfaceComposantGraphique::InitVuMetreMulti(long x, long y, long tag, long typeIndex,
                                                         CControlListener* listener, CViewContainer* container) {
    const CTypeVuMetreMulti* d = GetTypeVuMetreMulti(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    CBitmap* const* b = d->bitmaps;
    return surFond(b[0], x, y, tag, container, d->transparence, [&](const CRect& taille, CViewContainer*) {
        // i1 is the meter count and i2 the segment count. Bitmaps 0 to 4 are the background,
        // spare, lit segment, warning and top images.
        return new CVuMetreMulti(taille, listener, static_cast<int>(tag), facade_, d->i1, d->i2, b[0], b[1], b[2],
                                 b[3], b[4]);
    });
}

// The bar meter takes the descriptor's integers by their place in the record: the third
// (fine scale), the second (segments), the first (pitch), then the fourth to the seventh
// (offsets x and y, references x and y).
CControl* CInterfaceComposantGraphique::InitVuMetre(long x, long y, long tag, long typeIndex,
                                                    CControlListener* listener, CViewContainer* container) {
    const CTypeVuMetre* d = GetTypeVuMetre(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    CBitmap* const* b = d->bitmaps;
    return surFond(b[0], x, y, tag, container, d->transparence, [&](const CRect& taille, CViewContainer* conteneur) {
        // In order: fine scale i4, segments i2, pitch i1, offsets i5 and i6, references i7 and i3.
        // Only this meter is given the container, for showing and hiding itself.
        return new CVuMetre(taille, listener, static_cast<int>(tag), facade_, conteneur, d->i4, d->i2, d->i1, d->i5,
                            d->i6, d->i7, d->i3, b[0], b[1], b[2], b[3], b[4]);
    });
}

// The matrix takes the descriptor's fourteen integers in the record's order, its first
// bitmap as its background, the next nine as its cell images (the ninth the spare one) and
// the last two as its row and column highlights.
CControl* CInterfaceComposantGraphique::InitMatriceSwitch(long x, long y, long tag, long typeIndex,
                                                          CControlListener* listener, CViewContainer* container) {
    const CTypeMatriceSwitch* d = GetTypeMatriceSwitch(static_cast<int>(typeIndex));
    if (!d) return nullptr;
    // e and b are the descriptor's arrays, read by index inside the builder.
    const int* e = d->entiers;
    CBitmap* const* b = d->bitmaps;
    return surFond(b[0], x, y, tag, container, d->transparence, [&](const CRect& taille, CViewContainer*) {
        // The background b[0] is passed after the nine cell images, not first.
        return new CMatriceSwitch(taille, listener, static_cast<int>(tag), facade_, e[0], e[1], e[2], e[3], e[4],
                                  e[5], e[6], e[7], e[8], e[9], e[10], e[11], e[12], e[13], b[1], b[2], b[3], b[4],
                                  b[5], b[6], b[7], b[8], b[9], b[0], b[10], b[11]);
    });
}
