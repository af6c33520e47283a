// The locators of a mask grid as both effects edit them: positions snapped to the grid,
// the order of the active locators by start, and the selections by rank. A locator is
// active while its on flag is non-zero.
#pragma once

namespace qeffet {

constexpr int kLocatorsParMasque = 16;

// value on the grid of step: to the nearest line with nearest, else down to the line it
// lies on or after (a value within float rounding of a line is on it); without snapping (or
// a step that is not positive) the value as it is.
float AppliqueSnap(int snap, float step, float value, int nearest);
// The same for a locator's end: the mask's end is where a bar that ends between two lines
// (7/8 by quarter notes) ends its last cell, so an end on it (within float rounding) stays
// there rather than going to a line of the grid before or beyond it.
float AppliqueSnapFin(int snap, float step, float value, int nearest);

// One step of a mask's grid as a fraction of the mask: bars of `temps` quarter notes (the
// host's bar), each quarter note cut in `division`. A grid coarser than the mask (a bar of
// less than a quarter note) steps over the whole mask, so that a position snapped to it
// stays on the mask's ends.
double PasGrille(int bars, int division, double temps);

// The active locators by ascending start (starts of 3 or more never count); on equal
// starts the lower number first; -1 after the last.
void ReconstruitOrdre(const float debut[kLocatorsParMasque], const float actif[kLocatorsParMasque],
                      int ordre[kLocatorsParMasque]);

// Adds to the selection what a mode takes: every active locator (0), or the active ones
// at the even (1) or odd (2) ranks of the order.
void SelectionneMode(int mode, const float actif[kLocatorsParMasque], const int ordre[kLocatorsParMasque],
                     int selection[kLocatorsParMasque]);

}  // namespace qeffet
