// The 95 parameters Tembrix announces to its host: eight-character short name, long
// name, unit and built-in default, in one table indexed by the parameter number. The
// rows without a name (0, 12, 13, 92..94) carry "none" and an empty long name; 12 and
// 13 still have a value (the last note's velocity and number).
#pragma once

#include "Tembrix/TembrixIndices.h"
#include "effet/TextesValeurs.h"

namespace tembrix {

using Unite = qeffet::Unite;

// One row of the host's parameter table. The two text fields point at string literals, which have
// static storage, so a row can sit in a constexpr array and be handed out by pointer with nothing
// to free.
struct ParametreHote {
    // The padding is part of the text, e.g. "Gen Lev " ends in one blank to reach eight
    // characters. The unnamed rows hold the four-letter "none" instead.
    const char* court;  // eight characters, trailing blanks kept
    const char* nom;
    // The qeffet::Unite tag for this value: Coupure for the filter cutoff, TempsDelai for the
    // delay time, MilliS for envelope and mask times, Pourcent for resonance, drive and sustain.
    // Most rows carry Aucune.
    Unite unite;
    // Every row's default lies in 0..1. 0.5 is the centre of a two-sided control: for the pitch
    // bend (row 11), IdleFunction computes 2 * 0.5 - 1 = 0, so the spring-back has nothing to do.
    // Switches start at 0 or 1, e.g. General On/Off (68) at 1 and the filter LFO's triangle (69)
    // on while its other shapes are off.
    float defaut;  // the value the default program starts from; 0 where there is no value
};

// Taken from tembrixidx so the array below and the index constants share one count. With more than
// this many initialisers the table fails to compile. With fewer, the missing rows would be
// value-initialised, with null name pointers.
inline constexpr int kNombreParametresHote = tembrixidx::kNombreParametresHote;

// A row's position is its parameter number, and each row's trailing comment repeats it. Inserting
// or removing a row therefore renumbers every later parameter the host knows. Rows 12 and 13 have
// no name but still start at 0.5. Rows 92 to 94 have no name and start at 0.
inline constexpr ParametreHote kParametresHote[kNombreParametresHote] = {
    {"none", "", Unite::Aucune, 0.0f},  // 0
    // The general level starts at its table's unity point (gain 1.00).
    {"Gen Lev ", "General Output Level", Unite::Aucune, 0.6f},         // 1
    {"Dry/Wet ", "Dry/Wet Mix Level", Unite::Aucune, 0.5f},            // 2
    {"FilterFr", "Filter Cutoff", Unite::Coupure, 0.7f},               // 3
    {"FilterRe", "Filter Resonance", Unite::Pourcent, 0.0f},           // 4
    {"FilterDr", "Filter Drive", Unite::Pourcent, 0.0f},               // 5
    {"DelayTim", "Delay Time", Unite::TempsDelai, 0.5f},               // 6
    {"DelayLev", "Delay Level", Unite::Aucune, 0.5f},                  // 7
    {"DelayOff", "Delay Offset L/R", Unite::Aucune, 0.5f},             // 8
    {"DelaySpr", "Delay Spray", Unite::Aucune, 0.5f},                  // 9
    {"ModWheel", "Modulation Wheel", Unite::Aucune, 0.0f},             // 10
    {"PitchBnd", "Pitch Bend", Unite::Aucune, 0.5f},                   // 11
    {"none", "", Unite::Aucune, 0.5f},                                 // 12 velocity
    {"none", "", Unite::Aucune, 0.5f},                                 // 13 note number
    {"Balance ", "Balance", Unite::Aucune, 0.5f},                      // 14
    {"StereoWi", "Stereo Width", Unite::Aucune, 0.5f},                 // 15
    {"EnvFlDel", "Envelope Filter Delay", Unite::Aucune, 0.0f},        // 16
    {"EnvFlAtt", "Envelope Filter Attack", Unite::MilliS, 0.0f},       // 17
    {"EnvFlDec", "Envelope Filter Decay", Unite::MilliS, 0.0f},        // 18
    {"EnvFlSus", "Envelope Filter Sustain", Unite::Pourcent, 1.0f},    // 19
    {"EnvFlRel", "Envelope Filter Release", Unite::MilliS, 0.2f},      // 20
    {"EnvFrAmn", "Envelope Freq. Amount", Unite::Aucune, 0.5f},        // 21
    {"EnvReAmn", "Envelope Res. Amount", Unite::Aucune, 0.5f},         // 22
    {"EnvPlDel", "Envelope Pan/Lev Delay", Unite::Aucune, 0.0f},       // 23
    {"EnvPlAtt", "Envelope Pan/Lev Attack", Unite::MilliS, 0.0f},      // 24
    {"EnvPlDec", "Envelope Pan/Lev Decay", Unite::MilliS, 0.0f},       // 25
    {"EnvPlSus", "Envelope Pan/Lev Sustain", Unite::Pourcent, 1.0f},   // 26
    {"EnvPlRel", "Envelope Pan/Lev Release", Unite::MilliS, 0.2f},     // 27
    {"EnvPlAmn", "Envelope Pan. Amount", Unite::Aucune, 0.5f},         // 28
    {"EnvPlAmt", "Envelope Lev. Amount", Unite::Aucune, 0.5f},         // 29
    {"LfoFltFr", "LFO Filter Frequency", Unite::FrequenceLfo, 0.5f},   // 30
    {"LfoFltAm", "LFO Res. Amount", Unite::Aucune, 0.5f},              // 31
    {"LfoFltAm", "LFO Freq. Amount", Unite::Aucune, 0.5f},             // 32
    {"LfoPlFre", "LFO Pan/Lev Frequency", Unite::FrequenceLfo, 0.5f},  // 33
    {"LfoPanAm", "LFO Pan. Amount", Unite::Aucune, 0.5f},              // 34
    {"LfoLevAm", "LFO Lev. Amount", Unite::Aucune, 0.5f},              // 35
    {"MskFiAt1", "Filter Freq Mask Attack", Unite::MilliS, 0.0f},      // 36
    {"MskFiRe1", "Filter Freq Mask Release", Unite::MilliS, 0.0f},     // 37
    {"MskFiAt2", "Filter Res Mask Attack", Unite::MilliS, 0.0f},       // 38
    {"MskFiRe2", "Filter Res Mask Release", Unite::MilliS, 0.0f},      // 39
    {"MskPaAt1", "Pan Mask Attack", Unite::MilliS, 0.0f},              // 40
    {"MskPaRe1", "Pan Mask Release", Unite::MilliS, 0.0f},             // 41
    {"MskPaAt2", "Lev Mask Attack", Unite::MilliS, 0.0f},              // 42
    {"MskPaRe2", "Lev Mask Release", Unite::MilliS, 0.0f},             // 43
    {"MskAdAt1", "Advanced Mask Attack1", Unite::MilliS, 0.0f},        // 44
    {"MskAdRe1", "Advanced Mask Release1", Unite::MilliS, 0.0f},       // 45
    {"MskAdAt2", "Advanced Mask Attack2", Unite::MilliS, 0.0f},        // 46
    {"MskAdRe2", "Advanced Mask Release2", Unite::MilliS, 0.0f},       // 47
    {"WheelAm1", "ModWheel Mod Amnt1", Unite::Aucune, 0.5f},           // 48
    {"WheelAm2", "ModWheel Mod Amnt2", Unite::Aucune, 0.5f},           // 49
    {"Velo Am1", "Velocity Mod Amnt1", Unite::Aucune, 0.5f},           // 50
    {"Velo Am2", "Velocity Mod Amnt2", Unite::Aucune, 0.5f},           // 51
    {"Keyb Am1", "KeybTrack Mod Amnt1", Unite::Aucune, 0.5f},          // 52
    {"Keyb Am2", "KeybTrack Mod Amnt2", Unite::Aucune, 0.5f},          // 53
    {"AfterAm1", "AfterTch Mod Amnt1", Unite::Aucune, 0.5f},           // 54
    {"AfterAm2", "AfterTch Mod Amnt2", Unite::Aucune, 0.5f},           // 55
    {"PitchAm1", "PitchBend Mod Amnt1", Unite::Aucune, 0.5f},          // 56
    {"PitchAm2", "PitchBend Mod Amnt2", Unite::Aucune, 0.5f},          // 57
    {"ContrAm1", "Controller Mod Amnt1", Unite::Aucune, 0.5f},         // 58
    {"ContrAm2", "Controller Mod Amnt2", Unite::Aucune, 0.5f},         // 59
    {"M1Lev1A1", "Mask1 Level1 Mod Amnt1", Unite::Aucune, 0.5f},       // 60
    {"M1Lev1A2", "Mask1 Level1 Mod Amnt2", Unite::Aucune, 0.5f},       // 61
    {"M1Lev2A1", "Mask1 Level2 Mod Amnt1", Unite::Aucune, 0.5f},       // 62
    {"M1Lev2A2", "Mask1 Level2 Mod Amnt2", Unite::Aucune, 0.5f},       // 63
    {"S1 Amnt1", "Source1 Mod Amnt1", Unite::Pourcent, 0.5f},          // 64
    {"S1 Amnt2", "Source1 Mod Amnt2", Unite::Pourcent, 0.5f},          // 65
    {"S2 Amnt1", "Source2 Mod Amnt1", Unite::Pourcent, 0.5f},          // 66
    {"S2 Amnt2", "Source2 Mod Amnt2", Unite::Pourcent, 0.5f},          // 67
    {"OnGenOn ", "General On/Off", Unite::Aucune, 1.0f},               // 68
    {"LfoFlTri", "LFO Filter Triangle", Unite::Aucune, 1.0f},          // 69
    {"LfoFlSqu", "LFO Filter Square", Unite::Aucune, 0.0f},            // 70
    {"LfoFlRam", "LFO Filter Ramp", Unite::Aucune, 0.0f},              // 71
    {"LfoFlSaw", "LFO Filter Saw", Unite::Aucune, 0.0f},               // 72
    {"LfoFlS&H", "LFO Filter S&H", Unite::Aucune, 0.0f},               // 73
    {"LfoFlSyn", "LFO Filter Synchro", Unite::Aucune, 0.0f},           // 74
    {"LfoFlSyM", "LFO Filter Synchro Mode", Unite::Aucune, 0.0f},      // 75
    {"LfoPlTri", "LFO Pan/Lev Triangle", Unite::Aucune, 1.0f},         // 76
    {"LfoPlSqu", "LFO Pan/Lev Square", Unite::Aucune, 0.0f},           // 77
    {"LfoPlRam", "LFO Pan/Lev Ramp", Unite::Aucune, 0.0f},             // 78
    {"LfoPlSaw", "LFO Pan/Lev Saw", Unite::Aucune, 0.0f},              // 79
    {"LfoPlS&H", "LFO Pan/Lev S&H", Unite::Aucune, 0.0f},              // 80
    {"LfoPlSyn", "LFO Pan/Lev Synchro", Unite::Aucune, 0.0f},          // 81
    {"LfoPlSyM", "LFO Pan/Lev Synchro Mode", Unite::Aucune, 0.0f},     // 82
    {"FlterTyp", "Filter Type", Unite::Aucune, 0.0f},                  // 83
    {"EnvFlLoo", "Envelope Filter Loop", Unite::Aucune, 0.0f},         // 84
    {"EnvFlTrg", "Envelope Filter Trig Type", Unite::Aucune, 0.0f},    // 85
    {"EnvFlSyn", "Envelope Filter Delay Sync", Unite::Aucune, 0.0f},   // 86
    {"EnvPlLoo", "Envelope Pan/Lev Loop", Unite::Aucune, 0.0f},        // 87
    {"EnvPlTrg", "Envelope Pan/Lev Trig Type", Unite::Aucune, 0.0f},   // 88
    {"EnvPlSyn", "Envelope Pan/Lev Delay Sync", Unite::Aucune, 0.0f},  // 89
    {"DelaySyn", "Delay Synchro", Unite::Aucune, 0.0f},                // 90
    {"DelOffSy", "Delay Offset L/R synchro", Unite::Aucune, 0.0f},     // 91
    {"none", "", Unite::Aucune, 0.0f},                                 // 92 mask 0 on/off again
    {"none", "", Unite::Aucune, 0.0f},                                 // 93 mask 1
    {"none", "", Unite::Aucune, 0.0f},                                 // 94 mask 2
};

// The row of a parameter, or null outside 0..94.
constexpr const ParametreHote* ParametreHoteDe(int index) {
    // Both bounds are checked, so -1 and 95 give null while 0 and 94 give the first and last rows.
    // Callers must test the result before reading it. Being constexpr, the lookup also works in
    // constant expressions.
    return index >= 0 && index < kNombreParametresHote ? &kParametresHote[index] : nullptr;
}

}  // namespace tembrix
