// MIDI intake, alike in both effects: the queue of a block's note events, handed on to
// the engine as its frames begin; the controllers' bindings, learning and glides; and the
// program change and bank select, which the audio thread hears and the idle tick carries
// out.
//
// Threads: the queue, the read position and the glides are the audio side's; the
// program number and its flag cross to the UI side as atomics; the group selection is
// the UI side's.
#pragma once

#include <atomic>
#include <cstring>

#include "effet/ControleursMidi.h"
#include "effet/EvenementsMidi.h"

namespace qeffet {

// T: the queue's length; N: the effect's host parameters.
template <int T, int N>
class EntreeMidi {
public:
    // Nothing queued, bound, learned or gliding.
    void Initialise() {
        std::memset(fileMidi.evenements, 0, sizeof fileMidi.evenements);
        fileMidi.nombre = 0;
        controleursMidi.Initialise();
    }

    // -----------------------------------------------------------------------------
    // Audio side.

    // A program change heard: for the idle tick.
    void ProgrammeRecu(int program) {
        midiProgramNumber = program;
        midiProgramChangePending = 1;
    }
    // At a block start: the queue is read from its first event.
    void DebutBloc() { eventReadIndex = 0; }
    // f(event) for each queued event not handed on yet whose offset is not above offset.
    template <class F>
    void DonneJusqua(int offset, F&& f) {
        while (eventReadIndex < fileMidi.nombre && fileMidi.evenements[eventReadIndex].offset <= offset) {
            f(fileMidi.evenements[eventReadIndex++]);
        }
    }
    // f(event) for every queued event not handed on yet.
    template <class F>
    void DonneTout(F&& f) {
        while (eventReadIndex < fileMidi.nombre) f(fileMidi.evenements[eventReadIndex++]);
    }
    // At a block's end: the queue is empty.
    void FinBloc() { fileMidi.nombre = 0; }

    // -----------------------------------------------------------------------------
    // UI side (the idle tick).

    // The bank and program asked for: a bank select makes its value the target group when
    // groups() says there is such a group (the target subgroup stays); a program change
    // then calls change(subgroup, group, program), which loads the preset at the
    // program's position in the target subgroup.
    template <class Groupes, class Change>
    void ChangementProgramme(Groupes&& groups, Change&& change) {
        const int banque = controleursMidi.banqueDemandee.exchange(-1);
        if (banque >= 0 && banque < groups()) lastGroupSelection2 = banque;
        if (!midiProgramChangePending.exchange(0)) return;
        change(lastGroupSelection1, lastGroupSelection2, midiProgramNumber.load());
    }
    // The group selection of the browser's last change, which the next program change uses.
    void Selection(int subgroup, int group) {
        lastGroupSelection1 = subgroup;
        lastGroupSelection2 = group;
    }
    // A controller heard while learning, bound now: window() refreshes the assignment
    // window, then ecrit(index, value) moves each parameter still bound to it to its value,
    // as a move in the editor would.
    template <class Fenetre, class Ecrit>
    void ApprentissageEntendu(Fenetre&& window, Ecrit&& ecrit) {
        int lies[ControleursMidi<N>::kApprentissageMax];
        int controleur = -1;
        float valeur = 0.0f;
        const int n = controleursMidi.PrendApprentissage(lies, &controleur, &valeur);
        if (controleur < 0) return;
        window();
        for (int i = 0; i < n; ++i) {
            if (controleursMidi.Controleur(lies[i]) == controleur) ecrit(lies[i], valeur);
        }
    }
    // A tick has something to do: a program change, a bank select or a learned controller.
    bool EnAttente() const {
        return midiProgramChangePending.load() != 0 || controleursMidi.banqueDemandee.load() >= 0 ||
               controleursMidi.controleurAppris.load() >= 0;
    }

    FileMidi<T> fileMidi;
    int eventReadIndex = 0;
    ControleursMidi<N> controleursMidi;
    std::atomic<int> midiProgramNumber{0};
    std::atomic<int> midiProgramChangePending{0};
    int lastGroupSelection1 = 0;
    int lastGroupSelection2 = 0;
};

}  // namespace qeffet
