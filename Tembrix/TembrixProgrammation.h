// How Tembrix reads its zone words when it programs the engine: the decoding of switches,
// bipolar amounts and multi-way choices, and the plan of engine edits that keeps the
// user modulation matrix in step with a source group's settings. Plain functions, so
// that the rules can be checked without an engine.
#pragma once

#include <span>

#include "Tembrix/TembrixTable.h"
#include "effet/Decodage.h"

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

}  // namespace tembrix
