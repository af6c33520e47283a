// Named numbers of Dovrena's single index space, 0 to 420. One number serves as host
// parameter, editor tag, preset-file key and internal action alike, so every table of
// the effect (store, read-back, texts, engine programming, editor refresh, MIDI) spells
// these names, never the bare numbers. Keyed indices carry their key's name; the rest
// say what they do. Below: the bounds of the space, then the indices from low to high,
// each run given with the helper that picks its members.
#pragma once

#include "platform/sys/index_range.h"

namespace dovrena::dovrenaidx {

using Plage = qsys::IndexRange;

// Bounds: the whole space, and the first fifty that the host sees.
inline constexpr Plage kIndices{0, 420};
inline constexpr Plage kParametresHote{0, 49};
inline constexpr int kNombreIndices = kIndices.size();
inline constexpr int kNombreParametresHote = kParametresHote.size();

// ---------------------------------------------------------------------------------
// The host parameters, named by their keys (left channel where a channel has one).

inline constexpr int TIME1_LEFT = 0;
inline constexpr int FEEDBACK1_LEFT = 1;
inline constexpr int PAN1_LEFT = 2;
inline constexpr int LEVEL1_LEFT = 3;
inline constexpr int FILTER_CUTOFF1_LEFT = 4;
inline constexpr int FILTER_RES1_LEFT = 5;
inline constexpr int FILTER_DRIVE1_LEFT = 6;
inline constexpr int FILTER_TO_LFO_MOD_LEFT = 7;
inline constexpr int LFO_FREQ_LEFT = 8;
inline constexpr int ENVELOPE_ATTACK_LEFT = 9;
inline constexpr int ENVELOPE_DECAY_LEFT = 10;
inline constexpr int ENVELOPE_SUSTAIN_LEFT = 11;
inline constexpr int ENVELOPE_RELEASE_LEFT = 12;
inline constexpr int ENVELOPE_TO_FILTER_MOD_LEFT = 13;
inline constexpr int ENVELOPE_TO_LEVEL_MOD_LEFT = 14;
inline constexpr int TRANSIENT_THRESHOLD_LEFT = 15;
inline constexpr int TRANSIENT_SENSIVITY_LEFT = 16;
inline constexpr int TIME1_RIGHT = 17;
inline constexpr int FEEDBACK1_RIGHT = 18;
inline constexpr int PAN1_RIGHT = 19;
inline constexpr int LEVEL1_RIGHT = 20;
inline constexpr int VOLUME_GENERAL = 21;
inline constexpr int DRY_WET_LEVEL = 22;
inline constexpr int ATTACK_MASK = 23;
inline constexpr int RELEASE_MASK = 24;
inline constexpr int MOLETTE = 25;  // the modulation wheel
inline constexpr int AMOUNT_MODUL1_LEFT = 26;
inline constexpr int AMOUNT_MODUL4_LEFT = 29;
inline constexpr int LFO_TRIANGLE_LEFT = 30;
inline constexpr int LFO_SQUARE_LEFT = 31;
inline constexpr int LFO_RAMPE_LEFT = 32;
inline constexpr int LFO_SAW_LEFT = 33;
inline constexpr int LFO_NOISE_LEFT = 34;
inline constexpr int LFO_SYNCHRO_LEFT = 35;
inline constexpr int LFO_MODE_SYNCHRO_LEFT = 36;
inline constexpr int LFO_MUTE_LEFT = 37;
inline constexpr int FILTER_TYPE_LEFT = 38;
inline constexpr int ENVELOPE_LOOP_LEFT = 39;
inline constexpr int ENVELOPE_TRIG_TYPE_LEFT = 40;
inline constexpr int DELAY_FREEZE_LEFT = 41;
inline constexpr int ACTIF_GENERAL = 42;  // the bypass switch
inline constexpr int kStartManuel = 43;
inline constexpr int kStopManuel = 44;
inline constexpr int kTapTempo = 45;
inline constexpr int DISABLE_VELMAR = 46;
inline constexpr int FILTRE_FEEDBACK = 47;
inline constexpr int ENABLE_VELMAR_LEVEL = 48;
inline constexpr int kDryWetEnable = 49;  // below 0.5 the dry/wet follows presets

// The left channel's linked four (time, feedback, pan, level) and their right twins.
inline constexpr Plage kLiesGauche{TIME1_LEFT, LEVEL1_LEFT};
inline constexpr Plage kLiesDroite{TIME1_RIGHT, LEVEL1_RIGHT};
// A linked setting's other side (0..3 with 17..20), -1 for any other index.
constexpr int CoteLie(int index) {
    if (kLiesGauche.contains(index)) return index - kLiesGauche.first + kLiesDroite.first;
    if (kLiesDroite.contains(index)) return index - kLiesDroite.first + kLiesGauche.first;
    return -1;
}
// The other host parameter a write of index moves while the link's value is lien: the
// linked setting's other side while they are linked (above 0.5), else -1.
constexpr int ParametreEntraine(int index, float lien) { return lien > 0.5f ? CoteLie(index) : -1; }
// Modulation amounts of slots 1..4: AmountModul(s), s from 0.
inline constexpr Plage kAmountsGauche{AMOUNT_MODUL1_LEFT, AMOUNT_MODUL4_LEFT};
constexpr int AmountModul(int s) { return AMOUNT_MODUL1_LEFT + s; }
// The LFO's shape and sync switches.
inline constexpr Plage kLfoGauche{LFO_TRIANGLE_LEFT, LFO_MUTE_LEFT};
// Manual start, manual stop, tempo tap: requests, never stored.
inline constexpr Plage kRequetesTempo{kStartManuel, kTapTempo};

// ---------------------------------------------------------------------------------
// The settings page, tempo management, link, sync and modulation menus.

inline constexpr int SELECT_CHOIX_SETTINGS = 50;  // the editor's settings page
inline constexpr int TYPE_GESTION_TEMPO = 51;
inline constexpr int LINK_LEFT_RIGHT = 52;
inline constexpr int MIDI_SYNC = 53;
inline constexpr int SOURCE_MODUL1_LEFT = 54;
inline constexpr int SOURCE_MODUL4_LEFT = 57;
inline constexpr int DEST_MODUL1_LEFT = 58;
inline constexpr int DEST_MODUL4_LEFT = 61;
inline constexpr int CHOIX_MESURE = 62;
inline constexpr int SNAP_PRO_GRID = 63;
inline constexpr int SNAP_PRO_GRID_VALUE = 64;
inline constexpr int TOOGLE_MASK = 65;
inline constexpr int QUANTIZE_START_STOP = 66;
inline constexpr int kSoloTransientGauche = 67;
// Modulation sources and destinations of slots 1..4 (menu numbers).
inline constexpr Plage kSourcesGauche{SOURCE_MODUL1_LEFT, SOURCE_MODUL4_LEFT};
inline constexpr Plage kDestinationsGauche{DEST_MODUL1_LEFT, DEST_MODUL4_LEFT};
// The user slot (1..4) whose amount, source or destination index is, 0 for none.
constexpr int SlotDuParametre(int index) {
    if (kAmountsGauche.contains(index)) return index - kAmountsGauche.first + 1;
    if (kSourcesGauche.contains(index)) return index - kSourcesGauche.first + 1;
    if (kDestinationsGauche.contains(index)) return index - kDestinationsGauche.first + 1;
    return 0;
}

// ---------------------------------------------------------------------------------
// The locators of the mask, four indices each: start, end, on flag, level.
// IndexLocator(j, k) for locator j (0..15) and field k.

inline constexpr Plage kLocators{68, 131};
inline constexpr int kNombreLocators = 16;
inline constexpr int kChampsParLocator = 4;
inline constexpr int kChampOn = 0;
inline constexpr int kChampOff = 1;
inline constexpr int kChampActif = 2;
inline constexpr int kChampLevel = 3;
constexpr int IndexLocator(int j, int k) { return kLocators.first + kChampsParLocator * j + k; }
constexpr int NumeroDuLocator(int index) { return (index - kLocators.first) / kChampsParLocator; }
constexpr int ChampDuLocator(int index) { return (index - kLocators.first) % kChampsParLocator; }

// ---------------------------------------------------------------------------------
// The chunk's own values: the A/B selector, the options and the browser's sorts.

inline constexpr int kSelecteurAB = 260;
// Options, named by their options-file keys.
inline constexpr int GAIN_OUT_ON = 261;
inline constexpr int INCR_WHEEL = 262;
inline constexpr int GUI_FOLLOW_PRESET = 263;
inline constexpr int OUTPUT_LEVEL_FOLLOW_PRESET = 264;
inline constexpr int POP_UP_ACTIVE = 265;
inline constexpr int POP_UP_SWITCH_ACTIVE = 266;
inline constexpr int NOM_POP_UP_ACTIVE = 267;
inline constexpr int FREQ_AS_BPM = 268;
inline constexpr int DUAL_KNOB_QUARVIN = 269;
inline constexpr int RAFRAICHISSEMENT_VUMETRE = 270;
inline constexpr Plage kOptions{GAIN_OUT_ON, RAFRAICHISSEMENT_VUMETRE};
// The browser's sort choices: the subgroups (level 7) and the groups (level 8).
inline constexpr int kTriSousGroupes = 271;
inline constexpr int kTriGroupes = 272;
// The selector and every option float of the chunk: what a restore writes again.
inline constexpr Plage kValeursChunk{kSelecteurAB, kTriGroupes};

// ---------------------------------------------------------------------------------
// The preset browser, its dialogs and the editor's state.

inline constexpr int kTempoFixe = 273;  // the fixed tempo in BPM
// A restore writes every index from the selector to the fixed tempo again.
inline constexpr Plage kReecritsApresRestauration{kSelecteurAB, kTempoFixe};
inline constexpr int FILTRE_HQ = 275;
inline constexpr int kZoomGrille = 279;
inline constexpr int kDefilementGrille = 280;
inline constexpr int kSelectionTous = 281;
inline constexpr int kSelectionPairs = 282;
inline constexpr int kSelectionImpairs = 283;
inline constexpr Plage kModesSelection{kSelectionTous, kSelectionImpairs};
// A selection mark per locator: MarqueSelection(j).
inline constexpr Plage kMarquesSelection{284, 299};
constexpr int MarqueSelection(int j) { return kMarquesSelection.first + j; }
inline constexpr int kCopieZone = 300;      // the active zone over the other
inline constexpr int kSauvePreset = 301;    // the zone into the current preset
inline constexpr int kNouveauPreset = 303;  // the zone as a new preset
inline constexpr int kNomGroupe = 304;
inline constexpr int kNomSousGroupe = 305;
// The pending fields of the preset-information dialog: name, bank, author, genre, type,
// feeling, project.
inline constexpr Plage kChampsInfoPreset{306, 312};
// The same fields picked from the browser's lists: bank, author, genre, type, feeling,
// project.
inline constexpr Plage kListesInfoPreset{314, 319};
inline constexpr int kNomPreset = 320;
// The current preset's bank, author, genre, type, feeling, factory flag, project,
// creation and modification dates and file name.
inline constexpr Plage kTextesNavigateur{321, 330};
inline constexpr int kTexteVersion = 345;
// The A and B switches.
inline constexpr int kBoutonA = 346;
inline constexpr int kBoutonB = 347;
inline constexpr int kPresetPrecedent = 350;
inline constexpr int kPresetSuivant = 351;
// The MIDI assignment panel.
inline constexpr int kControleurMidi = 352;     // controller of the learning index
inline constexpr int kApprentissageMidi = 353;  // the learn switch
inline constexpr int kNomParametreMidi = 354;   // long name of the learning index
// The five comment lines, then the whole comment.
inline constexpr Plage kLignesCommentaire{356, 360};
inline constexpr int kCommentaire = 361;
// Every index of the preset browser and its actions.
inline constexpr Plage kIndicesPresets{kTempoFixe, kCommentaire};

// ---------------------------------------------------------------------------------
// Radio-button words: the settings page (three), the measure (four), the grid value
// (four).

inline constexpr Plage kBoutonsPage{369, 371};
inline constexpr Plage kBoutonsMesure{372, 375};
inline constexpr Plage kBoutonsGrille{376, 379};
inline constexpr Plage kBoutonsRadio{kBoutonsPage.first, kBoutonsGrille.last};
inline constexpr int kPresetVersUsine = 380;

// ---------------------------------------------------------------------------------
// The right side: the left channel's settings that have no host parameter, and the
// right channel's.

inline constexpr int GATE_THRESHOLD_LEFT = 384;
inline constexpr int ENVELOPE_MUTE_LEFT = 385;
inline constexpr int TRANSIENT_RELEASE_LEFT = 386;
inline constexpr int FILTER_CUTOFF1_RIGHT = 387;
inline constexpr int FILTER_RES1_RIGHT = 388;
inline constexpr int FILTER_DRIVE1_RIGHT = 389;
inline constexpr int FILTER_TO_LFO_MOD_RIGHT = 390;
inline constexpr int LFO_FREQ_RIGHT = 391;
inline constexpr int ENVELOPE_ATTACK_RIGHT = 392;
inline constexpr int ENVELOPE_DECAY_RIGHT = 393;
inline constexpr int ENVELOPE_SUSTAIN_RIGHT = 394;
inline constexpr int ENVELOPE_RELEASE_RIGHT = 395;
inline constexpr int ENVELOPE_TO_FILTER_MOD_RIGHT = 396;
inline constexpr int GATE_THRESHOLD_RIGHT = 397;
inline constexpr int TRANSIENT_RELEASE_RIGHT = 398;
inline constexpr int TRANSIENT_SENSIVITY_RIGHT = 399;
inline constexpr int TRANSIENT_THRESHOLD_RIGHT = 400;
inline constexpr int AMOUNT_MODUL1_RIGHT = 401;
inline constexpr int AMOUNT_MODUL2_RIGHT = 402;
inline constexpr int LFO_TRIANGLE_RIGHT = 403;
inline constexpr int LFO_SQUARE_RIGHT = 404;
inline constexpr int LFO_RAMPE_RIGHT = 405;
inline constexpr int LFO_SAW_RIGHT = 406;
inline constexpr int LFO_NOISE_RIGHT = 407;
inline constexpr int LFO_SYNCHRO_RIGHT = 408;
inline constexpr int LFO_MODE_SYNCHRO_RIGHT = 409;
inline constexpr int LFO_MUTE_RIGHT = 410;
inline constexpr int FILTER_TYPE_RIGHT = 411;
inline constexpr int ENVELOPE_LOOP_RIGHT = 412;
inline constexpr int ENVELOPE_TRIG_TYPE_RIGHT = 413;
inline constexpr int ENVELOPE_MUTE_RIGHT = 414;
inline constexpr int DELAY_FREEZE_RIGHT = 415;
inline constexpr int SOURCE_MODUL1_RIGHT = 416;
inline constexpr int SOURCE_MODUL2_RIGHT = 417;
inline constexpr int DEST_MODUL1_RIGHT = 418;
inline constexpr int DEST_MODUL2_RIGHT = 419;
inline constexpr int kSoloTransientDroite = 420;

inline constexpr Plage kCoteDroit{GATE_THRESHOLD_LEFT, kSoloTransientDroite};
inline constexpr Plage kLfoDroite{LFO_TRIANGLE_RIGHT, LFO_MUTE_RIGHT};

static_assert(kIndices.last == kSoloTransientDroite);
static_assert(kLocators.size() == kNombreLocators * kChampsParLocator);
static_assert(kMarquesSelection.size() == kNombreLocators);
static_assert(kIndicesPresets.first == 273 && kIndicesPresets.last == 361);
static_assert(kBoutonsRadio.first == 369 && kBoutonsRadio.last == 379);

}  // namespace dovrena::dovrenaidx
