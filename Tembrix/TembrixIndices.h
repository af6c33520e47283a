// Tembrix's parameter indices: every number of the one index space (0..579) that the
// host's parameters, the editor's widget tags, the preset-file keys and the effect's own
// actions share, and every run of them that some table of the effect walks. An index
// with a preset-file or options-file key is named by that key; the others by what they
// do. The key table, the store, the read-back, the value texts, the engine programming,
// the editor refresh and the MIDI side are written in these names, never in numbers.
//
// The layout, in order: the space and the host's share of it; the named indices, in
// index order; the runs, each with the formula that picks one of its members.
#pragma once

#include "platform/sys/index_range.h"

namespace tembrix {

namespace tembrixidx {

using Plage = qsys::IndexRange;

// ---------------------------------------------------------------------------------
// The space.

inline constexpr Plage kIndices{0, 579};
inline constexpr int kNombreIndices = kIndices.size();
// Host parameters 0..94; every index above is the effect's and the editor's own.
inline constexpr Plage kParametresHote{0, 94};
inline constexpr int kNombreParametresHote = kParametresHote.size();
// Host parameter 0 has no name, no key and no value.
inline constexpr int kAucun = 0;

// ---------------------------------------------------------------------------------
// The sound parameters 1..91, host-automatable, named by their keys.

inline constexpr int VOLUME_GENERAL = 1;
inline constexpr int DRY_WET_LEVEL = 2;
inline constexpr int FILTER_CUTOFF = 3;
inline constexpr int FILTER_RES = 4;
inline constexpr int FILTER_DRIVE = 5;
inline constexpr int DELAY_TIME = 6;
inline constexpr int DELAY_LEVEL = 7;
inline constexpr int DELAY_OFFSET_LR = 8;
inline constexpr int DELAY_SPRAY = 9;
inline constexpr int MOLETTE = 10;
inline constexpr int PITCH_BEND = 11;
inline constexpr int VELOCITE = 12;
inline constexpr int KEYB_TRACK = 13;
inline constexpr int BALANCE = 14;
inline constexpr int STEREO_WIDTH = 15;
inline constexpr int ADSR_DELAYFILTER_ = 16;
inline constexpr int ADSR_FILTER_ATTACK = 17;
inline constexpr int ADSR_FILTER_DECAY = 18;
inline constexpr int ADSR_FILTER_SUSTAIN = 19;
inline constexpr int ADSR_FILTER_RELEASE = 20;
inline constexpr int ADSR_FILTER_AMOUNT_FREQ = 21;
inline constexpr int ADSR_FILTER_AMOUNT_RES = 22;
inline constexpr int ADSR_PANLEV_DELAY = 23;
inline constexpr int ADSR_PANLEV_ATTACK = 24;
inline constexpr int ADSR_PANLEV_DECAY = 25;
inline constexpr int ADSR_PANLEV_SUSTAIN = 26;
inline constexpr int ADSR_PANLEV_RELEASE = 27;
inline constexpr int ADSR_PANLEV_AMOUNT_PAN = 28;
inline constexpr int ADSR_PANLEV_AMOUNT_LEV = 29;
inline constexpr int LFO_FILTER_FREQ = 30;
inline constexpr int LFO_FILTER_AMOUNT_RES = 31;
inline constexpr int LFO_FILTER_AMOUNT_FREQ = 32;
inline constexpr int LFO_PANLEV_FREQ = 33;
inline constexpr int LFO_PANLEV_AMOUNT_PAN = 34;
inline constexpr int LFO_PANLEV_AMOUNT_LEV = 35;
inline constexpr int ATTACK1_MASK_FILTER = 36;
inline constexpr int RELEASE1_MASK_FILTER = 37;
inline constexpr int ATTACK2_MASK_FILTER = 38;
inline constexpr int RELEASE2_MASK_FILTER = 39;
inline constexpr int ATTACK1_MASK_PANLEV = 40;
inline constexpr int RELEASE1_MASK_PANLEV = 41;
inline constexpr int ATTACK2_MASK_PANLEV = 42;
inline constexpr int RELEASE2_MASK_PANLEV = 43;
inline constexpr int ATTACK1_MASK_ADVANCED = 44;
inline constexpr int RELEASE1_MASK_ADVANCED = 45;
inline constexpr int ATTACK2_MASK_ADVANCED = 46;
inline constexpr int RELEASE2_MASK_ADVANCED = 47;
inline constexpr int AMOUNT_MOD_WHEEL_DESTINATION1 = 48;
inline constexpr int AMOUNT_MOD_WHEEL_DESTINATION2 = 49;
inline constexpr int AMOUNT_VELOCITY_DESTINATION1 = 50;
inline constexpr int AMOUNT_VELOCITY_DESTINATION2 = 51;
inline constexpr int AMOUNT_KEYBTRACK_DESTINATION1 = 52;
inline constexpr int AMOUNT_KEYBTRACK_DESTINATION2 = 53;
inline constexpr int AMOUNT_AFTERTCH_DESTINATION1 = 54;
inline constexpr int AMOUNT_AFTERTCH_DESTINATION2 = 55;
inline constexpr int AMOUNT_PITCHBEND_DESTINATION1 = 56;
inline constexpr int AMOUNT_PITCHBEND_DESTINATION2 = 57;
inline constexpr int AMOUNT_CONTR_DESTINATION1 = 58;
inline constexpr int AMOUNT_CONTR_DESTINATION2 = 59;
inline constexpr int AMOUNT_ADVANCED_LEVEL1_DESTINATION1 = 60;
inline constexpr int AMOUNT_ADVANCED_LEVEL1_DESTINATION2 = 61;
inline constexpr int AMOUNT_ADVANCED_LEVEL2_DESTINATION1 = 62;
inline constexpr int AMOUNT_ADVANCED_LEVEL2_DESTINATION2 = 63;
inline constexpr int AMOUNT_SOURCE1_DESTINATION1 = 64;
inline constexpr int AMOUNT_SOURCE1_DESTINATION2 = 65;
inline constexpr int AMOUNT_SOURCE2_DESTINATION1 = 66;
inline constexpr int AMOUNT_SOURCE2_DESTINATION2 = 67;
inline constexpr int ACTIF_GENERAL = 68;  // the bypass switch
inline constexpr int LFO_FILTER_TRIANGLE = 69;
inline constexpr int LFO_FILTER_SQUARE = 70;
inline constexpr int LFO_FILTER_RAMPE = 71;
inline constexpr int LFO_FILTER_SAW = 72;
inline constexpr int LFO_FILTER_NOISE = 73;
inline constexpr int LFO_FILTER_SYNCHRO = 74;
inline constexpr int LFO_FILTER_MODE_SYNCHRO = 75;
inline constexpr int LFO_PANLEV_TRIANGLE = 76;
inline constexpr int LFO_PANLEV_SQUARE = 77;
inline constexpr int LFO_PANLEV_RAMPE = 78;
inline constexpr int LFO_PANLEV_SAW = 79;
inline constexpr int LFO_PANLEV_NOISE = 80;
inline constexpr int LFO_PANLEV_SYNCHRO = 81;
inline constexpr int LFO_PANLEV_MODE_SYNCHRO = 82;
inline constexpr int FILTER_TYPE = 83;
inline constexpr int ADSR_FILTER_LOOP = 84;
inline constexpr int ADSR_FILTER_TRIG_TYPE = 85;
inline constexpr int ADSR_FILTER_DELAY_SYNCHRO = 86;
inline constexpr int ADSR_PANLEV_LOOP = 87;
inline constexpr int ADSR_PANLEV_TRIG_TYPE = 88;
inline constexpr int ADSR_PANLEV_DELAY_SYNCHRO = 89;
inline constexpr int DELAY_SYNCHRO = 90;
inline constexpr int DELAY_OFFSET_LR_SYNCHRO = 91;

inline constexpr Plage kSonores{VOLUME_GENERAL, DELAY_OFFSET_LR_SYNCHRO};
// The twelve mask smoothing times, four per mask (attack 1, release 1, attack 2,
// release 2): TempsMasque(m, k).
inline constexpr Plage kTempsMasques{ATTACK1_MASK_FILTER, RELEASE2_MASK_ADVANCED};
constexpr int TempsMasque(int m, int k) { return ATTACK1_MASK_FILTER + 4 * m + k; }
// The modulation amounts, all bipolar.
inline constexpr Plage kAmounts{AMOUNT_MOD_WHEEL_DESTINATION1, AMOUNT_SOURCE2_DESTINATION2};

// Host parameters 92..94 have no value of their own: a write applies the enable switch
// of mask 0, 1 or 2 again.
inline constexpr Plage kMasquesOnOff{92, 94};

// ---------------------------------------------------------------------------------
// Editor page, modulation routing and the masks' settings, named by their keys.

inline constexpr int SELECT_CHOIX_SETTINGS = 95;  // the editor's settings page
inline constexpr int DEST_ADVANCED_LEV1_MODUL1 = 96;
inline constexpr int DEST_ADVANCED_LEV1_MODUL2 = 97;
inline constexpr int DEST_ADVANCED_LEV2_MODUL1 = 98;
inline constexpr int DEST_ADVANCED_LEV2_MODUL2 = 99;
inline constexpr int SOURCE_MODUL1 = 100;
inline constexpr int SOURCE_MODUL2 = 101;
inline constexpr int DEST_SOURCE1_MODUL1 = 102;
inline constexpr int DEST_SOURCE1_MODUL2 = 103;
inline constexpr int DEST_SOURCE2_MODUL1 = 104;
inline constexpr int DEST_SOURCE2_MODUL2 = 105;
inline constexpr int DEST_MODWHEEL_MODUL1 = 106;
inline constexpr int DEST_MODWHEEL_MODUL2 = 107;
inline constexpr int DEST_VELOCITE_MODUL1 = 108;
inline constexpr int DEST_VELOCITE_MODUL2 = 109;
inline constexpr int DEST_KBTRACK_MODUL1 = 110;
inline constexpr int DEST_KBTRACK_MODUL2 = 111;
inline constexpr int DEST_AFTERTOUCH_MODUL1 = 112;
inline constexpr int DEST_AFTERTOUCH_MODUL2 = 113;
inline constexpr int DEST_PBEND_MODUL1 = 114;
inline constexpr int DEST_PBEND_MODUL2 = 115;
inline constexpr int DEST_CONTRMIDI_MODUL1 = 116;
inline constexpr int DEST_CONTRMIDI_MODUL2 = 117;
inline constexpr int SOURCE_CONTRMIDI_MODUL = 118;
// The user sources and destinations, as numbers held in floats.
inline constexpr Plage kRoutage{DEST_ADVANCED_LEV1_MODUL1, SOURCE_CONTRMIDI_MODUL};

inline constexpr int MASK_FILTER_CHOIX_MESURE = 119;
inline constexpr int MASK_FILTER_SNAP_PRO_GRID = 120;
inline constexpr int MASK_FILTER_SNAP_PRO_GRID_VALUE = 121;
inline constexpr int MASK_FILTER_TOOGLE_MASK = 122;
inline constexpr int MASK_FILTER_ENABLE = 123;
inline constexpr int MASK_PANLEV_CHOIX_MESURE = 124;
inline constexpr int MASK_PANLEV_SNAP_PRO_GRID = 125;
inline constexpr int MASK_PANLEV_SNAP_PRO_GRID_VALUE = 126;
inline constexpr int MASK_PANLEV_TOOGLE_MASK = 127;
inline constexpr int MASK_PANLEV_ENABLE = 128;
inline constexpr int MASK_ADVANCED_CHOIX_MESURE = 129;
inline constexpr int MASK_ADVANCED_SNAP_PRO_GRID = 130;
inline constexpr int MASK_ADVANCED_SNAP_PRO_GRID_VALUE = 131;
inline constexpr int MASK_ADVANCED_TOOGLE_MASK = 132;
inline constexpr int MASK_ADVANCED_ENABLE = 133;
// Five settings per mask: ReglageMasque(m, k) for one of the settings k below.
inline constexpr Plage kReglagesMasques{MASK_FILTER_CHOIX_MESURE, MASK_ADVANCED_ENABLE};
inline constexpr int kReglagesParMasque = 5;
inline constexpr int kChoixMesure = 0;   // bars choice
inline constexpr int kSnapGrille = 1;    // snap switch
inline constexpr int kValeurGrille = 2;  // grid step
inline constexpr int kInversion = 3;     // inverted mask
inline constexpr int kEnable = 4;        // mask on
constexpr int ReglageMasque(int m, int k) { return MASK_FILTER_CHOIX_MESURE + kReglagesParMasque * m + k; }

// ---------------------------------------------------------------------------------
// Locators: five fields of 16 locators of 3 masks, IndexLocator(m, j, k); their keys
// are VELMAR<m+1>_LOCATOR<j+1>_<field>.

inline constexpr Plage kLocators{134, 373};
inline constexpr int kLocatorsParMasque = 16;
inline constexpr int kChampsParLocator = 5;
inline constexpr int kIndicesParMasque = kLocatorsParMasque * kChampsParLocator;
inline constexpr int kChampOn = 0;
inline constexpr int kChampOff = 1;
inline constexpr int kChampActif = 2;
inline constexpr int kChampLevel1 = 3;
inline constexpr int kChampLevel2 = 4;
constexpr int IndexLocator(int m, int j, int k) {
    return kLocators.first + kIndicesParMasque * m + kChampsParLocator * j + k;
}
// Mask, locator and field of a locator index.
constexpr int MasqueDuLocator(int index) { return (index - kLocators.first) / kIndicesParMasque; }
constexpr int NumeroDuLocator(int index) { return ((index - kLocators.first) % kIndicesParMasque) / kChampsParLocator; }
constexpr int ChampDuLocator(int index) { return (index - kLocators.first) % kChampsParLocator; }

// The settings a program holds, up to this index: the sound, the masks and the locators.
inline constexpr int kDernierIndexProgramme = kLocators.last;

// ---------------------------------------------------------------------------------
// The chunk's own values: the A/B selector and the options.

inline constexpr int kSelecteurAB = 374;
// Options, named by their options-file keys.
inline constexpr int GAIN_OUT_ON = 375;
inline constexpr int INCR_WHEEL = 376;
inline constexpr int GUI_FOLLOW_PRESET = 377;
inline constexpr int OUTPUT_LEVEL_FOLLOW_PRESET = 378;
inline constexpr int POP_UP_ACTIVE = 379;
inline constexpr int POP_UP_SWITCH_ACTIVE = 380;
inline constexpr int NOM_POP_UP_ACTIVE = 381;
inline constexpr int FREQ_AS_BPM = 382;
inline constexpr int DUAL_KNOB_QUARVIN = 383;
inline constexpr int RAFRAICHISSEMENT_VUMETRE = 384;
inline constexpr Plage kOptions{GAIN_OUT_ON, RAFRAICHISSEMENT_VUMETRE};
// The browser's sort choices: the subgroups (385) and the groups (386).
inline constexpr int kTriSousGroupes = 385;
inline constexpr int kTriGroupes = 386;
// Every option float of the chunk, in its order.
inline constexpr Plage kOptionsChunk{GAIN_OUT_ON, kTriGroupes};
// The host's tempo, as a value text only.
inline constexpr int kTempoCourant = 387;
// The indices up to here are the preset files' and the editor's full refresh.
inline constexpr int kDernierIndexEcrit = kTempoCourant;

// The browser's group, subgroup and position controls.
inline constexpr int kNavigateurGroupe = 389;
inline constexpr int kNavigateurSousGroupe = 390;
inline constexpr int kNavigateurPosition = 391;
// The learned controller's value as a modulation source.
inline constexpr int kValeurControleurSource = 392;

// ---------------------------------------------------------------------------------
// The mask views and the locator selection.

inline constexpr int MASK_FILTER_ZOOM_VALUE = 394;
inline constexpr int MASK_FILTER_ZOOM_OFFSET = 395;
inline constexpr int MASK_PANLEV_ZOOM_VALUE = 396;
inline constexpr int MASK_PANLEV_ZOOM_OFFSET = 397;
inline constexpr int MASK_ADVANCED_ZOOM_VALUE = 398;
inline constexpr int MASK_ADVANCED_ZOOM_OFFSET = 399;
inline constexpr int MASK_OVERVIEW_ZOOM_VALUE = 400;
inline constexpr int MASK_OVERVIEW_ZOOM_OFFSET = 401;
// Zoom value and offset of the four views (filter, pan/level, advanced, overview):
// ZoomMasque(g), and the offset one above it.
inline constexpr Plage kZooms{MASK_FILTER_ZOOM_VALUE, MASK_OVERVIEW_ZOOM_OFFSET};
constexpr int ZoomMasque(int g) { return MASK_FILTER_ZOOM_VALUE + 2 * g; }
constexpr int VueDuZoom(int index) { return (index - MASK_FILTER_ZOOM_VALUE) / 2; }

// The selection modes of the shown mask: all, even, odd.
inline constexpr int kSelectionTous = 402;
inline constexpr int kSelectionPairs = 403;
inline constexpr int kSelectionImpairs = 404;
inline constexpr Plage kModesSelection{kSelectionTous, kSelectionImpairs};
// A selection mark per locator: MarqueSelection(m, j).
inline constexpr Plage kMarquesSelection{405, 452};
constexpr int MarqueSelection(int m, int j) { return kMarquesSelection.first + kLocatorsParMasque * m + j; }

// ---------------------------------------------------------------------------------
// The preset browser and its dialogs.

inline constexpr int kCopieZone = 453;       // the active zone over the other
inline constexpr int kSauvePreset = 454;     // the zone into the current preset
inline constexpr int kDupliquePreset = 456;  // the current preset under its name
inline constexpr int kNomSousGroupe = 457;
inline constexpr int kNomGroupe = 458;
// The pending fields of the preset-information dialog: name, bank, author, genre,
// type, feeling, project.
inline constexpr Plage kChampsInfoPreset{459, 465};
// The dialog's lists (bank, author, genre, type, feeling, project), read as positions.
inline constexpr Plage kListesInfoPreset{467, 472};
inline constexpr int kNomPreset = 473;
// The selected preset's bank, author, genre, type, feeling, factory flag, project,
// creation and modification dates and file name.
inline constexpr Plage kTextesNavigateur{474, 483};
inline constexpr int kTexteNomBanque = 474;
inline constexpr int kTexteNomAuteur = 475;
inline constexpr int kTexteNomGenre = 476;
inline constexpr int kTexteNomType = 477;
inline constexpr int kTexteNomFeeling = 478;
inline constexpr int kTexteUsine = 479;
inline constexpr int kTexteNomProjet = 480;
inline constexpr int kTexteDateCreation = 481;
inline constexpr int kTexteDateModification = 482;
inline constexpr int kTexteVersion = 498;
// The A and B switches.
inline constexpr int kBoutonA = 499;
inline constexpr int kBoutonB = 500;
inline constexpr int kPresetPrecedent = 503;
inline constexpr int kPresetSuivant = 504;

// ---------------------------------------------------------------------------------
// The MIDI assignment panel.

inline constexpr int kControleurMidi = 505;     // controller of the panel's parameter
inline constexpr int kApprentissageMidi = 506;  // the learn switch
inline constexpr int kNomParametreMidi = 507;   // long name of the panel's parameter

// ---------------------------------------------------------------------------------
// Displays, pages and buttons of the editor.

// The five comment lines of the preset-information dialog, then the whole comment.
inline constexpr Plage kLignesCommentaire{513, 517};
inline constexpr int kCommentaire = 518;
inline constexpr Plage kCommentaires{kLignesCommentaire.first, kCommentaire};
inline constexpr int kPadBalance = 519;
// The balance pad's handle and the width display's two handles.
inline constexpr int kBalancePadX = 520;
inline constexpr int kBalancePadY = 521;
inline constexpr int kStereoWidthLeft = 522;
inline constexpr int kStereoWidthRight = 523;
inline constexpr int kAffichageNote = 524;
// The grids of masks 0..2.
inline constexpr Plage kGrilles{525, 527};
// Page tabs: overview, filter, pan/level, advanced.
inline constexpr Plage kOnglets{528, 531};
inline constexpr int kOngletOverview = 528;
inline constexpr int kOngletFilter = 529;
inline constexpr int kOngletPanLev = 530;
inline constexpr int kOngletAdvanced = 531;
// The shown mask's bars-choice buttons, then its grid buttons.
inline constexpr Plage kBoutonsMesure{532, 535};
inline constexpr Plage kBoutonsGrille{536, 539};
inline constexpr Plage kBoutonsMasque{kBoutonsMesure.first, kBoutonsGrille.last};
// The partial-preset menus and their "with defaults" switches.
inline constexpr int kMenuPresetsSequencer = 545;
inline constexpr int kMenuPresetsMidi = 547;
inline constexpr int kInitPresetSequencer = 549;
inline constexpr int kInitPresetMidi = 550;

// ---------------------------------------------------------------------------------
// Actions.

// Copy mask m to the clipboard, paste the clipboard into mask m, a random pattern in
// mask m.
inline constexpr Plage kCopieMasques{551, 553};
inline constexpr Plage kCollageMasques{554, 556};
inline constexpr Plage kMotifsAleatoires{557, 559};
inline constexpr int kPresetVersUsine = 560;
inline constexpr int kStartManuel = 573;
inline constexpr int kStopManuel = 574;
inline constexpr int kTapTempo = 575;
inline constexpr int ENABLE_DRY_WET_PRESET = 577;
// The manual start's quantisation, as a value text only.
inline constexpr int kQuantisationStart = 579;

// The highest index with a key.
inline constexpr int kDernierIndexCle = ENABLE_DRY_WET_PRESET;

static_assert(kIndices.last == kQuantisationStart);
static_assert(kReglagesMasques.size() == 3 * kReglagesParMasque);
static_assert(kLocators.size() == 3 * kIndicesParMasque);
static_assert(kMarquesSelection.size() == 3 * kLocatorsParMasque);
static_assert(kTempsMasques.size() == 3 * 4);

}  // namespace tembrixidx

}  // namespace tembrix
