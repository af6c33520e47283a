// Dovrena's state seen from a test: the chunk as bytes, a restore from bytes, and the
// hooks that the effect fills in (the default-settings file, preset 0 after a refused
// block) counted instead.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Dovrena/DovrenaEtat.h"

namespace dovrena_test {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kTaille = sizeof(dovrena::ZoneChunk_1_0);
constexpr std::size_t kZones[2] = {4, 4144};  // byte offsets of zone A and zone B

// Byte offset in the chunk of word w of zone z.
constexpr std::size_t Mot(int z, int w) { return kZones[z] + 4 * static_cast<std::size_t>(w); }

inline float FloatAt(const Bytes& b, std::size_t offset) {
    float v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}
inline void SetFloat(Bytes& b, std::size_t offset, float v) { std::memcpy(b.data() + offset, &v, 4); }
inline int IntAt(const Bytes& b, std::size_t offset) {
    int v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}
inline void SetInt(Bytes& b, std::size_t offset, int v) { std::memcpy(b.data() + offset, &v, 4); }
inline void SetText(Bytes& b, std::size_t offset, std::size_t size, const char* text) {
    std::memset(b.data() + offset, 0, size);
    std::memcpy(b.data() + offset, text, std::strlen(text));
}

class Etat : public dovrena::CDovrenaEtat {
public:
    // As the effect builds it: the defaults in both zones, zone A active.
    explicit Etat(int instance = 7) : CDovrenaEtat(instance) { InitTotalePresetDefault(1); }

    using CDovrenaEtat::defaultZone;
    using CDovrenaEtat::swapBytes;

    int ecrituresDefaut = 0;
    std::vector<float> presetsZero;  // the selector at each reading of preset 0

    Bytes bytes() {
        const auto* p = reinterpret_cast<const unsigned char*>(Chunk());
        return Bytes(p, p + kTaille);
    }
    int restore(const Bytes& block, int* status = nullptr) {
        return RestaurationChunk(block.empty() ? nullptr : block.data(), static_cast<long>(block.size()), status);
    }
    // The checked copy of the state's own record: its status (1 when nothing had to be
    // corrected).
    int statusOfOwnRecord() {
        dovrena::ZoneChunk_1_0 copie;
        std::memcpy(&copie, Chunk(), sizeof copie);
        swapBytes = 0;
        return Copie1_1(&copie, Chunk());
    }

protected:
    void EcritureFichierDefaut() override { ++ecrituresDefaut; }
    void LecturePresetZero() override { presetsZero.push_back(Chunk()->zoneSelector); }
};

}  // namespace dovrena_test
