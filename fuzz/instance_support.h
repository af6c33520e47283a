// What the harnesses that run Tembrix as a host does share: one instance built through
// the bundle's entry with a host callback of their own, its idle timer following the
// rendered audio, the factory presets found; the time information the callback hands
// out, which a harness may fill from its input; a reader of the input's bytes; and the
// reset that starts every input from the state the instance had once it was running.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/vst2/vst2_abi.h"

extern "C" vst2::AEffect* VSTPluginMain(vst2::HostCallback master);

namespace fuzzsupport {

inline vst2::VstTimeInfo& TempsHote() {
    static vst2::VstTimeInfo temps{};
    return temps;
}

inline constexpr int kTauxHote = 44100;
inline constexpr int kBlocHote = 512;

inline vst2::VstIntPtr RappelHote(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr, void*,
                                  float) {
    switch (opcode) {
        case vst2::audioMasterVersion:
            return vst2::kVstVersion;
        case vst2::audioMasterGetTime:
            return reinterpret_cast<vst2::VstIntPtr>(&TempsHote());
        case vst2::audioMasterGetSampleRate:
            return kTauxHote;
        case vst2::audioMasterGetBlockSize:
            return kBlocHote;
        default:
            return 0;
    }
}

// A playing transport at 120 BPM in 4/4 at sample `position`.
inline void TempsOrdinaire(double position) {
    vst2::VstTimeInfo& t = TempsHote();
    t = vst2::VstTimeInfo{};
    t.samplePos = position;
    t.sampleRate = kTauxHote;
    t.tempo = 120.0;
    t.ppqPos = position / kTauxHote * 2.0;
    t.barStartPos = std::floor(t.ppqPos / 4.0) * 4.0;
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    t.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid |
              vst2::kVstTimeSigValid;
}

// The input's bytes, taken in order; past its end every value reads as zero.
class Octets {
public:
    Octets(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool fini() const { return pos_ >= size_; }
    std::uint8_t octet() { return pos_ < size_ ? data_[pos_++] : 0; }
    template <typename T>
    T valeur() {
        unsigned char octets[sizeof(T)] = {};
        for (unsigned char& o : octets) o = octet();
        T v;
        std::memcpy(&v, octets, sizeof v);
        return v;
    }
    // A piece of the input: a length of two bytes (modulo `plusLong` + 1), then as many
    // bytes as there are left up to it.
    std::string piece(std::size_t plusLong) {
        const std::size_t n = valeur<std::uint16_t>() % (plusLong + 1);
        std::string texte;
        for (std::size_t i = 0; i < n && !fini(); ++i) texte += static_cast<char>(octet());
        return texte;
    }
    // Up to `taille` bytes of text into `texte`, which is then terminated.
    void texte(char* texte, std::size_t taille) {
        const std::size_t n = std::min<std::size_t>(octet(), taille - 1);
        for (std::size_t i = 0; i < n; ++i) texte[i] = static_cast<char>(octet());
        texte[n] = 0;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A block's events as a host hands them over: a VstEvents record whose pointer list runs
// on past its two declared slots, MIDI events of the input's bytes at offsets within
// the block, and now and then a SysEx event.
class ListeEvenements {
public:
    static constexpr int kMax = 8;
    ListeEvenements() = default;
    ListeEvenements(const ListeEvenements&) = delete;
    ListeEvenements& operator=(const ListeEvenements&) = delete;
    void vide() { liste_->numEvents = 0; }
    void ajouteMidi(Octets& o, int bloc) {
        if (liste_->numEvents >= kMax) return;
        vst2::VstMidiEvent& m = midi_[liste_->numEvents];
        m = vst2::VstMidiEvent{};
        m.type = vst2::kVstMidiType;
        m.byteSize = sizeof m;
        m.deltaFrames = o.octet() % bloc;
        for (int b = 0; b < 3; ++b) m.midiData[b] = static_cast<char>(o.octet());
        ajoute(reinterpret_cast<vst2::VstEvent*>(&m));
    }
    void ajouteSysEx(Octets& o, int bloc) {
        if (liste_->numEvents >= kMax) return;
        sysex_ = SysEx{};
        sysex_.type = vst2::kVstSysExType;
        sysex_.byteSize = sizeof sysex_;
        sysex_.deltaFrames = o.octet() % bloc;
        sysex_.dumpBytes = sizeof octetsSysex_;
        sysex_.sysexDump = octetsSysex_;
        ajoute(reinterpret_cast<vst2::VstEvent*>(&sysex_));
    }
    vst2::VstEvents* liste() { return liste_; }

private:
    // A SysEx event as hosts lay it out (the interface header has no use for it).
    struct SysEx {
        vst2::VstInt32 type;
        vst2::VstInt32 byteSize;
        vst2::VstInt32 deltaFrames;
        vst2::VstInt32 flags;
        vst2::VstInt32 dumpBytes;
        vst2::VstIntPtr resvd1;
        char* sysexDump;
        vst2::VstIntPtr resvd2;
    };
    void ajoute(vst2::VstEvent* e) {
        vst2::VstEvent** pointeurs = liste_->events;
        pointeurs[liste_->numEvents++] = e;
    }

    // The record in a buffer of its real size, as hosts extend it.
    alignas(vst2::VstEvents) std::byte octets_[offsetof(vst2::VstEvents, events) + kMax * sizeof(vst2::VstEvent*)] = {};
    vst2::VstEvents* liste_ = new (octets_) vst2::VstEvents{};
    vst2::VstMidiEvent midi_[kMax] = {};
    SysEx sysex_{};
    char octetsSysex_[16] = {};
};

// A Tembrix instance as a host runs one, for a whole run.
class Instance {
public:
    explicit Instance(const char* harnais) {
        const auto& dossier = CreeDossier(harnais);
        EnvironnementEffet(dossier / "preferences", QUARVIN_FACTORY_SUPPORT_DIR);
        ::setenv("QUARVIN_TIMER", "audio", 1);
        effet_ = VSTPluginMain(RappelHote);
        Exige(effet_ != nullptr);
        appel(vst2::effOpen);
        appel(vst2::effSetSampleRate, 0, 0, nullptr, kTauxHote);
        appel(vst2::effSetBlockSize, 0, kBlocHote);
        appel(vst2::effMainsChanged, 0, 1);
        // A second of audio: the first preset's fade out and in is over, the engine runs.
        for (int i = 0; i < kTauxHote / kBlocHote + 1; ++i) traite(kBlocHote);
        void* data = nullptr;
        const auto taille = appel(vst2::effGetChunk, 0, 0, &data);
        Exige(taille > 0 && data != nullptr);
        etat_.assign(static_cast<const char*>(data), static_cast<const char*>(data) + taille);
    }
    ~Instance() {
        appel(vst2::effMainsChanged, 0, 0);
        appel(vst2::effClose);
        RetireDossier();
    }

    vst2::AEffect* effet() const { return effet_; }
    vst2::VstIntPtr appel(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
        return effet_->dispatcher(effet_, opcode, index, value, ptr, opt);
    }

    // The state the instance had once running, its rate and block size, and the engine
    // cleared by a switch off and on: an input does not depend on the inputs before it.
    void remet() {
        appel(vst2::effMainsChanged, 0, 0);
        appel(vst2::effSetSampleRate, 0, 0, nullptr, kTauxHote);
        appel(vst2::effSetBlockSize, 0, kBlocHote);
        std::vector<char> etat = etat_;
        appel(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(etat.size()), etat.data());
        appel(vst2::effMainsChanged, 0, 1);
        position_ = 0;
        TempsOrdinaire(0);
    }

    // One block of `n` frames (at most kBlocMax) of a fixed stereo noise, the transport
    // playing on (or with the time information the harness filled); every output sample
    // is a number.
    static constexpr int kBlocMax = 4096;
    void traite(int n, bool tempsOrdinaire = true) {
        if (tempsOrdinaire) TempsOrdinaire(position_);
        static float entree[2][kBlocMax];
        static bool prete = false;
        if (!prete) {
            std::uint32_t x = 1;
            for (auto& canal : entree) {
                for (float& v : canal) {
                    x = x * 1664525u + 1013904223u;
                    v = static_cast<float>(x >> 8) / 16777216.0f - 0.5f;
                }
            }
            prete = true;
        }
        static float sortie[2][kBlocMax];
        float* in[2] = {entree[0], entree[1]};
        float* out[2] = {sortie[0], sortie[1]};
        effet_->processReplacing(effet_, in, out, n);
        for (const auto& canal : sortie) {
            for (int i = 0; i < n; ++i) Exige(std::isfinite(canal[i]));
        }
        position_ += n;
    }
    double position() const { return position_; }

private:
    vst2::AEffect* effet_ = nullptr;
    std::vector<char> etat_;
    double position_ = 0;
};

}  // namespace fuzzsupport
