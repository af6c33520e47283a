/*
 * Builds each meter's per-segment level list. Some sizes use fixed tables; the rest come from
 * arithmetic runs made by serie and regle, and the needle scales are put together from several
 * runs. amplitudes then turns any decibel list into the linear values the meters compare against.
 */
#include "classesGraphiques36/elements/EchellesVuMetre.h"

#include <cmath>

namespace echelles {

namespace {

const std::vector<float> kQuatorze = {-100, -80, -60, -50, -40, -30, -20, -15, -12, -9, -6, -3, -1, 0};

const std::vector<float> kVingtCinq = {-140, -100, -90, -80, -70, -60, -50, -45, -40, -35, -30, -25, -20,
                                       -15,  -10,  -7,  -5,  -4,  -3,  -2,  -1,  0,   1,   3,   6};

const std::vector<float> kVingtNeufFine = {-100, -80, -60, -50, -45,  -40, -35, -30, -25,  -20,
                                           -15,  -13, -10, -9,  -8,   -7,  -6,  -5,  -4,   -3,
                                           -2.5, -2,  -1.5, -1, -0.5, 0,   0.5, 1,   3};

// Runs from `from` to `to` (both included) in steps of `step`, appended.
void serie(std::vector<float>& out, double from, double to, double step) {
    // The step count is rounded rather than truncated, so float drift in (to - from) / step cannot
    // drop the last value; -84 to 0 by 3 gives n = 28, so 29 values.
    const int n = static_cast<int>(std::lround((to - from) / step));
    for (int i = 0; i <= n; ++i) out.push_back(static_cast<float>(from + step * i));
}

std::vector<float> regle(int count) {
    std::vector<float> out;
    // i = 0 gives -100 and i = 5 gives -50; from i = 6 the scale jumps to -16 and rises by 1 dB
    // per segment.
    for (int i = 0; i < count; ++i) out.push_back(static_cast<float>(i <= 5 ? 10 * i - 100 : i - 22));
    return out;
}

std::vector<float> aiguille64() {
    std::vector<float> out = {-100, -80, -60};
    // The pieces add up to 3 + 7 + 16 + 7 + 20 + 9 + 2 = 64 entries, one per frame.
    serie(out, -55, -25, 5);
    serie(out, -21, -6, 1);
    serie(out, -5.5, -2.5, 0.5);
    serie(out, -2.25, 2.5, 0.25);
    serie(out, 3, 5, 0.25);
    out.push_back(5.5f);
    out.push_back(6.f);
    return out;
}

std::vector<float> aiguille27() {
    std::vector<float> out;
    serie(out, 0, 10, 0.5);
    // The run gives 21 values from 0 to 10; six more entries of 10 bring it to 27 frames.
    out.insert(out.end(), 6, 10.f);
    return out;
}

}  // namespace

std::vector<float> decibelsBarre(int count, int fine) {
    if (count == 14) return kQuatorze;
    if (count == 25) return kVingtCinq;
    if (count == 29) {
        if (fine) return kVingtNeufFine;
        std::vector<float> out;
        serie(out, -84, 0, 3);
        return out;
    }
    return regle(count);
}

std::vector<float> decibelsMulti(int count) { return count == 14 ? kQuatorze : regle(count); }

std::vector<float> echelleAiguille(int frames) {
    if (frames == 64) return aiguille64();
    if (frames == 27) return aiguille27();
    return {};
}

std::vector<float> seuilsAiguille(int frames) {
    return frames == 64 ? amplitudes(aiguille64()) : echelleAiguille(frames);
}

std::vector<float> amplitudes(const std::vector<float>& decibels) {
    std::vector<float> out;
    out.reserve(decibels.size());
    for (float d : decibels) {
        const float produit = 0.05f * d;
        out.push_back(static_cast<float>(std::pow(10.0, static_cast<double>(produit))));
    }
    return out;
}

}  // namespace echelles
