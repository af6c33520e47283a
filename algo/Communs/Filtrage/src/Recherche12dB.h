// Grid interpolation of the 12 dB filters' parameter tables: the corners that a
// lookup blends and their weights, and a blend that stands the current value
// in for a table's "missing" marker corner by corner. An index at the last
// point of its axis (or exactly on a point) is not interpolated along that axis.
#ifndef QUARVIN_ALGO_FILTRAGE_RECHERCHE12DB_H
#define QUARVIN_ALGO_FILTRAGE_RECHERCHE12DB_H

namespace Recherche12dB {

struct stCoins {
    int n;
    int index[8];
    float poids[8];
};

// Position on one axis: the base point and the share of the next one.
struct stPosition {
    int index;
    float fraction;
};

// Largest point of an ascending axis (scaled by `echelle`) at most x, 0 when
// none; the fraction towards the next point, 0 at the last point.
inline stPosition Position(const float* axe, int count, float echelle, float x) {
    int i = count - 1;
    while (i > 0 && !(echelle * axe[i] <= x)) --i;
    stPosition p{i, 0.0f};
    if (i < count - 1) p.fraction = (echelle * axe[i] - x) / (echelle * (axe[i] - axe[i + 1]));
    return p;
}

// Corners of up to three axes (stride: the index step of each axis; count:
// its point count, a count of 1 leaves the axis out).
inline stCoins Coins(const stPosition* p, const int* stride, const int* count, int axes) {
    stCoins c{1, {0}, {1.0f}};
    for (int a = 0; a < axes; ++a) {
        const int base = p[a].index * stride[a];
        // At the last point, or exactly on a point, the axis adds no corner: a
        // corner of weight 0 takes no part in the blend nor in the corner rules.
        const bool dernier = p[a].index >= count[a] - 1 || p[a].fraction == 0.0f;
        const int n = c.n;
        for (int k = 0; k < n; ++k) {
            if (!dernier) {
                c.index[c.n] = c.index[k] + base + stride[a];
                c.poids[c.n] = c.poids[k] * p[a].fraction;
                ++c.n;
                c.poids[k] *= 1.0f - p[a].fraction;
            }
            c.index[k] += base;
        }
    }
    return c;
}

// Missing markers: a value at most `seuil`, or exactly 0 when `zero`.
struct stManquant {
    bool zero;
    float seuil;
    bool Test(float v) const { return zero ? v == 0.0f : v <= seuil; }
};

inline float Interpole(const float* t, const stCoins& c, stManquant m, float courant) {
    float s = 0.0f;
    for (int k = 0; k < c.n; ++k) {
        const float v = t[c.index[k]];
        s += c.poids[k] * (m.Test(v) ? courant : v);
    }
    return s;
}

inline float InterpoleSimple(const float* t, const stCoins& c) {
    float s = 0.0f;
    for (int k = 0; k < c.n; ++k) s += c.poids[k] * t[c.index[k]];
    return s;
}

inline float InterpoleEntier(const int* t, const stCoins& c) {
    float s = 0.0f;
    for (int k = 0; k < c.n; ++k) s += c.poids[k] * static_cast<float>(t[c.index[k]]);
    return s;
}

}  // namespace Recherche12dB

#endif
