// Dovrena's parameters: one index space 0..420 (0..49 the host's). For every index its
// names, unit and value text, how a value is stored in the active settings zone (the
// left-right link, the locator edits, the editor's radio groups) and how it reads back.
// The effect owns one CParametresDovrena and calls it from its own operations of the same
// names; the chunk and the services it needs from the rest of the effect are handed in.
#pragma once

#include <cstddef>

#include "Dovrena/Chunk.h"
#include "Dovrena/DovrenaIndices.h"
#include "effet/Locators.h"

namespace qeffet {
struct TablePoints;
}

namespace dovrena {

// The float words of a settings zone: word k is the float at zone byte 4k. Only the words
// that hold settings (floats) are reached through it.
class MotsZone {
public:
    explicit MotsZone(ParamProgramme_1_0& zone) : octets_(reinterpret_cast<unsigned char*>(&zone)) {}
    float& operator[](int k) const { return *reinterpret_cast<float*>(octets_ + 4 * k); }

private:
    unsigned char* octets_;
};

// What the parameters reach of the chunk: the two settings zones, the A/B selector and
// the option floats of indices 261..272 in index order.
struct AccesChunk {
    ParamProgramme_1_0* zones[2] = {};
    float* selecteur = nullptr;
    float* options[12] = {};

    // Zone A below 0.5, else zone B, chosen anew on every access.
    ParamProgramme_1_0& ZoneActive() const { return *zones[*selecteur < 0.5f ? 0 : 1]; }
    MotsZone Zone() const { return MotsZone(ZoneActive()); }
};

// The access to a state chunk.
AccesChunk AccesDe(ZoneChunk_1_0& chunk);

// What the parameters ask of the rest of the effect. Every default answers nothing.
class ServicesParametres {
public:
    virtual ~ServicesParametres() = default;
    // The engine's current tempo (the text of the fixed tempo).
    virtual float TempoCourant() { return 0.0f; }
    // The controller learned for a parameter, negative for none.
    virtual int ControleurMidi(int /*index*/) { return -1; }
    // The host's current bar and position in it, kept by the host-time handling.
    virtual void MesureHote(int* bar, float* fraction) { *bar = 0, *fraction = 0.0f; }
    // The preset texts of indices 304..312, 320..330 and 356..361 into text (size bytes,
    // cut to it); 320 the name, to which the modified mark is added here.
    virtual void TexteChamp(int /*index*/, char* /*text*/, std::size_t /*size*/) {}
    // Browser lists of indices 314..319: the active zone's own entry's position, and the
    // entry at a position copied into the metadata edit field.
    virtual int PositionListe(int /*index*/) { return 0; }
    virtual void ChoixListe(int /*index*/, float /*value*/) {}
};

class CParametresDovrena {
public:
    static constexpr int kNombreIndices = 421;
    static constexpr int kNombreParametresHote = 50;
    static constexpr std::size_t kTailleTexte = 250;

    CParametresDovrena(const AccesChunk& chunk, ServicesParametres& services);

    // Names, unit and value text. The short name goes into the caller's buffer of size
    // bytes (a host's name field holds 8 characters and the terminator); the others are
    // written into the text buffer, valid until the next text request.
    void getParameterName(int index, char* text, std::size_t size) const;
    const char* ParamName(int index, int form);
    const char* ParamToUnit(int index);
    const char* ConvertParamToValue(int index, float value);
    const char* ParamToValue(int index) { return ConvertParamToValue(index, getParameter(index)); }

    // The tempo division of a delay time: its factor, and its label into text when given.
    static float ParamToDecompositionTempoDelay(char* text, std::size_t size, float value);
    // The free delay time in ms, and the table of free delay times.
    static float ParamVersTempsDelay(float value);
    static const qeffet::TablePoints& TableTempsDelay();

    // geste: the write comes from a hand (the editor's road or a learned controller, while
    // the effect's no-user-edit flag is 0); only then do locator edits snap, keep their
    // width and move or switch off the selection along.
    void MemorisationParametre(int index, float value, bool geste = true);
    float getParameter(int index) const;
    // The words a host parameter's value sets in zone (what MemorisationParametre
    // writes for it: the linked twin, the quantised filter type; the requests 43 to 45
    // write nothing), so that the audio side's copy of the zone stores as the chunk
    // does. False for an index that is no host parameter (nothing is written).
    static bool StockageMots(ParamProgramme_1_0& zone, int index, float value);
    // The zone words a write of index may store (its own word, a linked setting's twin),
    // for the hand-over between the effect's two sides: answers how many.
    static int MotsEcrits(int index, int (&mots)[4]);
    // The other host parameter a write of index moves in the active zone: a linked
    // setting's other side while the link is on, else -1.
    int ParametreEntraine(int index) const;

    // What programming index sets on the UI side itself, from the active zone and the
    // host's bar in quarter notes: the grid's snap and step (the mask settings), the option
    // mirrors (263 to 269).
    void ProgrammationUI(int index, double beatsPerBar);
    // What the UI side keeps beside the active zone, from the zone alone, as a store of
    // each of its settings leaves it: no selection nor selection mode, the previous bar
    // choice and sync, the locators' copies and order, the grid's snap and step, the
    // option mirrors; and in both zones the radio buttons their choices light. The zones
    // keep every other word as they hold it: a state must not drift each time it is
    // loaded, and a host reads back the state it gave.
    void DeriveDeLaZone(double beatsPerBar);
    // The option flags of indices 263..269, 1 when the option float is 0.5 or more.
    int Miroir(int index) const { return miroirs_[index - kPremierMiroir]; }

    // The order rebuild of the locators after a start (68) or on-flag (70) field changed.
    void MiseAJourIndirectionLocators(int locator, int field, int mask, float value);

    // State the rest of the effect sets or consumes.
    int snapOn = 0;
    double snapStep = 1.0;
    int noteKey = 0;        // note names in place of cutoff frequencies
    int exactBpmKey = 0;    // LFO rates in BPM without rounding
    int tempoEnBpm = 0;     // mirror of FREQ_AS_BPM
    int learningIndex = 0;  // the parameter whose controller is assigned
    int startPending = 0, stopPending = 0;
    int savedBar = 0;
    float savedBarFraction = 0.0f;
    float mesurePrecedente = -1.0f;
    float synchroPrecedente = -1.0f;

    // The locators: selection, order by start, and the copies of starts and on flags.
    int selection[qeffet::kLocatorsParMasque] = {};
    int ordre[qeffet::kLocatorsParMasque] = {};
    float startCopie[qeffet::kLocatorsParMasque] = {};
    float onCopie[qeffet::kLocatorsParMasque] = {};

private:
    static constexpr int kPremierMiroir = dovrenaidx::GUI_FOLLOW_PRESET;
    static constexpr int kNombreMiroirs = dovrenaidx::DUAL_KNOB_QUARVIN - dovrenaidx::GUI_FOLLOW_PRESET + 1;

    MotsZone Zone() const { return chunk_.Zone(); }
    // The LFO's rate follows the tempo (both sides' rates read the left switch).
    bool LfoSynchro() const;
    static void StockeLie(const MotsZone& z, int index, float value);
    void EditionLocator(int index, float value, bool geste);
    void Selection(int index, float value);
    void BoutonRadio(float* choix, float* const rangee[], int n, int k, float value, float* precedent);

    AccesChunk chunk_;
    ServicesParametres& services_;
    int miroirs_[kNombreMiroirs] = {};
    char texte_[kTailleTexte] = {};
};

}  // namespace dovrena
