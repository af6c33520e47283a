// The positions of a film-strip control of F frames (switches and kick buttons): position k
// (0 to F - 1) stands for the value (k + 0.5) / F. A frame count below 1 counts as 1, so
// that no position is ever divided by zero and no frame past the strip is ever picked.
#pragma once

#include <algorithm>

struct PositionsFilm {
    explicit PositionsFilm(long frames) : nombre(frames < 1 ? 1 : frames) {}

    float demi() const { return 0.5f / static_cast<float>(nombre); }
    float pas() const { return 1.f / static_cast<float>(nombre); }
    float dernier() const { return 1.f - 0.5f / static_cast<float>(nombre); }
    // The value brought inside half..last (a value that is no number counts as half).
    float borne(float value) const { return value >= demi() ? std::min(value, dernier()) : demi(); }
    // The value of position k, k brought inside 0..F - 1.
    float valeur(long k) const { return demi() + static_cast<float>(std::clamp(k, 0L, nombre - 1)) * pas(); }
    // The frame showing the value: trunc(value x F) of the value brought inside, reversed
    // with `inverse`.
    long image(float value, bool inverse) const {
        const long k = std::min(static_cast<long>(borne(value) * static_cast<float>(nombre)), nombre - 1);
        return inverse ? nombre - 1 - k : k;
    }

    long nombre;
};
