// The component hub of one open editor window. It holds the editor's descriptor tables
// (one per widget kind, filled on first use by the kind's CreationType operation, which the
// editor's subclass overrides to append its descriptors), builds widgets from them with
// its Init creators, and keeps which update receivers listen to which parameter index, so
// that a value, a skin, a show/hide order, a menu change or a note reaches every widget of
// that index, in the order they were registered. It answers hit tests too.
//
// It owns no widget (their containers do) and no bitmap (the cache does). The map is only
// changed while the editor builds its window, on the UI thread; the fan-outs read it and may
// run on whatever thread sets parameters.
#pragma once

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "classesGraphiques36/general/TypesComposants.h"
#include "classesGraphiques36/general/VarianteComposants.h"

class CBitmap;
class CChoix;
class CControl;
class CControlListener;
class CFrame;
class CView;
class CViewContainer;
class CInterfaceEffetVst;
class CReceptionMiseAJourComposant;

class CInterfaceComposantGraphique {
public:
    explicit CInterfaceComposantGraphique(CFrame* frame);
    CInterfaceComposantGraphique(const CInterfaceComposantGraphique&) = delete;
    CInterfaceComposantGraphique& operator=(const CInterfaceComposantGraphique&) = delete;

    // Each editor overrides those of the kinds it builds: the override appends the kind's
    // descriptors with AjouteType. The hub's own bodies add nothing.
    virtual void CreationTypeBoutonLineaire() {}
    virtual void CreationTypeBoutonRotatif() {}
    virtual void CreationTypeBoutonRotatifDouble() {}
    virtual void CreationTypeSwitch() {}
    virtual void CreationTypeSwitchXPos() {}
    virtual void CreationTypeLed() {}
    virtual void CreationTypeKick() {}
    virtual void CreationTypeComposant2D() {}
    virtual void CreationTypeAffichageCourbe() {}
    virtual void CreationTypeAffichageGrid() {}
    virtual void CreationTypeChoix() {}
    virtual void CreationTypeAfficheTexte() {}
    virtual void CreationTypePopUp() {}
    virtual void CreationTypeClavierNouveau() {}
    virtual void CreationTypeClavier() {}
    virtual void CreationTypeMatriceSwitch() {}
    virtual void CreationTypeVuMetre() {}
    virtual void CreationTypeVuMetreMulti() {}
    virtual void CreationTypeVuMetreAiguille() {}

    // Frees the tables and the map only: widgets stay with their containers.
    virtual ~CInterfaceComposantGraphique();

    // Fan-outs: every receiver registered under `tag`, in order of registration.
    virtual void MiseAjourComposantGraphique(int tag, float value);
    virtual void ChangementTypeComposantGraphique(int tag, long type);
    virtual void AddRemoveComposant(int tag, int show);
    virtual void MiseAJourClavier(int tag, int note, int state);
    virtual void MiseAJourMenuSousMenu(int tag, float entry, float subEntry);
    // The receivers get no tag.
    virtual void MiseAJourEnableMenu(int tag, float entry, int enabled);

    // The first answer other than -1 of the receivers asked in key order (lowest index first,
    // then order of registration), -1 when none answers. (x, y) in frame coordinates. A
    // widget that is not in the window (its container detached from the frame) is not asked.
    virtual int GetIndexVST(int x, int y);
    // As GetIndexVST, asking only the receivers registered under the tag of `view`; -1 for a
    // null view, a view that is no control, or a control without a listener.
    virtual int GetViewIndexVST(CView* view, int x, int y);

    // The descriptor at `index` of a kind's table, filling the table first when it is empty.
    // Null for an index outside the table. Addresses stay valid as long as the hub lives.
    virtual CTypeBoutonLineaire* GetTypeBoutonLineaire(int index);
    virtual CTypeBoutonRotatifDouble* GetTypeBoutonRotatifDouble(int index);
    virtual CTypeBoutonRotatif* GetTypeBoutonRotatif(int index);
    virtual CTypeSwitch* GetTypeSwitch(int index);
    virtual CTypeSwitchXPos* GetTypeSwitchXPos(int index);
    virtual CTypeLed* GetTypeLed(int index);
    virtual CTypeKick* GetTypeKick(int index);
    virtual CTypeComposant2D* GetTypeComposant2D(int index);
    virtual CTypeAffichageCourbe* GetTypeAffichageCourbe(int index);
    virtual CTypeAffichageGrid* GetTypeAffichageGrid(int index);
    virtual CTypeChoix* GetTypeChoix(int index);
    virtual CTypeAfficheTexte* GetTypeAfficheTexte(int index);
    virtual CTypePopUp* GetTypePopUp(int index);
    virtual CTypeClavier* GetTypeClavier(int index);
    virtual CTypeClavierNouveau* GetTypeClavierNouveau(int index);
    virtual CTypeMatriceSwitch* GetTypeMatriceSwitch(int index);
    virtual CTypeVuMetre* GetTypeVuMetre(int index);
    virtual CTypeVuMetreMulti* GetTypeVuMetreMulti(int index);
    virtual CTypeVuMetreAiguille* GetTypeVuMetreAiguille(int index);

    void setInterfaceEffetVst(CInterfaceEffetVst* facade) { facade_ = facade; }
    CInterfaceEffetVst* getInterfaceEffetVst() const { return facade_; }
    CFrame* getFrame() const { return frame_; }
    // The build of the switches, 2D pads and mask grids this hub makes: the library's unless
    // the editor's hub chose another when it was made.
    VarianteComposants varianteComposants() const { return variante_; }

    // How many (tag, receiver) pairs are registered.
    int NombreRecepteurs() const { return static_cast<int>(recepteurs_.size()); }
    // Adds (tag, receiver) after the pairs already under `tag`; a pair may be added twice.
    void addParameterListener(int tag, CReceptionMiseAJourComposant* receiver);
    // Removes every pair equal to (tag, receiver), keeping the others in their order.
    void removeParameterListener(int tag, CReceptionMiseAJourComposant* receiver);

    // Creators: each builds a widget from descriptor `typeIndex` of its kind with its top-left
    // corner at (x, y) in `container` (the frame when null), adds it to the container, which
    // owns it from then on, registers it under its tag and returns it. Where a creator takes
    // (dx, dy), the container lies at (dx, dy) in the frame and the widget's hit zone is its
    // rectangle moved by them, in frame coordinates; without a container the zone is the
    // rectangle itself. A descriptor index outside the kind's table, or no container and no
    // frame, builds nothing and answers null.
    //
    // Every kind is built as its widget class of the library (elements/); switches, 2D pads
    // and mask grids in the hub's build (varianteComposants).
    CControl* InitBoutonRotatif(long x, long y, long tag, long typeIndex, int dx, int dy, CControlListener* listener,
                                CViewContainer* container);
    CControl* InitBoutonRotatifDouble(long x, long y, long tagOuter, long tagInner, long typeIndex, int dx, int dy,
                                      CControlListener* listener, CViewContainer* container);
    CControl* InitBoutonLineaire(long x, long y, long tag, long typeIndex, int dx, int dy, CControlListener* listener,
                                 CViewContainer* container);
    CControl* InitSwitch(long x, long y, long tag, long typeIndex, int dx, int dy, CControlListener* listener,
                         CViewContainer* container);
    CControl* InitSwitchXPos(long x, long y, long tag, long typeIndex, int dx, int dy, CControlListener* listener,
                             CViewContainer* container);
    // hitTest 0: the button answers no hit test.
    CControl* InitKick(long x, long y, int hitTest, long tag, long typeIndex, int dx, int dy,
                       CControlListener* listener, CViewContainer* container);
    CControl* InitLed(long x, long y, long tag, long typeIndex, CControlListener* listener, CViewContainer* container);
    CControl* InitComposant2D(long x, long y, long tag, long typeIndex, CControlListener* listener,
                              CViewContainer* container);
    CControl* InitAffichageGrid(long x, long y, long tag, long typeIndex, CControlListener* listener,
                                CViewContainer* container);
    CControl* InitAffichageCourbe(long x, long y, long tag, long typeIndex, CControlListener* listener,
                                  CViewContainer* container);
    // Appends the `count` texts of `entries` ("-" a separator), shows the effect's value of
    // `tag`, then takes the descriptor's font and text colour. A descriptor without
    // background gives a menu of empty size at (0, 0).
    CChoix* InitChoix(long x, long y, long tag, long typeIndex, long count, char** entries,
                      CControlListener* listener, CViewContainer* container);
    CControl* InitEditTexte(long x, long y, long tag, long typeIndex, CControlListener* listener,
                            CViewContainer* container);
    CControl* InitAfficheTexte(long x, long y, long tag, long typeIndex, CControlListener* listener,
                               CViewContainer* container);
    CControl* InitPopUp(long x, long y, long tag, long typeIndex, CViewContainer* container);
    CControl* InitVuMetreAiguille(long x, long y, long tag, long typeIndex, CControlListener* listener,
                                  CViewContainer* container);
    CControl* InitVuMetreMulti(long x, long y, long tag, long typeIndex, CControlListener* listener,
                               CViewContainer* container);
    CControl* InitVuMetre(long x, long y, long tag, long typeIndex, CControlListener* listener,
                          CViewContainer* container);
    CControl* InitMatriceSwitch(long x, long y, long tag, long typeIndex, CControlListener* listener,
                                CViewContainer* container);
    CControl* InitClavierNouveau(long x, long y, long tag, long typeIndex, CControlListener* listener,
                                 CViewContainer* container);
    CControl* InitClavier(long x, long y, long tag, long typeIndex, CControlListener* listener,
                          CViewContainer* container);

    // How many descriptors a kind's table holds now (without filling it).
    template <class Descripteur>
    int NombreTypes() const {
        return static_cast<int>(std::get<Table<Descripteur>>(tables_).elements.size());
    }

protected:
    // An editor's hub chooses its widgets' build in its constructor, before any is made.
    void setVarianteComposants(VarianteComposants variante) { variante_ = variante; }

    // Appends a copy of `descriptor` to its kind's table. Only the kind's CreationType
    // operation, called while the table is being filled, may append: once filled a table
    // never grows, so the descriptors never move. Answers whether it was appended.
    template <class Descripteur>
    bool AjouteType(const Descripteur& descriptor) {
        Table<Descripteur>& table = std::get<Table<Descripteur>>(tables_);
        if (!table.enCreation) return false;
        table.elements.push_back(descriptor);
        return true;
    }

private:
    struct Place;
    // Where a widget of w x h goes: its rectangle, its hit zone and its container (null
    // when there is neither a container nor a frame).
    Place place(long x, long y, int w, int h, int dx, int dy, CViewContainer* container) const;
    // A widget the size of `fond` at (x, y), built by `construit(rectangle, container)`, given
    // its transparency, added to its container and registered under `tag` (null without a
    // place).
    template <class Construit>
    CControl* surFond(const CBitmap* fond, long x, long y, long tag, CViewContainer* container, bool transparency,
                      Construit construit);

    template <class Descripteur>
    struct Table {
        std::vector<Descripteur> elements;
        bool enCreation = false;
    };

    // The creation operation of each kind, chosen by the descriptor's type.
    void creation(CTypeBoutonLineaire*) { CreationTypeBoutonLineaire(); }
    void creation(CTypeBoutonRotatifDouble*) { CreationTypeBoutonRotatifDouble(); }
    void creation(CTypeBoutonRotatif*) { CreationTypeBoutonRotatif(); }
    void creation(CTypeSwitch*) { CreationTypeSwitch(); }
    void creation(CTypeSwitchXPos*) { CreationTypeSwitchXPos(); }
    void creation(CTypeLed*) { CreationTypeLed(); }
    void creation(CTypeKick*) { CreationTypeKick(); }
    void creation(CTypeComposant2D*) { CreationTypeComposant2D(); }
    void creation(CTypeAffichageCourbe*) { CreationTypeAffichageCourbe(); }
    void creation(CTypeAffichageGrid*) { CreationTypeAffichageGrid(); }
    void creation(CTypeChoix*) { CreationTypeChoix(); }
    void creation(CTypeAfficheTexte*) { CreationTypeAfficheTexte(); }
    void creation(CTypePopUp*) { CreationTypePopUp(); }
    void creation(CTypeClavier*) { CreationTypeClavier(); }
    void creation(CTypeClavierNouveau*) { CreationTypeClavierNouveau(); }
    void creation(CTypeMatriceSwitch*) { CreationTypeMatriceSwitch(); }
    void creation(CTypeVuMetre*) { CreationTypeVuMetre(); }
    void creation(CTypeVuMetreMulti*) { CreationTypeVuMetreMulti(); }
    void creation(CTypeVuMetreAiguille*) { CreationTypeVuMetreAiguille(); }

    template <class Descripteur>
    Descripteur* descripteur(int index) {
        Table<Descripteur>& table = std::get<Table<Descripteur>>(tables_);
        if (table.elements.empty() && !table.enCreation) {
            table.enCreation = true;
            creation(static_cast<Descripteur*>(nullptr));
            table.enCreation = false;
        }
        if (index < 0 || index >= static_cast<int>(table.elements.size())) return nullptr;
        return &table.elements[index];
    }

    // Calls `f(receiver)` for every receiver under `tag`, in order of registration.
    template <class F>
    void pourChaque(int tag, F f) {
        auto [first, last] = recepteurs_.equal_range(tag);
        for (auto it = first; it != last; ++it) f(it->second);
    }

    std::multimap<int, CReceptionMiseAJourComposant*> recepteurs_;
    CInterfaceEffetVst* facade_ = nullptr;
    CFrame* frame_;
    VarianteComposants variante_ = VarianteComposants::Bibliotheque;
    std::tuple<Table<CTypeBoutonLineaire>, Table<CTypeBoutonRotatifDouble>, Table<CTypeBoutonRotatif>,
               Table<CTypeSwitch>, Table<CTypeSwitchXPos>, Table<CTypeLed>, Table<CTypeKick>, Table<CTypeComposant2D>,
               Table<CTypeAffichageCourbe>, Table<CTypeAffichageGrid>, Table<CTypeChoix>, Table<CTypeAfficheTexte>,
               Table<CTypePopUp>, Table<CTypeClavier>, Table<CTypeClavierNouveau>, Table<CTypeMatriceSwitch>,
               Table<CTypeVuMetre>, Table<CTypeVuMetreMulti>, Table<CTypeVuMetreAiguille>>
        tables_;
};
