// The value texts both effects show alike: a rule turns a stored value into its text.
// Every number is printed with "%.2f"; the text is cut to the buffer and terminated.
#pragma once

#include <cstddef>

namespace qeffet {

enum class RegleTexte : unsigned char {
    Pourcent,        // 100 v
    PourcentBorne,   // 100 v, v clamped to 0..1
    Bipolaire,       // 200 v - 100
    BipolaireBorne,  // 200 v - 100, v clamped
    NiveauBorne,     // the 0..1 level scale of the clamped v
    Gain,            // the 0..4 gain scale
    Attaque,         // ms
    Release,         // ms
    Resonance,       // the resonance scale
    TypeFiltre,      // "LP12", "LP24", "BP6", "BP12", "HP12"
    Quantisation,    // "Free", "Next Bar", "Next 1/2 Bar"
    Controleur,      // a MIDI controller's number, "None" below 0
};

void TexteRegle(RegleTexte regle, float v, char* text, std::size_t size);

// The products' version and build date, as both about panels show them: "V" and the major,
// minor and two-digit patch numbers of the project's version, a blank, the build date
// ("V1.2.03 Mar  7 2026").
void TexteVersion(char* text, std::size_t size);

}  // namespace qeffet

namespace qeffet {

// How the unit text of a parameter is found; three depend on the effect's state.
enum class Unite : unsigned char {
    Aucune,
    Pourcent,      // "%"
    MilliS,        // "mS"
    Coupure,       // "Hz", empty while the cutoff is shown as a note
    TempsDelai,    // "ms", empty while the delay follows the tempo
    FrequenceLfo,  // "Hz", or "Bpm" while rates are shown as tempi; empty while the rate follows the tempo
};

// The effect's state that the units follow.
struct EtatUnites {
    bool notes;            // cutoffs shown as notes
    bool delaiSynchro;     // the delay time follows the tempo
    bool frequencesEnBpm;  // rates shown as tempi
    bool suitTempo;        // the parameter asked about follows the tempo (an LFO rate then has no unit)
};

const char* TexteUnite(Unite unite, const EtatUnites& etat);

}  // namespace qeffet
