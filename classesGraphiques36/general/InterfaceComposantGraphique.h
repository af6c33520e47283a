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

#include <map>
#include <tuple>
#include <vector>

#include "classesGraphiques36/general/TypesComposants.h"

class CFrame;
class CView;
class CViewContainer;
class CControlListener;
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
    // then order of registration), -1 when none answers. (x, y) in frame coordinates.
    virtual int GetIndexVST(int x, int y);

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

    // Adds (tag, receiver) after the pairs already under `tag`; a pair may be added twice.
    void addParameterListener(int tag, CReceptionMiseAJourComposant* receiver);
    // Removes every pair equal to (tag, receiver), keeping the others in their order.
    void removeParameterListener(int tag, CReceptionMiseAJourComposant* receiver);

    // How many descriptors a kind's table holds now (without filling it).
    template <class Descripteur>
    int NombreTypes() const {
        return static_cast<int>(std::get<Table<Descripteur>>(tables_).elements.size());
    }

protected:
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
    std::tuple<Table<CTypeBoutonLineaire>, Table<CTypeBoutonRotatifDouble>, Table<CTypeBoutonRotatif>,
               Table<CTypeSwitch>, Table<CTypeSwitchXPos>, Table<CTypeLed>, Table<CTypeKick>, Table<CTypeComposant2D>,
               Table<CTypeAffichageCourbe>, Table<CTypeAffichageGrid>, Table<CTypeChoix>, Table<CTypeAfficheTexte>,
               Table<CTypePopUp>, Table<CTypeClavier>, Table<CTypeClavierNouveau>, Table<CTypeMatriceSwitch>,
               Table<CTypeVuMetre>, Table<CTypeVuMetreMulti>, Table<CTypeVuMetreAiguille>>
        tables_;
};
