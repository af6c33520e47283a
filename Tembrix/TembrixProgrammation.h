// Tembrix programs its engine from a settings zone: one parameter change reads the zone
// words of its group, converts them and calls the engine's setters, which take effect at
// the engine's next frame. CProgrammationTembrix does it; it runs on the audio side only,
// from that side's copy of the active zone, so it allocates nothing, takes no lock and
// formats no text. What a change sets on the UI side itself (the option mirrors, the
// locator grids) is CTembrix::ProgrammationUI's.
//
// Below it, the plain functions the programming reads its words with: the decoding of
// switches, bipolar amounts and multi-way choices, and the plan of engine edits that
// keeps the user modulation matrix in step with a source group's settings, so that the
// rules can be checked without an engine.
#pragma once

#include <span>

#include "Tembrix/Chunk.h"
#include "Tembrix/TembrixTable.h"
#include "effet/Decodage.h"
#include "effet/ProgrammationMoteur.h"

class CAlgoOrvandi;

namespace tembrix {

namespace tembrixprog {

using qeffet::DivisionGrille;
using qeffet::Drapeau;
using qeffet::Mesures;
using qeffet::ModeleFiltre;
using qeffet::Quart;
using qeffet::Tiers;
// -1..+1 from 0..1; locator levels are stored the other way round (a stored 0 gives +1).
inline float Bipolaire(float w) { return (w - 0.5f) * 2.0f; }
inline float BipolaireInverse(float w) { return (0.5f - w) * 2.0f; }

// Envelope trigger of a TRIG_TYPE word: bar starts (1), locator starts and gate (2), none (0).
int TriggEnveloppe(float w);
// LFO restart of a MODE_SYNCHRO word: locator starts (2), bar starts (1), none (0).
int TriggLfo(float w);

// A user source or destination number as a zone holds it: -1 (none) to 23. Anything
// else, from a damaged preset or chunk, counts as none, so no number outside the
// matrix ever reaches the engine.
constexpr int kDernierNumeroUtilisateur = 23;
int NumeroUtilisateur(float w);

// One call on the engine's user matrix.
struct AppelMatrice {
    enum class Genre { Connexion, Amount };
    Genre genre;
    int slot;
    int source;
    int destination;
    int on;        // Connexion: 1 switch on, 0 switch off
    float amount;  // Amount: -1..+1
};

// The calls of one programming of a source group, in order: at most two switch-offs, two
// switch-ons and two amounts.
struct PlanConnexion {
    AppelMatrice appels[6];
    int nombre = 0;
};

// What the engine was last told of a group (source, destination 1, destination 2; -1
// none), and what the zone asks for now. Works out the calls that take the engine from
// the one to the other and updates *etat. Amounts are normalised 0..1; they are resent
// on every call, changed or not.
PlanConnexion PlanifieConnexion(int (&etat)[3], float source, float destination1, float destination2, float amount1,
                                float amount2, int slot1, int slot2);

// What a parameter index programs in the engine: its row's edit (TembrixTable.h).
using tembrixtable::Edition;
using tembrixtable::GenreEdition;
// The edit of index; none outside the index space.
Edition EditionDe(int index);

// A whole program, as the engine takes it: the first index of each edit of the table (but
// the tap, an action), in increasing order. It leaves the engine as every one of
// those indices programmed in turn does: a group's edit does not depend on which of its
// indices asks for it, and the first is where the group switched its connections.
std::span<const short> IndicesProgrammeComplet();

}  // namespace tembrixprog

// What the engine was last told about one modulation source group (-1 none).
struct EtatConnexion {
    int source;
    int destination1;
    int destination2;
};

// The engine, the owner told of a word it settled (an LFO rate held to a whole BPM) and
// what it reads besides the zone (the host's bar and tempo, the LFO rates shown in BPM,
// the exact BPM key, kept by its owner) are the base's.
class CProgrammationTembrix : public qeffet::ProgrammationMoteur<CAlgoOrvandi> {
public:
    // The user matrix's source groups.
    static constexpr int kNombreGroupes = 10;

    explicit CProgrammationTembrix(CAlgoOrvandi& algo, Reglages* reglages = nullptr);

    // Programs the engine for index from the words of zone (the value matters only for
    // the tap). Indices outside the index space and those that program nothing do nothing.
    void ProgLibrairieParametre(ParamProgramme_1_0& zone, int index, float value);
    // One user-matrix source group: switches the engine's connections from the state that
    // the three pointers hold to what the zone asks for, and sends both amounts.
    void ProgrammationConnection(float source, float destination1, float destination2, float amount1, float amount2,
                                 int* sourceState, int* destination1State, int* destination2State, int slot1,
                                 int slot2);

    // The engine was built anew (its Init): it was told nothing yet, as at construction.
    void MoteurNeuf();

    // The delay's time and left/right offset in ms that the words of zone give the engine
    // (SetDelayTemps, whose GetDelayTemps reads them back once it has taken them).
    static void TempsDelai(const ParamProgramme_1_0& zone, float* timeMs, float* offsetMs);

    // What the engine was last told of source group g (0..9). All -1 at first and for an
    // engine built anew: they follow the engine's connections, which nothing else switches.
    const EtatConnexion& EtatGroupe(int g) const { return etatsConnexion_[g]; }

    // The MIDI controller whose moves feed the learned-controller source, as the zone's
    // word last gave it (-1 none): MIDI intake reads it, on the audio side too.
    int numeroControleurSource = -1;

private:
    EtatConnexion etatsConnexion_[kNombreGroupes];
};

}  // namespace tembrix
