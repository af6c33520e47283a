// Dovrena programs its engine from a settings zone: one parameter change reads the zone
// words of its group, converts them and calls the engine's setters, which take effect at
// the engine's next frame. It runs on the audio side only, from that side's copy of the
// active zone (the engine then has one programmer, and the program a render hears depends
// only on the audio it rendered): it allocates nothing, takes no lock and formats no
// text. What a change sets on the UI side itself (the grid's snap, the option mirrors)
// is CParametresDovrena::ProgrammationUI's.
#pragma once

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "Dovrena/DovrenaParametres.h"
#include "effet/ProgrammationMoteur.h"

namespace dovrena {

// The engine's source code of a slot's stored source value: 4 for 1, 5 for 2, 3 for 3,
// 2 for 4, -1 for anything else.
int IndirectionSource(float v);
// The engine's destination index of a stored destination menu value 1..10, -1 for
// anything else (0 is "None").
int IndirectionDestination(float v);

// The engine, the owner told of a word it settled (a slot's forced source, the LFO rate
// held to a whole BPM) and what it reads besides the zone (the host's bar and tempo, the
// LFO's rate shown in BPM, the exact BPM key, kept by its owner) are the base's.
class CProgrammationDovrena : public qeffet::ProgrammationMoteur<CAlgoBrendle> {
public:
    static constexpr int kNombreSlots = 4;

    explicit CProgrammationDovrena(CAlgoBrendle& algo, Reglages* reglages = nullptr);

    // Programs the engine for index from the words of zone (the value matters only for
    // the tap, 45). Indices outside 0..420 and those that program nothing do nothing.
    void ProgLibrairieParametre(ParamProgramme_1_0& zone, int index, float value);

    // The engine was built anew (its Init): it was told nothing yet, as at construction.
    void MoteurNeuf();

    // The engine source and destination each user slot 1..4 is connected to; -1 while not.
    struct Connexion {
        int source = -1;
        int destination = -1;
    };
    const Connexion& ConnexionSlot(int n) const { return connexions_[n - 1]; }

    // The engine's tempo type for the tempo management's word.
    static int TypeTempo(float mot);
    // The delay's times the words of z ask of the engine (its SetTemps's arguments), with
    // the sync word `sync` and the host's bar of `mesure` quarter notes; false between the
    // two sync choices (the switch on its way), the times then staying as they are.
    static bool TempsDelai(const MotsZone& z, float sync, double mesure, CAlgoBrendle::stTemps* t);

private:
    void ProgTemps(const MotsZone& z);
    void ProgMasque(const MotsZone& z);
    void ProgSlot(const MotsZone& z, int n);

    // The host's bar in quarter notes; a bar of no length counts as 4/4, so that the times
    // stay finite.
    double Mesure() const;

    Connexion connexions_[kNombreSlots];
};

}  // namespace dovrena
