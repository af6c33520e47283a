// Dovrena programs its engine from the active settings zone: one parameter change reads
// the zone words of its group, converts them and calls the engine's setters, which take
// effect at the engine's next frame. It may run on the audio thread (learned controllers,
// tempo re-sends): it allocates nothing, takes no lock and formats no text.
#pragma once

#include "Dovrena/DovrenaParametres.h"

class CAlgoBrendle;

namespace dovrena {

// The engine's source code of a slot's stored source value: 4 for 1, 5 for 2, 3 for 3,
// 2 for 4, -1 for anything else.
int IndirectionSource(float v);
// The engine's destination index of a stored destination menu value 1..10, -1 for
// anything else (0 is "None").
int IndirectionDestination(float v);

class CProgrammationDovrena {
public:
    static constexpr int kNombreSlots = 4;
    static constexpr int kNombreMiroirs = 7;

    // The parameters hold the snap state and the BPM display keys that the programming
    // reads and sets.
    CProgrammationDovrena(const AccesChunk& chunk, CParametresDovrena& parametres, CAlgoBrendle& algo);

    // Programs the engine for index (the value matters only for the tap, 45). Indices
    // outside 0..420 and those that program nothing do nothing.
    void ProgLibrairieParametre(int index, float value);

    // The engine source and destination each user slot 1..4 is connected to; -1 while not.
    struct Connexion {
        int source = -1;
        int destination = -1;
    };
    const Connexion& ConnexionSlot(int n) const { return connexions_[n - 1]; }
    // The option flags of indices 263..269, 1 when the option float is 0.5 or more.
    int Miroir(int index) const { return miroirs_[index - kPremierMiroir]; }

    // Kept by the host-time handling: the host's bar in quarter notes and the tempo.
    double beatsPerBar = 4.0;
    double hostTempo = 120.0;

private:
    static constexpr int kPremierMiroir = 263;

    // The host's bar in quarter notes; a bar of no length counts as 4/4, so that the snap
    // step and the times stay finite.
    double Mesure() const;

    void ProgTemps();
    void ProgMasque();
    void ProgSlot(int n);

    AccesChunk chunk_;
    CParametresDovrena& parametres_;
    CAlgoBrendle& algo_;
    Connexion connexions_[kNombreSlots];
    int miroirs_[kNombreMiroirs] = {};
};

}  // namespace dovrena
