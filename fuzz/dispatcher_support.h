// A plug-in's dispatcher as a careless host could call it: any opcode (the private ones
// too) with any index, value and float, and a pointer that keeps the interface's
// promise (a buffer of 64 kB holding the input's text, a state block for effSetChunk,
// well-formed events for effProcessEvents, records behind the value where an opcode
// takes one there), mixed with parameter calls and processed blocks. Each input starts
// from the running instance's state. Nothing may crash or leak, every output sample is a
// number, and the instance still hands out its state afterwards, whole. Each plug-in's
// harness links its bundle's entry and says the size of its state.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/instance_support.h"

namespace fuzzdispatcher {

using namespace fuzzsupport;

inline Instance* gInstance = nullptr;

// The instance's sample rate, as it takes a rate from the host (at least 1, and a number).
// Its idle timer follows the rendered audio and runs, at a block's start, every tick that
// 0.2 s of it brings: at 1 Hz a block of 4096 frames would be 20480 ticks. Blocks are
// kept to 8 ticks at most.
inline float gTaux = kTauxHote;
inline int BlocPermis(int n) { return std::clamp(n, 1, std::max(1, static_cast<int>(std::min(gTaux * 1.6f, 4096.0f)))); }

// The engine's work is the dearest part of an input: a few short blocks (a block of 1
// to 256 frames, four of them at most), then one of 64.
constexpr int kBlocsParEntree = 4;
constexpr int kBlocLong = 256;

constexpr std::size_t kTampon = 65536;

inline void Appel(Octets& o) {
    static std::unique_ptr<char[]> tampon(new char[kTampon]);
    static ListeEvenements evenements;
    std::memset(tampon.get(), 0, kTampon);
    const vst2::VstInt32 opcode = static_cast<std::int8_t>(o.octet());
    const vst2::VstInt32 index = o.valeur<std::int16_t>();
    vst2::VstIntPtr value = o.valeur<std::int32_t>();
    const float opt = o.valeur<float>();
    o.texte(tampon.get(), 256);
    void* ptr = tampon.get();
    std::vector<char> etat;
    switch (opcode) {
        case vst2::effClose:
            return;  // the host's last call: it deletes the effect
        case vst2::effSetChunk: {
            void* data = nullptr;
            const auto n = gInstance->appel(vst2::effGetChunk, 0, 0, &data);
            etat.assign(static_cast<const char*>(data), static_cast<const char*>(data) + n);
            // A few bytes of the state changed by the input, and a length within it.
            for (int k = o.octet() % 4; k > 0; --k)
                etat[o.valeur<std::uint16_t>() % etat.size()] = static_cast<char>(o.octet());
            value = value < 0 ? 0 : value % static_cast<vst2::VstIntPtr>(etat.size() + 1);
            ptr = etat.data();
            break;
        }
        case vst2::effProcessEvents:
            evenements.vide();
            for (int n = o.octet() % (ListeEvenements::kMax + 1); n > 0; --n) evenements.ajouteMidi(o, kBlocHote);
            ptr = evenements.liste();
            break;
        case vst2::effSetSpeakerArrangement:
        case vst2::effGetSpeakerArrangement:
            // Both take a record (or its address) in value and in ptr.
            value = reinterpret_cast<vst2::VstIntPtr>(tampon.get() + kTampon / 2);
            break;
        default:
            break;
    }
    gInstance->appel(opcode, index, value, ptr, opt);
    if (opcode == vst2::effSetSampleRate) gTaux = opt >= 1.0f && std::isfinite(opt) ? opt : 1.0f;
}


// The instance of the whole run, made once.
inline void Initialise(const char* harnais) {
    gInstance = new Instance(harnais);
    std::atexit([] { delete gInstance; });
}

// One input played on the instance; the state it hands out afterwards is tailleEtat bytes.
inline int Joue(const std::uint8_t* data, std::size_t size, vst2::VstIntPtr tailleEtat) {
    gInstance->remet();
    gTaux = kTauxHote;
    Octets o(data, size);
    vst2::AEffect* e = gInstance->effet();
    int blocs = 0;
    for (int appels = 0; !o.fini() && appels < 64; ++appels) {
        switch (o.octet() % 8) {
            case 5: {
                const vst2::VstInt32 index = o.valeur<std::int16_t>();
                e->setParameter(e, index, o.valeur<float>());
                break;
            }
            case 6:
                e->getParameter(e, o.valeur<std::int16_t>());
                break;
            case 7: {
                const int n = BlocPermis(1 + o.valeur<std::uint16_t>() % kBlocLong);
                if (++blocs <= kBlocsParEntree) gInstance->traite(n);
                break;
            }
            default:
                Appel(o);
                break;
        }
    }
    gInstance->traite(BlocPermis(64));
    void* etat = nullptr;
    Exige(gInstance->appel(vst2::effGetChunk, 0, 0, &etat) == tailleEtat && etat != nullptr);
    return 0;
}

}  // namespace fuzzdispatcher
