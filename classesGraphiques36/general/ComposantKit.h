// A kit control that takes part in the hub's updates: the creators build these from the
// kit's base controls (film-strip knob, slider, switch, kick button, option menu, text
// edit, parameter display) for the widget kinds whose own widget class is not in the
// library yet. It shows the values pushed to its tag, answers hit tests over its zone and
// tells its tag and background; it keeps up to four skins, one per skin type.
//
// Values and skin changes may come from the thread that sets parameters: the value is the
// kit's atomic one, the skin type is stored atomically and taken on at the next drawing,
// on the UI thread.
#pragma once

#include <array>
#include <atomic>
#include <utility>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

template <class Base>
class CComposantKit : public Base, public CReceptionMiseAJourComposant {
public:
    using Skins = std::array<CBitmap*, 4>;

    // `zone`: the hit zone in frame coordinates; `hitTest` false: it answers no hit test.
    // `skins`: the background of each skin type (null: that type keeps the current skin).
    // The remaining arguments build the kit control.
    template <class... A>
    CComposantKit(const CRect& zone, bool hitTest, const Skins& skins, A&&... args)
        : Base(std::forward<A>(args)...), zone_(zone), testZone_(hitTest), skins_(skins) {}

    void MiseAJourComposant(int /*tag*/, float value) override { this->setValue(value); }

    void ChangementTypeComposant(int /*tag*/, long type) override {
        if (type < 0 || type >= static_cast<long>(skins_.size()) || !skins_[static_cast<std::size_t>(type)]) return;
        typeDemande_.store(static_cast<int>(type), std::memory_order_release);
        this->setDirty(true);
    }

    // Right and bottom edges inside, as the kit's hit test of views.
    int GetIndexVST(int x, int y) override { return testZone_ && CPoint(x, y).isInside(zone_) ? GetTagVST() : -1; }
    CBitmap* GetBackground() override { return this->getBackground(); }
    int GetTagVST() override { return static_cast<int>(this->getTag()); }

    void draw(CDrawContext* context) override {
        const int type = typeDemande_.load(std::memory_order_acquire);
        if (type >= 0 && type != typeAffiche_) {
            typeAffiche_ = type;
            this->setBackground(skins_[static_cast<std::size_t>(type)]);
        }
        Base::draw(context);
    }

    const CRect& zone() const { return zone_; }

private:
    CRect zone_;
    bool testZone_;
    Skins skins_;
    // -1: the background it was built with, until a skin type is asked for.
    std::atomic<int> typeDemande_{-1};
    int typeAffiche_ = -1;
};
