// What the bundle tests of saved states share: where each bundle's chunk holds what they
// read, an instance played as a host plays it (its idle timer ticking on the audio it
// renders), a factory preset chosen as a host's MIDI chooses one, the state saved and
// restored through the dispatcher.
#pragma once

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

namespace hosted_state {

using Bytes = std::vector<unsigned char>;

// A bundle, and where its chunk holds its zones (A at byte 4, B after it), the preset name
// and number in a zone, the selector of the active zone, the preset browser's sort choice
// (of the groups the editor's bank menu lists).
struct Bundle {
    const char* name;
    const char* path;
    std::size_t chunkSize;
    std::size_t zoneSize;
    std::size_t nameInZone;
    std::size_t selector;
    std::size_t sortChoice;
    std::size_t numberInZone() const { return nameInZone + 988; }
};

inline const Bundle kBundles[] = {{"Tembrix", TEMBRIX_BUNDLE, 9120, 4440, 3248, 8884, 8920},
                                  {"Dovrena", DOVRENA_BUNDLE, 8520, 4140, 2980, 8284, 8320}};

inline void PrintTo(const Bundle* bundle, std::ostream* out) { *out << bundle->name; }

// The offset of the active zone in a chunk of the bundle (0 for a block of another size).
inline std::size_t activeZone(const Bundle& b, const Bytes& chunk) {
    if (chunk.size() != b.chunkSize) return 0;
    float selector = 0.0f;
    std::memcpy(&selector, &chunk[b.selector], 4);
    return 4 + (selector < 0.5f ? 0 : b.zoneSize);
}
// The active zone's preset number (-1 for a block of another size) and name.
inline int presetNumber(const Bundle& b, const Bytes& chunk) {
    const std::size_t zone = activeZone(b, chunk);
    int n = -1;
    if (zone) std::memcpy(&n, &chunk[zone + b.numberInZone()], 4);
    return n;
}
inline std::string presetName(const Bundle& b, const Bytes& chunk) {
    const std::size_t zone = activeZone(b, chunk);
    if (!zone) return {};
    const char* text = reinterpret_cast<const char*>(&chunk[zone + b.nameInZone]);
    return std::string(text, strnlen(text, 64));
}

// The idle timer ticks on rendered audio ($QUARVIN_TIMER "audio"): this many frames hold
// at least one tick.
constexpr int kFramesPerTick = 8820;
constexpr int kBlock = 441;

// Silence through the instance, long enough for `ticks` ticks of its timer.
inline void play(vst2::AEffect* fx, int ticks) {
    std::vector<float> in(kBlock, 0.0f), outL(kBlock), outR(kBlock);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    for (int done = 0; done < ticks * kFramesPerTick; done += kBlock) fx->processReplacing(fx, ins, outs, kBlock);
}

// Program `program` of bank `bank`, as a host's MIDI bank select and program change choose
// it, taken in by the timer.
inline void choose(vst2::AEffect* fx, int bank, int program) {
    quarvin_test::MidiBlock change({{0xB0, 0, bank}, {0xC0, program, 0}});
    fx->dispatcher(fx, vst2::effProcessEvents, 0, 0, change.events(), 0.0f);
    play(fx, 3);
}

// The 4-byte words where two blocks differ, by byte offset ("sizes differ" when they do).
inline std::string differences(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return "sizes differ";
    std::string out;
    for (std::size_t at = 0; at + 4 <= a.size(); at += 4)
        if (std::memcmp(&a[at], &b[at], 4) != 0) out += " " + std::to_string(at);
    return out;
}

// A file's bytes (none when it cannot be read).
inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Dovrena's state without its zones' program names (32 bytes at 4100 in each zone), which
// hold the instance's own number.
inline Bytes withoutDovrenaProgramNames(Bytes state) {
    constexpr std::size_t kProgramName = 4100, kProgramNameSize = 32;
    for (std::size_t zone : {std::size_t{4}, 4 + kBundles[1].zoneSize})
        if (state.size() >= zone + kProgramName + kProgramNameSize)
            std::fill_n(state.begin() + static_cast<long>(zone + kProgramName), kProgramNameSize, 0);
    return state;
}

// A test case's name for gtest from a name with dashes.
inline std::string caseName(std::string name) {
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

inline Bytes save(vst2::AEffect* fx) {
    void* data = nullptr;
    const auto n = fx->dispatcher(fx, vst2::effGetChunk, 0, 0, &data, 0.0f);
    const auto* p = static_cast<const unsigned char*>(data);
    return n > 0 && p ? Bytes(p, p + n) : Bytes{};
}
// True when the instance took the block.
inline bool restore(vst2::AEffect* fx, Bytes block) {
    return fx->dispatcher(fx, vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(block.size()), block.data(), 0.0f) ==
           0;
}

// A new instance of the bundle, as a host makes one with `host`, on `state`: null when the
// bundle gives none or does not take the state.
inline std::unique_ptr<quarvin_test::HostedInstance> instanceOn(const Bundle& bundle, vst2::HostCallback host,
                                                                const Bytes& state) {
    const vst2::PluginMainProc main = quarvin_test::bundleMain(bundle.path);
    if (!main) return nullptr;
    auto i = std::make_unique<quarvin_test::HostedInstance>(main, kBlock, host);
    if (!i->get() || !restore(i->get(), state)) return nullptr;
    return i;
}

// Every factory preset in turn, as a host's MIDI bank select and program change reach them,
// bank by bank, program by program, each taken in by the timer: f(saved) with the state saved
// right after the load, while f answers true. A program past a bank's last loads nothing (a
// bank's first program may be the preset already there); a bank past the last is ignored
// (the program change then stays in the bank before, whose first preset comes again).
template <class F>
void forEachFactoryPreset(const Bundle& bundle, vst2::AEffect* fx, F&& f) {
    std::set<int> firsts;
    for (int bank = 0; bank < 128; ++bank) {
        for (int program = 0; program < 128; ++program) {
            const int before = presetNumber(bundle, save(fx));
            choose(fx, bank, program);
            const Bytes saved = save(fx);
            const int loaded = presetNumber(bundle, saved);
            if (program > 0 && loaded == before) break;
            if (program == 0 && !firsts.insert(loaded).second) break;
            if (!f(saved)) return;
        }
        if (firsts.size() < static_cast<std::size_t>(bank) + 1) break;
    }
}

}  // namespace hosted_state
