// Writes Dovrena's factory presets: each one is the default program with a few words
// changed, written with the effect's own parameter writer and an information file of
// twelve key lines. Preset 0, which a new instance starts on, is the straight eighth
// echo. Run by hand after a change here, then commit what it wrote:
//   build/tools/dovrena-make-factory-presets resources/presets/Dovrena
// The output is the same byte for byte on every run (fixed dates, no locale).
// With --state it writes instead the state a host would save with one factory preset
// loaded, for the host's --load-chunk (tools/render.sh, bench/compare_peers.sh).
//
// Every preset keeps the dry sound at the input's level: the mix stays at its default
// half (a user's mix does not follow presets unless asked to), where the dry sound and
// the echoes are both whole, and the output level stays at its unity point. Each line's
// input level then sets its echo against the dry sound.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Dovrena/Dovrena.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaKeys.h"
#include "Dovrena/DovrenaPresets.h"
#include "effet/Conversions.h"
#include "presets/TokenReader.h"
#include "tools/presets_usine.h"

namespace {

using dovrena::ParamProgramme_1_0;
using Zone = ParamProgramme_1_0;
using namespace dovrena::dovrenaidx;

// Beat divisions of the time words (of 37), as the synced delay reads them.
constexpr int kSeizieme = 9;          // "*4 (1/16)"
constexpr int kHuitiemeTriolet = 11;  // "*3 (1/8T)"
constexpr int kHuitieme = 13;         // "*2 (1/8)"
constexpr int kNoireTriolet = 16;     // "*1.5 (1/4T)"
constexpr int kHuitiemePointee = 17;  // "*1.33 (1/8.)"
constexpr int kNoire = 19;            // "(1/4)"
constexpr int kNoirePointee = 22;     // "/1.5 (1/4.)"
constexpr int kMesure = 29;           // "/4 (1)"

// Filter types by their words.
constexpr float kLp12 = 0.1f, kBp12 = 0.75f;
// Modulation destinations of the user slots (menu values).
constexpr float kDestPanGauche = 9.0f, kDestPanDroite = 10.0f;

void Ecrit(Zone& z, int index, float v) { EcritMot(z, dovrena::dovrenacles::MotDeCle(index), v); }

// Several words at once, in the order given.
void Regle(Zone& z, std::initializer_list<usine::Reglage> reglages) {
    for (const usine::Reglage& r : reglages) Ecrit(z, r.index, r.valeur);
}

float Division(int i) { return qeffet::CentreDivision(i); }
float Coupure(float hz) { return qeffet::TableVersParam(hz, qeffet::kTableFreqFiltreDynamique); }
// The resonance word of a quality factor (the scale the engine programming reads).
float Resonance(float q) { return qeffet::TableVersParam(q, qeffet::TableResonance(1.0f)); }

// Both channels' filters: type, cutoff, quality.
void Filtre(Zone& z, float type, float hz, float q) {
    Regle(z, {{FILTER_TYPE_LEFT, type},
              {FILTER_TYPE_RIGHT, type},
              {FILTER_CUTOFF1_LEFT, Coupure(hz)},
              {FILTER_CUTOFF1_RIGHT, Coupure(hz)},
              {FILTER_RES1_LEFT, Resonance(q)},
              {FILTER_RES1_RIGHT, Resonance(q)},
              {FILTER_DRIVE1_LEFT, 0.0f},
              {FILTER_DRIVE1_RIGHT, 0.0f}});
}

// The clean starting point: synced times, the mask off (every input reaches the lines),
// the dry sound at the input's level, the filters open and flat, each line on its own
// side.
void Net(Zone& z) {
    Regle(z, {{MIDI_SYNC, 1.0f},
              {DISABLE_VELMAR, 1.0f},
              {DRY_WET_LEVEL, 0.5f},
              {VOLUME_GENERAL, qeffet::Niv40VersParam(1.0f)},
              {PAN1_LEFT, 0.0f},
              {PAN1_RIGHT, 1.0f}});
    Filtre(z, kLp12, 18000.0f, 0.7f);
}

// What the open low-pass (18 kHz, quality 0.7) adds to the level of all it passes, as
// measured: 3.5 dB.
constexpr float kGainFiltreOuvert = 1.5f;

// Echoes after divisions dl and dr, each repeat `feedback` of the one before, the first
// at `niveau` of the dry sound through a filter of gain `filtre` (1: no filter on the
// input).
void Echo(Zone& z, int dl, int dr, float feedback, float niveau, float filtre = kGainFiltreOuvert) {
    const float level = qeffet::Niv10VersParam(niveau / filtre);
    Regle(z, {{TIME1_LEFT, Division(dl)},
              {TIME1_RIGHT, Division(dr)},
              {FEEDBACK1_LEFT, feedback},
              {FEEDBACK1_RIGHT, feedback},
              {LEVEL1_LEFT, level},
              {LEVEL1_RIGHT, level}});
}

// Locator j: a window from `on` to `off` (fractions of the mask) at `level`.
void Locator(Zone& z, int j, float on, float off, float level) {
    Ecrit(z, IndexLocator(j, kChampOn), on);
    Ecrit(z, IndexLocator(j, kChampOff), off);
    Ecrit(z, IndexLocator(j, kChampActif), 1.0f);
    Ecrit(z, IndexLocator(j, kChampLevel), level);
}

// The mask over `bars` bars of the host's time signature.
void Masque(Zone& z, int bars) { Ecrit(z, CHOIX_MESURE, 0.25f * static_cast<float>(bars) - 0.125f); }

// A gated echo: only what the input plays inside the mask's windows reaches the lines;
// the gate opens in a millisecond and closes in five.
void Porte(Zone& z, int bars) {
    Masque(z, bars);
    Regle(z, {{DISABLE_VELMAR, 0.0f},
              {ATTACK_MASK, qeffet::TempsAttackVersParam(1.0f)},
              {RELEASE_MASK, qeffet::TempsAttackVersParam(5.0f)}});
}

// Ping-pong in `pas` steps a bar: the locator levels carry both lines' pans, all left on
// even steps and all right on odd ones, each window centred on its step so that the
// pans turn between two echoes, never under one. The mask stays off: it gates nothing.
void PingPong(Zone& z, int pas) {
    Masque(z, 1);
    Regle(z, {{PAN1_LEFT, 0.0f},
              {PAN1_RIGHT, 0.0f},
              {DEST_MODUL1_LEFT, kDestPanGauche},
              {DEST_MODUL1_LEFT + 1, kDestPanDroite},
              {AmountModul(0), 1.0f},
              {AmountModul(1), 1.0f}});
    const float demi = 0.5f / static_cast<float>(pas);
    // Step 0's window wraps round the bar's end: two locators.
    Locator(z, 0, 0.0f, demi, 0.0f);
    for (int k = 1; k < pas; ++k) {
        const float centre = static_cast<float>(k) / static_cast<float>(pas);
        Locator(z, k, centre - demi, centre + demi, static_cast<float>(k % 2));
    }
    Locator(z, pas, 1.0f - demi, 1.0f, 0.0f);
}

using Preset = usine::Preset<Zone>;

const std::vector<Preset>& Presets() {
    static const std::vector<Preset> presets = {
        // Straight, dotted and triplet echoes: each line to its own side, three or four
        // repeats that fade.
        {{"Eighth Echo", "Echoes", "Pop", "Straight Echo", "Tight",
          "Echoes every eighth note, half as loud as the dry sound, fading."},
         [](Zone& z) {
             Net(z);
             Echo(z, kHuitieme, kHuitieme, 0.4f, 0.5f);
         }},
        {{"Quarter Echo", "Echoes", "Rock", "Straight Echo", "Steady",
          "Echoes every quarter note, half as loud as the dry sound, fading."},
         [](Zone& z) {
             Net(z);
             Echo(z, kNoire, kNoire, 0.4f, 0.5f);
         }},
        {{"Dotted Eighth Echo", "Echoes", "Pop", "Dotted Echo", "Rolling",
          "Echoes every dotted eighth note, across the beat."},
         [](Zone& z) {
             Net(z);
             Echo(z, kHuitiemePointee, kHuitiemePointee, 0.45f, 0.5f);
         }},
        {{"Dotted Quarter Echo", "Echoes", "Ambient", "Dotted Echo", "Wide",
          "Echoes every dotted quarter note, slow and open."},
         [](Zone& z) {
             Net(z);
             Echo(z, kNoirePointee, kNoirePointee, 0.4f, 0.45f);
         }},
        {{"Eighth Triplet Echo", "Echoes", "Hip-Hop", "Triplet Echo", "Swinging",
          "Echoes every eighth-note triplet, three to the beat."},
         [](Zone& z) {
             Net(z);
             Echo(z, kHuitiemeTriolet, kHuitiemeTriolet, 0.4f, 0.45f);
         }},
        {{"Quarter Triplet Echo", "Echoes", "Hip-Hop", "Triplet Echo", "Lazy",
          "Echoes every quarter-note triplet, three to two beats."},
         [](Zone& z) {
             Net(z);
             Echo(z, kNoireTriolet, kNoireTriolet, 0.4f, 0.5f);
         }},

        // Ping-pong: the echoes jump from one side to the other.
        {{"Ping-Pong Eighths", "Ping-Pong", "Electronic", "Ping-Pong", "Bouncy",
          "Eighth-note echoes that jump from side to side: left on the beats, right between them." USINE_QUATRE_QUATRE},
         [](Zone& z) {
             Net(z);
             Echo(z, kHuitieme, kHuitieme, 0.45f, 0.25f);
             PingPong(z, 8);
         }},
        {{"Ping-Pong Quarters", "Ping-Pong", "Pop", "Ping-Pong", "Playful",
          "Quarter-note echoes that jump from side to side: left on beats one and three, right on two and "
          "four." USINE_QUATRE_QUATRE},
         [](Zone& z) {
             Net(z);
             Echo(z, kNoire, kNoire, 0.45f, 0.25f);
             PingPong(z, 4);
         }},

        // Filtered: the filter darkens every repeat, or colours the echo at once.
        {{"Darkening Eighths", "Filtered", "Dub", "Filtered Echo", "Dark",
          "Eighth-note echoes through a low-pass in the loop: each repeat darker than the last."},
         [](Zone& z) {
             Net(z);
             Echo(z, kHuitieme, kHuitieme, 0.8f, 0.5f, 1.0f);
             Filtre(z, kLp12, 1200.0f, 0.7f);
             Ecrit(z, FILTRE_FEEDBACK, 1.0f);
         }},
        {{"Band-Pass Quarter Echo", "Filtered", "Lo-Fi", "Filtered Echo", "Thin",
          "Quarter-note echoes of a narrow band around 1 kHz, like a small speaker."},
         [](Zone& z) {
             Net(z);
             Echo(z, kNoire, kNoire, 0.4f, 0.8f);
             Filtre(z, kBp12, 1000.0f, 1.5f);
         }},

        // Freeze: a loop held for as long as Freeze stays on.
        {{"Bar Freeze", "Freeze", "Ambient", "Freeze", "Suspended",
          "A one-bar echo: turn Freeze on and the last bar loops without fading."},
         [](Zone& z) {
             Net(z);
             Echo(z, kMesure, kMesure, 0.3f, 0.5f);
         }},
        {{"Beat Freeze", "Freeze", "Electronic", "Freeze", "Stuttering",
          "A one-beat echo: turn Freeze on and the last beat repeats without fading."},
         [](Zone& z) {
             Net(z);
             Echo(z, kNoire, kNoire, 0.3f, 0.5f);
         }},

        // Gated: the mask lets only some of the bar into the delay.
        {{"Offbeat Echoes", "Gated", "Reggae", "Gated Echo", "Skanking",
          "Only the offbeat eighths echo, a quarter note later; the beats stay dry." USINE_QUATRE_QUATRE},
         [](Zone& z) {
             Net(z);
             Echo(z, kNoire, kNoire, 0.4f, 0.5f);
             Porte(z, 1);
             // Each window holds an offbeat eighth, opening a sixty-fourth of the bar before
             // it and closing a thirty-second before the next beat, so that the gate's
             // release is over by then even at 174 BPM.
             for (int k = 0; k < 4; ++k) {
                 const float debut = (2.0f * static_cast<float>(k) + 1.0f) / 8.0f - 1.0f / 64.0f;
                 Locator(z, k, debut, debut + 1.0f / 8.0f - 1.0f / 64.0f, 1.0f);
             }
         }},
        {{"Backbeat Throw", "Gated", "Rock", "Gated Echo", "Spacious",
          "Only beats two and four echo, in dotted eighths; the rest stays dry." USINE_QUATRE_QUATRE},
         [](Zone& z) {
             Net(z);
             Echo(z, kHuitiemePointee, kHuitiemePointee, 0.5f, 0.5f);
             Porte(z, 1);
             Locator(z, 0, 0.25f - 1.0f / 64.0f, 0.25f + 1.0f / 8.0f, 1.0f);
             Locator(z, 1, 0.75f - 1.0f / 64.0f, 0.75f + 1.0f / 8.0f, 1.0f);
         }},
        {{"Sixteenth Slapback", "Echoes", "Rockabilly", "Straight Echo", "Snappy",
          "A single echo a sixteenth note after the dry sound."},
         [](Zone& z) {
             Net(z);
             Echo(z, kSeizieme, kSeizieme, 0.0f, 0.5f);
         }},
    };
    return presets;
}

// An effect state that lends its defaults and its preset files' reader and writer.
class Etat : public dovrena::CDovrenaPresets {
public:
    Etat() : CDovrenaPresets(0) { InitTotalePresetDefault(1); }
    using CDovrenaPresets::defaultZone;
};

// The state a host would save with factory preset `numero` loaded in both zones, from the
// factory folder under support: what the render script and the benchmark hand the host. An
// instance loads it as the plug-in does, so that the state is the one it would save.
int EcritEtat(const char* support, int numero, const char* sortie) {
    const usine::Scratch scratch(support);
    if (!scratch.ok()) return 3;
    dovrena::CDovrena effet(nullptr);
    dovrena::ZoneChunk_1_0* chunk = effet.Chunk();
    for (const float zone : {1.0f, 0.0f}) {
        chunk->zoneSelector = zone;
        if (effet.Presets().LecturePreset(numero) != 0) {
            std::fprintf(stderr, "no factory preset %d under %s\n", numero, support);
            return 2;
        }
    }
    std::FILE* f = std::fopen(sortie, "wb");
    if (!f) return 3;
    const bool ecrit = std::fwrite(chunk, sizeof *chunk, 1, f) == 1;
    return std::fclose(f) == 0 && ecrit ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    return usine::Principal(argc, argv, EcritEtat, [](const std::string& dossier) {
        const usine::Scratch scratch(nullptr);
        if (!scratch.ok()) return 3;
        Etat etat;
        return usine::EcritPresets(dossier, Presets(), etat.defaultZone,
                                   [&](Zone& z, std::FILE* f) { etat.EcritureParametres(&z, f); });
    });
}
