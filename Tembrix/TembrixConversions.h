// Tembrix's value conversions: the shared ones (effet/Conversions.h) and the tables only
// Tembrix has: the 0.5 level scale, its free delay times, the clock counts and rates.
//
// Text is optional everywhere: a null buffer writes nothing, which is what the engine
// programming passes (it may run on the audio thread, where no text is formatted).
#pragma once

#include <cstddef>

#include "effet/Conversions.h"

namespace tembrix {

namespace tembrixconv {

using namespace qeffet;

extern const TablePoints kTableNiv05;
extern const TablePoints kTableTempsDelay;
extern const TablePoints kTableNbrClock;
extern const TablePoints kTableClkRate;

// Signed delay time in ms: the lookup on |x| with the sign of x put back.
inline float ParamVersTempsDelay(float x) { return qeffet::ParamVersTempsDelay(x, kTableTempsDelay); }

// A whole count from the clock-count table; *x is rewritten to the count's position.
float ParamVersNbrClock(float* x);

inline float ParamVersNiv05(float x, char* text, std::size_t size) {
    return ParamVersNiveau(x, kTableNiv05, text, size);
}
inline float ParamVersClkRate(float* x, bool enBpm, bool noSnap, char* text, std::size_t size) {
    return FrequenceAccrochee(x, kTableClkRate, enBpm, noSnap, text, size);
}

inline float TempsDelayVersParam(float ms) { return TableVersParam(ms, kTableTempsDelay); }
inline float NbrClockVersParam(float count) { return TableVersParam(count, kTableNbrClock); }
inline float Niv05VersParam(float y) { return TableVersParam(y, kTableNiv05); }
inline float ClkRateVersParam(float hz) { return TableVersParam(hz, kTableClkRate); }

}  // namespace tembrixconv

}  // namespace tembrix
