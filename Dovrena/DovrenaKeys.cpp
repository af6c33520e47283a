/*
 * Builds the lookup table that turns a key read from a file into a number, checks at compile time
 * that the parameter table, the write order and the fixed file format agree, and answers key
 * queries from the table. Named keys are numbered by their own index and locator keys from
 * kBaseLocators upward, so LectureCle can tell the two apart by the number alone. kFormatFichier
 * spells out the file's lines with their field offsets, and FormatFichierTenu and OrdreComplet run
 * inside static_assert, so any disagreement stops the build rather than losing values from stored
 * presets.
 */
#include "Dovrena/DovrenaKeys.h"

#include <string_view>

#include "Dovrena/DovrenaTable.h"

namespace dovrena::dovrenacles {

namespace {

using dovrena::ACle;
using dovrena::LigneDe;
using dovrena::ParamProgramme_1_0;
using dovrenaidx::kLocators;

// Number of a locator key in the lookup table: above every index.
constexpr int kBaseLocators = dovrenaidx::kIndices.last + 1;

// Locator indices are left out of the named keys: a file's locator values are read only under the
// locator keys of masks 1 to 3 added below.
inline constexpr qpresets::TableCles<1024> kTableCles = [] {
    qpresets::TableCles<1024> table;
    for (int index = 0; index < dovrenaidx::kNombreIndices; ++index) {
        if (ACle(index) && !kLocators.contains(index)) table.Ajoute(LigneDe(index).cle, index);
    }
    // Locator key p gets number kBaseLocators + p, so LectureCle recovers p by subtraction and
    // reads the mask, locator and field from it.
    for (int p = 0; p < kNombreClesLocators; ++p) table.Ajoute(sTableNameLocators[p].data(), kBaseLocators + p);
    return table;
}();

// What the files hold, line by line after the version line, and the zone field each
// key's value is: the format that every stored preset and settings file keeps. The
// table's rows, taken in the write order, must give exactly these keys with these words,
// the mask's 64 locator keys taking the place of the first locator index.
struct LigneFichier {
    // Empty only in the single row that stands for the whole block of locator keys.
    std::string_view cle;
    // Byte offset of the field inside ParamProgramme_1_0, compared with a word number times the 4
    // bytes of a float.
    std::size_t offset;
};
#define DOVRENA_LIGNE(cle, champ) \
    { cle, offsetof(ParamProgramme_1_0, champ) }
// One row per named key, plus one empty row at the place where the file writes its locator lines.
inline constexpr LigneFichier kFormatFichier[] = {
    DOVRENA_LIGNE("TIME1_LEFT", channel[0].time1),
    DOVRENA_LIGNE("FEEDBACK1_LEFT", channel[0].feedback1),
    DOVRENA_LIGNE("PAN1_LEFT", channel[0].pan1),
    DOVRENA_LIGNE("LEVEL1_LEFT", channel[0].level1),
    DOVRENA_LIGNE("FILTER_CUTOFF1_LEFT", channel[0].filterCutoff1),
    DOVRENA_LIGNE("FILTER_RES1_LEFT", channel[0].filterRes1),
    DOVRENA_LIGNE("FILTER_DRIVE1_LEFT", channel[0].filterDrive1),
    DOVRENA_LIGNE("FILTER_TO_LFO_MOD_LEFT", channel[0].filterToLfoMod),
    DOVRENA_LIGNE("LFO_FREQ_LEFT", channel[0].lfoFreq),
    DOVRENA_LIGNE("ENVELOPE_ATTACK_LEFT", channel[0].envelopeAttack),
    DOVRENA_LIGNE("ENVELOPE_DECAY_LEFT", channel[0].envelopeDecay),
    DOVRENA_LIGNE("ENVELOPE_SUSTAIN_LEFT", channel[0].envelopeSustain),
    DOVRENA_LIGNE("ENVELOPE_RELEASE_LEFT", channel[0].envelopeRelease),
    DOVRENA_LIGNE("ENVELOPE_TO_FILTER_MOD_LEFT", channel[0].envelopeToFilterMod),
    DOVRENA_LIGNE("ENVELOPE_TO_LEVEL_MOD_LEFT", channel[0].envelopeToLevelMod),
    DOVRENA_LIGNE("TRANSIENT_THRESHOLD_LEFT", channel[0].transientThreshold),
    DOVRENA_LIGNE("TRANSIENT_SENSIVITY_LEFT", channel[0].transientSensivity),
    DOVRENA_LIGNE("TIME1_RIGHT", channel[1].time1),
    DOVRENA_LIGNE("FEEDBACK1_RIGHT", channel[1].feedback1),
    DOVRENA_LIGNE("PAN1_RIGHT", channel[1].pan1),
    DOVRENA_LIGNE("LEVEL1_RIGHT", channel[1].level1),
    DOVRENA_LIGNE("LFO_TRIANGLE_LEFT", channel[0].lfoTriangle),
    DOVRENA_LIGNE("LFO_SQUARE_LEFT", channel[0].lfoSquare),
    DOVRENA_LIGNE("LFO_RAMPE_LEFT", channel[0].lfoRampe),
    DOVRENA_LIGNE("LFO_SAW_LEFT", channel[0].lfoSaw),
    DOVRENA_LIGNE("LFO_NOISE_LEFT", channel[0].lfoNoise),
    DOVRENA_LIGNE("LFO_SYNCHRO_LEFT", channel[0].lfoSynchro),
    DOVRENA_LIGNE("LFO_MODE_SYNCHRO_LEFT", channel[0].lfoModeSynchro),
    DOVRENA_LIGNE("LFO_MUTE_LEFT", channel[0].lfoMute),
    DOVRENA_LIGNE("FILTER_TYPE_LEFT", channel[0].filterType),
    DOVRENA_LIGNE("ENVELOPE_LOOP_LEFT", channel[0].envelopeLoop),
    DOVRENA_LIGNE("ENVELOPE_TRIG_TYPE_LEFT", channel[0].envelopeTrigType),
    DOVRENA_LIGNE("DELAY_FREEZE_LEFT", channel[0].delayFreeze),
    DOVRENA_LIGNE("VOLUME_GENERAL", volumeGeneral),
    DOVRENA_LIGNE("DRY_WET_LEVEL", dryWetLevel),
    DOVRENA_LIGNE("ATTACK_MASK", attackMask),
    DOVRENA_LIGNE("RELEASE_MASK", releaseMask),
    DOVRENA_LIGNE("MOLETTE", molette),
    DOVRENA_LIGNE("AMOUNT_MODUL1_LEFT", channel[0].amountModul[0]),
    DOVRENA_LIGNE("AMOUNT_MODUL2_LEFT", channel[0].amountModul[1]),
    DOVRENA_LIGNE("AMOUNT_MODUL3_LEFT", channel[0].amountModul[2]),
    DOVRENA_LIGNE("AMOUNT_MODUL4_LEFT", channel[0].amountModul[3]),
    DOVRENA_LIGNE("ACTIF_GENERAL", actifGeneral),
    DOVRENA_LIGNE("DISABLE_VELMAR", disableVelmar),
    DOVRENA_LIGNE("FILTRE_FEEDBACK", filtreFeedback),
    DOVRENA_LIGNE("ENABLE_VELMAR_LEVEL", enableVelmarLevel),
    DOVRENA_LIGNE("SELECT_CHOIX_SETTINGS", selectChoixSettings),
    DOVRENA_LIGNE("TYPE_GESTION_TEMPO", typeGestionTempo),
    DOVRENA_LIGNE("LINK_LEFT_RIGHT", linkLeftRight),
    DOVRENA_LIGNE("MIDI_SYNC", midiSync),
    DOVRENA_LIGNE("SOURCE_MODUL1_LEFT", channel[0].sourceModul[0]),
    DOVRENA_LIGNE("SOURCE_MODUL2_LEFT", channel[0].sourceModul[1]),
    DOVRENA_LIGNE("SOURCE_MODUL3_LEFT", channel[0].sourceModul[2]),
    DOVRENA_LIGNE("SOURCE_MODUL4_LEFT", channel[0].sourceModul[3]),
    DOVRENA_LIGNE("DEST_MODUL1_LEFT", channel[0].destModul[0]),
    DOVRENA_LIGNE("DEST_MODUL2_LEFT", channel[0].destModul[1]),
    DOVRENA_LIGNE("DEST_MODUL3_LEFT", channel[0].destModul[2]),
    DOVRENA_LIGNE("DEST_MODUL4_LEFT", channel[0].destModul[3]),
    DOVRENA_LIGNE("CHOIX_MESURE", choixMesure),
    DOVRENA_LIGNE("SNAP_PRO_GRID", snapProGrid),
    DOVRENA_LIGNE("SNAP_PRO_GRID_VALUE", snapProGridValue),
    DOVRENA_LIGNE("TOOGLE_MASK", toogleMask),
    DOVRENA_LIGNE("QUANTIZE_START_STOP", quantizeStartStop),
    {"", 0},  // the mask's locator keys
    DOVRENA_LIGNE("FILTRE_HQ", filtreHQ),
    DOVRENA_LIGNE("GATE_THRESHOLD_LEFT", channel[0].gateThreshold),
    DOVRENA_LIGNE("ENVELOPE_MUTE_LEFT", channel[0].envelopeMute),
    DOVRENA_LIGNE("TRANSIENT_RELEASE_LEFT", channel[0].transientRelease),
    DOVRENA_LIGNE("FILTER_CUTOFF1_RIGHT", channel[1].filterCutoff1),
    DOVRENA_LIGNE("FILTER_RES1_RIGHT", channel[1].filterRes1),
    DOVRENA_LIGNE("FILTER_DRIVE1_RIGHT", channel[1].filterDrive1),
    DOVRENA_LIGNE("FILTER_TO_LFO_MOD_RIGHT", channel[1].filterToLfoMod),
    DOVRENA_LIGNE("LFO_FREQ_RIGHT", channel[1].lfoFreq),
    DOVRENA_LIGNE("ENVELOPE_ATTACK_RIGHT", channel[1].envelopeAttack),
    DOVRENA_LIGNE("ENVELOPE_DECAY_RIGHT", channel[1].envelopeDecay),
    DOVRENA_LIGNE("ENVELOPE_SUSTAIN_RIGHT", channel[1].envelopeSustain),
    DOVRENA_LIGNE("ENVELOPE_RELEASE_RIGHT", channel[1].envelopeRelease),
    DOVRENA_LIGNE("ENVELOPE_TO_FILTER_MOD_RIGHT", channel[1].envelopeToFilterMod),
    DOVRENA_LIGNE("GATE_THRESHOLD_RIGHT", channel[1].gateThreshold),
    DOVRENA_LIGNE("TRANSIENT_RELEASE_RIGHT", channel[1].transientRelease),
    DOVRENA_LIGNE("TRANSIENT_SENSIVITY_RIGHT", channel[1].transientSensivity),
    DOVRENA_LIGNE("TRANSIENT_THRESHOLD_RIGHT", channel[1].transientThreshold),
    DOVRENA_LIGNE("AMOUNT_MODUL1_RIGHT", channel[1].amountModul[0]),
    DOVRENA_LIGNE("AMOUNT_MODUL2_RIGHT", channel[1].amountModul[1]),
    DOVRENA_LIGNE("LFO_TRIANGLE_RIGHT", channel[1].lfoTriangle),
    DOVRENA_LIGNE("LFO_SQUARE_RIGHT", channel[1].lfoSquare),
    DOVRENA_LIGNE("LFO_RAMPE_RIGHT", channel[1].lfoRampe),
    DOVRENA_LIGNE("LFO_SAW_RIGHT", channel[1].lfoSaw),
    DOVRENA_LIGNE("LFO_NOISE_RIGHT", channel[1].lfoNoise),
    DOVRENA_LIGNE("LFO_SYNCHRO_RIGHT", channel[1].lfoSynchro),
    DOVRENA_LIGNE("LFO_MODE_SYNCHRO_RIGHT", channel[1].lfoModeSynchro),
    DOVRENA_LIGNE("LFO_MUTE_RIGHT", channel[1].lfoMute),
    DOVRENA_LIGNE("FILTER_TYPE_RIGHT", channel[1].filterType),
    DOVRENA_LIGNE("ENVELOPE_LOOP_RIGHT", channel[1].envelopeLoop),
    DOVRENA_LIGNE("ENVELOPE_TRIG_TYPE_RIGHT", channel[1].envelopeTrigType),
    DOVRENA_LIGNE("ENVELOPE_MUTE_RIGHT", channel[1].envelopeMute),
    DOVRENA_LIGNE("DELAY_FREEZE_RIGHT", channel[1].delayFreeze),
    DOVRENA_LIGNE("SOURCE_MODUL1_RIGHT", channel[1].sourceModul[0]),
    DOVRENA_LIGNE("SOURCE_MODUL2_RIGHT", channel[1].sourceModul[1]),
    DOVRENA_LIGNE("DEST_MODUL1_RIGHT", channel[1].destModul[0]),
    DOVRENA_LIGNE("DEST_MODUL2_RIGHT", channel[1].destModul[1]),
};
#undef DOVRENA_LIGNE

// The rows, walked in the write order, give the file's lines: each keyed row's key and
// word in turn, the locators' in index order with the keys and words of mask 1 (every
// locator field of the left channel's mask 0), and nothing after the last line.
constexpr bool FormatFichierTenu() {
    // ligne advances through kFormatFichier in step with the keyed indices met in write order.
    std::size_t ligne = 0;
    const std::size_t n = std::size(kFormatFichier);
    for (const dovrenaidx::Plage& p : kOrdreEcriture) {
        // Runs are inclusive at both ends; unkeyed indices inside a run produce no line.
        for (int index = p.first; index <= p.last; ++index) {
            if (!ACle(index)) continue;
            const int mot = LigneDe(index).mot;
            const std::string_view cle(LigneDe(index).cle);
            if (kLocators.contains(index)) {
                // q counts from the first locator index, so it picks among the first
                // kLocators.size() entries of sTableNameLocators, which are the keys of mask 1.
                const int q = index - kLocators.first;
                const int j = dovrenaidx::NumeroDuLocator(index);
                const int k = dovrenaidx::ChampDuLocator(index);
                // Each field takes 4 * 16 floats, so locator j's field k in mask 0 lies k * 64 + j
                // floats after locatorOn; for example, j = 2 with field 1 gives locatorOn + 4 * 66
                // = 264 bytes.
                const std::size_t offset = offsetof(ParamProgramme_1_0, channel[0].locatorOn) +
                                           sizeof(float) * static_cast<std::size_t>(k * 4 * 16 + j);
                if (cle != std::string_view(sTableNameLocators[q].data()) ||
                    4u * static_cast<unsigned>(mot) != offset) {
                    return false;
                }
                // The slot of the mask's keys in the list is passed at its last key.
                if (index == kLocators.last && (ligne >= n || !kFormatFichier[ligne++].cle.empty())) return false;
                continue;
            }
            // A named row must carry this index's key and the byte offset of its word, in this
            // exact position.
            if (ligne >= n || kFormatFichier[ligne].cle != cle ||
                kFormatFichier[ligne].offset != 4u * static_cast<unsigned>(mot)) {
                return false;
            }
            ++ligne;
        }
    }
    // Rows left over after the last keyed index also fail the check.
    return ligne == n;
}

// Each keyed index lies in one run of the write order, and the runs do not overlap, so
// that each key is written exactly once; each key fits a key buffer; no two keys share a
// word.
constexpr bool OrdreComplet() {
    // Counts how many runs cover each index; a count of 2 means two runs overlap.
    int couvert[dovrenaidx::kNombreIndices] = {};
    for (const dovrenaidx::Plage& p : kOrdreEcriture) {
        for (int index = p.first; index <= p.last; ++index) ++couvert[index];
    }
    // Marks each zone word already taken by a key.
    bool pris[dovrena::motzone::kNombreMots] = {};
    for (int index = 0; index < dovrenaidx::kNombreIndices; ++index) {
        // Overlap is refused for every index, keyed or not.
        if (couvert[index] > 1) return false;
        if (!ACle(index)) continue;
        const int mot = LigneDe(index).mot;
        const std::size_t longueur = qpresets::LongueurCle(LigneDe(index).cle);
        // A keyed index outside every run would never be written; a shared word would let two keys
        // overwrite one value.
        if (couvert[index] != 1 || mot < 0 || mot >= dovrena::motzone::kNombreMots || pris[mot]) return false;
        // The key and its terminating zero must fit a kTailleCle buffer, so a key can be 1 to 28
        // characters long.
        if (longueur == 0 || longueur >= kTailleCle) return false;
        pris[mot] = true;
    }
    return true;
}

static_assert(FormatFichierTenu());
static_assert(OrdreComplet());
// The empty locator row is not a named key. The two checks above also prove that this equals the
// number of keyed non-locator indices the table received.
constexpr int kNombreClesNommees = static_cast<int>(std::size(kFormatFichier)) - 1;
// The count passed is every key the table was built with: named keys plus kNombreClesLocators
// locator keys.
static_assert(kTableCles.Coherente(kNombreClesNommees + kNombreClesLocators));

}  // namespace

// One version line, one line per named key, and one line per locator index of mask 0, each written
// under a mask-1 key.
int NombreLignesFichier() { return 1 + kNombreClesNommees + dovrenaidx::kLocators.size(); }

// Indices without a key give null, so a caller writes no line for them.
const char* CleDuParametre(int index) { return ACle(index) ? LigneDe(index).cle : nullptr; }

int MotDeCle(int index) { return ACle(index) ? LigneDe(index).mot : -1; }

// A named key sets its index and that index's word. A locator key sets no index; it sets one word
// on the left channel and the matching word on the right.
CleLue LectureCle(const char* cle) {
    const int n = kTableCles.Numero(cle);
    // Text that is not a key gives -1 everywhere, and the caller stores nothing.
    if (n < 0) return {-1, -1, -1};
    // Numbers below kBaseLocators are parameter indices themselves.
    if (n < kBaseLocators) return {n, LigneDe(n).mot, -1};
    const int p = n - kBaseLocators;
    // masque counts from 0 for the keys of mask 1. For example, p = 70 with 64 keys per mask gives
    // masque 1 and reste 6, which is locator 1 (the second) with field 2 ("ACTIF").
    const int masque = p / kLocators.size();
    const int reste = p % kLocators.size();
    const int mot =
        dovrena::motzone::Locator(masque, reste / dovrenaidx::kChampsParLocator, reste % dovrenaidx::kChampsParLocator);
    // Channel(1, mot) gives the right channel's copy, so one locator line fills both sides.
    return {-1, mot, dovrena::motzone::Channel(1, mot)};
}

}  // namespace dovrena::dovrenacles
