// The value conversions both effects share: every parameter is stored normalised to 0..1,
// and the engines want milliseconds, hertz, gains and tempo factors. Most conversions are
// piecewise-linear lookups in small point tables; the tempo ones pick among a fixed list
// of beat divisions. Everything here is a plain function of its arguments; a table that
// differs between the effects (the free delay times) is an argument, and each effect
// names its own tables beside these.
//
// Text is optional everywhere: a null buffer writes nothing, which is what the engine
// programming passes (it may run on the audio thread, where no text is formatted).
#pragma once

#include <cstddef>

namespace qeffet {

// A point table: its first n floats are used, ascending.
struct TablePoints {
    const float* points;
    int n;
};

// The point tables both effects use.
extern const TablePoints kTableNiv40;
extern const TablePoints kTableNiv10;
extern const TablePoints kTableTempsRelease;
extern const TablePoints kTableTempsDecay;
extern const TablePoints kTableTempsAttack;
extern const TablePoints kTableFreqLfo;
extern const TablePoints kTableResFiltreDynamiqueRes;
extern const TablePoints kTableResFiltreDynamiqueSelf;
extern const TablePoints kTableFreqFiltreDynamique;

// The 37 beat divisions: signed factor (negative -n: n times the tempo; positive n: n
// quarter notes) and its label, as the delay, envelope delay and LFO rate show them.
constexpr int kNombreDivisions = 37;
// The division of a whole note, "(1)": what a bar of 4/4 holds.
constexpr int kDivisionRonde = 29;
extern const float sTableDecompTempoDelay[40];
extern const char* const sTableDecompTempoAffDelay[kNombreDivisions];
// The same divisions as the editors and a host show them (within a host's eight
// characters): the length as a note value ("1/1" a whole note, "T" a triplet, "." dotted),
// one text for each division.
extern const char* const sTableDivisionHote[kNombreDivisions];
// How a module reads a division's factor. A delay line takes it as a length (-n: a quarter
// note over n; n: n quarter notes); an LFO's cycle and an envelope's delay take it the other
// way round (-n: n quarter notes; n: a quarter note over n).
enum class SensFacteur : unsigned char { Longueur, Inverse };
// The divisions as the editors and a host show them when the factor is read the other way
// round: each the note value of the cycle or delay that plays, one text for each division.
extern const char* const sTablePeriodeHote[kNombreDivisions];

// Equal-tempered notes 0..143 (A = 440 Hz at 69); 0..11 are placeholders. Names are four
// characters and their terminator.
constexpr int kNombreNotes = 144;
extern const float sTableFreqNote[kNombreNotes];
extern const char sTableNameNote[kNombreNotes][5];

// Generic lookups.
float ParamVersTable(float x, const float* table, int n);
float TableVersParam(float y, const float* table, int n);
float AccrochageTable(float y, const float* table, int n, int* position);
inline float ParamVersTable(float x, const TablePoints& t) { return ParamVersTable(x, t.points, t.n); }
inline float TableVersParam(float y, const TablePoints& t) { return TableVersParam(y, t.points, t.n); }

// Signed delay time in ms: the lookup on |x| in the effect's delay table with the sign of
// x put back.
float ParamVersTempsDelay(float x, const TablePoints& table);

// Resonance: the Res scale for a selector below 1/3, the self-oscillation scale above.
const TablePoints& TableResonance(float selector);

// A level table's value, writing x itself as "%.2f" into text when it is given.
float ParamVersNiveau(float x, const TablePoints& table, char* text, std::size_t size);

// A rate from a rate table (LFO or clock). While the rate is shown in BPM and snapping is
// allowed, it is moved to the nearest whole BPM and *x is rewritten to match. The display
// text (Hz, or BPM while enBpm) goes to text when it is given.
float FrequenceAccrochee(float* x, const TablePoints& table, bool enBpm, bool sansAccrochage, char* text,
                         std::size_t size);

// The division index 0..36 of a normalised value (|x| <= 1).
int DivisionDe(float x);

// The normalised value in the middle of division i's step (1 for the last division,
// which only 1 selects). Values at a step's lower edge do not survive a preset file's
// seven significant digits: several read back as the division below.
float CentreDivision(int i);

// The tempo factor of a normalised value; "Tempo" and the label go to text when given
// ("Tempo" alone at exactly 1).
float ParamToDecompositionTempoDelay(char* text, std::size_t size, float x);

// The text of a normalised value's division (|x| <= 1), as the editors and a host show it:
// the note value of what plays, for a module that reads the factor as sens says.
void TexteHoteDivision(char* text, std::size_t size, float x, SensFacteur sens = SensFacteur::Longueur);

// A tempo multiple (1 = a quarter note, 2 = an eighth) to the normalised value of the
// nearest division, in the middle of its step; a tie goes to the larger multiple.
float SnapTempoDelayToParam(float multiple);

// The position that keeps a delay time of ms (signed: the sign is kept) when its sync
// switch has moved to s: below 0.4 the free time's place in table; above 0.6 the nearest
// beat division at tempo BPM (a beat of 500 ms when the tempo is not above 0; no time at
// all is the first, shortest division, where the ratio goes as the time goes to zero,
// rather than a division by zero). In between, no position: false.
bool PositionApresSynchro(float ms, float s, double tempo, const TablePoints& table, float* position);

// The named conversions, each one lookup on its table.
inline float ParamVersTempsRelease(float x) { return ParamVersTable(x, kTableTempsRelease); }
inline float ParamVersTempsDecay(float x) { return ParamVersTable(x, kTableTempsDecay); }
// Also used for decay times and the masks' smoothing times.
inline float ParamVersTempsAttack(float x) { return ParamVersTable(x, kTableTempsAttack); }
inline float ParamVersResFiltreDynamique(float x, float selector) {
    return ParamVersTable(x, TableResonance(selector));
}
inline float ParamVersFreqFiltreDynamique(float x) { return ParamVersTable(x, kTableFreqFiltreDynamique); }
inline float ParamVersNiv40(float x, char* text, std::size_t size) {
    return ParamVersNiveau(x, kTableNiv40, text, size);
}
inline float ParamVersNiv10(float x, char* text, std::size_t size) {
    return ParamVersNiveau(x, kTableNiv10, text, size);
}
inline float ParamVersFreqLfo(float* x, bool enBpm, bool noSnap, char* text, std::size_t size) {
    return FrequenceAccrochee(x, kTableFreqLfo, enBpm, noSnap, text, size);
}

inline float Niv40VersParam(float y) { return TableVersParam(y, kTableNiv40); }
inline float Niv10VersParam(float y) { return TableVersParam(y, kTableNiv10); }
inline float TempsReleaseVersParam(float ms) { return TableVersParam(ms, kTableTempsRelease); }
inline float TempsDecayVersParam(float ms) { return TableVersParam(ms, kTableTempsDecay); }
inline float TempsAttackVersParam(float ms) { return TableVersParam(ms, kTableTempsAttack); }
inline float FreqLfoVersParam(float hz) { return TableVersParam(hz, kTableFreqLfo); }
inline float ResFiltreDynamiqueVersParam(float y, float selector) {
    return TableVersParam(y, TableResonance(selector));
}
inline float FreqFiltreDynamiqueVersParam(float hz) { return TableVersParam(hz, kTableFreqFiltreDynamique); }

// The text of a frequency: "%.2f" of hz with noteMode 0; otherwise the nearest note's
// name at or below it, "-" for the next note's name when hz is well above it ("+" at the
// top note), "+" when a little above, then "(%.2f Hz)".
void AfficheFreqNotes(float hz, int noteMode, char* text, std::size_t size);

}  // namespace qeffet
