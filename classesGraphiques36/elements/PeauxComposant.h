// What the switches, the kick button and the fader share beside their kit base: the skins
// the effect may ask for (by type, from any thread).
//
// A skin asked for off the UI thread is not put in place there: the request is kept
// (atomically) and the widget takes it on the UI thread, at its next drawing or press.
#pragma once

#include <array>
#include <atomic>

#include "platform/gui/view.h"

class PeauxComposant {
public:
    static constexpr int kNombre = 4;
    using Peaux = std::array<CBitmap*, kNombre>;

    explicit PeauxComposant(const Peaux& peaux) : peaux_(peaux) {}
    PeauxComposant(const PeauxComposant& other) : peaux_(other.peaux_) {}
    PeauxComposant& operator=(const PeauxComposant&) = delete;

    // The bitmap of a type, null for a type without one or out of 0..3.
    CBitmap* peau(long type) const {
        return type >= 0 && type < kNombre ? peaux_[static_cast<std::size_t>(type)] : nullptr;
    }
    void fixe(long type, CBitmap* bitmap) {
        if (type >= 0 && type < kNombre) peaux_[static_cast<std::size_t>(type)] = bitmap;
    }
    // Any thread: the type is asked for; a type without a bitmap is not kept (false).
    bool demande(long type) {
        if (!peau(type)) return false;
        demande_.store(static_cast<int>(type), std::memory_order_release);
        return true;
    }
    // UI thread: the type asked for since the last call (-1: none).
    int prend() { return demande_.exchange(-1, std::memory_order_acq_rel); }
    // UI thread: the view takes the skin asked for since the last call, if any.
    void prendDans(CView& view) {
        const int type = prend();
        if (type >= 0) view.setBackground(peau(type));
    }
    // UI thread: the view shows the skin of `type` at once when there is one.
    void montreType(CView& view, long type) const {
        if (CBitmap* bitmap = peau(type)) view.setBackground(bitmap);
    }
    // The pointer enters or leaves a view that shows its type-1 skin while hovered (`hover`).
    void survol(CView& view, bool hover, bool entre) const {
        if (!hover || !peau(1)) return;
        view.setBackground(peau(entre ? 1 : 0));
        view.invalid();
    }

private:
    Peaux peaux_;
    std::atomic<int> demande_{-1};
};
