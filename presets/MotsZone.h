// The words of a settings zone, as both effects address them: word k of a zone is the
// 4 bytes at zone byte 4k, reached through the zone's bytes so that one word number
// serves every field whatever its declared type; and the choice of the active zone by the
// chunk's A/B selector.
#pragma once

#include <cstring>

namespace qpresets {

template <typename Zone>
float LitMot(const Zone& zone, int k) {
    float v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&zone) + 4 * k, sizeof v);
    return v;
}

template <typename Zone>
void EcritMot(Zone& zone, int k, float v) {
    std::memcpy(reinterpret_cast<unsigned char*>(&zone) + 4 * k, &v, sizeof v);
}

// Words premier to dernier (inclusive) of src into dst.
template <typename Zone>
void CopieMots(Zone& dst, const Zone& src, int premier, int dernier) {
    for (int k = premier; k <= dernier; ++k) EcritMot(dst, k, LitMot(src, k));
}

// The zone the selector designates: 0 (zone A) below 0.5, else 1 (zone B).
constexpr int NumeroZone(float selecteur) { return selecteur < 0.5f ? 0 : 1; }

template <typename Zone>
Zone& ZoneSelectionnee(float selecteur, Zone& a, Zone& b) {
    return NumeroZone(selecteur) == 0 ? a : b;
}

}  // namespace qpresets
