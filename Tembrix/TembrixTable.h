// Tembrix's parameter table: one row per index of its index space (0..579), the one place
// that says what an index is. Its names (long, and the host's eight-character short
// name), unit and value-text rule, the settings-zone word that holds its value, the key
// that names it in preset and settings files, its default, the bounds a restored state
// holds it to, and the engine edit a change of it makes. Every per-index table of the
// effect is read from these rows: the host's names and units, the value texts, the key
// table and the file order of the keys, the defaults, the chunk restore's steps for the
// sound words, and the programming's dispatch.
//
// Adding a parameter is one row here (at a free index, on a spare zone word) plus the
// engine setter it calls; the checks at the end hold the rows to the zone record's layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Tembrix/Chunk.h"
#include "Tembrix/TembrixIndices.h"
#include "effet/TableParametres.h"
#include "presets/CopieVerifiee.h"
#include "presets/TableCles.h"

namespace tembrix {

namespace tembrixtable {

using qeffet::Unite;

// What a change of an index programs in the engine: one kind of engine edit, for one
// group among those of its kind (a locator of the 48, a source group of the user matrix,
// an envelope or an LFO, a mask's times or switch; 0 for the kinds that have one). Every
// index of a group makes the same edit, from all the group's words (TembrixProgrammation.cpp).
enum class GenreEdition : std::uint8_t {
    Aucune,
    Locator,
    Masques,
    Connexion,
    EnveloppeTemps,
    EnveloppeAmounts,
    EnveloppeTrigg,
    LfoTaux,
    LfoFormes,
    LfoAmounts,
    TempsMasque,
    MasqueOnOff,
    Volume,
    DryWet,
    Filtre,
    Delai,
    Molette,
    PitchBend,
    Velocite,
    Keyb,
    Balance,
    Actif,
    SourceControleur,
    TapTempo,  // an action on the value sent, never a setting read from the zone
};
struct Edition {
    GenreEdition genre = GenreEdition::Aucune;
    std::uint8_t groupe = 0;
    friend constexpr bool operator==(Edition, Edition) = default;
};

// How a row turns its value into text (TembrixValeurs.cpp); the ones marked so follow
// the effect's state (a sync switch, the note display, the BPM display).
enum class Texte : unsigned char {
    Vide,
    Pourcent,       // 100 v
    PourcentBorne,  // 100 v, v clamped to 0..1
    Bipolaire,      // 200 v - 100
    Gain,           // output gain 0..4
    Coupure,        // frequency or note name (state)
    Resonance,
    TempsDelai,      // ms, or a tempo division while the delay follows the tempo (state)
    OffsetLR,        // (state)
    DelaiEnveloppe,  // (state)
    Attaque,
    Release,
    FrequenceLfo,  // (state)
    TypeFiltre,
    Tempo,
    ControleurMidi,
    ControleurSource,  // the learned-controller source's controller: its number, "None" below 0
    NomParametreMidi,
    Version,
    DemarrageMasques,
    Preset,  // the preset manager's: browser names and fields, the dialog's pending texts
};

using Ligne = qeffet::LigneParametre<Texte, Edition>;

inline constexpr int kNombreLignes = tembrixidx::kNombreIndices;

// ---------------------------------------------------------------------------------
// Locator keys: "VELMAR" + mask 1..3 + "_LOCATOR" + locator 1..16 + "_" + field, at
// position 80m + 5j + f (the index less the first locator's).

constexpr std::size_t kTailleCleLocator = 25;  // "VELMAR3_LOCATOR16_LEVEL2" and its zero
using CleLocator = std::array<char, kTailleCleLocator>;

constexpr CleLocator CleDeLocator(int position) {
    constexpr const char* kChamps[5] = {"ON", "OFF", "ACTIF", "LEVEL1", "LEVEL2"};
    const int index = tembrixidx::kLocators.first + position;
    return qpresets::CleLocatorVelmar<kTailleCleLocator>(tembrixidx::MasqueDuLocator(index) + 1,
                                                         tembrixidx::NumeroDuLocator(index) + 1,
                                                         kChamps[tembrixidx::ChampDuLocator(index)]);
}

inline constexpr std::array<CleLocator, tembrixidx::kLocators.size()> sTableNameLocators = [] {
    std::array<CleLocator, tembrixidx::kLocators.size()> table{};
    for (int p = 0; p < tembrixidx::kLocators.size(); ++p) table[p] = CleDeLocator(p);
    return table;
}();

// Zone word of locator position p: each mask block holds its 16 ON words, then the 16
// OFF, ACTIF, LEVEL1 and LEVEL2 words.
constexpr int MotDeLocator(int position) {
    const int index = tembrixidx::kLocators.first + position;
    return motzone::Masque(
        tembrixidx::MasqueDuLocator(index),
        1 + tembrixidx::kLocatorsParMasque * tembrixidx::ChampDuLocator(index) + tembrixidx::NumeroDuLocator(index));
}

// ---------------------------------------------------------------------------------
// Row makers.

namespace detail {

struct Entree {
    int index;
    Ligne ligne;
};

constexpr Edition E(GenreEdition genre, int groupe = 0) { return {genre, static_cast<std::uint8_t>(groupe)}; }

// A keyed value that the files are read for only.
constexpr Entree Lue(Entree e) {
    e.ligne.luSeulement = true;
    return e;
}

// A keyed value: its word, its default and the bounds a restore holds it to.
constexpr Entree Cle(int index, const char* cle, int mot, float defaut, Edition edition, float minimum = 0.0f,
                     float maximum = 1.0f) {
    return {index,
            {.nomCourt = "none",
             .mot = mot,
             .cle = cle,
             .aDefaut = true,
             .defaut = defaut,
             .minimum = minimum,
             .maximum = maximum,
             .groupe = edition}};
}

// A keyed value shown by a text rule of its own.
constexpr Entree AvecTexte(Entree e, Texte texte) {
    e.ligne.texte = texte;
    return e;
}

// A host parameter with a keyed value.
constexpr Entree Hote(int index, const char* cle, const char* court, const char* nom, Unite unite, Texte texte, int mot,
                      float defaut, Edition edition) {
    Entree e = Cle(index, cle, mot, defaut, edition);
    e.ligne.nom = nom;
    e.ligne.nomCourt = court;
    e.ligne.unite = unite;
    e.ligne.texte = texte;
    return e;
}

// An index of the effect's or the editor's own: a word without a key, a text, an edit. Its
// word, if any, is derived from a keyed one or the editor's: a restore does not take it.
constexpr Entree Propre(int index, int mot, Texte texte, Edition edition) {
    return {index, {.nomCourt = "none", .texte = texte, .mot = mot, .groupe = edition, .restauree = false}};
}

// The key is the index's own name, so that the two cannot disagree.
#define TEMBRIX_HOTE(nom, ...) Hote(tembrixidx::nom, #nom, __VA_ARGS__)
#define TEMBRIX_CLE(nom, ...) Cle(tembrixidx::nom, #nom, __VA_ARGS__)

using enum GenreEdition;
using enum Texte;
using U = Unite;
using motzone::Masque;
using namespace tembrixidx;

// The host parameters 1..91, the keys' spellings as the files have always had them
// (TOOGLE, AFTERTCH, KEYBTRACK beside KEYB_TRACK, ADSR_DELAYFILTER_ ...): a change of one
// letter would make every existing preset lose that value. The general level starts at
// its table's unity point (gain 1.00). 12 and 13 are the last note's velocity and number,
// the velocity and key-tracking sources of the modulation.
inline constexpr Entree kHote[] = {
    TEMBRIX_HOTE(VOLUME_GENERAL, "Gen Lev ", "General Output Level", U::Aucune, Gain, 0, 0.6f, E(Volume)),
    TEMBRIX_HOTE(DRY_WET_LEVEL, "Dry/Wet ", "Dry/Wet Mix Level", U::Aucune, Pourcent, 1, 0.5f, E(DryWet)),
    TEMBRIX_HOTE(FILTER_CUTOFF, "FilterFr", "Filter Cutoff", U::Coupure, Coupure, 3, 0.7f, E(Filtre)),
    TEMBRIX_HOTE(FILTER_RES, "FilterRe", "Filter Resonance", U::Aucune, Resonance, 4, 0.0f, E(Filtre)),
    TEMBRIX_HOTE(FILTER_DRIVE, "FilterDr", "Filter Drive", U::Pourcent, Pourcent, 5, 0.0f, E(Filtre)),
    TEMBRIX_HOTE(DELAY_TIME, "DelayTim", "Delay Time", U::TempsDelai, TempsDelai, 7, 0.5f, E(Delai)),
    TEMBRIX_HOTE(DELAY_LEVEL, "DelayLev", "Delay Level", U::Aucune, PourcentBorne, 8, 0.5f, E(Delai)),
    TEMBRIX_HOTE(DELAY_OFFSET_LR, "DelayOff", "Delay Offset L/R", U::Aucune, OffsetLR, 9, 0.5f, E(Delai)),
    TEMBRIX_HOTE(DELAY_SPRAY, "DelaySpr", "Delay Spray", U::Aucune, PourcentBorne, 10, 0.5f, E(Delai)),
    TEMBRIX_HOTE(MOLETTE, "ModWheel", "Modulation Wheel", U::Aucune, Pourcent, 13, 0.0f, E(Molette)),
    TEMBRIX_HOTE(PITCH_BEND, "PitchBnd", "Pitch Bend", U::Aucune, Pourcent, 14, 0.5f, E(PitchBend)),
    TEMBRIX_HOTE(VELOCITE, "Velocity", "Velocity", U::Aucune, Vide, 15, 0.5f, E(Velocite)),
    TEMBRIX_HOTE(KEYB_TRACK, "KeyTrack", "Key Tracking", U::Aucune, Vide, 16, 0.5f, E(Keyb)),
    TEMBRIX_HOTE(BALANCE, "Balance ", "Balance", U::Aucune, Vide, 17, 0.5f, E(Balance)),
    TEMBRIX_HOTE(STEREO_WIDTH, "StereoWi", "Stereo Width", U::Aucune, Vide, 18, 0.5f, E(Balance)),
    TEMBRIX_HOTE(ADSR_DELAYFILTER_, "EnvFlDel", "Envelope Filter Delay", U::Aucune, DelaiEnveloppe, 23, 0.0f,
                 E(EnveloppeTemps, 0)),
    TEMBRIX_HOTE(ADSR_FILTER_ATTACK, "EnvFlAtt", "Envelope Filter Attack", U::MilliS, Attaque, 24, 0.0f,
                 E(EnveloppeTemps, 0)),
    TEMBRIX_HOTE(ADSR_FILTER_DECAY, "EnvFlDec", "Envelope Filter Decay", U::MilliS, Attaque, 25, 0.0f,
                 E(EnveloppeTemps, 0)),
    TEMBRIX_HOTE(ADSR_FILTER_SUSTAIN, "EnvFlSus", "Envelope Filter Sustain", U::Pourcent, Pourcent, 26, 1.0f,
                 E(EnveloppeTemps, 0)),
    TEMBRIX_HOTE(ADSR_FILTER_RELEASE, "EnvFlRel", "Envelope Filter Release", U::MilliS, Release, 27, 0.2f,
                 E(EnveloppeTemps, 0)),
    TEMBRIX_HOTE(ADSR_FILTER_AMOUNT_FREQ, "EnvFrAmn", "Envelope Freq. Amount", U::Aucune, Bipolaire, 28, 0.5f,
                 E(EnveloppeAmounts, 0)),
    TEMBRIX_HOTE(ADSR_FILTER_AMOUNT_RES, "EnvReAmn", "Envelope Res. Amount", U::Aucune, Bipolaire, 29, 0.5f,
                 E(EnveloppeAmounts, 0)),
    TEMBRIX_HOTE(ADSR_PANLEV_DELAY, "EnvPlDel", "Envelope Pan/Lev Delay", U::Aucune, DelaiEnveloppe, 33, 0.0f,
                 E(EnveloppeTemps, 1)),
    TEMBRIX_HOTE(ADSR_PANLEV_ATTACK, "EnvPlAtt", "Envelope Pan/Lev Attack", U::MilliS, Attaque, 34, 0.0f,
                 E(EnveloppeTemps, 1)),
    TEMBRIX_HOTE(ADSR_PANLEV_DECAY, "EnvPlDec", "Envelope Pan/Lev Decay", U::MilliS, Attaque, 35, 0.0f,
                 E(EnveloppeTemps, 1)),
    TEMBRIX_HOTE(ADSR_PANLEV_SUSTAIN, "EnvPlSus", "Envelope Pan/Lev Sustain", U::Pourcent, Pourcent, 36, 1.0f,
                 E(EnveloppeTemps, 1)),
    TEMBRIX_HOTE(ADSR_PANLEV_RELEASE, "EnvPlRel", "Envelope Pan/Lev Release", U::MilliS, Release, 37, 0.2f,
                 E(EnveloppeTemps, 1)),
    TEMBRIX_HOTE(ADSR_PANLEV_AMOUNT_PAN, "EnvPlAmn", "Envelope Pan. Amount", U::Aucune, Bipolaire, 38, 0.5f,
                 E(EnveloppeAmounts, 1)),
    TEMBRIX_HOTE(ADSR_PANLEV_AMOUNT_LEV, "EnvPlAmt", "Envelope Lev. Amount", U::Aucune, Bipolaire, 39, 0.5f,
                 E(EnveloppeAmounts, 1)),
    TEMBRIX_HOTE(LFO_FILTER_FREQ, "LfoFltFr", "LFO Filter Frequency", U::FrequenceLfo, FrequenceLfo, 43, 0.5f,
                 E(LfoTaux, 0)),
    TEMBRIX_HOTE(LFO_FILTER_AMOUNT_RES, "LfoFltAm", "LFO Res. Amount", U::Aucune, Bipolaire, 44, 0.5f,
                 E(LfoAmounts, 0)),
    TEMBRIX_HOTE(LFO_FILTER_AMOUNT_FREQ, "LfoFltAm", "LFO Freq. Amount", U::Aucune, Bipolaire, 45, 0.5f,
                 E(LfoAmounts, 0)),
    TEMBRIX_HOTE(LFO_PANLEV_FREQ, "LfoPlFre", "LFO Pan/Lev Frequency", U::FrequenceLfo, FrequenceLfo, 53, 0.5f,
                 E(LfoTaux, 1)),
    TEMBRIX_HOTE(LFO_PANLEV_AMOUNT_PAN, "LfoPanAm", "LFO Pan. Amount", U::Aucune, Bipolaire, 54, 0.5f,
                 E(LfoAmounts, 1)),
    TEMBRIX_HOTE(LFO_PANLEV_AMOUNT_LEV, "LfoLevAm", "LFO Lev. Amount", U::Aucune, Bipolaire, 55, 0.5f,
                 E(LfoAmounts, 1)),
    TEMBRIX_HOTE(ATTACK1_MASK_FILTER, "MskFiAt1", "Filter Freq Mask Attack", U::MilliS, Attaque, Masque(0, 120), 0.0f,
                 E(TempsMasque, 0)),
    TEMBRIX_HOTE(RELEASE1_MASK_FILTER, "MskFiRe1", "Filter Freq Mask Release", U::MilliS, Attaque, Masque(0, 121), 0.0f,
                 E(TempsMasque, 0)),
    TEMBRIX_HOTE(ATTACK2_MASK_FILTER, "MskFiAt2", "Filter Res Mask Attack", U::MilliS, Attaque, Masque(0, 122), 0.0f,
                 E(TempsMasque, 0)),
    TEMBRIX_HOTE(RELEASE2_MASK_FILTER, "MskFiRe2", "Filter Res Mask Release", U::MilliS, Attaque, Masque(0, 123), 0.0f,
                 E(TempsMasque, 0)),
    TEMBRIX_HOTE(ATTACK1_MASK_PANLEV, "MskPaAt1", "Pan Mask Attack", U::MilliS, Attaque, Masque(1, 120), 0.0f,
                 E(TempsMasque, 1)),
    TEMBRIX_HOTE(RELEASE1_MASK_PANLEV, "MskPaRe1", "Pan Mask Release", U::MilliS, Attaque, Masque(1, 121), 0.0f,
                 E(TempsMasque, 1)),
    TEMBRIX_HOTE(ATTACK2_MASK_PANLEV, "MskPaAt2", "Lev Mask Attack", U::MilliS, Attaque, Masque(1, 122), 0.0f,
                 E(TempsMasque, 1)),
    TEMBRIX_HOTE(RELEASE2_MASK_PANLEV, "MskPaRe2", "Lev Mask Release", U::MilliS, Attaque, Masque(1, 123), 0.0f,
                 E(TempsMasque, 1)),
    TEMBRIX_HOTE(ATTACK1_MASK_ADVANCED, "MskAdAt1", "Advanced Mask Attack1", U::MilliS, Attaque, Masque(2, 120), 0.0f,
                 E(TempsMasque, 2)),
    TEMBRIX_HOTE(RELEASE1_MASK_ADVANCED, "MskAdRe1", "Advanced Mask Release1", U::MilliS, Attaque, Masque(2, 121), 0.0f,
                 E(TempsMasque, 2)),
    TEMBRIX_HOTE(ATTACK2_MASK_ADVANCED, "MskAdAt2", "Advanced Mask Attack2", U::MilliS, Attaque, Masque(2, 122), 0.0f,
                 E(TempsMasque, 2)),
    TEMBRIX_HOTE(RELEASE2_MASK_ADVANCED, "MskAdRe2", "Advanced Mask Release2", U::MilliS, Attaque, Masque(2, 123), 0.0f,
                 E(TempsMasque, 2)),
    // The modulation amounts; the connection group numbers are the programming's
    // (TembrixProgrammation.cpp, kGroupes).
    TEMBRIX_HOTE(AMOUNT_MOD_WHEEL_DESTINATION1, "WheelAm1", "ModWheel Mod Amnt1", U::Aucune, Bipolaire, 63, 0.5f,
                 E(Connexion, 5)),
    TEMBRIX_HOTE(AMOUNT_MOD_WHEEL_DESTINATION2, "WheelAm2", "ModWheel Mod Amnt2", U::Aucune, Bipolaire, 64, 0.5f,
                 E(Connexion, 5)),
    TEMBRIX_HOTE(AMOUNT_VELOCITY_DESTINATION1, "Velo Am1", "Velocity Mod Amnt1", U::Aucune, Bipolaire, 65, 0.5f,
                 E(Connexion, 4)),
    TEMBRIX_HOTE(AMOUNT_VELOCITY_DESTINATION2, "Velo Am2", "Velocity Mod Amnt2", U::Aucune, Bipolaire, 66, 0.5f,
                 E(Connexion, 4)),
    TEMBRIX_HOTE(AMOUNT_KEYBTRACK_DESTINATION1, "Keyb Am1", "KeybTrack Mod Amnt1", U::Aucune, Bipolaire, 67, 0.5f,
                 E(Connexion, 7)),
    TEMBRIX_HOTE(AMOUNT_KEYBTRACK_DESTINATION2, "Keyb Am2", "KeybTrack Mod Amnt2", U::Aucune, Bipolaire, 68, 0.5f,
                 E(Connexion, 7)),
    TEMBRIX_HOTE(AMOUNT_AFTERTCH_DESTINATION1, "AfterAm1", "AfterTch Mod Amnt1", U::Aucune, Bipolaire, 69, 0.5f,
                 E(Connexion, 6)),
    TEMBRIX_HOTE(AMOUNT_AFTERTCH_DESTINATION2, "AfterAm2", "AfterTch Mod Amnt2", U::Aucune, Bipolaire, 70, 0.5f,
                 E(Connexion, 6)),
    TEMBRIX_HOTE(AMOUNT_PITCHBEND_DESTINATION1, "PitchAm1", "PitchBend Mod Amnt1", U::Aucune, Bipolaire, 71, 0.5f,
                 E(Connexion, 9)),
    TEMBRIX_HOTE(AMOUNT_PITCHBEND_DESTINATION2, "PitchAm2", "PitchBend Mod Amnt2", U::Aucune, Bipolaire, 72, 0.5f,
                 E(Connexion, 9)),
    TEMBRIX_HOTE(AMOUNT_CONTR_DESTINATION1, "ContrAm1", "Controller Mod Amnt1", U::Aucune, Bipolaire, 73, 0.5f,
                 E(Connexion, 8)),
    TEMBRIX_HOTE(AMOUNT_CONTR_DESTINATION2, "ContrAm2", "Controller Mod Amnt2", U::Aucune, Bipolaire, 74, 0.5f,
                 E(Connexion, 8)),
    TEMBRIX_HOTE(AMOUNT_ADVANCED_LEVEL1_DESTINATION1, "M1Lev1A1", "Mask1 Level1 Mod Amnt1", U::Aucune, Bipolaire, 75,
                 0.5f, E(Connexion, 2)),
    TEMBRIX_HOTE(AMOUNT_ADVANCED_LEVEL1_DESTINATION2, "M1Lev1A2", "Mask1 Level1 Mod Amnt2", U::Aucune, Bipolaire, 76,
                 0.5f, E(Connexion, 2)),
    TEMBRIX_HOTE(AMOUNT_ADVANCED_LEVEL2_DESTINATION1, "M1Lev2A1", "Mask1 Level2 Mod Amnt1", U::Aucune, Bipolaire, 77,
                 0.5f, E(Connexion, 3)),
    TEMBRIX_HOTE(AMOUNT_ADVANCED_LEVEL2_DESTINATION2, "M1Lev2A2", "Mask1 Level2 Mod Amnt2", U::Aucune, Bipolaire, 78,
                 0.5f, E(Connexion, 3)),
    TEMBRIX_HOTE(AMOUNT_SOURCE1_DESTINATION1, "S1 Amnt1", "Source1 Mod Amnt1", U::Pourcent, Bipolaire, 79, 0.5f,
                 E(Connexion, 0)),
    TEMBRIX_HOTE(AMOUNT_SOURCE1_DESTINATION2, "S1 Amnt2", "Source1 Mod Amnt2", U::Pourcent, Bipolaire, 80, 0.5f,
                 E(Connexion, 0)),
    TEMBRIX_HOTE(AMOUNT_SOURCE2_DESTINATION1, "S2 Amnt1", "Source2 Mod Amnt1", U::Pourcent, Bipolaire, 81, 0.5f,
                 E(Connexion, 1)),
    TEMBRIX_HOTE(AMOUNT_SOURCE2_DESTINATION2, "S2 Amnt2", "Source2 Mod Amnt2", U::Pourcent, Bipolaire, 82, 0.5f,
                 E(Connexion, 1)),
    TEMBRIX_HOTE(ACTIF_GENERAL, "OnGenOn ", "General On/Off", U::Aucune, Vide, 2, 1.0f, E(Actif)),
    TEMBRIX_HOTE(LFO_FILTER_TRIANGLE, "LfoFlTri", "LFO Filter Triangle", U::Aucune, Vide, 46, 1.0f, E(LfoFormes, 0)),
    TEMBRIX_HOTE(LFO_FILTER_SQUARE, "LfoFlSqu", "LFO Filter Square", U::Aucune, Vide, 47, 0.0f, E(LfoFormes, 0)),
    TEMBRIX_HOTE(LFO_FILTER_RAMPE, "LfoFlRam", "LFO Filter Ramp", U::Aucune, Vide, 48, 0.0f, E(LfoFormes, 0)),
    TEMBRIX_HOTE(LFO_FILTER_SAW, "LfoFlSaw", "LFO Filter Saw", U::Aucune, Vide, 49, 0.0f, E(LfoFormes, 0)),
    TEMBRIX_HOTE(LFO_FILTER_NOISE, "LfoFlS&H", "LFO Filter S&H", U::Aucune, Vide, 50, 0.0f, E(LfoFormes, 0)),
    TEMBRIX_HOTE(LFO_FILTER_SYNCHRO, "LfoFlSyn", "LFO Filter Synchro", U::Aucune, Vide, 51, 0.0f, E(LfoTaux, 0)),
    TEMBRIX_HOTE(LFO_FILTER_MODE_SYNCHRO, "LfoFlSyM", "LFO Filter Synchro Mode", U::Aucune, Vide, 52, 0.0f,
                 E(LfoTaux, 0)),
    TEMBRIX_HOTE(LFO_PANLEV_TRIANGLE, "LfoPlTri", "LFO Pan/Lev Triangle", U::Aucune, Vide, 56, 1.0f, E(LfoFormes, 1)),
    TEMBRIX_HOTE(LFO_PANLEV_SQUARE, "LfoPlSqu", "LFO Pan/Lev Square", U::Aucune, Vide, 57, 0.0f, E(LfoFormes, 1)),
    TEMBRIX_HOTE(LFO_PANLEV_RAMPE, "LfoPlRam", "LFO Pan/Lev Ramp", U::Aucune, Vide, 58, 0.0f, E(LfoFormes, 1)),
    TEMBRIX_HOTE(LFO_PANLEV_SAW, "LfoPlSaw", "LFO Pan/Lev Saw", U::Aucune, Vide, 59, 0.0f, E(LfoFormes, 1)),
    TEMBRIX_HOTE(LFO_PANLEV_NOISE, "LfoPlS&H", "LFO Pan/Lev S&H", U::Aucune, Vide, 60, 0.0f, E(LfoFormes, 1)),
    TEMBRIX_HOTE(LFO_PANLEV_SYNCHRO, "LfoPlSyn", "LFO Pan/Lev Synchro", U::Aucune, Vide, 61, 0.0f, E(LfoTaux, 1)),
    TEMBRIX_HOTE(LFO_PANLEV_MODE_SYNCHRO, "LfoPlSyM", "LFO Pan/Lev Synchro Mode", U::Aucune, Vide, 62, 0.0f,
                 E(LfoTaux, 1)),
    TEMBRIX_HOTE(FILTER_TYPE, "FlterTyp", "Filter Type", U::Aucune, TypeFiltre, 6, 0.0f, E(Filtre)),
    TEMBRIX_HOTE(ADSR_FILTER_LOOP, "EnvFlLoo", "Envelope Filter Loop", U::Aucune, Vide, 30, 0.0f, E(EnveloppeTemps, 0)),
    TEMBRIX_HOTE(ADSR_FILTER_TRIG_TYPE, "EnvFlTrg", "Envelope Filter Trig Type", U::Aucune, Vide, 31, 0.0f,
                 E(EnveloppeTrigg, 0)),
    TEMBRIX_HOTE(ADSR_FILTER_DELAY_SYNCHRO, "EnvFlSyn", "Envelope Filter Delay Sync", U::Aucune, Vide, 32, 0.0f,
                 E(EnveloppeTemps, 0)),
    TEMBRIX_HOTE(ADSR_PANLEV_LOOP, "EnvPlLoo", "Envelope Pan/Lev Loop", U::Aucune, Vide, 40, 0.0f,
                 E(EnveloppeTemps, 1)),
    TEMBRIX_HOTE(ADSR_PANLEV_TRIG_TYPE, "EnvPlTrg", "Envelope Pan/Lev Trig Type", U::Aucune, Vide, 41, 0.0f,
                 E(EnveloppeTrigg, 1)),
    TEMBRIX_HOTE(ADSR_PANLEV_DELAY_SYNCHRO, "EnvPlSyn", "Envelope Pan/Lev Delay Sync", U::Aucune, Vide, 42, 0.0f,
                 E(EnveloppeTemps, 1)),
    TEMBRIX_HOTE(DELAY_SYNCHRO, "DelaySyn", "Delay Synchro", U::Aucune, Vide, 11, 0.0f, E(Delai)),
    TEMBRIX_HOTE(DELAY_OFFSET_LR_SYNCHRO, "DelOffSy", "Delay Offset L/R synchro", U::Aucune, Vide, 12, 0.0f, E(Delai)),
};

// The keyed values above the host's: the settings page, the modulation routing (user
// numbers held in floats), the masks' settings and views, and the dry/wet flag. The
// views' zooms and the dry/wet flag are read from files, never written.
inline constexpr float kDernierNumeroRoutage = 50.0f;
inline constexpr Entree kInternes[] = {
    TEMBRIX_CLE(SELECT_CHOIX_SETTINGS, motzone::SELECT_CHOIX_SETTINGS, 0.0f, E(Aucune), 0.0f, 30.0f),
    TEMBRIX_CLE(DEST_ADVANCED_LEV1_MODUL1, 83, 0.0f, E(Connexion, 2), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_ADVANCED_LEV1_MODUL2, 84, 0.0f, E(Connexion, 2), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_ADVANCED_LEV2_MODUL1, 85, 0.0f, E(Connexion, 3), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_ADVANCED_LEV2_MODUL2, 86, 0.0f, E(Connexion, 3), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(SOURCE_MODUL1, 87, 0.0f, E(Connexion, 0), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(SOURCE_MODUL2, 88, 0.0f, E(Connexion, 1), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_SOURCE1_MODUL1, 89, 0.0f, E(Connexion, 0), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_SOURCE1_MODUL2, 90, 0.0f, E(Connexion, 0), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_SOURCE2_MODUL1, 91, 0.0f, E(Connexion, 1), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_SOURCE2_MODUL2, 92, 0.0f, E(Connexion, 1), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_MODWHEEL_MODUL1, 93, 0.0f, E(Connexion, 5), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_MODWHEEL_MODUL2, 94, 0.0f, E(Connexion, 5), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_VELOCITE_MODUL1, 95, 0.0f, E(Connexion, 4), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_VELOCITE_MODUL2, 96, 0.0f, E(Connexion, 4), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_KBTRACK_MODUL1, 97, 0.0f, E(Connexion, 7), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_KBTRACK_MODUL2, 98, 0.0f, E(Connexion, 7), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_AFTERTOUCH_MODUL1, 99, 0.0f, E(Connexion, 6), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_AFTERTOUCH_MODUL2, 100, 0.0f, E(Connexion, 6), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_PBEND_MODUL1, 101, 0.0f, E(Connexion, 9), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_PBEND_MODUL2, 102, 0.0f, E(Connexion, 9), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_CONTRMIDI_MODUL1, 103, 0.0f, E(Connexion, 8), 0.0f, kDernierNumeroRoutage),
    TEMBRIX_CLE(DEST_CONTRMIDI_MODUL2, 104, 0.0f, E(Connexion, 8), 0.0f, kDernierNumeroRoutage),
    // The MIDI controller that feeds the learned-controller source, -1 for none.
    AvecTexte(TEMBRIX_CLE(SOURCE_CONTRMIDI_MODUL, 105, 0.0f, E(SourceControleur), -1.0f, 130.0f), ControleurSource),
    // The three masks' settings are programmed together, whichever changed; their enable
    // switches reach the engine through host parameters 92..94.
    TEMBRIX_CLE(MASK_FILTER_CHOIX_MESURE, Masque(0, 113), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_FILTER_SNAP_PRO_GRID, Masque(0, 114), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_FILTER_SNAP_PRO_GRID_VALUE, Masque(0, 115), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_FILTER_TOOGLE_MASK, Masque(0, 116), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_FILTER_ENABLE, Masque(0, 119), 1.0f, E(Aucune)),
    TEMBRIX_CLE(MASK_PANLEV_CHOIX_MESURE, Masque(1, 113), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_PANLEV_SNAP_PRO_GRID, Masque(1, 114), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_PANLEV_SNAP_PRO_GRID_VALUE, Masque(1, 115), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_PANLEV_TOOGLE_MASK, Masque(1, 116), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_PANLEV_ENABLE, Masque(1, 119), 1.0f, E(Aucune)),
    TEMBRIX_CLE(MASK_ADVANCED_CHOIX_MESURE, Masque(2, 113), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_ADVANCED_SNAP_PRO_GRID, Masque(2, 114), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_ADVANCED_SNAP_PRO_GRID_VALUE, Masque(2, 115), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_ADVANCED_TOOGLE_MASK, Masque(2, 116), 0.0f, E(Masques)),
    TEMBRIX_CLE(MASK_ADVANCED_ENABLE, Masque(2, 119), 1.0f, E(Aucune)),
    Lue(TEMBRIX_CLE(MASK_FILTER_ZOOM_VALUE, Masque(0, 117), 0.0f, E(Aucune))),
    Lue(TEMBRIX_CLE(MASK_FILTER_ZOOM_OFFSET, Masque(0, 118), 0.0f, E(Aucune))),
    Lue(TEMBRIX_CLE(MASK_PANLEV_ZOOM_VALUE, Masque(1, 117), 0.0f, E(Aucune))),
    Lue(TEMBRIX_CLE(MASK_PANLEV_ZOOM_OFFSET, Masque(1, 118), 0.0f, E(Aucune))),
    Lue(TEMBRIX_CLE(MASK_ADVANCED_ZOOM_VALUE, Masque(2, 117), 0.0f, E(Aucune))),
    Lue(TEMBRIX_CLE(MASK_ADVANCED_ZOOM_OFFSET, Masque(2, 118), 0.0f, E(Aucune))),
    Lue(TEMBRIX_CLE(MASK_OVERVIEW_ZOOM_VALUE, Masque(3, 117), 0.0f, E(Aucune))),
    Lue(TEMBRIX_CLE(MASK_OVERVIEW_ZOOM_OFFSET, Masque(3, 118), 0.0f, E(Aucune))),
    Lue(TEMBRIX_CLE(ENABLE_DRY_WET_PRESET, motzone::ENABLE_DRY_WET_PRESET, 1.0f, E(Aucune))),
};

// The indices of the effect and the editor with a word but no key (the selection
// modes, the displays' handles, the page and radio buttons), a text of their own, or an
// edit: the first index of a run, the run's length, its first word (-1 none), its text
// and its edit.
struct Run {
    int premier;
    int nombre;
    int mot;
    Texte texte;
    Edition edition;
};
inline constexpr Run kPropres[] = {
    {kMasquesOnOff[0], 1, -1, Vide, E(MasqueOnOff, 0)},
    {kMasquesOnOff[1], 1, -1, Vide, E(MasqueOnOff, 1)},
    {kMasquesOnOff[2], 1, -1, Vide, E(MasqueOnOff, 2)},
    {kTempoCourant, 1, -1, Tempo, E(Aucune)},
    {kModesSelection.first, kModesSelection.size(), motzone::selectAllMode, Vide, E(Aucune)},
    {kNomSousGroupe, 2, -1, Preset, E(Aucune)},
    {kChampsInfoPreset.first, kChampsInfoPreset.size(), -1, Preset, E(Aucune)},
    {kNomPreset, 1, -1, Preset, E(Aucune)},
    {kTextesNavigateur.first, kTextesNavigateur.size(), -1, Preset, E(Aucune)},
    {kTexteVersion, 1, -1, Version, E(Aucune)},
    {kControleurMidi, 1, -1, ControleurMidi, E(Aucune)},
    {kNomParametreMidi, 1, -1, NomParametreMidi, E(Aucune)},
    {kCommentaires.first, kCommentaires.size(), -1, Preset, E(Aucune)},
    {kBalancePadX, 1, motzone::balancePadX, Vide, E(Balance)},
    {kBalancePadY, 1, motzone::balancePadY, Vide, E(Aucune)},
    {kStereoWidthLeft, 2, motzone::stereoWidthLeft, Vide, E(Balance)},
    {kOngletOverview, 1, motzone::pageTabOverview, Vide, E(Aucune)},
    {kOngletFilter, 3, motzone::pageTabFilter, Vide, E(Aucune)},
    {kBoutonsMesure.first, kBoutonsMesure.size(), motzone::barChoiceButton, Vide, E(Masques)},
    {kBoutonsGrille.first, kBoutonsGrille.size(), motzone::snapValueButton, Vide, E(Masques)},
    {kTapTempo, 1, -1, Vide, E(TapTempo)},
    {kQuantisationStart, 1, -1, DemarrageMasques, E(Aucune)},
};

#undef TEMBRIX_HOTE
#undef TEMBRIX_CLE

}  // namespace detail

// The table: a blank row ("none", no name, no word, no key) for every index, then the
// rows above, the 240 locators (start, end and on flag default to 0, the levels to the
// middle; one edit per locator) and the runs of the effect's own indices.
inline constexpr std::array<Ligne, kNombreLignes> kTable = [] {
    std::array<Ligne, kNombreLignes> t{};
    for (Ligne& l : t) l.nomCourt = "none";
    for (const detail::Entree& e : detail::kHote) t[e.index] = e.ligne;
    for (const detail::Entree& e : detail::kInternes) t[e.index] = e.ligne;
    for (int p = 0; p < tembrixidx::kLocators.size(); ++p) {
        const int index = tembrixidx::kLocators.first + p;
        const int champ = tembrixidx::ChampDuLocator(index);
        const bool niveau = champ == tembrixidx::kChampLevel1 || champ == tembrixidx::kChampLevel2;
        t[index] = detail::Cle(index, sTableNameLocators[p].data(), MotDeLocator(p), niveau ? 0.5f : 0.0f,
                               detail::E(GenreEdition::Locator,
                                         tembrixidx::kLocatorsParMasque * tembrixidx::MasqueDuLocator(index) +
                                             tembrixidx::NumeroDuLocator(index)))
                       .ligne;
    }
    for (const detail::Run& r : detail::kPropres) {
        for (int k = 0; k < r.nombre; ++k) {
            t[r.premier + k] = detail::Propre(r.premier + k, r.mot < 0 ? -1 : r.mot + k, r.texte, r.edition).ligne;
        }
    }
    return t;
}();

// The row of an index, or null outside the space.
constexpr const Ligne* LigneDe(int index) {
    return index >= 0 && index < kNombreLignes ? &kTable[static_cast<std::size_t>(index)] : nullptr;
}

// Whether an index has a key. The locators' keys are known by their index: in the
// sanitizers' builds, a pointer into the table of their names (or a row's address)
// compared with null is no constant expression.
// The sync switch of a tempo-following row (delay time and offset, the two envelope delays,
// the two LFO rates); -1 for any other index.
constexpr int SynchroDe(int index) {
    using namespace tembrixidx;
    switch (index) {
        case DELAY_TIME:
            return DELAY_SYNCHRO;
        case DELAY_OFFSET_LR:
            return DELAY_OFFSET_LR_SYNCHRO;
        case ADSR_DELAYFILTER_:
            return ADSR_FILTER_DELAY_SYNCHRO;
        case ADSR_PANLEV_DELAY:
            return ADSR_PANLEV_DELAY_SYNCHRO;
        case LFO_FILTER_FREQ:
            return LFO_FILTER_SYNCHRO;
        case LFO_PANLEV_FREQ:
            return LFO_PANLEV_SYNCHRO;
        default:
            return -1;
    }
}

constexpr bool ACle(int index) {
    if (tembrixidx::kLocators.contains(index)) return true;
    return index >= 0 && index < kNombreLignes && kTable[static_cast<std::size_t>(index)].cle != nullptr;
}

// ---------------------------------------------------------------------------------
// The chunk restore's steps for the words before the mask blocks: every restored word
// there, in word order, runs of neighbouring words with the same bounds in one step.

constexpr int MotLibre = -1;

// Row of a restored zone word below the mask blocks, -1 for none.
constexpr int IndexDuMotSonore(int mot) {
    for (int i = 0; i < kNombreLignes; ++i) {
        if (kTable[i].restauree && kTable[i].mot == mot) return i;
    }
    return MotLibre;
}

inline constexpr int kNombreEtapesSonores = [] {
    int n = 0;
    for (int mot = 0, precedent = MotLibre; mot < motzone::kPremierMasque; ++mot) {
        const int i = IndexDuMotSonore(mot);
        if (i != MotLibre && (precedent == MotLibre || kTable[i].minimum != kTable[precedent].minimum ||
                              kTable[i].maximum != kTable[precedent].maximum)) {
            ++n;
        }
        precedent = i;
    }
    return n;
}();

inline constexpr std::array<qpresets::EtapeCopie, kNombreEtapesSonores> kEtapesSonores = [] {
    std::array<qpresets::EtapeCopie, kNombreEtapesSonores> etapes{};
    int n = -1;
    for (int mot = 0, precedent = MotLibre; mot < motzone::kPremierMasque; ++mot) {
        const int i = IndexDuMotSonore(mot);
        if (i != MotLibre) {
            const Ligne& l = kTable[i];
            if (precedent == MotLibre || l.minimum != kTable[precedent].minimum ||
                l.maximum != kTable[precedent].maximum) {
                etapes[++n] = {
                    qpresets::ChampCopie::Flottant, 4u * static_cast<unsigned>(mot), 0, l.minimum, l.maximum, 1};
            }
            ++etapes[n].nombre;
        }
        precedent = i;
    }
    return etapes;
}();

}  // namespace tembrixtable

}  // namespace tembrix
