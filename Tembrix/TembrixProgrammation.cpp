// Tembrix's engine programming: one switch over the engine edit of the index's row
// (TembrixTable.h) that reads a zone's words and calls the setters of CAlgoOrvandi; and
// what a parameter change sets on the UI side itself (option mirrors, locator grids).
#include "Tembrix/TembrixProgrammation.h"

#include <array>
#include <cmath>
#include <iterator>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixConversions.h"
#include "Tembrix/TembrixIndices.h"
#include "Tembrix/TembrixKeys.h"
#include "Tembrix/TembrixTable.h"
#include "effet/Locators.h"
#include "platform/sys/float_int.h"

namespace tembrix {

namespace tembrixprog {

int TriggEnveloppe(float w) {
    static constexpr int kTypes[3] = {1, 2, 0};
    return kTypes[Tiers(w)];
}

int TriggLfo(float w) {
    static constexpr int kTypes[3] = {2, 1, 0};
    return kTypes[Tiers(w)];
}

int NumeroUtilisateur(float w) {
    if (!(w >= -1.0f && w < kDernierNumeroUtilisateur + 1.0f)) return -1;
    return static_cast<int>(w);
}

PlanConnexion PlanifieConnexion(int (&etat)[3], float source, float destination1, float destination2, float amount1,
                                float amount2, int slot1, int slot2) {
    PlanConnexion plan;
    const auto appel = [&plan](AppelMatrice::Genre genre, int slot, int s, int d, int on, float amount) {
        plan.appels[plan.nombre++] = {genre, slot, s, d, on, amount};
    };
    const int slots[2] = {slot1, slot2};
    const int voulueSource = NumeroUtilisateur(source);
    const int voulues[2] = {NumeroUtilisateur(destination1), NumeroUtilisateur(destination2)};
    const float amounts[2] = {amount1, amount2};
    int& s = etat[0];
    int* d = etat + 1;
    bool aRefaire[2] = {false, false};

    if (voulueSource != s) {
        // A new source: both old connections go, both destinations are made afresh.
        for (int k = 0; k < 2; ++k) {
            if (d[k] != -1 && s != -1) appel(AppelMatrice::Genre::Connexion, slots[k], s, d[k], 0, 0.0f);
        }
        aRefaire[0] = aRefaire[1] = true;
        s = d[0] = d[1] = -1;
    } else {
        // The source stays until both destinations are looked at, so that two that change
        // together both switch their old connection off.
        for (int k = 0; k < 2; ++k) {
            if (voulues[k] == d[k]) continue;
            if (d[k] != -1 && s != -1) appel(AppelMatrice::Genre::Connexion, slots[k], s, d[k], 0, 0.0f);
            aRefaire[k] = true;
            d[k] = -1;
        }
    }
    for (int k = 0; k < 2; ++k) {
        if (!aRefaire[k]) continue;
        s = voulueSource;
        d[k] = voulues[k];
        if (s != -1 && d[k] != -1) appel(AppelMatrice::Genre::Connexion, slots[k], s, d[k], 1, 0.0f);
    }
    for (int k = 0; k < 2; ++k) {
        if (s != -1 && d[k] != -1) appel(AppelMatrice::Genre::Amount, slots[k], s, d[k], 1, 2.0f * amounts[k] - 1.0f);
    }
    return plan;
}

}  // namespace tembrixprog

namespace {

using namespace tembrixprog;
using namespace tembrixconv;
using namespace tembrixidx;

// The user-matrix source groups: a fixed source or the index of the word that picks it
// (-1 when fixed), the indices of the destination and amount words, and the engine slots.
struct GroupeConnexion {
    short source;
    short indexSource;
    short destination[2];
    short amount[2];
    short slot[2];
};

constexpr GroupeConnexion kGroupes[10] = {
    // free source 1
    {-1,
     SOURCE_MODUL1,
     {DEST_SOURCE1_MODUL1, DEST_SOURCE1_MODUL2},
     {AMOUNT_SOURCE1_DESTINATION1, AMOUNT_SOURCE1_DESTINATION2},
     {0, 1}},
    // free source 2
    {-1,
     SOURCE_MODUL2,
     {DEST_SOURCE2_MODUL1, DEST_SOURCE2_MODUL2},
     {AMOUNT_SOURCE2_DESTINATION1, AMOUNT_SOURCE2_DESTINATION2},
     {2, 3}},
    // mask 2, level 1
    {13,
     -1,
     {DEST_ADVANCED_LEV1_MODUL1, DEST_ADVANCED_LEV1_MODUL2},
     {AMOUNT_ADVANCED_LEVEL1_DESTINATION1, AMOUNT_ADVANCED_LEVEL1_DESTINATION2},
     {4, 5}},
    // mask 2, level 2
    {14,
     -1,
     {DEST_ADVANCED_LEV2_MODUL1, DEST_ADVANCED_LEV2_MODUL2},
     {AMOUNT_ADVANCED_LEVEL2_DESTINATION1, AMOUNT_ADVANCED_LEVEL2_DESTINATION2},
     {6, 7}},
    // velocity
    {5,
     -1,
     {DEST_VELOCITE_MODUL1, DEST_VELOCITE_MODUL2},
     {AMOUNT_VELOCITY_DESTINATION1, AMOUNT_VELOCITY_DESTINATION2},
     {8, 9}},
    // modulation wheel
    {8,
     -1,
     {DEST_MODWHEEL_MODUL1, DEST_MODWHEEL_MODUL2},
     {AMOUNT_MOD_WHEEL_DESTINATION1, AMOUNT_MOD_WHEEL_DESTINATION2},
     {10, 11}},
    // aftertouch
    {6,
     -1,
     {DEST_AFTERTOUCH_MODUL1, DEST_AFTERTOUCH_MODUL2},
     {AMOUNT_AFTERTCH_DESTINATION1, AMOUNT_AFTERTCH_DESTINATION2},
     {12, 13}},
    // keyboard
    {7,
     -1,
     {DEST_KBTRACK_MODUL1, DEST_KBTRACK_MODUL2},
     {AMOUNT_KEYBTRACK_DESTINATION1, AMOUNT_KEYBTRACK_DESTINATION2},
     {14, 15}},
    // learned controller
    {16,
     -1,
     {DEST_CONTRMIDI_MODUL1, DEST_CONTRMIDI_MODUL2},
     {AMOUNT_CONTR_DESTINATION1, AMOUNT_CONTR_DESTINATION2},
     {16, 17}},
    // pitch bend
    {15,
     -1,
     {DEST_PBEND_MODUL1, DEST_PBEND_MODUL2},
     {AMOUNT_PITCHBEND_DESTINATION1, AMOUNT_PITCHBEND_DESTINATION2},
     {18, 19}},
};

constexpr bool DansGroupe(const GroupeConnexion& g, int index) {
    return index == g.indexSource || index == g.destination[0] || index == g.destination[1] || index == g.amount[0] ||
           index == g.amount[1];
}

// The parameters of envelope 0 (filter) and envelope 1 (pan/level).
struct ParametresEnveloppe {
    short delai, attaque, decay, sustain, release, loop, synchro;
    short amountA, amountB, trigg;
};
constexpr ParametresEnveloppe kEnveloppes[2] = {
    {ADSR_DELAYFILTER_, ADSR_FILTER_ATTACK, ADSR_FILTER_DECAY, ADSR_FILTER_SUSTAIN, ADSR_FILTER_RELEASE,
     ADSR_FILTER_LOOP, ADSR_FILTER_DELAY_SYNCHRO, ADSR_FILTER_AMOUNT_FREQ, ADSR_FILTER_AMOUNT_RES,
     ADSR_FILTER_TRIG_TYPE},
    {ADSR_PANLEV_DELAY, ADSR_PANLEV_ATTACK, ADSR_PANLEV_DECAY, ADSR_PANLEV_SUSTAIN, ADSR_PANLEV_RELEASE,
     ADSR_PANLEV_LOOP, ADSR_PANLEV_DELAY_SYNCHRO, ADSR_PANLEV_AMOUNT_PAN, ADSR_PANLEV_AMOUNT_LEV,
     ADSR_PANLEV_TRIG_TYPE},
};

// The parameters of LFO 0 (filter) and LFO 1 (pan/level); amount A is the cutoff or
// pan amount, B the resonance or level amount.
struct ParametresLfo {
    short frequence, synchro, mode;
    short triangle, square, rampe, saw, noise;
    short amountA, amountB;
};
constexpr ParametresLfo kLfos[2] = {
    {LFO_FILTER_FREQ, LFO_FILTER_SYNCHRO, LFO_FILTER_MODE_SYNCHRO, LFO_FILTER_TRIANGLE, LFO_FILTER_SQUARE,
     LFO_FILTER_RAMPE, LFO_FILTER_SAW, LFO_FILTER_NOISE, LFO_FILTER_AMOUNT_FREQ, LFO_FILTER_AMOUNT_RES},
    {LFO_PANLEV_FREQ, LFO_PANLEV_SYNCHRO, LFO_PANLEV_MODE_SYNCHRO, LFO_PANLEV_TRIANGLE, LFO_PANLEV_SQUARE,
     LFO_PANLEV_RAMPE, LFO_PANLEV_SAW, LFO_PANLEV_NOISE, LFO_PANLEV_AMOUNT_PAN, LFO_PANLEV_AMOUNT_LEV},
};

// These options of the chunk are mirrored into flags of the effect.
constexpr Plage kMiroirs{GUI_FOLLOW_PRESET, DUAL_KNOB_QUARVIN};

// The words each multi-word edit reads: whether edit e reads the word of index i (the
// kinds with one word, or whose words are named in the engine call itself, read only
// their rows' words).
constexpr bool Lit(Edition e, int i) {
    using enum GenreEdition;
    switch (e.genre) {
        case Connexion:
            return e.groupe < std::size(kGroupes) && DansGroupe(kGroupes[e.groupe], i);
        case EnveloppeTemps: {
            const ParametresEnveloppe& p = kEnveloppes[e.groupe % 2];
            return i == p.delai || Plage{p.attaque, p.release}.contains(i) || i == p.loop || i == p.synchro;
        }
        case EnveloppeAmounts:
            return i == kEnveloppes[e.groupe % 2].amountA || i == kEnveloppes[e.groupe % 2].amountB;
        case EnveloppeTrigg:
            return i == kEnveloppes[e.groupe % 2].trigg;
        case LfoTaux: {
            const ParametresLfo& p = kLfos[e.groupe % 2];
            return i == p.frequence || i == p.synchro || i == p.mode;
        }
        case LfoFormes:
            return Plage{kLfos[e.groupe % 2].triangle, kLfos[e.groupe % 2].noise}.contains(i);
        case LfoAmounts:
            return i == kLfos[e.groupe % 2].amountA || i == kLfos[e.groupe % 2].amountB;
        case TempsMasque:
            return i >= tembrixidx::TempsMasque(e.groupe, 0) && i < tembrixidx::TempsMasque(e.groupe + 1, 0);
        default:
            return true;
    }
}

// The rows' edits and the engine calls agree: a row's edit reads the row's word, and
// every word an edit reads has that edit in its row (so that a change of it programs
// what it feeds).
constexpr bool EditionsDesLignes() {
    using enum GenreEdition;
    for (int i = 0; i < kNombreIndices; ++i) {
        if (!Lit(tembrixtable::kTable[i].groupe, i)) return false;
    }
    constexpr GenreEdition kParGroupe[] = {EnveloppeTemps, EnveloppeAmounts, EnveloppeTrigg,
                                           LfoTaux,        LfoFormes,        LfoAmounts};
    for (int i = 0; i < kNombreIndices; ++i) {
        const Edition ligne = tembrixtable::kTable[i].groupe;
        for (int g = 0; g < static_cast<int>(std::size(kGroupes)); ++g) {
            const Edition e{Connexion, static_cast<std::uint8_t>(g)};
            if (Lit(e, i) && !(ligne == e)) return false;
        }
        for (const GenreEdition genre : kParGroupe) {
            for (int g = 0; g < 2; ++g) {
                const Edition e{genre, static_cast<std::uint8_t>(g)};
                if (Lit(e, i) && !(ligne == e)) return false;
            }
        }
        for (int m = 0; m < 3; ++m) {
            const Edition e{TempsMasque, static_cast<std::uint8_t>(m)};
            if (Lit(e, i) && !(ligne == e)) return false;
        }
    }
    return true;
}
static_assert(EditionsDesLignes());

// A whole program programs the first index of each group alone. The tap acts on the
// value sent, never from the zone: no program repeats it.
constexpr auto kProgrammeComplet = qeffet::PremiersDesAppels<kNombreIndices>(
    [](int index) { return tembrixtable::kTable[index].groupe; },
    [](int index) {
        const GenreEdition genre = tembrixtable::kTable[index].groupe.genre;
        return genre != GenreEdition::Aucune && genre != GenreEdition::TapTempo;
    },
    [](int) { return false; });

}  // namespace

namespace tembrixprog {

Edition EditionDe(int index) {
    const tembrixtable::Ligne* l = tembrixtable::LigneDe(index);
    return l ? l->groupe : Edition{};
}

std::span<const short> IndicesProgrammeComplet() {
    return {kProgrammeComplet.begin(), static_cast<std::size_t>(kProgrammeComplet.nombre)};
}

}  // namespace tembrixprog

void CTembrix::ProgrammationUI(int index) {
    if (EditionDe(index).genre == GenreEdition::Masques) {
        MiseAJourGrilles();
        return;
    }
    if (kMiroirs.contains(index)) {
        struct Miroir {
            float ZoneChunk_1_0::*option;
            std::atomic<int> CTembrix::*drapeau;
        };
        static constexpr Miroir kDrapeaux[] = {
            {&ZoneChunk_1_0::guiFollowPreset, &CTembrix::guiFollowPresetFlag},
            {&ZoneChunk_1_0::outputFollowPreset, &CTembrix::outputFollowPresetFlag},
            {&ZoneChunk_1_0::popUpActive, &CTembrix::popUpActiveFlag},
            {&ZoneChunk_1_0::popUpSwitchActive, &CTembrix::popUpSwitchActiveFlag},
            {&ZoneChunk_1_0::namePopUpActive, &CTembrix::namePopUpActiveFlag},
            {&ZoneChunk_1_0::freqAsBpm, &CTembrix::freqAsBpmFlag},
            {&ZoneChunk_1_0::dualKnob, &CTembrix::dualKnobFlag},
        };
        static_assert(sizeof kDrapeaux / sizeof kDrapeaux[0] == kMiroirs.size());
        const Miroir& r = kDrapeaux[index - kMiroirs.first];
        (this->*r.drapeau).store(Drapeau(zoneChunk->*r.option));
    }
}

void CTembrix::ProgTriGroupe(int index) {
    if (index != tembrixidx::kTriSousGroupes && index != tembrixidx::kTriGroupes) return;
    ChangementTriGroupe(index == tembrixidx::kTriSousGroupes ? 7 : 8, qsys::saturatedInt(getParameter(index)));
}

void CTembrix::PrendEntreesProgrammation() {
    programmation.hostTempo = TempoProgrammation();
    programmation.beatsPerBar = beatsPerBar;
    programmation.tempoEnBpm = freqAsBpmFlag.load(std::memory_order_relaxed);
    programmation.bpmExact = freeBpmModifier.load(std::memory_order_relaxed);
}

// The snap switch and grid step of each mask, as its settings and the bar give them.
void CTembrix::MiseAJourGrilles() {
    const ParamProgramme_1_0& zone = ZoneActive();
    const double temps = beatsPerBar;
    mesureGrilles = temps;
    for (int m = 0; m < 3; ++m) {
        const MaskBlock& b = zone.masques[m];
        snapGrille[m] = Drapeau(b.snapProGrid);
        pasGrille[m] = qeffet::PasGrille(Mesures(b.choixMesure), DivisionGrille(b.snapProGridValue), temps);
    }
}

CProgrammationTembrix::CProgrammationTembrix(CAlgoOrvandi& algo, Reglages* reglages)
    : ProgrammationMoteur(algo, reglages) {
    MoteurNeuf();
}

void CProgrammationTembrix::MoteurNeuf() {
    EntreesInitiales();
    numeroControleurSource = -1;
    for (EtatConnexion& etat : etatsConnexion_) etat = {-1, -1, -1};
}

void CProgrammationTembrix::ProgrammationConnection(float source, float destination1, float destination2, float amount1,
                                                    float amount2, int* sourceState, int* destination1State,
                                                    int* destination2State, int slot1, int slot2) {
    int etat[3] = {*sourceState, *destination1State, *destination2State};
    const PlanConnexion plan =
        PlanifieConnexion(etat, source, destination1, destination2, amount1, amount2, slot1, slot2);
    for (int i = 0; i < plan.nombre; ++i) {
        const AppelMatrice& a = plan.appels[i];
        if (a.genre == AppelMatrice::Genre::Connexion) {
            algo_.SetConnectionModulation(a.slot, a.source, a.destination, a.on, 0.0f);
        } else {
            algo_.SetAmountModulation(a.slot, a.source, a.destination, a.amount);
        }
    }
    *sourceState = etat[0];
    *destination1State = etat[1];
    *destination2State = etat[2];
}

void CProgrammationTembrix::TempsDelai(const ParamProgramme_1_0& zone, float* timeMs, float* offsetMs) {
    *timeMs = ParamVersTempsDelay(LitMot(zone, tembrixcles::MotDeCle(DELAY_TIME)));
    *offsetMs = ParamVersTempsDelay(Bipolaire(LitMot(zone, tembrixcles::MotDeCle(DELAY_OFFSET_LR))));
}

void CProgrammationTembrix::ProgLibrairieParametre(ParamProgramme_1_0& zone, int index, float value) {
    const auto w = [&zone](int i) { return LitMot(zone, tembrixcles::MotDeCle(i)); };
    const float tempo = static_cast<float>(hostTempo);
    const Edition edition = EditionDe(index);

    switch (edition.genre) {
        case GenreEdition::Locator: {
            // One locator: all five fields program the same call.
            const int m = MasqueDuLocator(index);
            const int j = NumeroDuLocator(index);
            const MaskBlock& b = zone.masques[m];
            algo_.SetLocator(m, j, Drapeau(b.locatorActive[j]), b.locatorOn[j], b.locatorOff[j],
                             BipolaireInverse(b.locatorLevel1[j]), BipolaireInverse(b.locatorLevel2[j]));
            break;
        }
        case GenreEdition::Masques: {
            const double temps = beatsPerBar;
            for (int m = 0; m < 3; ++m) {
                const MaskBlock& b = zone.masques[m];
                algo_.SetMask(m, Drapeau(b.toogleMask), temps, Mesures(b.choixMesure));
            }
            break;
        }
        case GenreEdition::Connexion: {
            const GroupeConnexion& c = kGroupes[edition.groupe];
            EtatConnexion& e = etatsConnexion_[edition.groupe];
            // A fixed source is not stored: the group's number stands in for it each time.
            int sourceFixe = c.source;
            int* etatSource = c.indexSource >= 0 ? &e.source : &sourceFixe;
            const float source = c.indexSource >= 0 ? w(c.indexSource) : static_cast<float>(c.source);
            ProgrammationConnection(source, w(c.destination[0]), w(c.destination[1]), w(c.amount[0]), w(c.amount[1]),
                                    etatSource, &e.destination1, &e.destination2, c.slot[0], c.slot[1]);
            break;
        }
        case GenreEdition::EnveloppeTemps: {
            const int e = edition.groupe;
            const ParametresEnveloppe& p = kEnveloppes[e];
            const float delai = w(p.delai);
            algo_.SetEnveloppeDelay(e, ParamVersTempsDelay(delai),
                                    -static_cast<double>(ParamToDecompositionTempoDelay(nullptr, 0, 1.0f - delai)),
                                    tempo, Drapeau(w(p.synchro)));
            algo_.SetEnveloppeAttaque(e, ParamVersTempsAttack(w(p.attaque)));
            algo_.SetEnveloppeDecay(e, ParamVersTempsAttack(w(p.decay)));
            algo_.SetEnveloppeSustain(e, w(p.sustain));
            algo_.SetEnveloppeRelease(e, ParamVersTempsRelease(w(p.release)));
            algo_.SetEnveloppeLoop(e, Drapeau(w(p.loop)));
            break;
        }
        case GenreEdition::EnveloppeAmounts: {
            const ParametresEnveloppe& p = kEnveloppes[edition.groupe];
            algo_.SetAmountADSR(edition.groupe, Bipolaire(w(p.amountA)), Bipolaire(w(p.amountB)));
            break;
        }
        case GenreEdition::EnveloppeTrigg:
            algo_.SetEnvelopeTrigg(edition.groupe, TriggEnveloppe(w(kEnveloppes[edition.groupe].trigg)));
            break;
        case GenreEdition::LfoTaux: {
            const int l = edition.groupe;
            const ParametresLfo& p = kLfos[l];
            // The rate snaps to a whole BPM while rates are shown in BPM, and the zone word
            // follows, so that the display and a saved preset say what the LFO plays.
            float* mot = &zone.mots[tembrixcles::MotDeCle(p.frequence)];
            const float avant = *mot;
            const float hz = ParamVersFreqLfo(mot, tempoEnBpm != 0, bpmExact != 0, nullptr, 0);
            if (*mot != avant) Regle(p.frequence, *mot);
            const float facteur = ParamToDecompositionTempoDelay(nullptr, 0, *mot);
            algo_.SetLfoRate(l, hz, facteur, tempo, Drapeau(w(p.synchro)));
            algo_.SetLfoTrigg(l, TriggLfo(w(p.mode)));
            break;
        }
        case GenreEdition::LfoFormes: {
            // No sine. SAW is the falling saw (+1 down to -1 over each cycle) and RAMPE the
            // rising ramp; with both on the ramp rises. A positive amount takes the cutoff,
            // pan or level along the shape: a saw on the cutoff sweeps down.
            const ParametresLfo& p = kLfos[edition.groupe];
            algo_.SetLfoWave(edition.groupe, 0, Drapeau(w(p.triangle)), Drapeau(w(p.saw)), Drapeau(w(p.rampe)),
                             Drapeau(w(p.square)), Drapeau(w(p.noise)));
            break;
        }
        case GenreEdition::LfoAmounts: {
            const ParametresLfo& p = kLfos[edition.groupe];
            algo_.SetAmountLFO(edition.groupe, Bipolaire(w(p.amountA)), Bipolaire(w(p.amountB)));
            break;
        }
        case GenreEdition::TempsMasque: {
            const int m = edition.groupe;
            const int premier = TempsMasque(m, 0);
            algo_.SetAttackReleaseLocator(m, ParamVersTempsAttack(w(premier)), ParamVersTempsAttack(w(premier + 1)),
                                          ParamVersTempsAttack(w(premier + 2)), ParamVersTempsAttack(w(premier + 3)));
            break;
        }
        case GenreEdition::MasqueOnOff: {
            const int m = edition.groupe;
            algo_.SetMaskOnOff(m, Drapeau(zone.masques[m].enable));
            break;
        }
        case GenreEdition::Volume:
            algo_.SetGainOut(ParamVersNiv40(w(VOLUME_GENERAL), nullptr, 0));
            break;
        case GenreEdition::DryWet:
            algo_.SetDryWet(w(DRY_WET_LEVEL));
            break;
        case GenreEdition::Filtre:
            // Level 1 and the drive stage before the filter; the resonance always on the
            // self-oscillation scale.
            algo_.SetFiltreDynamique(ParamVersFreqFiltreDynamique(w(FILTER_CUTOFF)),
                                     ParamVersResFiltreDynamique(w(FILTER_RES), 1.0f), 0.0f,
                                     ModeleFiltre(w(FILTER_TYPE)), 1.0f, w(FILTER_DRIVE), 1);
            break;
        case GenreEdition::Delai: {
            const float temps = w(DELAY_TIME);
            const float offset = Bipolaire(w(DELAY_OFFSET_LR));
            float tempsMs = 0.0f, offsetMs = 0.0f;
            TempsDelai(zone, &tempsMs, &offsetMs);
            algo_.SetDelayTemps(tempsMs, offsetMs,
                                ParamToDecompositionTempoDelay(nullptr, 0, temps),
                                ParamToDecompositionTempoDelay(nullptr, 0, offset), Drapeau(w(DELAY_SYNCHRO)),
                                Drapeau(w(DELAY_OFFSET_LR_SYNCHRO)));
            algo_.SetDelayStereoSpray(w(DELAY_SPRAY));
            algo_.SetDelayLevel(w(DELAY_LEVEL));
            break;
        }
        case GenreEdition::Molette:
            algo_.SetMolette(w(MOLETTE), -1);
            break;
        case GenreEdition::PitchBend:
            algo_.SetPitchBend(Bipolaire(w(PITCH_BEND)), -1);
            break;
        case GenreEdition::Velocite:
            algo_.SetVelocite(Bipolaire(w(VELOCITE)), -1);
            break;
        case GenreEdition::Keyb:
            algo_.SetKeyb(Bipolaire(w(KEYB_TRACK)), -1);
            break;
        case GenreEdition::Balance:
            algo_.SetBalanceWidth(w(BALANCE), w(STEREO_WIDTH));
            break;
        case GenreEdition::Actif:
            algo_.SetByPass(w(ACTIF_GENERAL) < 0.5f ? 1 : 0);
            break;
        case GenreEdition::SourceControleur:
            numeroControleurSource = qsys::truncatedInt(w(SOURCE_CONTRMIDI_MODUL), -1);
            break;
        case GenreEdition::TapTempo:
            if (value > 0.5f) algo_.TapTempo();
            break;
        case GenreEdition::Aucune:
            break;
    }
}

}  // namespace tembrix
