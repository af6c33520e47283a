// Dovrena's parameter table: one row per index 0..420, in index order. A row says all
// the effect knows of its index: the names the host and the editor show, the unit and
// the value-text rule, the settings-zone word that holds the value, the key that names
// it in preset and settings files, the built-in default, whether a restored state takes
// the word from the host's block and the bounds it holds it to, the group of engine
// setters a change programs, and, for a left setting, its right-hand twin. Every
// per-index answer of the effect (names, texts, words, keys and their file order,
// defaults, the programming's dispatch) is read from these rows, and so are the state
// restore's checks of the settings and the words a default preset resets.
//
// Adding a parameter is one row here and the name of its index (DovrenaIndices.h); when
// it sounds, its group's engine setter in DovrenaProgrammation.cpp (a whole reprogramming
// programs every group of the rows, kProgrammationComplete); when it has a key, its line
// in the file format that DovrenaKeys.cpp checks the rows against.
//
// An index without a row of its own is "none", with empty texts, no word, no key, no
// default and no engine group.
#pragma once

#include <array>
#include <cstddef>

#include "Dovrena/Chunk.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaKeys.h"
#include "effet/TableParametres.h"
#include "effet/TextesValeurs.h"

namespace dovrena {

// How a value reads.
enum class Texte : unsigned char {
    Vide,
    // The rules both effects share, in qeffet::RegleTexte's order.
    Pourcent,
    PourcentBorne,
    Bipolaire,
    BipolaireBorne,
    NiveauBorne,
    Gain,
    Attaque,
    Release,
    Resonance,
    TypeFiltre,
    Quantisation,
    // Dovrena's own: the delay time (ms, or the tempo division while synced), the cutoff
    // (Hz, or a note), the LFO rate (Hz or BPM, or the tempo multiple while synced), the
    // engine's tempo, the version, the learned controller and the learning index's name,
    // and the preset manager's texts.
    TempsDelai,
    Coupure,
    FrequenceLfo,
    Tempo,
    Version,
    Controleur,
    NomParametre,
    Preset,
};

constexpr bool RegleCommune(Texte t) { return t >= Texte::Pourcent && t <= Texte::Quantisation; }
constexpr qeffet::RegleTexte RegleDe(Texte t) {
    return static_cast<qeffet::RegleTexte>(static_cast<int>(t) - static_cast<int>(Texte::Pourcent));
}
static_assert(RegleDe(Texte::Pourcent) == qeffet::RegleTexte::Pourcent);
static_assert(RegleDe(Texte::Quantisation) == qeffet::RegleTexte::Quantisation);

// The engine setters a change programs (DovrenaProgrammation.cpp), and the two groups the
// UI side sets itself.
enum class Groupe : unsigned char {
    Aucun,
    Temps,                   // tempo type, fixed tempo, delay times, feedbacks, dry/wet
    PanNiveau,               // both sides' pan and level
    Filtre,                  // cutoff, resonance, drive, type
    LfoVersFiltre,           // fixed slot: LFO to cutoff
    EnveloppeVersFiltre,     // fixed slot: envelope to cutoff
    EnveloppeVersNiveaux,    // fixed slot: envelope to both levels
    FrequenceLfo,            // rate, sync and reset of the LFO
    FormeLfo,                // the LFO's shapes
    Enveloppe,               // attack, decay, sustain, release, loop
    DeclenchementEnveloppe,  // the envelope's trigger
    TransitoireGauche,       // the follower's sensitivity and threshold, left
    TransitoireDroite,       // right
    SoloTransitoire,         // the follower heard alone
    Gel,                     // freeze
    Marche,                  // the general on/off (bypass)
    GainSortie,              // output level
    AttaqueReleaseMasque,    // the mask's attack and release
    Molette,                 // modulation wheel
    TapTempo,                // a tap, when pressed
    MasqueActif,             // mask on and its level gating
    FiltreFeedback,          // the filter's place and quality
    Locator,                 // one locator of the mask
    ReglagesMasque,          // toggle, bars, grid snap and value (also the UI side's grid)
    SlotModulation,          // a user slot of the matrix: amount, source, destination
    // The UI side's own.
    MiroirOption,   // an option's flag
    TriNavigateur,  // a sort of the preset browser
};

using Ligne = qeffet::LigneParametre<Texte, Groupe>;

namespace detail {

using qeffet::Unite;
namespace mz = motzone;

struct Bornes {
    float minimum;
    float maximum;
};
// What a restored state holds a word to: most settings 0..1; the linked delay settings
// -1..2 (they keep their distance); the matrix's menu numbers 0..30.
inline constexpr Bornes kUnite{0.0f, 1.0f};
inline constexpr Bornes kLies{-1.0f, 2.0f};
inline constexpr Bornes kMenus{0.0f, 30.0f};

// The table under construction: rows are set in rising index order, each once.
struct Construction {
    std::array<Ligne, dovrenaidx::kNombreIndices> lignes{};
    int suivant = 0;
    bool ordonnee = true;

    constexpr Construction() {
        for (Ligne& l : lignes) l.nomCourt = "none";
    }
    constexpr Ligne& Pose(int index, const Ligne& l) {
        if (index < suivant) ordonnee = false;
        suivant = index + 1;
        lignes[index] = l;
        return lignes[index];
    }
    // A setting with a built-in default.
    constexpr void Reglage(int index, const char* court, const char* nom, Unite unite, Texte texte, int mot,
                           const char* cle, float defaut, Groupe groupe, Bornes b = kUnite) {
        Pose(index, {nom, court, unite, texte, mot, cle, true, defaut, b.minimum, b.maximum, groupe, -1});
    }
    // An internal setting: no name, no text.
    constexpr void Interne(int index, int mot, const char* cle, float defaut, Groupe groupe, Bornes b = kUnite) {
        Reglage(index, "none", "", Unite::Aucune, Texte::Vide, mot, cle, defaut, groupe, b);
    }
    // The editor's state: a word without a default that a restore leaves as it is.
    constexpr void Etat(int index, int mot, Groupe groupe = Groupe::Aucun) {
        Pose(index, {"", "none", Unite::Aucune, Texte::Vide, mot, nullptr, false, 0.0f, 0.0f, 1.0f, groupe, -1, false});
    }
    // A row that stores nothing: a request, a chunk value, a text.
    constexpr void Action(int index, Texte texte = Texte::Vide, Groupe groupe = Groupe::Aucun,
                          const char* court = "none", const char* nom = "") {
        Pose(index, {nom, court, Unite::Aucune, texte, -1, nullptr, false, 0.0f, 0.0f, 1.0f, groupe, -1});
    }
    // The right-hand twin of the left setting gauche: the right channel's copy of its word,
    // with its default and bounds.
    constexpr void Droite(int index, int gauche, const char* court, const char* nom, Unite unite, Texte texte,
                          const char* cle, Groupe groupe = Groupe::Aucun) {
        const Ligne& g = lignes[gauche];
        Pose(index, {nom, court, unite, texte, mz::Channel(1, g.mot), cle, g.aDefaut, g.defaut, g.minimum, g.maximum,
                     groupe, -1, g.restauree});
        lignes[gauche].jumeau = index;
    }
    constexpr void DroiteInterne(int index, int gauche, const char* cle) {
        Droite(index, gauche, "none", "", Unite::Aucune, Texte::Vide, cle);
    }
};

// The left channel's word of a field of Channel_1_0.
#define DOVRENA_MOT_CANAL(champ) static_cast<int>(offsetof(Channel_1_0, champ) / 4)

constexpr Construction Construit() {
    using namespace dovrenaidx;
    using U = Unite;
    using T = Texte;
    using G = Groupe;
    Construction c;

    // The host parameters.
    c.Reglage(TIME1_LEFT, "TimeL   ", "Time Delay Left", U::TempsDelai, T::TempsDelai, mz::TIME1, "TIME1_LEFT", 0.5f,
              G::Temps, kLies);
    c.Reglage(FEEDBACK1_LEFT, "Feedb L ", "Feedback Delay Left", U::Pourcent, T::PourcentBorne,
              DOVRENA_MOT_CANAL(feedback1), "FEEDBACK1_LEFT", 0.5f, G::Temps, kLies);
    c.Reglage(PAN1_LEFT, "Pan L   ", "Pan Delay Left", U::Pourcent, T::BipolaireBorne, mz::PAN1, "PAN1_LEFT", 0.5f,
              G::PanNiveau, kLies);
    c.Reglage(LEVEL1_LEFT, "Level L ", "Level Delay Left", U::Aucune, T::NiveauBorne, mz::LEVEL1, "LEVEL1_LEFT", 0.5f,
              G::PanNiveau, kLies);
    c.Reglage(FILTER_CUTOFF1_LEFT, "FiltFreq", "Filter Cutoff Frequency", U::Coupure, T::Coupure, mz::FILTER_CUTOFF1,
              "FILTER_CUTOFF1_LEFT", 0.5f, G::Filtre);
    c.Reglage(FILTER_RES1_LEFT, "FiltRes ", "Filter Resonance", U::Aucune, T::Resonance, DOVRENA_MOT_CANAL(filterRes1),
              "FILTER_RES1_LEFT", 0.5f, G::Filtre);
    c.Reglage(FILTER_DRIVE1_LEFT, "FiltDriv", "Filter Drive", U::Pourcent, T::Pourcent, DOVRENA_MOT_CANAL(filterDrive1),
              "FILTER_DRIVE1_LEFT", 0.0f, G::Filtre);
    c.Reglage(FILTER_TO_LFO_MOD_LEFT, "LFOToFil", "LFO To Filter Modulation", U::Pourcent, T::Bipolaire,
              mz::FILTER_TO_LFO_MOD, "FILTER_TO_LFO_MOD_LEFT", 0.5f, G::LfoVersFiltre);
    c.Reglage(LFO_FREQ_LEFT, "LfoFreq ", "LFO Frequency", U::FrequenceLfo, T::FrequenceLfo, mz::LFO_FREQ,
              "LFO_FREQ_LEFT", 0.5f, G::FrequenceLfo);
    c.Reglage(ENVELOPE_ATTACK_LEFT, "EnvAtt  ", "Envelope Attack", U::MilliS, T::Attaque, mz::ENVELOPE_ATTACK,
              "ENVELOPE_ATTACK_LEFT", 0.5f, G::Enveloppe);
    c.Reglage(ENVELOPE_DECAY_LEFT, "EnvDel  ", "Envelope Decay", U::MilliS, T::Attaque,
              DOVRENA_MOT_CANAL(envelopeDecay), "ENVELOPE_DECAY_LEFT", 0.5f, G::Enveloppe);
    c.Reglage(ENVELOPE_SUSTAIN_LEFT, "EnvSus  ", "Envelope Sustain", U::Pourcent, T::Pourcent,
              DOVRENA_MOT_CANAL(envelopeSustain), "ENVELOPE_SUSTAIN_LEFT", 0.5f, G::Enveloppe);
    c.Reglage(ENVELOPE_RELEASE_LEFT, "EnvRel  ", "Envelope Release", U::MilliS, T::Release,
              DOVRENA_MOT_CANAL(envelopeRelease), "ENVELOPE_RELEASE_LEFT", 0.5f, G::Enveloppe);
    c.Reglage(ENVELOPE_TO_FILTER_MOD_LEFT, "EnvToFil", "Envelope To Filter Modulation", U::Pourcent, T::Bipolaire,
              DOVRENA_MOT_CANAL(envelopeToFilterMod), "ENVELOPE_TO_FILTER_MOD_LEFT", 0.5f, G::EnveloppeVersFiltre);
    c.Reglage(ENVELOPE_TO_LEVEL_MOD_LEFT, "EnvToLev", "Envelope To Level Modulation", U::Pourcent, T::Bipolaire,
              mz::ENVELOPE_TO_LEVEL_MOD, "ENVELOPE_TO_LEVEL_MOD_LEFT", 0.5f, G::EnveloppeVersNiveaux);
    c.Reglage(TRANSIENT_THRESHOLD_LEFT, "ImpThr  ", "Impulse Follow Thres.", U::Aucune, T::Pourcent,
              mz::TRANSIENT_THRESHOLD, "TRANSIENT_THRESHOLD_LEFT", 0.5f, G::TransitoireGauche);
    c.Reglage(TRANSIENT_SENSIVITY_LEFT, "ImpDet  ", "Impulse Follow Detec.", U::Aucune, T::Pourcent,
              mz::TRANSIENT_SENSIVITY, "TRANSIENT_SENSIVITY_LEFT", 0.5f, G::TransitoireGauche);
    c.Droite(TIME1_RIGHT, TIME1_LEFT, "TimeR   ", "Time Delay Right", U::TempsDelai, T::TempsDelai, "TIME1_RIGHT",
             G::Temps);
    c.Droite(FEEDBACK1_RIGHT, FEEDBACK1_LEFT, "FeedbR  ", "Feedback Delay Right", U::Pourcent, T::PourcentBorne,
             "FEEDBACK1_RIGHT", G::Temps);
    c.Droite(PAN1_RIGHT, PAN1_LEFT, "Pan R   ", "Pan Delay Right", U::Pourcent, T::BipolaireBorne, "PAN1_RIGHT",
             G::PanNiveau);
    c.Droite(LEVEL1_RIGHT, LEVEL1_LEFT, "Level R ", "Level Delay Right", U::Aucune, T::NiveauBorne, "LEVEL1_RIGHT",
             G::PanNiveau);
    c.Reglage(VOLUME_GENERAL, "Gen Lev ", "General Output Level", U::Aucune, T::Gain, mz::VOLUME_GENERAL,
              "VOLUME_GENERAL", 1.0f, G::GainSortie);
    c.Reglage(DRY_WET_LEVEL, "Dry/Wet ", "Dry/Wet", U::Aucune, T::Pourcent, mz::DRY_WET_LEVEL, "DRY_WET_LEVEL", 0.5f,
              G::Temps);
    c.Reglage(ATTACK_MASK, "AttkMask", "Attack Mask", U::MilliS, T::Attaque, mz::ATTACK_MASK, "ATTACK_MASK", 0.0f,
              G::AttaqueReleaseMasque);
    c.Reglage(RELEASE_MASK, "ReleMask", "Release Mask", U::MilliS, T::Attaque, mz::RELEASE_MASK, "RELEASE_MASK", 0.0f,
              G::AttaqueReleaseMasque);
    c.Reglage(MOLETTE, "ModWheel", "Modulation Wheel", U::Aucune, T::Pourcent, mz::MOLETTE, "MOLETTE", 0.0f,
              G::Molette);
    {
        constexpr const char* kCourts[] = {"Amnt1   ", "Amnt2   ", "Amnt3   ", "Amnt4   "};
        constexpr const char* kNoms[] = {"Amount Modulation1", "Amount Modulation2", "Amount Modulation3",
                                         "Amount Modulation4"};
        constexpr const char* kCles[] = {"AMOUNT_MODUL1_LEFT", "AMOUNT_MODUL2_LEFT", "AMOUNT_MODUL3_LEFT",
                                         "AMOUNT_MODUL4_LEFT"};
        for (int s = 0; s < kAmountsGauche.size(); ++s) {
            c.Reglage(AmountModul(s), kCourts[s], kNoms[s], U::Pourcent, T::Bipolaire, mz::AMOUNT_MODUL1 + s, kCles[s],
                      0.5f, G::SlotModulation);
        }
    }
    const auto bascule = [&c](int index, const char* court, const char* nom, int mot, const char* cle, Groupe groupe,
                              float defaut = 0.0f) {
        c.Reglage(index, court, nom, U::Aucune, T::Vide, mot, cle, defaut, groupe);
    };
    bascule(LFO_TRIANGLE_LEFT, "LFO Tria", "LFO Triangle", mz::LFO_TRIANGLE, "LFO_TRIANGLE_LEFT", G::FormeLfo);
    bascule(LFO_SQUARE_LEFT, "LFO Squa", "LFO Square", DOVRENA_MOT_CANAL(lfoSquare), "LFO_SQUARE_LEFT", G::FormeLfo);
    bascule(LFO_RAMPE_LEFT, "LFO Ramp", "LFO Rampe", DOVRENA_MOT_CANAL(lfoRampe), "LFO_RAMPE_LEFT", G::FormeLfo);
    bascule(LFO_SAW_LEFT, "LFO saw ", "LFO saw", DOVRENA_MOT_CANAL(lfoSaw), "LFO_SAW_LEFT", G::FormeLfo);
    bascule(LFO_NOISE_LEFT, "LFO S&H ", "LFO S&H", DOVRENA_MOT_CANAL(lfoNoise), "LFO_NOISE_LEFT", G::FormeLfo);
    bascule(LFO_SYNCHRO_LEFT, "LFOMSync", "LFO Midi Sync", DOVRENA_MOT_CANAL(lfoSynchro), "LFO_SYNCHRO_LEFT",
            G::FrequenceLfo);
    // Nine characters: a host's field shows "LFOTypRs".
    bascule(LFO_MODE_SYNCHRO_LEFT, "LFOTypRst", "LFO Type Reset", DOVRENA_MOT_CANAL(lfoModeSynchro),
            "LFO_MODE_SYNCHRO_LEFT", G::FrequenceLfo);
    bascule(LFO_MUTE_LEFT, "LFOMute ", "LFO Mute", mz::LFO_MUTE, "LFO_MUTE_LEFT", G::Aucun);
    c.Reglage(FILTER_TYPE_LEFT, "FiltType", "Filter Type", U::Aucune, T::TypeFiltre, mz::FILTER_TYPE,
              "FILTER_TYPE_LEFT", 0.0f, G::Filtre);
    bascule(ENVELOPE_LOOP_LEFT, "EnvLoop ", "Envelope Loop", mz::ENVELOPE_LOOP, "ENVELOPE_LOOP_LEFT", G::Enveloppe);
    bascule(ENVELOPE_TRIG_TYPE_LEFT, "EnvTrigS", "Envelope Trig Source", DOVRENA_MOT_CANAL(envelopeTrigType),
            "ENVELOPE_TRIG_TYPE_LEFT", G::DeclenchementEnveloppe);
    bascule(DELAY_FREEZE_LEFT, "Freeze  ", "Freeze", mz::DELAY_FREEZE, "DELAY_FREEZE_LEFT", G::Gel);
    // Never taken from a host's block: a restored state does not freeze the delay.
    c.lignes[DELAY_FREEZE_LEFT].restauree = false;
    bascule(ACTIF_GENERAL, "OnGenOn ", "General On/Off", mz::ACTIF_GENERAL, "ACTIF_GENERAL", G::Marche, 1.0f);
    c.Action(kStartManuel, T::Vide, G::Aucun, "ManStart", "Manual Start");
    c.Action(kStopManuel, T::Vide, G::Aucun, "ManStop ", "Manual Stop");
    c.Action(kTapTempo, T::Vide, G::TapTempo, "TempoTap", "Manual Tempo Tap");
    bascule(DISABLE_VELMAR, "MaskDsbl", "Mask Disable", mz::DISABLE_VELMAR, "DISABLE_VELMAR", G::MasqueActif);
    bascule(FILTRE_FEEDBACK, "FiltFdbk", "Filter In Feedback", mz::FILTRE_FEEDBACK, "FILTRE_FEEDBACK",
            G::FiltreFeedback);
    bascule(ENABLE_VELMAR_LEVEL, "MskLvEnb", "Mask Level Enable", mz::ENABLE_VELMAR_LEVEL, "ENABLE_VELMAR_LEVEL",
            G::MasqueActif);
    bascule(kDryWetEnable, "DrWtEnbl", "Dry/Wet Follows Preset", mz::enableDryWet, nullptr, G::Aucun, 1.0f);

    // The settings page, tempo management, link, sync, the matrix's menus, the mask.
    c.Interne(SELECT_CHOIX_SETTINGS, mz::SELECT_CHOIX_SETTINGS, "SELECT_CHOIX_SETTINGS", 0.0f, G::Aucun, {0.0f, 6.0f});
    bascule(TYPE_GESTION_TEMPO, "TempoMgt", "Tempo management", mz::TYPE_GESTION_TEMPO, "TYPE_GESTION_TEMPO", G::Temps);
    c.Interne(LINK_LEFT_RIGHT, mz::LINK_LEFT_RIGHT, "LINK_LEFT_RIGHT", 0.0f, G::Aucun);
    c.Interne(MIDI_SYNC, mz::MIDI_SYNC, "MIDI_SYNC", 0.0f, G::Temps);
    {
        constexpr const char* kSources[] = {"SOURCE_MODUL1_LEFT", "SOURCE_MODUL2_LEFT", "SOURCE_MODUL3_LEFT",
                                            "SOURCE_MODUL4_LEFT"};
        constexpr const char* kDestinations[] = {"DEST_MODUL1_LEFT", "DEST_MODUL2_LEFT", "DEST_MODUL3_LEFT",
                                                 "DEST_MODUL4_LEFT"};
        for (int s = 0; s < kSourcesGauche.size(); ++s) {
            c.Interne(kSourcesGauche[s], mz::SOURCE_MODUL1 + s, kSources[s], 0.0f, G::SlotModulation, kMenus);
        }
        for (int s = 0; s < kDestinationsGauche.size(); ++s) {
            c.Interne(kDestinationsGauche[s], mz::DEST_MODUL1 + s, kDestinations[s], 0.0f, G::SlotModulation, kMenus);
        }
    }
    c.Interne(CHOIX_MESURE, mz::CHOIX_MESURE, "CHOIX_MESURE", 0.0f, G::ReglagesMasque);
    c.Interne(SNAP_PRO_GRID, mz::SNAP_PRO_GRID, "SNAP_PRO_GRID", 0.0f, G::ReglagesMasque);
    c.Interne(SNAP_PRO_GRID_VALUE, mz::SNAP_PRO_GRID_VALUE, "SNAP_PRO_GRID_VALUE", 0.0f, G::ReglagesMasque,
              {0.0f, 20.0f});
    c.Interne(TOOGLE_MASK, mz::TOOGLE_MASK, "TOOGLE_MASK", 0.0f, G::ReglagesMasque);
    c.Reglage(QUANTIZE_START_STOP, "none", "", U::Aucune, T::Quantisation, mz::QUANTIZE_START_STOP,
              "QUANTIZE_START_STOP", 0.0f, G::ReglagesMasque, {0.0f, 10.0f});
    bascule(kSoloTransientGauche, "SoloImpL", "Solo Impulse Left", mz::transientSolo, nullptr, G::SoloTransitoire);

    // The locators of the mask: the left channel's mask 0, under the keys of mask 1.
    for (int j = 0; j < kNombreLocators; ++j) {
        constexpr float kDefauts[kChampsParLocator] = {0.0f, 1.0f, 0.0f, 0.5f};
        for (int k = 0; k < kChampsParLocator; ++k) {
            c.Interne(IndexLocator(j, k), mz::Locator(0, j, k),
                      dovrenacles::sTableNameLocators[kChampsParLocator * j + k].data(), kDefauts[k], G::Locator);
        }
    }

    // The chunk's own values: the selector, the options, the browser's sorts.
    c.Action(kSelecteurAB);
    for (int index = kOptions.first; index <= kTriGroupes; ++index) {
        const bool miroir = index >= GUI_FOLLOW_PRESET && index <= DUAL_KNOB_QUARVIN;
        const bool tri = index >= kTriSousGroupes;
        c.Action(index, T::Vide, miroir ? G::MiroirOption : tri ? G::TriNavigateur : G::Aucun);
    }

    // The preset browser, its dialogs and the editor's state.
    // The fixed tempo in BPM: no default, a restore takes it.
    c.Pose(kTempoFixe, {"", "none", U::Aucune, T::Tempo, mz::fixedTempo, nullptr, false, 0.0f, 0.0f, 900.0f, G::Temps});
    c.Interne(FILTRE_HQ, mz::FILTRE_HQ, "FILTRE_HQ", 0.0f, G::FiltreFeedback);
    c.Etat(kZoomGrille, mz::gridZoom);
    c.Etat(kDefilementGrille, mz::gridScroll);
    for (int m = 0; m < kModesSelection.size(); ++m) c.Etat(kModesSelection[m], mz::selectAllMode + m);
    for (int index = kNomGroupe; index <= kChampsInfoPreset.last; ++index) c.Action(index, T::Preset);
    for (int index = kNomPreset; index <= kTextesNavigateur.last; ++index) c.Action(index, T::Preset);
    c.Action(kTexteVersion, T::Version);
    c.Action(kControleurMidi, T::Controleur);
    c.Action(kNomParametreMidi, T::NomParametre);
    for (int index = kLignesCommentaire.first; index <= kCommentaire; ++index) c.Action(index, T::Preset);
    for (int b = 0; b < kBoutonsRadio.size(); ++b) {
        c.Etat(kBoutonsRadio[b], mz::pageButton + b,
               kBoutonsPage.contains(kBoutonsRadio[b]) ? G::Aucun : G::ReglagesMasque);
    }

    // The left channel's settings without a host parameter, and the right channel's.
    c.Reglage(GATE_THRESHOLD_LEFT, "GateThr ", "Gate Threshold", U::Pourcent, T::Pourcent, mz::GATE_THRESHOLD,
              "GATE_THRESHOLD_LEFT", 0.5f, G::Aucun);
    c.Interne(ENVELOPE_MUTE_LEFT, mz::ENVELOPE_MUTE, "ENVELOPE_MUTE_LEFT", 0.0f, G::Aucun);
    c.Reglage(TRANSIENT_RELEASE_LEFT, "ImpRel  ", "Impulse Follow Release", U::MilliS, T::Release,
              mz::TRANSIENT_RELEASE, "TRANSIENT_RELEASE_LEFT", 0.5f, G::Aucun);
    c.Droite(FILTER_CUTOFF1_RIGHT, FILTER_CUTOFF1_LEFT, "FiFrR   ", "Filter Cutoff Frequency Right", U::Coupure,
             T::Coupure, "FILTER_CUTOFF1_RIGHT");
    c.Droite(FILTER_RES1_RIGHT, FILTER_RES1_LEFT, "FiReR   ", "Filter Resonance Right", U::Aucune, T::Resonance,
             "FILTER_RES1_RIGHT");
    c.Droite(FILTER_DRIVE1_RIGHT, FILTER_DRIVE1_LEFT, "FiDrR   ", "Filter Drive Right", U::Pourcent, T::Pourcent,
             "FILTER_DRIVE1_RIGHT");
    c.Droite(FILTER_TO_LFO_MOD_RIGHT, FILTER_TO_LFO_MOD_LEFT, "FToLFO R", "Filter To LFO Modulation Right", U::Pourcent,
             T::Bipolaire, "FILTER_TO_LFO_MOD_RIGHT");
    c.Droite(LFO_FREQ_RIGHT, LFO_FREQ_LEFT, "LfoFrR  ", "LFO Frequency Right", U::FrequenceLfo, T::FrequenceLfo,
             "LFO_FREQ_RIGHT");
    c.Droite(ENVELOPE_ATTACK_RIGHT, ENVELOPE_ATTACK_LEFT, "EnvAtR  ", "Envelope Attack Right", U::MilliS, T::Attaque,
             "ENVELOPE_ATTACK_RIGHT");
    c.Droite(ENVELOPE_DECAY_RIGHT, ENVELOPE_DECAY_LEFT, "EnvDeR  ", "Envelope Decay Right", U::MilliS, T::Attaque,
             "ENVELOPE_DECAY_RIGHT");
    c.Droite(ENVELOPE_SUSTAIN_RIGHT, ENVELOPE_SUSTAIN_LEFT, "EnvSuR  ", "Envelope Sustain Right", U::Pourcent,
             T::Pourcent, "ENVELOPE_SUSTAIN_RIGHT");
    c.Droite(ENVELOPE_RELEASE_RIGHT, ENVELOPE_RELEASE_LEFT, "EnvReR  ", "Envelope Release Right", U::MilliS, T::Release,
             "ENVELOPE_RELEASE_RIGHT");
    c.Droite(ENVELOPE_TO_FILTER_MOD_RIGHT, ENVELOPE_TO_FILTER_MOD_LEFT, "EnvToFiR",
             "Envelope To Filter Modulation Right", U::Pourcent, T::Bipolaire, "ENVELOPE_TO_FILTER_MOD_RIGHT");
    c.Droite(GATE_THRESHOLD_RIGHT, GATE_THRESHOLD_LEFT, "GateThrR", "Gate Threshold Right", U::Pourcent, T::Pourcent,
             "GATE_THRESHOLD_RIGHT");
    c.Droite(TRANSIENT_RELEASE_RIGHT, TRANSIENT_RELEASE_LEFT, "ImpRelR ", "Impulse Follow Release Right", U::MilliS,
             T::Release, "TRANSIENT_RELEASE_RIGHT");
    c.Droite(TRANSIENT_SENSIVITY_RIGHT, TRANSIENT_SENSIVITY_LEFT, "ImpDetR ", "Impulse Follow Detec. Right",
             U::Pourcent, T::Pourcent, "TRANSIENT_SENSIVITY_RIGHT", G::TransitoireDroite);
    c.Droite(TRANSIENT_THRESHOLD_RIGHT, TRANSIENT_THRESHOLD_LEFT, "ImpThrR ", "Impulse Follow Thres. Right",
             U::Pourcent, T::Pourcent, "TRANSIENT_THRESHOLD_RIGHT", G::TransitoireDroite);
    c.Droite(AMOUNT_MODUL1_RIGHT, AmountModul(0), "Amnt1R  ", "Amount Modulation1 Right", U::Pourcent, T::Vide,
             "AMOUNT_MODUL1_RIGHT");
    c.Droite(AMOUNT_MODUL2_RIGHT, AmountModul(1), "Amnt2R  ", "Amount Modulation2 Right", U::Pourcent, T::Vide,
             "AMOUNT_MODUL2_RIGHT");
    {
        constexpr const char* kCles[] = {"LFO_TRIANGLE_RIGHT",     "LFO_SQUARE_RIGHT", "LFO_RAMPE_RIGHT",
                                         "LFO_SAW_RIGHT",          "LFO_NOISE_RIGHT",  "LFO_SYNCHRO_RIGHT",
                                         "LFO_MODE_SYNCHRO_RIGHT", "LFO_MUTE_RIGHT"};
        for (int k = 0; k < kLfoDroite.size(); ++k) c.DroiteInterne(kLfoDroite[k], kLfoGauche[k], kCles[k]);
    }
    c.DroiteInterne(FILTER_TYPE_RIGHT, FILTER_TYPE_LEFT, "FILTER_TYPE_RIGHT");
    c.DroiteInterne(ENVELOPE_LOOP_RIGHT, ENVELOPE_LOOP_LEFT, "ENVELOPE_LOOP_RIGHT");
    c.DroiteInterne(ENVELOPE_TRIG_TYPE_RIGHT, ENVELOPE_TRIG_TYPE_LEFT, "ENVELOPE_TRIG_TYPE_RIGHT");
    c.DroiteInterne(ENVELOPE_MUTE_RIGHT, ENVELOPE_MUTE_LEFT, "ENVELOPE_MUTE_RIGHT");
    c.DroiteInterne(DELAY_FREEZE_RIGHT, DELAY_FREEZE_LEFT, "DELAY_FREEZE_RIGHT");
    c.DroiteInterne(SOURCE_MODUL1_RIGHT, kSourcesGauche[0], "SOURCE_MODUL1_RIGHT");
    c.DroiteInterne(SOURCE_MODUL2_RIGHT, kSourcesGauche[1], "SOURCE_MODUL2_RIGHT");
    c.DroiteInterne(DEST_MODUL1_RIGHT, kDestinationsGauche[0], "DEST_MODUL1_RIGHT");
    c.DroiteInterne(DEST_MODUL2_RIGHT, kDestinationsGauche[1], "DEST_MODUL2_RIGHT");
    c.Droite(kSoloTransientDroite, kSoloTransientGauche, "SoloImpR", "Solo Impulse  Right", U::Aucune, T::Vide, nullptr,
             G::SoloTransitoire);
    return c;
}

#undef DOVRENA_MOT_CANAL

inline constexpr Construction kConstruction = Construit();
static_assert(kConstruction.ordonnee, "rows are set in rising index order, each once");

}  // namespace detail

inline constexpr const std::array<Ligne, dovrenaidx::kNombreIndices>& kTableParametres = detail::kConstruction.lignes;

// The row of an index; an index outside 0..420 reads as one without a row.
inline constexpr Ligne kSansLigne{"", "none"};
constexpr const Ligne& LigneDe(int index) {
    return dovrenaidx::kIndices.contains(index) ? kTableParametres[static_cast<std::size_t>(index)] : kSansLigne;
}

// Whether an index has a key. (A locator's key points into the table of locator keys, and
// a compile-time test of such a pointer against null is not a constant expression in
// every build: the locators are told by their index.)
constexpr bool ACle(int index) {
    return dovrenaidx::kLocators.contains(index) ||
           (dovrenaidx::kIndices.contains(index) && LigneDe(index).cle != nullptr);
}

constexpr Groupe GroupeDuParametre(int index) { return LigneDe(index).groupe; }

namespace detail {

// The engine call an index's change makes: its group's setters, for a locator's and a user
// slot's group those of its locator or slot.
struct Appel {
    Groupe groupe;
    int numero;
    friend constexpr bool operator==(Appel, Appel) = default;
};
constexpr Appel AppelDe(int index) {
    const Groupe g = GroupeDuParametre(index);
    if (g == Groupe::Locator) return {g, dovrenaidx::NumeroDuLocator(index)};
    if (g == Groupe::SlotModulation) return {g, dovrenaidx::SlotDuParametre(index)};
    return {g, 0};
}
constexpr bool Programme(int index) {
    const Groupe g = GroupeDuParametre(index);
    return g != Groupe::Aucun && g != Groupe::MiroirOption && g != Groupe::TriNavigateur && g != Groupe::TapTempo;
}
// Whether a right row's group is not its left twin's.
constexpr bool DroitAGroupePropre(int index) {
    for (const Ligne& l : kTableParametres) {
        if (l.jumeau == index) return l.groupe != GroupeDuParametre(index);
    }
    return false;
}

}  // namespace detail

// A whole reprogramming of the engine: each engine group's setters once (a locator's and
// a user slot's once for each locator and slot), at the group's first index. A tap is no
// setting and is left out. The engine keeps one record for both sides of a setting whose
// right row has a group of its own (the transient follower's): that group comes first, so
// that the engine holds the left side's, as it always has after a reprogramming.
inline constexpr auto kProgrammationComplete = qeffet::PremiersDesAppels<dovrenaidx::kNombreIndices>(
    detail::AppelDe, detail::Programme, detail::DroitAGroupePropre);

namespace detail {

constexpr std::size_t Longueur(const char* s) {
    std::size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// The rows' shape, checked once at build time:
// - a host's short-name field holds 8 characters: only "LFOTypRst" is longer, and a host
//   is shown it cut ("LFOTypRs");
// - a keyed row has a word and a built-in default, so that reading a file without its key
//   sets what a default preset does;
// - a twin is the right channel's copy of its left word, with the same default, bounds and
//   restore.
constexpr bool LignesTenues() {
    for (int index = 0; index < dovrenaidx::kNombreIndices; ++index) {
        const Ligne& l = LigneDe(index);
        if (Longueur(l.nomCourt) > 8 && index != dovrenaidx::LFO_MODE_SYNCHRO_LEFT) return false;
        if (ACle(index) && (l.mot < 0 || !l.aDefaut)) return false;
        if (l.jumeau >= 0) {
            const Ligne& d = LigneDe(l.jumeau);
            if (l.mot >= motzone::kMotsChannel || d.mot != motzone::Channel(1, l.mot)) return false;
            if (d.aDefaut != l.aDefaut || d.defaut != l.defaut) return false;
            if (d.minimum != l.minimum || d.maximum != l.maximum || d.restauree != l.restauree) return false;
        }
    }
    return true;
}
static_assert(LignesTenues());

}  // namespace detail

}  // namespace dovrena
