// Writes Tembrix's factory presets: each one is the default program with a few words
// changed, written with the effect's own parameter writer and an information file of
// twelve key lines. Preset 0, which a new instance starts on, is the straight eighths
// gate; the plain default program comes last. Run by hand after a change here, then commit what it wrote:
//   build/tools/tembrix-make-factory-presets resources/presets/Tembrix
// The output is the same byte for byte on every run (fixed dates, no locale).
// With --state it writes instead the state a host would save with one factory preset
// loaded, for the host's --load-chunk (tools/render.sh, bench/compare_peers.sh).
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixConversions.h"
#include "Tembrix/TembrixKeys.h"
#include "presets/TokenReader.h"
#include "tools/presets_usine.h"

using namespace tembrix;

namespace {

using Zone = ParamProgramme_1_0;

// Parameter indices used below.
enum : int {
    kVolume = 1,
    kDryWet = 2,
    kCutoff = 3,
    kResonance = 4,
    kDrive = 5,
    kDelayTime = 6,
    kDelayLevel = 7,
    kDelayOffset = 8,
    kWidth = 15,
    kEnvFiltreAttaque = 17,
    kEnvFiltreDecay = 18,
    kEnvFiltreSustain = 19,
    kEnvFiltreRelease = 20,
    kEnvFiltreAmountFreq = 21,
    kEnvFiltreAmountRes = 22,
    kLfoFiltreFreq = 30,
    kLfoFiltreAmountRes = 31,
    kLfoFiltreAmountFreq = 32,
    kLfoPanAmountLev = 35,
    kAttack1Filtre = 36,
    kRelease1Filtre = 37,
    kAttack1Avance = 44,
    kRelease1Avance = 45,
    kAmountAvance1Dest1 = 60,
    kLfoFiltreSynchro = 74,
    kLfoFiltreModeSynchro = 75,
    kTypeFiltre = 83,
    kEnvFiltreTrig = 85,
    kDelaySynchro = 90,
    kDestAvance1Modul1 = 96,
};

// Values of the choice words.
constexpr float kLp12 = 0.1f, kLp24 = 0.3f, kBp12 = 0.75f, kHp12 = 0.95f;
constexpr float kTriggLocators = 0.5f;  // envelope: locator starts and gate
constexpr float kRestartMesure = 0.5f;  // LFO: restart at the mask's loop start
// User destinations of the modulation matrix.
constexpr float kDestLevel = 23.0f;
constexpr float kDestFeedback = 17.0f;
constexpr float kDestBalance = 21.0f;
constexpr float kDestCutoff = 18.0f;

// Every preset leaves what it keeps of its input at the input's level: a gate's open
// windows, a pan's near side and what a filter passes untouched come out as they went
// in, and the general level does not make up for what a gate closes or a pan moves away.
// What a filter takes off a full-range sound's loudness (pink noise, as a listener weighs
// it) the general level gives back only as far as the preset's peaks stay within 1 dB of
// its input's on music-like input (sustained notes, chords, drums, our demo loop; here
// within 0.5 dB over a sweep of sustained tones): a filter's resonance and drive lift the
// band it passes, and what it passes untouched rises by as much as the level, in dB.
constexpr double kRenduTrance = 1.5;
constexpr double kRenduHalfTime = 1.0;
constexpr double kRenduSweepUp = 1.5;
constexpr double kRenduFall = 1.0;
constexpr double kRenduStepped = 1.5;
constexpr double kRenduWobble = 1.5;
constexpr double kRenduPlucks = 1.5;
// Offbeat Plucks: its resonance, which the envelope raises, lifts a held high note 1.4 dB
// over the input's peak at the level of the input.
constexpr double kRenduOffbeat = -1.0;
// Spread Drift: when its drift takes both sources of the simulated room to one side, a
// sound on both inputs sums there, with its echo (up to 3 dB over the input's peak).
constexpr double kRenduSpread = -2.5;
// Init: the default room sums a sound on both inputs in each microphone, half its mix
// with its echo (up to 4 dB over the input's peak on low notes and kicks).
constexpr double kRenduInit = -3.5;

// The normalised value of beat division i (of 37), in the middle of its step.
float Division(int i) { return tembrixconv::CentreDivision(i); }
// Divisions as the delay reads them (a time) and as an LFO reads them (cycles).
constexpr int kDelaiHuitiemePointe = 17;  // "*1.33 (1/8.)": a dotted eighth
constexpr int kDelaiHuitieme = 13;        // "*2 (1/8)"
constexpr int kDelaiSeiziemeTriolet = 5;  // "*6 (1/16T)"
constexpr int kLfoHuitieme = 25;          // two cycles a beat

void Ecrit(Zone& z, int index, float v) { EcritMot(z, tembrixcles::MotDeCle(index), v); }

// Several words at once, in the order given.
void Regle(Zone& z, std::initializer_list<usine::Reglage> reglages) {
    for (const usine::Reglage& r : reglages) Ecrit(z, r.index, r.valeur);
}

// The general level that lifts the output by `db` over the input.
float Niveau(double db) {
    return tembrixconv::TableVersParam(static_cast<float>(std::pow(10.0, db / 20.0)), tembrixconv::kTableNiv40);
}

// Both lanes of mask m move in `ms` (their attack and release times).
void Fronts(Zone& z, int m, float ms) {
    const float t = tembrixconv::TableVersParam(ms, tembrixconv::kTableTempsAttack);
    for (int k = 0; k < 4; ++k) Ecrit(z, kAttack1Filtre + 4 * m + k, t);
}
// A gate's edges: short enough to keep its windows within a millisecond, long enough not
// to tick on a low note.
constexpr float kFrontPorte = 0.8f;
// A throw's feedback comes and goes in this time.
constexpr float kFrontJet = 20.0f;
// A pluck's filter envelope opens in 5 ms: fast enough to pluck, slow enough that the
// filter's jump does not click on a sustained note.
constexpr float kAttaquePinceMs = 5.0f;
float AttaquePince() { return tembrixconv::TableVersParam(kAttaquePinceMs, tembrixconv::kTableTempsAttack); }

// Mask m over `bars` bars, its windows inverted or not.
void Masque(Zone& z, int m, int bars, bool inverse = false) {
    Ecrit(z, 119 + 5 * m, 0.125f + 0.25f * static_cast<float>(bars - 1));
    Ecrit(z, 122 + 5 * m, inverse ? 1.0f : 0.0f);
}

// Locator j of mask m: a window from `on` to `off` (fractions of the mask) with its two
// stored levels (0.5 neutral; the engine reads 0 as +1 and 1 as -1).
void Locator(Zone& z, int m, int j, float on, float off, float level1, float level2) {
    const int base = 134 + 80 * m + 5 * j;
    Ecrit(z, base, on);
    Ecrit(z, base + 1, off);
    Ecrit(z, base + 2, 1.0f);
    Ecrit(z, base + 3, level1);
    Ecrit(z, base + 4, level2);
}

// The stored first level of a filter-mask window that moves the cutoff by `st` semitones
// (the mask's first level reaches the cutoff 96 semitones deep).
float Demitons(double st) { return static_cast<float>(0.5 - st / 192.0); }
// Stepped Filter's eight steps above its cutoff, in semitones.
constexpr double kMarchesStepped[8] = {0, 24, 12, 36, 5, 41, 17, 29};

// A level-2 window silences the pan/level mask's signal (stored 1: level -1).
constexpr float kMuet = 1.0f;
constexpr float kNeutre = 0.5f;
// The stored level of a window that brings the pan/level mask's signal `db` down.
float Attenue(double db) { return static_cast<float>(1.0 - 0.5 * std::pow(10.0, db / 20.0)); }
// Stored first levels of the pan/level mask: the balance at its left and right ends.
constexpr float kGauche = 1.0f, kDroite = 0.0f;
// How far Wide Gate leans its steps (0.6: the far side at 0.4, 8 dB down).
constexpr float kPenche = 0.6f;

// A gate of `pas` steps over the mask, each step open for `ouvert` of its length and
// silent for the rest; steps [premier, dernier) on mask m, locators from 0. The windows
// carry the two levels given: on the pan/level mask the second one silences; on the
// advanced mask, whose first level drives the matrix, the first one does.
void Porte(Zone& z, int m, int pas, float ouvert, int premier, int dernier, float level1 = kNeutre,
           float level2 = kMuet) {
    for (int k = premier; k < dernier; ++k) {
        const float debut = static_cast<float>(k) / static_cast<float>(pas);
        const float fin = static_cast<float>(k + 1) / static_cast<float>(pas);
        Locator(z, m, k - premier, debut + ouvert / static_cast<float>(pas), fin, level1, level2);
    }
}

// A pattern of equal steps over mask m: '.' silent, 'x' open; locators from 0.
void Motif(Zone& z, int m, const char* motif) {
    const std::string t(motif);
    const float n = static_cast<float>(t.size());
    int j = 0;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k] == '.') Locator(z, m, j++, static_cast<float>(k) / n, static_cast<float>(k + 1) / n, kNeutre, kMuet);
    }
}

// Mask 2's first level drives a destination of the matrix with amount a (-1..+1).
void Avance1Vers(Zone& z, float destination, float a) {
    Ecrit(z, kDestAvance1Modul1, destination);
    Ecrit(z, kAmountAvance1Dest1, (a + 1.0f) / 2.0f);
}

// The stored level of a window that sets a mask's lane to `niveau` (-1..+1; the engine
// reads 0 as +1 and 1 as -1).
float Niveau1(double niveau) { return static_cast<float>((1.0 - niveau) / 2.0); }

// A glide that spans mask m's loop of `bars` bars: the masks lay their windows over the
// host's bars, so that it keeps to them in every metre. forme(t), t from 0 to 1 over the
// loop, is the lane's level (-1..+1) that the glide follows, in 32 steps: mask m's 16
// windows hold the even steps and mask 2's add each odd one's move over the second half
// of each, through the matrix to `destination` (mask m's own); both lanes glide into each
// step. A glide whose end is not its start (a ramp) leaves the loop's first 1/128 without
// a window: at the loop's start mask m's lane returns to its neutral level, the ramp's
// start, at once.
constexpr int kPasGlisse = 32;
// Long enough to join the steps into one glide at any tempo a bar sweep is played at
// (a step of 16 to 160 ms), short enough to keep up with a short bar.
constexpr float kGlisseMs = 40.0f;
constexpr float kRetourMs = 1.0f;
constexpr double kRetour = 1.0 / 128.0;
void Glisse(Zone& z, int m, int bars, float destination, double (*forme)(double)) {
    Masque(z, m, bars);
    Masque(z, 2, bars);
    const bool retour = forme(1.0) != forme(0.0);
    const float glisse = tembrixconv::TableVersParam(kGlisseMs, tembrixconv::kTableTempsAttack);
    const float vite = tembrixconv::TableVersParam(kRetourMs, tembrixconv::kTableTempsAttack);
    Regle(z, {{kAttack1Filtre + 4 * m, glisse},
              {kRelease1Filtre + 4 * m, retour ? vite : glisse},
              {kAttack1Avance, glisse},
              {kRelease1Avance, glisse}});
    constexpr int n = kPasGlisse / 2;
    for (int k = 0; k < n; ++k) {
        const double debut = static_cast<double>(k) / n;
        const double fin = static_cast<double>(k + 1) / n;
        // Each step holds the level the glide reaches at its end.
        const double pair = forme((2.0 * k + 1.0) / kPasGlisse);
        const double impair = forme((2.0 * k + 2.0) / kPasGlisse);
        Locator(z, m, k, static_cast<float>(k == 0 && retour ? kRetour : debut), static_cast<float>(fin), Niveau1(pair),
                kNeutre);
        Locator(z, 2, k, static_cast<float>(debut + 0.5 / n), static_cast<float>(fin), Niveau1(impair - pair), kNeutre);
    }
    Avance1Vers(z, destination, 1.0f);
}

// The bar sweeps: 60 semitones around the cutoff of word 0.72, the first level of the
// filter mask (and mask 2's through the matrix) reaching the cutoff 96 semitones deep.
constexpr float kCoupureBalayage = 0.72f;
constexpr double kBalayage = 60.0;
constexpr double kProfondeurFiltre = 96.0;
// The pans' swing: from the right (+1) to the left at half the loop and back.
double Aller(double t) { return t < 0.5 ? 1.0 - 4.0 * t : 4.0 * t - 3.0; }

// The cutoff word of the cutoff that word x gives, moved by st semitones.
float CoupureDecalee(float x, double st) {
    using namespace tembrixconv;
    const double hz = ParamVersTable(x, kTableFreqFiltreDynamique) * std::pow(2.0, st / 12.0);
    return TableVersParam(static_cast<float>(hz), kTableFreqFiltreDynamique);
}

// The clean starting point of the gates, chops and pans: fully wet, the filter wide
// open, no delay, the input's own stereo image (no simulated room), at the input's level.
void Net(Zone& z) {
    Regle(z, {{kDryWet, 1.0f},
              {kVolume, Niveau(0.0)},
              {kCutoff, 1.0f},
              {kTypeFiltre, kLp12},
              {kDelayLevel, 0.0f},
              {kWidth, 0.0f}});
}

// A gate of `pas` steps over `mesures` bars, half of each step open, the general level
// giving back what the closed halves take. Past sixteen steps (a mask's locators) the
// advanced mask plays the second half, its first level driving the output level.
void Gate(Zone& z, int mesures, int pas) {
    Net(z);
    Masque(z, 1, mesures);
    Fronts(z, 1, kFrontPorte);
    if (pas <= 16) {
        Porte(z, 1, pas, 0.5f, 0, pas);
        return;
    }
    Masque(z, 2, mesures);
    Fronts(z, 2, kFrontPorte);
    Porte(z, 1, pas, 0.5f, 0, pas / 2);
    Porte(z, 2, pas, 0.5f, pas / 2, pas, kMuet, kNeutre);
    Avance1Vers(z, kDestLevel, 1.0f);
}

// A delay throw: no echo until the advanced mask's first level opens the feedback, in
// kFrontJet, and closes it again as fast.
void Jet(Zone& z, int division) {
    Net(z);
    Regle(z, {{kDelaySynchro, 1.0f}, {kDelayTime, Division(division)}, {kDelayLevel, 0.0f}});
    Fronts(z, 2, kFrontJet);
    Avance1Vers(z, kDestFeedback, 0.9f);
}

using Preset = usine::Preset<Zone>;

const std::vector<Preset>& Presets() {
    static const std::vector<Preset> presets = {
        // Gates: the pan/level mask silences part of each step.
        {"Straight Eighths", "Gates", "Electronic", "Gate", "Tight",
         "A 1/8 gate, half of each eighth open." USINE_QUATRE_QUATRE, [](Zone& z) { Gate(z, 1, 8); }},
        {"Straight Sixteenths", "Gates", "Electronic", "Gate", "Tight",
         "A 1/16 gate, half of each sixteenth open." USINE_QUATRE_QUATRE, [](Zone& z) { Gate(z, 1, 16); }},
        {"Dotted Eighths", "Gates", "House", "Gate", "Bouncy",
         "Dotted 1/8 steps across three bars." USINE_QUATRE_QUATRE, [](Zone& z) { Gate(z, 3, 16); }},
        {"Dotted Sixteenths", "Gates", "House", "Gate", "Bouncy",
         "Dotted 1/16 steps across three bars: the pan/level mask plays the first half, the advanced mask the "
         "second." USINE_QUATRE_QUATRE,
         [](Zone& z) { Gate(z, 3, 32); }},
        {"Eighth Triplets", "Gates", "Hip-Hop", "Gate", "Swinging", "A 1/8 triplet gate." USINE_QUATRE_QUATRE,
         [](Zone& z) { Gate(z, 1, 12); }},
        {"Sixteenth Triplets", "Gates", "Hip-Hop", "Gate", "Swinging",
         "A 1/16 triplet gate: the pan/level mask plays the first half bar, the advanced mask the "
         "second." USINE_QUATRE_QUATRE,
         [](Zone& z) { Gate(z, 1, 24); }},

        // Chops: rhythmic patterns rather than even steps.
        {"Trance Chop", "Chops", "Trance", "Chop", "Driving",
         "The classic sixteenth pattern with a resonant low-pass." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Net(z);
             Regle(z, {{kCutoff, 0.9f},
                       {kResonance, 0.3f},
                       {kTypeFiltre, kLp24},
                       {kVolume, Niveau(kRenduTrance)}});
             Masque(z, 1, 1);
             Fronts(z, 1, kFrontPorte);
             Motif(z, 1, "x.xx.x.xx.x.xx.x");
         }},
        {"Stutter Chop", "Chops", "Electronic", "Chop", "Nervous",
         "Thirty-second stutters on beats two and four of both bars." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Net(z);
             Masque(z, 1, 2);
             Fronts(z, 1, kFrontPorte);
             // Every other thirty-second of beats two and four is silent.
             Motif(z, 1, "xxxxxxxxx.x.x.x.xxxxxxxxx.x.x.x.xxxxxxxxx.x.x.x.xxxxxxxxx.x.x.x.");
         }},
        {"Half-Time Chop", "Chops", "Dubstep", "Chop", "Heavy",
         "Long chops over two bars through a driven band-pass." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Net(z);
             Regle(z, {{kTypeFiltre, kBp12},
                       {kCutoff, 0.72f},
                       {kResonance, 0.3f},
                       {kDrive, 0.4f},
                       {kVolume, Niveau(kRenduHalfTime)}});
             Masque(z, 1, 2);
             Fronts(z, 1, kFrontPorte);
             Motif(z, 1, "xxx.xx..xxx.x...");
         }},

        // Filter: sweeps in time with the bar.
        {"Bar Sweep Up", "Filter", "Trance", "Filter Sweep", "Rising",
         "A rising ramp opens the resonant low-pass over every bar.",
         [](Zone& z) {
             Net(z);
             Regle(z, {{kTypeFiltre, kLp24},
                       {kCutoff, CoupureDecalee(kCoupureBalayage, -kBalayage / 2)},
                       {kResonance, 0.35f},
                       {kVolume, Niveau(kRenduSweepUp)}});
             Glisse(z, 0, 1, kDestCutoff, [](double t) { return t * kBalayage / kProfondeurFiltre; });
         }},
        {"Two-Bar Fall", "Filter", "House", "Filter Sweep", "Falling",
         "A falling ramp closes the low-pass over every two bars.",
         [](Zone& z) {
             Net(z);
             Regle(z, {{kTypeFiltre, kLp12},
                       {kCutoff, CoupureDecalee(kCoupureBalayage, kBalayage / 2)},
                       {kResonance, 0.3f},
                       {kVolume, Niveau(kRenduFall)}});
             Glisse(z, 0, 2, kDestCutoff, [](double t) { return -t * kBalayage / kProfondeurFiltre; });
         }},
        {"Stepped Filter", "Filter", "Techno", "Filter Sequence", "Hypnotic",
         "The filter mask steps the cutoff through eight eighths of a bar." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Net(z);
             Regle(z, {{kTypeFiltre, kLp24},
                       {kCutoff, 0.6f},
                       {kResonance, 0.4f},
                       {kAttack1Filtre, 0.2f},
                       {kRelease1Filtre, 0.2f},
                       {kVolume, Niveau(kRenduStepped)}});
             Masque(z, 0, 1);
             for (int k = 0; k < 8; ++k) {
                 Locator(z, 0, k, k / 8.0f, (k + 1) / 8.0f, Demitons(kMarchesStepped[k]), kNeutre);
             }
         }},
        {"Eighth Wobble", "Filter", "Dubstep", "Filter Sweep", "Dark",
         "A triangle wobbles a driven low-pass twice a beat.",
         [](Zone& z) {
             Net(z);
             Regle(z, {{kTypeFiltre, kLp24},
                       {kCutoff, 0.6f},
                       {kResonance, 0.45f},
                       {kDrive, 0.5f},
                       {kLfoFiltreSynchro, 1.0f},
                       {kLfoFiltreFreq, Division(kLfoHuitieme)},
                       {kLfoFiltreModeSynchro, kRestartMesure},
                       {kLfoFiltreAmountFreq, 0.8f},
                       {kVolume, Niveau(kRenduWobble)}});
         }},

        // Pan and level.
        {"Ping-Pong Eighths", "Pan & Level", "Pop", "Pan Pattern", "Playful",
         "Each eighth jumps between left and right." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Net(z);
             // One side at a time carries the sound, at the input's level.
             Masque(z, 1, 1);
             Fronts(z, 1, kFrontPorte);
             for (int k = 0; k < 8; ++k) Locator(z, 1, k, k / 8.0f, (k + 1) / 8.0f, k % 2 ? kDroite : kGauche, kNeutre);
         }},
        {"Accent Pulse", "Pan & Level", "Electronic", "Level Pattern", "Groovy",
         "Sixteenths at three levels: accents on the beat, ghosts between." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Net(z);
             Masque(z, 1, 1);
             Fronts(z, 1, kFrontPorte);
             // The accents at the input's level.
             const double niveaux[4] = {0.0, -8.0, -3.0, -8.0};
             for (int k = 0; k < 16; ++k) {
                 Locator(z, 1, k, k / 16.0f, (k + 1) / 16.0f, kNeutre, Attenue(niveaux[k % 4]));
             }
         }},
        {"Bar Auto-Pan", "Pan & Level", "Ambient", "Pan Pattern", "Floating",
         "The signal swings from right to left and back over every bar.",
         [](Zone& z) {
             Net(z);
             // Swinging from side to side, each side fades out of the other and the near
             // one stays at the input's level.
             Glisse(z, 1, 1, kDestBalance, Aller);
         }},

        // Plucks: the filter envelope fires at every locator of the filter mask.
        {"Eighth Plucks", "Plucks", "Electronic", "Envelope Filter", "Bright",
         "Each eighth plucks a resonant low-pass open and lets it close." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Net(z);
             Regle(z, {{kTypeFiltre, kLp24},
                       {kCutoff, 0.7f},
                       {kResonance, 0.4f},
                       {kEnvFiltreTrig, kTriggLocators},
                       {kEnvFiltreAttaque, AttaquePince()},
                       {kEnvFiltreDecay, 0.5f},
                       {kEnvFiltreSustain, 0.0f},
                       {kEnvFiltreRelease, 0.1f},
                       {kEnvFiltreAmountFreq, 0.8f},
                       {kVolume, Niveau(kRenduPlucks)}});
             Masque(z, 0, 1);
             for (int k = 0; k < 8; ++k) Locator(z, 0, k, k / 8.0f, k / 8.0f + 1.0f / 32.0f, kNeutre, kNeutre);
         }},
        {"Offbeat Plucks", "Plucks", "House", "Envelope Filter", "Bouncy",
         "Plucks on the offbeats through a band-pass, with a short echo." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Net(z);
             Regle(z, {{kTypeFiltre, kBp12},
                       {kCutoff, 0.72f},
                       {kResonance, 0.35f},
                       {kEnvFiltreTrig, kTriggLocators},
                       {kEnvFiltreAttaque, AttaquePince()},
                       {kEnvFiltreDecay, 0.5f},
                       {kEnvFiltreSustain, 0.1f},
                       {kEnvFiltreRelease, 0.1f},
                       {kEnvFiltreAmountFreq, 0.85f},
                       {kEnvFiltreAmountRes, 0.6f},
                       {kDelaySynchro, 1.0f},
                       {kDelayTime, Division(kDelaiSeiziemeTriolet)},
                       {kDelayLevel, 0.2f},
                       {kVolume, Niveau(kRenduOffbeat)}});
             Masque(z, 0, 1);
             for (int k = 0; k < 4; ++k) {
                 const float debut = k / 4.0f + 1.0f / 8.0f;
                 Locator(z, 0, k, debut, debut + 1.0f / 32.0f, kNeutre, kNeutre);
             }
         }},

        // Delay throws: the advanced mask opens the echo's feedback, which also sets how
        // loud the echo comes back, while the chosen hits' echoes sound; the rest stays dry.
        {"Dotted Throw", "Delay", "Pop", "Delay Throw", "Spacious",
         "The last beat of every two bars is thrown into a dotted-eighth echo." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Jet(z, kDelaiHuitiemePointe);
             Masque(z, 2, 2);
             Locator(z, 2, 0, 0.875f, 1.0f, 0.0f, kNeutre);
         }},
        {"Backbeat Throw", "Delay", "Rock", "Delay Throw", "Spacious",
         "Beats two and four echo in eighths while the rest stays dry." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Jet(z, kDelaiHuitieme);
             Masque(z, 2, 1);
             Locator(z, 2, 0, 0.25f, 0.46875f, 0.0f, kNeutre);
             Locator(z, 2, 1, 0.75f, 0.96875f, 0.0f, kNeutre);
         }},

        // Stereo images: the simulated room around the sources.
        {"Wide Gate", "Stereo", "Electronic", "Stereo Image", "Wide",
         "A 1/16 gate, three quarters of each sixteenth open, whose steps alternate between the "
         "sides." USINE_QUATRE_QUATRE,
         [](Zone& z) {
             Net(z);
             Masque(z, 1, 1);
             Fronts(z, 1, kFrontPorte);
             Porte(z, 1, 16, 0.75f, 0, 16);
             // The advanced mask's windows lie over the open parts and lean each one to its side.
             Masque(z, 2, 1);
             Fronts(z, 2, kFrontPorte);
             for (int k = 0; k < 16; ++k) {
                 Locator(z, 2, k, k / 16.0f, (k + 0.75f) / 16.0f, k % 2 ? kDroite : kGauche, kNeutre);
             }
             Avance1Vers(z, kDestBalance, kPenche);
         }},
        {"Spread Drift", "Stereo", "Ambient", "Stereo Image", "Dreamy",
         "A wide image that drifts from side to side over every two bars, with a soft high-pass.",
         [](Zone& z) {
             Net(z);
             Regle(z, {{kTypeFiltre, kHp12},
                       {kCutoff, 0.35f},
                       {kWidth, 0.15f},
                       {kDelayTime, 0.52f},
                       {kDelayOffset, 0.6f},
                       {kDelayLevel, 0.3f},
                       {kVolume, Niveau(kRenduSpread)}});
             Glisse(z, 1, 2, kDestBalance, Aller);
         }},

        // The plain starting point, last so that an instance starts on a sound.
        {"Init", "Factory", "-Init-", "-Init-", "-Init-",
         "The plain starting point: every control at its default but the level, which keeps its peaks at the input's.",
         [](Zone& z) { Ecrit(z, kVolume, Niveau(kRenduInit)); }},
    };
    return presets;
}

}  // namespace

// The state a host would save with factory preset `numero` loaded in both zones, from the
// factory folder under support: what the render script and the benchmark hand the host.
int EcritEtat(const char* support, int numero, const char* sortie) {
    const usine::Scratch scratch(support);
    if (!scratch.ok()) return 3;
    int resultat = 0;
    {
        CTembrix effet(nullptr);
        ZoneChunk_1_0* etat = effet.Chunk();
        for (const float zone : {1.0f, 0.0f}) {
            etat->zoneSelector = zone;
            if (effet.LecturePreset(numero) != 0) {
                std::fprintf(stderr, "no factory preset %d under %s\n", numero, support);
                resultat = 2;
                break;
            }
        }
        if (resultat == 0) {
            std::FILE* f = std::fopen(sortie, "wb");
            if (!f || std::fwrite(etat, sizeof *etat, 1, f) != 1) resultat = 3;
            if (f && std::fclose(f) != 0) resultat = 3;
        }
    }
    return resultat;
}

// The factory preset (number 0) of the sequencer and MIDI-modulation presets: the
// default locators of a mask and the default MIDI routing, named "Init". The effect
// writes them as a user's new preset; they are then moved to the factory number.
int EcritPartiels(CTembrix& effet, const usine::Scratch& scratch, const std::string& dossier) {
    struct Partiel {
        const char* sousDossier;
        void (CTembrix::*sauve)(int, int);
        int (CTembrix::*information)(char*, int);
    };
    const Partiel partiels[] = {
        {"Sequencer", &CTembrix::EcriturePresetSequencer, &CTembrix::EcritureInformationPresetSequencer},
        {"Vosk", &CTembrix::EcriturePresetMidi, &CTembrix::EcritureInformationPresetMidi},
    };
    char nom[] = "Init";
    for (const Partiel& p : partiels) {
        const std::string source = scratch.chemin() + std::string("/Quarvin/Tembrix/User/") + p.sousDossier + "/";
        const std::string cible = dossier + p.sousDossier + "/";
        std::filesystem::create_directories(cible);
        (effet.*p.sauve)(1, 1);  // the defaults, as the first free user number: 1
        std::error_code erreur;
        std::filesystem::copy_file(source + "preset0001.prt", cible + "preset0000.prt",
                                   std::filesystem::copy_options::overwrite_existing, erreur);
        if (erreur || (effet.*p.information)(nom, 0) != 0) {
            std::fprintf(stderr, "cannot write the factory %s preset\n", p.sousDossier);
            return 3;
        }
        std::filesystem::copy_file(source + "preset0000.inf", cible + "preset0000.inf",
                                   std::filesystem::copy_options::overwrite_existing, erreur);
        if (erreur) {
            std::fprintf(stderr, "cannot write %spreset0000.inf\n", cible.c_str());
            return 3;
        }
        std::printf("%s/preset0000  Init\n", p.sousDossier);
    }
    return 0;
}

int main(int argc, char** argv) {
    return usine::Principal(argc, argv, EcritEtat, [](const std::string& dossier) {
        // The effect instance only lends its default program.
        const usine::Scratch scratch(nullptr);
        if (!scratch.ok()) return 3;
        CTembrix effet(nullptr);
        Zone defaut{};
        for (int i = 1; i <= tembrixcles::kDernierIndexCle; ++i) {
            if (tembrixcles::AUneCle(i)) EcritMot(defaut, tembrixcles::MotDeCle(i), effet.GetValeurDefaut(i));
        }
        // Each preset as a load leaves it (its switched-off locators whole), so that a load
        // changes none of its words.
        const int resultat = usine::EcritPresets(dossier, Presets(), defaut, [&](Zone& z, std::FILE* f) {
            CTembrix::DeriveMotsZone(z);
            effet.EcritureParametres(&z, f);
        });
        return resultat == 0 ? EcritPartiels(effet, scratch, dossier) : resultat;
    });
}
