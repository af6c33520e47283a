// The idle work, alike in both effects: the idle timer (every 0.2 s, one thread of the
// process ticking every instance in turn, under the effect's UI lock) and the test of a
// tick that finds nothing to do; the engine reprogramming it owes; and the editor's idle:
// the refreshes the audio thread left, the redraw request, the display refresh's and the
// engine idle hook's counts.
#pragma once

#include <atomic>

#include "effet/CoteAudio.h"
#include "platform/sys/idle_timer.h"

namespace qeffet {

class TravailIdle {
public:
    static constexpr double kPeriode = 0.2;
    // Editor idles between two calls of the engine's idle hook (more than this many).
    static constexpr int kIdlesMoteur = 79;

    // -----------------------------------------------------------------------------
    // The timer.

    // tick(user) every kPeriode under lock; the change notification name of folder is
    // watched.
    void Installe(qsys::IdleTimer& timer, qsys::UiLock& lock, qsys::IdleTimer::Callback tick, void* user,
                  const char* folder, const char* name) {
        timer.install(qsys::IdleTimer::modeFromEnvironment(), kPeriode, tick, user, &lock,
                      qsys::IdleTimer::Sharing::Process);
        verificationModif.Surveille(folder, name);
    }
    // A tick counted: true when the change notification is to be looked at now (ticks
    // that follow rendered audio run inside the host's render call and leave the look to
    // the next UI call).
    bool Echeance(const qsys::IdleTimer& timer) {
        return verificationModif.Echeance(timer.mode() == qsys::IdleTimer::Mode::AudioTime);
    }
    // The work a tick finds besides the effect's own: a UI call since the last tick (the UI
    // lock taken; it may have left something to publish), a reprogramming, what MIDI asked
    // for (midi.EnAttente()), and parameters the audio side wrote. Atomic loads only.
    template <class Midi, class PassageCotes>
    bool EnAttente(const qsys::IdleTimer& timer, const Midi& midi, const PassageCotes& passage) const {
        return timer.lockTakenSinceLastTick() || reprogramPending.load() > 0 || midi.EnAttente() ||
               passage.EcritsEnAttente();
    }

    // -----------------------------------------------------------------------------
    // The editor's idle.

    // The refreshes the audio thread left: maj(index, value) for a parameter's, the
    // editor's widget itself for a tag's (none without an editor). True when the queue
    // overflowed: every parameter is to be refreshed.
    template <class Editeur, class Maj>
    bool Rafraichissements(Editeur* ed, Maj&& maj) {
        return rafraichissements.Vide([&](const auto& r) {
            if (!r.direct) {
                maj(r.index, r.valeur);
            } else if (ed) {
                ed->MiseAjourComposantGraphique(r.index, r.valeur);
            }
        });
    }
    // The redraw the preset side asked for: true once, when it did.
    bool PrendRedessin() {
        if (!demandeRedessin) return false;
        demandeRedessin = 0;
        return true;
    }
    // An editor idle counted: true when the display refresh falls due, every divider-th.
    bool RafraichissementDu(int divider) {
        ++guiRefreshCount;
        ++engineIdleCount;
        if (guiRefreshCount < divider) return false;
        guiRefreshCount = 0;
        return true;
    }
    // At a display refresh: true when the engine's idle hook falls due (no reprogramming
    // or preset load under way).
    bool IdleMoteurDu() {
        if (reprogrammingActive != 0 || engineIdleCount <= kIdlesMoteur) return false;
        engineIdleCount = 0;
        return true;
    }

    // The engine to be reprogrammed by the next tick (raised by the UI side and by the end
    // of a fade-out), and a reprogramming or preset load under way (UI side).
    std::atomic<int> reprogramPending{0};
    int reprogrammingActive = 0;
    int demandeRedessin = 0;
    int guiRefreshCount = 0;
    int engineIdleCount = 0;
    VerificationPeriodique verificationModif;
    FileRafraichissements<1024> rafraichissements;
};

// The display refresh's divider from the option "RAFRAICHISSEMENT_VUMETRE": 10, 5 or 2
// editor idles.
inline int DiviseurRafraichissement(float option) {
    if (option == 0.0f) return 10;
    if (option == 1.0f) return 5;
    return 2;
}

// The mouse wheel's step from the option "INCR_WHEEL".
inline float IncrementMolette(float option) {
    if (option == 0.0f) return 0.01f;
    if (option == 1.0f) return 0.05f;
    return 0.1f;
}

}  // namespace qeffet
