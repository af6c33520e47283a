// How both effects hand work between their audio side and their UI side without the
// audio thread ever waiting: the audio side taken by exchange for a block, the
// parameters one side wrote for the other (value and origin in one word, raised as
// flags for the other side to take), the zone words the UI side hands to the audio
// side's copy, and the idle tick's look at other instances' change notification every
// tenth tick, when it may have changed.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "Communs/DrapeauxPartages.h"
#include "platform/sys/file_changes.h"
#include "platform/sys/idle_timer.h"
#include "platform/vst2/audioeffectx.h"

namespace qeffet {

// The audio side in use: a block in process, the host's MIDI, a host call on the
// processing thread, or a sample-rate change, which alone waits for it (the audio thread
// never waits: a block that finds it taken is silent).
class PriseCoteAudio {
public:
    explicit PriseCoteAudio(std::atomic<int>& drapeau)
        : drapeau_(drapeau), prise_(drapeau_.exchange(1, std::memory_order_acquire) == 0) {}
    ~PriseCoteAudio() {
        if (prise_) drapeau_.store(0, std::memory_order_release);
    }
    PriseCoteAudio(const PriseCoteAudio&) = delete;
    PriseCoteAudio& operator=(const PriseCoteAudio&) = delete;
    explicit operator bool() const { return prise_; }

private:
    std::atomic<int>& drapeau_;
    bool prise_;
};

// Marks the calling thread as the audio thread while it lives (recorded by its id: a
// thread-local flag would make the loader allocate on that thread's first use).
class ThreadAudio {
public:
    explicit ThreadAudio(std::atomic<std::thread::id>& fil)
        : fil_(fil), precedent_(fil.exchange(std::this_thread::get_id())) {}
    ~ThreadAudio() { fil_.store(precedent_); }
    ThreadAudio(const ThreadAudio&) = delete;
    ThreadAudio& operator=(const ThreadAudio&) = delete;

private:
    std::atomic<std::thread::id>& fil_;
    std::thread::id precedent_;
};

// The opening of a host's block, alike in both effects: the audio side taken for the
// whole block (another thread that has it gets the block silent, never a wait), the
// thread marked as the audio thread, and the blocks the engine does not run: silent
// while muted, the input passed through while the instance is not ready (it found no
// preset), silent without a left output. While the object lives, Traite() says whether
// the engine runs the block; the buffers and channel counts are then read from it.
class BlocAudio {
public:
    BlocAudio(std::atomic<int>& bloc, std::atomic<std::thread::id>& threadAudio,
              std::atomic<std::thread::id>& threadProcess, float** inputs, float** outputs, int n)
        : outL(outputs ? outputs[0] : nullptr),
          outR(outputs ? outputs[1] : nullptr),
          inL(inputs ? inputs[0] : nullptr),
          inR(inputs ? inputs[1] : nullptr),
          n(n),
          prise_(bloc),
          audio_(threadAudio) {
        if (prise_) threadProcess.store(std::this_thread::get_id());
        voiesEntree = !inL ? 0 : (!inR ? 1 : 2);
        voiesSortie = outR ? 2 : 1;
    }
    // False when the block is done already; `pret` false passes the input through.
    bool Traite(bool mute, bool pret) {
        if (!prise_ || mute || (pret && !outL)) {
            Zero(outL);
            Zero(outR);
            return false;
        }
        if (!pret) {
            vst2::passInput(inL, inR, outL, outR, n);
            return false;
        }
        return true;
    }
    bool Pris() const { return static_cast<bool>(prise_); }

    float* const outL;
    float* const outR;
    float* const inL;
    float* const inR;
    const int n;
    int voiesEntree = 0;
    int voiesSortie = 0;

private:
    void Zero(float* buffer) const {
        for (int i = 0; buffer && i < n; ++i) buffer[i] = 0.0f;
    }
    PriseCoteAudio prise_;
    ThreadAudio audio_;
};

// A sample-rate change, on the UI side: blocks that start meanwhile are muted, and one
// already in process finishes at the old rate before change(rate) runs (it may allocate:
// no block runs). The rate is at least 1, and a number: a NaN or endless rate counts as 1.
template <class F>
void ChangementFrequence(std::atomic<int>& mute, std::atomic<int>& bloc, float rate, F&& change) {
    mute = 1;
    while (bloc.exchange(1, std::memory_order_acquire)) std::this_thread::yield();
    change((rate >= 1.0f && std::isfinite(rate)) ? rate : 1.0f);
    bloc.store(0, std::memory_order_release);
    mute = 0;
}

// The parameters of indices 0..N-1 the audio side wrote: a value written twice crosses
// once, at its latest.
template <int N>
class EcritsAudio {
public:
    void Signale(int index, float value, int origine) {
        if (index < 0 || index >= N) return;
        mots_[index].store(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value)) |
                               (static_cast<std::uint64_t>(origine) << 32),
                           std::memory_order_relaxed);
        drapeaux_.Leve(index);
    }
    bool UnLeve() const { return drapeaux_.UnLeve(); }
    auto Prend() { return drapeaux_.Prend(); }
    float Valeur(int index) const {
        return std::bit_cast<float>(static_cast<std::uint32_t>(mots_[index].load(std::memory_order_relaxed)));
    }
    int Origine(int index) const { return static_cast<int>(mots_[index].load(std::memory_order_relaxed) >> 32); }

private:
    std::atomic<std::uint64_t> mots_[N] = {};
    DrapeauxPartages<N> drapeaux_;
};

// The words of a settings zone that the UI side (which owns the state chunk) hands to the
// audio side's copy of it: a 32-bit word at a time, each behind a flag, so that nothing
// overflows and a word published twice crosses once, at its latest. The UI side keeps an
// image of what the audio side holds and publishes only the words that differ from it.
template <class Zone>
class PassageZone {
public:
    static constexpr int kMots = static_cast<int>(sizeof(Zone) / 4);

    // UI side: the words of zone that the audio side does not hold yet.
    void Publie(const Zone& zone) {
        const unsigned char* z = Octets(zone);
        unsigned char* image = Octets(image_);
        if (std::memcmp(z, image, sizeof(Zone)) == 0) return;
        for (int k = 0; k < kMots; ++k) {
            if (std::memcmp(z + 4 * k, image + 4 * k, 4) == 0) continue;
            std::uint32_t mot;
            std::memcpy(&mot, z + 4 * k, 4);
            std::memcpy(image + 4 * k, &mot, 4);
            mots_[k].store(mot, std::memory_order_relaxed);
            modifies_.Leve(k);
        }
    }
    // Audio side: the words published since into zone.
    void Prend(Zone& zone) {
        if (!modifies_.UnLeve()) return;
        const auto pris = modifies_.Prend();
        unsigned char* z = Octets(zone);
        pris.PourChacun([this, z](int k) {
            const std::uint32_t mot = mots_[k].load(std::memory_order_relaxed);
            std::memcpy(z + 4 * k, &mot, 4);
        });
    }

private:
    static unsigned char* Octets(Zone& z) { return reinterpret_cast<unsigned char*>(&z); }
    static const unsigned char* Octets(const Zone& z) { return reinterpret_cast<const unsigned char*>(&z); }

    Zone image_ = {};
    std::atomic<std::uint32_t> mots_[kMots] = {};
    DrapeauxPartages<kMots> modifies_;
};

// Editor refreshes asked for off the UI side (the audio thread), made by the editor's
// idle: a single-producer queue. A full queue asks for a whole refresh instead.
template <int N>
class FileRafraichissements {
public:
    struct Rafraichissement {
        int index;
        float valeur;
        int direct;  // 1: a widget tag for the editor itself, 0: a parameter refresh
    };
    void Differe(int index, float value, int direct) {
        const unsigned ecrit = ecrit_.load(std::memory_order_relaxed);
        const unsigned lu = lu_.load(std::memory_order_acquire);
        if (ecrit - lu >= static_cast<unsigned>(N)) {
            complet_.store(1, std::memory_order_release);
            return;
        }
        file_[ecrit % N] = {index, value, direct};
        ecrit_.store(ecrit + 1, std::memory_order_release);
    }
    // f(refresh) for each one waiting, in order; true when a whole refresh is due.
    template <class F>
    bool Vide(F&& f) {
        const unsigned ecrit = ecrit_.load(std::memory_order_acquire);
        unsigned lu = lu_.load(std::memory_order_relaxed);
        while (lu != ecrit) {
            const Rafraichissement r = file_[lu % N];
            ++lu;
            lu_.store(lu, std::memory_order_release);
            f(r);
        }
        return complet_.exchange(0, std::memory_order_acq_rel) != 0;
    }

private:
    Rafraichissement file_[N] = {};
    std::atomic<unsigned> ecrit_{0};
    std::atomic<unsigned> lu_{0};
    std::atomic<int> complet_{0};
};

// The work both effects' idle ticks find besides their own: a UI call since the last tick
// (the UI lock taken; it may have left something to publish), a reprogramming, a MIDI
// program change or bank select, a controller heard while learning, and parameters the
// audio side wrote. Atomic loads only.
template <class Controleurs, class Ecrits>
bool TravailTickCommun(const qsys::IdleTimer& timer, const std::atomic<int>& reprogramPending,
                       const std::atomic<int>& programmeMidi, const Controleurs& midi, const Ecrits& ecrits) {
    return timer.lockTakenSinceLastTick() || reprogramPending.load() > 0 || programmeMidi.load() != 0 ||
           midi.banqueDemandee.load() >= 0 || midi.controleurAppris.load() >= 0 || ecrits.UnLeve();
}

// Every tenth idle tick the change notification of other instances is looked at, when
// it may have changed since this instance last looked: a watch of the file (made by
// Surveille) tells, without opening it; without a watch it is looked at every time. A
// tick that runs inside the host's render call (the timer following rendered audio) opens
// no file and asks no watch: it leaves the look to the next UI call.
struct VerificationPeriodique {
    void Surveille(const char* repertoire, const char* nom) { modifs.watch(repertoire, nom); }
    // Counts a tick; true when the file is to be looked at now (through Verifie).
    bool Echeance(bool dansRendu) {
        if (++ticks <= 9) return false;
        ticks = 0;
        due = dansRendu;
        return !dansRendu && modifs.mayHaveChanged();
    }
    template <class F>
    void Verifie(F&& verifie) {
        modifs.lookingAt();
        verifie();
    }
    // The look a tick in the render call left to a UI call.
    template <class F>
    void SiDue(F&& verifie) {
        if (!due) return;
        due = false;
        if (modifs.mayHaveChanged()) Verifie(verifie);
    }
    int ticks = 0;
    bool due = false;
    qsys::FileChanges modifs;
};

}  // namespace qeffet
