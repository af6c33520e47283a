// The audio side's marks, alike in both effects: the audio side taken by exchange (for a
// block, the host's MIDI, a host call on the processing thread, a sample-rate change, an
// off and on, the UI side making the writes left for it), each taker making those first,
// the thread inside a block and the thread that last processed, mute and readiness, the
// channel counts of the last block and the sample rate; and which side a parameter call
// is on.
//
// Which side: inside processReplacing or processEvents, the audio side; a host
// parameter's call on the thread that last processed, holding no UI lock, the audio side
// too when it can take it, and when another thread holds it, a way that does not wait
// (the caller's); every other call goes the UI way, under the UI lock.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "effet/CoteAudio.h"
#include "platform/sys/idle_timer.h"

namespace qeffet {

class MarquesAudio {
public:
    // The opening of a host's block (see BlocAudio); then Traite.
    BlocAudio Ouvre(float** inputs, float** outputs, int n) {
        return BlocAudio(blocEnCours, rejeu, threadAudio, threadProcess, inputs, outputs, n);
    }
    // Whether the engine runs the block; its channel counts are noted then.
    bool Traite(BlocAudio& bloc) {
        if (!bloc.Traite(mute, effectReady)) return false;
        nbrVoiesEntree = bloc.voiesEntree;
        nbrVoiesSortie = bloc.voiesSortie;
        return true;
    }

    // The host's MIDI: f() on the audio side, marked as the audio thread; false (and f not
    // called) when another thread has the audio side.
    template <class F>
    bool SurCoteAudio(F&& f) {
        const PriseCoteAudio prise(blocEnCours, rejeu);
        if (!prise) return false;
        const ThreadAudio marque(threadAudio);
        f();
        return true;
    }

    // A sample-rate change on the UI side (see ChangementFrequence): the rate is kept,
    // then change(rate) runs while no block does, attente() while one ends.
    template <class F, class Attente>
    void ChangeFrequence(float rate, F&& change, Attente&& attente) {
        ChangementFrequence(
            mute, blocEnCours, rejeu, rate,
            [this, &change](float r) {
                sampleRateEffect = r;
                change(r);
            },
            attente);
    }

    // UI side: f() while no block runs (see HorsBloc), attente() while one ends.
    template <class F, class Attente>
    void SansBloc(F&& f, Attente&& attente) {
        HorsBloc(mute, blocEnCours, rejeu, f, attente);
    }
    // The same, yielding while a block ends.
    template <class F>
    void ChangeFrequence(float rate, F&& change) {
        ChangeFrequence(rate, change, [] { std::this_thread::yield(); });
    }
    template <class F>
    void SansBloc(F&& f) {
        SansBloc(f, [] { std::this_thread::yield(); });
    }
    // UI side: the audio side taken and let go at once, if no other thread has it (false
    // then): the writes left for it made.
    bool Prend() {
        const PriseCoteAudio prise(blocEnCours, rejeu);
        return static_cast<bool>(prise);
    }

    // The calling thread is inside a block or the host's MIDI.
    bool SurThreadAudio() const { return threadAudio.load() == std::this_thread::get_id(); }
    // A call for index may act for the audio side outside a block: a host parameter's
    // (below hostParameters), on the thread that processes, holding no UI lock. It then
    // still has to take the audio side.
    bool HoteSurThreadProcess(int index, int hostParameters, const qsys::UiLock& lock) const {
        return index >= 0 && index < hostParameters && threadProcess.load() == std::this_thread::get_id() &&
               !lock.heldByThisThread();
    }
    // A parameter call for index: audio() on the audio side (marked as the audio thread);
    // a host parameter's call on the thread that processes that finds the audio side held
    // elsewhere, tenu(ui), which does not wait (ui, the UI way, is there for what has to);
    // else ui() under the UI lock. Answers what the one called answers.
    template <class Audio, class Tenu, class Ui>
    auto Aiguille(int index, int hostParameters, qsys::UiLock& lock, Audio&& audio, Tenu&& tenu, Ui&& ui) {
        const auto sousVerrou = [&lock, &ui] {
            std::unique_lock<qsys::UiLock> verrou(lock, std::defer_lock);
            if (!lock.heldByThisThread()) verrou.lock();
            return ui();
        };
        if (SurThreadAudio()) return audio();
        if (HoteSurThreadProcess(index, hostParameters, lock)) {
            const PriseCoteAudio prise(blocEnCours, rejeu);
            if (!prise) return tenu(sousVerrou);
            const ThreadAudio marque(threadAudio);
            return audio();
        }
        return sousVerrou();
    }

    // The channel count of the outputs (which non-zero) or of the inputs.
    int Voies(int which) const { return which ? nbrVoiesSortie.load() : nbrVoiesEntree.load(); }

    std::atomic<int> blocEnCours{0};
    // What a taker of the audio side makes first (set once, as the effect is built).
    Rejeu rejeu;
    std::atomic<std::thread::id> threadProcess{};
    std::atomic<std::thread::id> threadAudio{};
    std::atomic<int> mute{0};
    std::atomic<int> effectReady{0};
    std::atomic<int> nbrVoiesSortie{2};
    std::atomic<int> nbrVoiesEntree{2};
    // Written while no block runs (ChangeFrequence), read by the blocks.
    float sampleRateEffect = 44100.0f;
};

}  // namespace qeffet
