// Radio groups of the editors' buttons: one choice float and one word per button, 1 for
// the lit button and 0 for the others. A group of n buttons splits 0..1 into n equal
// parts; a button pressed takes the choice to the centre of its part.
#pragma once

namespace qeffet {

// The part of 0..1 that holds v among n: the first whose upper bound v is below.
inline int PartDe(float v, int n) {
    for (int k = 0; k < n - 1; ++k) {
        if (static_cast<double>(v) < static_cast<double>(k + 1) / n) return k;
    }
    return n - 1;
}

// Whether the choice w is button k's own: the first part below its bound, the last
// above its bound, the others strictly between theirs (the bounds belong to none).
inline bool BoutonTient(int k, int n, float w) {
    const double bas = static_cast<double>(k) / n;
    const double haut = static_cast<double>(k + 1) / n;
    if (k == 0) return w < haut;
    if (k == n - 1) return w > bas;
    return w > bas && w < haut;
}

// The value a button gives the choice: the middle of its part.
inline float CentreBouton(int k, int n) { return static_cast<float>((k + 0.5) / n); }

// Of n words, the one whose part holds v is 1, the others 0.
inline void UnParmiN(float* const mots[], int n, float v) {
    const int choisi = PartDe(v, n);
    for (int k = 0; k < n; ++k) *mots[k] = k == choisi ? 1.0f : 0.0f;
}

// Button k of a row of n pressed with v: the lit one stays lit (a release below 0.4
// keeps 1), another one takes the row from 0.5 up. Answers whether the row changed hands.
inline bool ActiveBouton(float* const rangee[], int n, int k, bool tient, float v) {
    if (tient) {
        *rangee[k] = v < 0.4f ? 1.0f : v;
        return false;
    }
    if (!(v >= 0.5f)) return false;
    for (int i = 0; i < n; ++i) *rangee[i] = i == k ? v : 0.0f;
    return true;
}

// A button that acts once per gesture: while it is held on its acting side (appui) the
// action runs until it says it acted (true), then the latch holds it off until the button
// comes back to its other side.
template <typename Action>
void BoutonUneFois(int& verrou, bool appui, Action&& action) {
    if (!appui) {
        verrou = 0;
        return;
    }
    if (!verrou && action()) verrou = 1;
}

}  // namespace qeffet
