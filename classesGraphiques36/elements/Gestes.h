// The derived flags of the control gestures, taken from the button word (view.h) that the
// kit hands to every mouse and wheel handler. The knobs, the dual knob, the fader and the
// switches recompute them from each word they receive:
//   - fine: Shift or the right button; the drag (and the wheel with Shift) goes finer.
//   - left: the left button, but not when fine is set (Shift with the left button is a
//     fine drag). The switches take the left button as it is (gaucheBrut).
//   - command: the command key, but not with the control key: the two together are the
//     effect's controller-assignment gesture, which the widgets only announce.
#pragma once

#include "platform/gui/view.h"

namespace gestes {

// The bits of the button word the gestures read.
inline constexpr long kBoutonGauche = kLButton;  // 2
inline constexpr long kBoutonDroit = kRButton;   // 8
inline constexpr long kMajuscule = kShift;       // 16
inline constexpr long kCommande = kControl;      // 32: the command key
inline constexpr long kControle = kApple;        // 128: the control key
inline constexpr long kMasqueFin = kMajuscule | kBoutonDroit;
inline constexpr long kBoutonsSouris = kLButton | kMButton | kRButton | kButton4 | kButton5;

constexpr bool fin(long buttons) { return (buttons & kMasqueFin) != 0; }
// A mouse button is held (a drag, not a move of the pointer alone).
constexpr bool boutonEnfonce(long buttons) { return (buttons & kBoutonsSouris) != 0; }
constexpr bool gaucheBrut(long buttons) { return (buttons & kBoutonGauche) != 0; }
constexpr bool gauche(long buttons) { return gaucheBrut(buttons) && !fin(buttons); }
// Control and Command together: the controller-assignment gesture.
constexpr bool apprentissage(long buttons) {
    return (buttons & (kCommande | kControle)) == (kCommande | kControle);
}
constexpr bool commande(long buttons) { return (buttons & kCommande) != 0 && !apprentissage(buttons); }

// The three flags of one word.
struct Drapeaux {
    bool fin = false;
    bool gauche = false;
    bool commande = false;

    static constexpr Drapeaux depuis(long buttons) { return {gestes::fin(buttons), gestes::gauche(buttons), gestes::commande(buttons)}; }
};

}  // namespace gestes
