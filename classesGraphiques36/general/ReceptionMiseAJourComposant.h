// The second base of every widget: what the component hub asks of it. The hub calls these
// when the effect or the editor pushes a value, a skin, a show/hide order, a menu change or
// a keyboard note to a parameter index, and asks them which index lies under a point.
// A widget overrides what it takes part in; the default bodies ignore the call. The class
// holds nothing, so a copied widget gets an empty receiver part.
#pragma once

class CBitmap;

class CReceptionMiseAJourComposant {
public:
    virtual ~CReceptionMiseAJourComposant() {}

    // Index `tag` has a new value (the float the effect stores for it). The widget takes it
    // without calling back into the effect and marks itself for redrawing; it may run on the
    // thread that sets parameters, so it only stores and marks.
    virtual void MiseAJourComposant(int tag, float value) = 0;
    // A menu selects main entry `entry` and checks `subEntry` in that entry's sub-menu.
    virtual void MiseAJourMenuSousMenu(int /*tag*/, float /*entry*/, float /*subEntry*/) {}
    // A menu enables (non-zero) or greys out entry `entry` (truncated to an integer).
    virtual void MiseAJourEnableMenu(float /*entry*/, int /*enabled*/) {}
    // Skin of type 0 to 3; a widget without a bitmap for the type keeps its skin.
    virtual void ChangementTypeComposant(int /*tag*/, long /*type*/) {}
    // Attach to (non-zero) or detach from the container it was built in, keeping the widget.
    virtual void AddRemoveComposant(int /*tag*/, int /*show*/) {}
    // A keyboard marks `note` pressed or released; a negative note clears every key first.
    virtual void MiseAJourClavier(int /*tag*/, int /*note*/, int /*state*/) {}
    // The widget's parameter index when (x, y), in frame coordinates, lies in its hit zone.
    virtual int GetIndexVST(int /*x*/, int /*y*/) { return -1; }
    virtual CBitmap* GetBackground() { return nullptr; }
    virtual int GetTagVST() { return -1; }

protected:
    CReceptionMiseAJourComposant() = default;
    CReceptionMiseAJourComposant(const CReceptionMiseAJourComposant&) = default;
    CReceptionMiseAJourComposant& operator=(const CReceptionMiseAJourComposant&) = default;
};
