// Which build of the widgets a hub makes. Both plug-ins link this one library, and one
// process may hold both editors, so the build is chosen per widget, when it is made: the
// hub hands its choice to every switch, 2D pad and mask grid it builds (the other widgets
// have one build only). The library's own build is the default everywhere.
//
// Dovrena's build differs in three points:
//   - CSwitch: a release never changes the background (the library's switch shows its skin
//     or its second skin by the new value after a release without the right button or Shift);
//   - CComposant2D: no ray (SetDrawRay does nothing and none is drawn), and an update also
//     asks for the pad to be drawn at once (invalid());
//   - CAffichageGrid: the two level bars of a locator always span its whole body, and a press
//     on the body takes the first bar, else the second, else the body.
#pragma once

enum class VarianteComposants {
    Bibliotheque,  // the library's build
    Dovrena,
};
