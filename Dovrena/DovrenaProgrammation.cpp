// Dovrena's engine programming: one switch over the engine group of the index's row
// (DovrenaTable.h) that reads a zone's words and calls the setters of CAlgoBrendle.
#include "Dovrena/DovrenaProgrammation.h"

#include <algorithm>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaTable.h"
#include "effet/Conversions.h"
#include "effet/Decodage.h"
#include "effet/Locators.h"
#include "effet/TempsHote.h"

namespace dovrena {

using qeffet::Drapeau;

namespace {

// Engine tempo types: host, fixed, tap, detected.
constexpr int kTypesTempo[4] = {13, 14, 15, 16};
// Engine source codes of the matrix.
constexpr int kSourceLfo = 2;
constexpr int kSourceEnveloppe = 3;
// Engine destination indexes of the fixed patch (slot 0).
constexpr int kDestCutoff = 0;
constexpr int kDestLevelGauche = 4;
constexpr int kDestLevelDroite = 5;

float Borne(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Bipolaire(float w) { return 2.0f * w - 1.0f; }

}  // namespace

// Maps a stored source menu value onto an engine source code by exact float equality: 1 gives 4, 2
// gives 5, 3 gives 3 (kSourceEnveloppe) and 4 gives 2 (kSourceLfo). Any other value, such as 0 or
// 2.5, gives -1, which ProgSlot treats as no source.
int IndirectionSource(float v) {
    constexpr int kCodes[4] = {4, 5, 3, 2};
    for (int k = 0; k < 4; ++k) {
        if (v == static_cast<float>(k + 1)) return kCodes[k];
    }
    return -1;
}

// Menu values 1..10 map to engine destinations in the order of kDestinations: 1 gives 0
// (kDestCutoff), 4 gives 8 and 7 gives 4 (kDestLevelGauche). A value of 0 or one out of range
// gives -1, a slot without a destination.
int IndirectionDestination(float v) {
    constexpr int kDestinations[10] = {0, 1, 2, 8, 9, 3, 4, 5, 6, 7};
    for (int k = 0; k < 10; ++k) {
        if (v == static_cast<float>(k + 1)) return kDestinations[k];
    }
    return -1;
}

CProgrammationDovrena::CProgrammationDovrena(CAlgoBrendle& algo, Reglages* reglages)
    : ProgrammationMoteur(algo, reglages) {}

// Clears each slot's remembered connection along with the initial inputs. The next ProgSlot on a
// fresh engine then sees a change and connects again, instead of assuming links the new engine
// never received.
void CProgrammationDovrena::MoteurNeuf() {
    EntreesInitiales();
    for (Connexion& c : connexions_) c = Connexion{};
}

// Falls back to four-four while beatsPerBar is zero or negative, so the mask and a synced whole
// note never get a zero bar length.
double CProgrammationDovrena::Mesure() const { return beatsPerBar > 0.0 ? beatsPerBar : qeffet::kMesureQuatreQuatre; }

int CProgrammationDovrena::TypeTempo(float mot) { return kTypesTempo[qeffet::Quart(mot)]; }

// The sync word chooses free times below 0.4 and synced times above 0.6. For 0.5 it answers false
// and leaves *t unset, and ProgTemps then skips SetTemps. Both millisecond times and both division
// factors are always filled, and the last field tells the engine which to use.
bool CProgrammationDovrena::TempsDelai(const MotsZone& z, float sync, double mesure, CAlgoBrendle::stTemps* t) {
    namespace mz = motzone;
    // Between the two choices (the switch on its way) the times stay as they are.
    if (!(sync > 0.6f || sync < 0.4f)) return false;
    const float tL = Borne(z[mz::TIME1]);
    const float tR = Borne(z[mz::Channel(1, mz::TIME1)]);
    // A synced time of a whole note, "(1)", is one bar of the host's (3.5 quarter notes in
    // 7/8), so that a one-bar echo, and the loop a freeze holds of it, keep to the host's
    // bar in every metre; the other divisions are note values.
    const auto facteur = [mesure](float x) {
        return qeffet::DivisionDe(x) == qeffet::kDivisionRonde
                   ? static_cast<float>(mesure)
                   : CParametresDovrena::ParamToDecompositionTempoDelay(nullptr, 0, x);
    };
    *t = {CParametresDovrena::ParamVersTempsDelay(tL), CParametresDovrena::ParamVersTempsDelay(tR), facteur(tL),
          facteur(tR), sync > 0.6f ? 1 : 0};
    return true;
}

// Programs the tempo type, the fixed tempo, the delay times, the feedback of both sides and the
// dry/wet as one group. The last two SetLevel arguments are always 0.
void CProgrammationDovrena::ProgTemps(const MotsZone& z) {
    namespace mz = motzone;
    algo_.SetTypeTempo(TypeTempo(z[mz::TYPE_GESTION_TEMPO]));
    algo_.SetTempoFix(z[mz::fixedTempo]);
    CAlgoBrendle::stTemps t;
    if (TempsDelai(z, z[mz::MIDI_SYNC], Mesure(), &t)) algo_.SetTemps(t.msL, t.msR, t.divL, t.divR, t.sync);
    algo_.SetLevel(Borne(z[mz::FEEDBACK1]), Borne(z[mz::Channel(1, mz::FEEDBACK1)]), 0.0f, 0.0f);
    algo_.SetDryWet(z[mz::DRY_WET_LEVEL]);
}

void CProgrammationDovrena::ProgMasque(const MotsZone& z) {
    namespace mz = motzone;
    // Passes the mask's on flag, the bar length in quarter notes from Mesure(), and the bar count
    // that qeffet::Mesures reads from CHOIX_MESURE.
    algo_.SetMask(Drapeau(z[mz::TOOGLE_MASK]), Mesure(), qeffet::Mesures(z[mz::CHOIX_MESURE]));
}

// Slot n (1..4): its source is forced (slots 1 and 2 the locator level, 3 and 4 the
// modulation wheel); its destination follows the stored menu value; the engine is told
// only of what changed, then of the amount.
void CProgrammationDovrena::ProgSlot(const MotsZone& z, int n) {
    namespace mz = motzone;
    // motSource is a reference into the zone itself. Forcing it rewrites the stored word and
    // reports the new value through Regle under the slot's left source index. For example, slot 3
    // stored at 2.0 is rewritten to 1.0 and so takes source code 4.
    float& motSource = z[mz::SOURCE_MODUL1 + n - 1];
    const float force = n <= 2 ? 2.0f : 1.0f;
    if (motSource != force) {
        motSource = force;
        Regle(dovrenaidx::kSourcesGauche.first + n - 1, force);
    }
    const int src = IndirectionSource(motSource);
    const int dst = IndirectionDestination(z[mz::DEST_MODUL1 + n - 1]);
    Connexion& c = connexions_[n - 1];
    bool change = false;
    // Clears the engine's link with a zero amount only while it was complete, and marks a change.
    // When both source and destination changed, the second call finds c already empty and only
    // sets change again.
    const auto deconnecte = [&] {
        if (c.source != -1 && c.destination != -1) algo_.SetConnectionModulation(n, c.source, c.destination, 0, 0.0f);
        c = {};
        change = true;
    };
    if (c.source != src) deconnecte();
    if (c.destination != dst) deconnecte();
    // A slot without a destination stays at (-1, -1).
    if (change && src != -1 && dst != -1) {
        c = {src, dst};
        algo_.SetConnectionModulation(n, src, dst, 1, 0.0f);
    }
    // The amount is sent again on every call while the slot is linked, so an amount-only edit
    // still reaches the engine.
    if (c.source != -1 && c.destination != -1) {
        algo_.SetAmountModulation(n, src, dst, Bipolaire(z[mz::AMOUNT_MODUL1 + n - 1]));
    }
}

// Dispatches on the index's group. Nearly every case ignores value and re-reads the whole group
// from the zone, so writing any index of a group programs all of its words. Only TapTempo uses
// value.
void CProgrammationDovrena::ProgLibrairieParametre(ParamProgramme_1_0& zone, int index, float value) {
    namespace mz = motzone;
    using namespace dovrenaidx;
    const MotsZone z(zone);

    switch (GroupeDuParametre(index)) {
        case Groupe::Locator: {
            const int j = NumeroDuLocator(index);
            // NumeroDuLocator picks j, and the locator's flag, on, off and level words are each
            // read at their base word plus j.
            algo_.SetLocator(j, Drapeau(z[mz::locatorActif + j]), z[mz::locatorOn + j], z[mz::locatorOff + j],
                             z[mz::locatorLevel + j]);
            break;
        }
        case Groupe::SlotModulation:
            ProgSlot(z, SlotDuParametre(index));
            break;
        case Groupe::ReglagesMasque:
            ProgMasque(z);
            break;
        case Groupe::Temps:
            ProgTemps(z);
            break;
        case Groupe::PanNiveau:
            // Pans are only clamped, while the two levels go through the 0..1-to-level conversion.
            algo_.SetPanLevel(Borne(z[mz::PAN1]), Borne(z[mz::Channel(1, mz::PAN1)]),
                              qeffet::ParamVersNiv10(Borne(z[mz::LEVEL1]), nullptr, 0),
                              qeffet::ParamVersNiv10(Borne(z[mz::Channel(1, mz::LEVEL1)]), nullptr, 0));
            break;
        case Groupe::Filtre:
            // The resonance is read from the word after the cutoff, and the word after that is
            // passed unconverted.
            algo_.SetFiltreDynamique(qeffet::ParamVersFreqFiltreDynamique(z[mz::FILTER_CUTOFF1]),
                                     qeffet::ParamVersResFiltreDynamique(z[mz::FILTER_CUTOFF1 + 1], 1.0f), 0.0f,
                                     qeffet::ModeleFiltre(z[mz::FILTER_TYPE]), 1.0f, z[mz::FILTER_CUTOFF1 + 2], 1);
            break;
        case Groupe::LfoVersFiltre:
            algo_.SetAmountModulation(0, kSourceLfo, kDestCutoff, Bipolaire(z[mz::FILTER_TO_LFO_MOD]));
            break;
        case Groupe::EnveloppeVersFiltre:
            // Reads the word just before ENVELOPE_TO_LEVEL_MOD for slot 0's envelope-to-cutoff
            // amount.
            algo_.SetAmountModulation(0, kSourceEnveloppe, kDestCutoff, Bipolaire(z[mz::ENVELOPE_TO_LEVEL_MOD - 1]));
            break;
        case Groupe::EnveloppeVersNiveaux: {
            // A single amount drives both the left and the right level destinations.
            const float a = Bipolaire(z[mz::ENVELOPE_TO_LEVEL_MOD]);
            algo_.SetAmountModulation(0, kSourceEnveloppe, kDestLevelGauche, a);
            algo_.SetAmountModulation(0, kSourceEnveloppe, kDestLevelDroite, a);
            break;
        }
        case Groupe::FrequenceLfo: {
            // The rate snaps to a whole BPM while rates are shown in BPM, and the zone word
            // follows, so that the display and a saved preset say what the LFO plays.
            float& motFreq = z[mz::LFO_FREQ];
            // avant detects whether ParamVersFreqLfo snapped the word through its pointer, and
            // only then is the rewrite reported. The factor is taken from the word as stored
            // before any snap.
            const float avant = motFreq;
            // The sync flag is read from the sixth word after LFO_TRIANGLE, and the trigger mode
            // from the seventh.
            const int sync = Drapeau(z[mz::LFO_TRIANGLE + 5]);
            const float factor = CParametresDovrena::ParamToDecompositionTempoDelay(nullptr, 0, motFreq);
            const float rate = qeffet::ParamVersFreqLfo(&motFreq, tempoEnBpm != 0, bpmExact != 0, nullptr, 0);
            if (motFreq != avant) Regle(LFO_FREQ_LEFT, motFreq);
            algo_.SetLfoRate(rate, factor, static_cast<float>(hostTempo), sync);
            algo_.SetLfoTrigg(qeffet::Tiers(z[mz::LFO_TRIANGLE + 6]));
            break;
        }
        case Groupe::FormeLfo: {
            const int w = mz::LFO_TRIANGLE;
            // The wave flags go to the engine in the word order 0, 3, 2, 1, 4, not in storage
            // order.
            algo_.SetLfoWave(0, Drapeau(z[w]), Drapeau(z[w + 3]), Drapeau(z[w + 2]), Drapeau(z[w + 1]),
                             Drapeau(z[w + 4]));
            break;
        }
        case Groupe::Enveloppe: {
            const int w = mz::ENVELOPE_ATTACK;
            // Decay shares the attack conversion, and sustain is passed raw.
            algo_.SetEnveloppeAttaque(0, qeffet::ParamVersTempsAttack(z[w]));
            algo_.SetEnveloppeDecay(0, qeffet::ParamVersTempsAttack(z[w + 1]));
            algo_.SetEnveloppeSustain(0, z[w + 2]);
            algo_.SetEnveloppeRelease(0, qeffet::ParamVersTempsRelease(z[w + 3]));
            algo_.SetEnveloppeLoop(0, Drapeau(z[mz::ENVELOPE_LOOP]));
            break;
        }
        case Groupe::DeclenchementEnveloppe:
            algo_.SetEnvelopeTrigg(qeffet::Tiers(z[mz::ENVELOPE_LOOP + 1]));
            break;
        case Groupe::TransitoireGauche:
            algo_.SetImpulseCoeff(0, z[mz::TRANSIENT_SENSIVITY], z[mz::TRANSIENT_THRESHOLD]);
            break;
        case Groupe::TransitoireDroite:
            algo_.SetImpulseCoeff(1, z[mz::Channel(1, mz::TRANSIENT_SENSIVITY)],
                                  z[mz::Channel(1, mz::TRANSIENT_THRESHOLD)]);
            break;
        case Groupe::SoloTransitoire: {
            // Both sides follow the left word.
            const int s = Drapeau(z[mz::transientSolo]);
            algo_.SetImpulseSolo(0, s);
            algo_.SetImpulseSolo(1, s);
            break;
        }
        case Groupe::Gel:
            algo_.SetFreeze(Drapeau(z[mz::DELAY_FREEZE]));
            break;
        case Groupe::Marche:
            // The engine is bypassed while ACTIF_GENERAL is below 0.5.
            algo_.SetByPass(z[mz::ACTIF_GENERAL] < 0.5f ? 1 : 0);
            break;
        case Groupe::GainSortie:
            algo_.SetGainOut(qeffet::ParamVersNiv40(z[mz::VOLUME_GENERAL], nullptr, 0));
            break;
        case Groupe::AttaqueReleaseMasque:
            algo_.SetAttackReleaseLocator(qeffet::ParamVersTempsAttack(z[mz::ATTACK_MASK]),
                                          qeffet::ParamVersTempsAttack(z[mz::RELEASE_MASK]));
            break;
        case Groupe::Molette:
            algo_.SetMolette(z[mz::MOLETTE], -1);
            break;
        case Groupe::TapTempo:
            // Reads no zone word: only a press above 0.5 taps, so a release of 0 taps nothing.
            if (value > 0.5f) algo_.TapTempo();
            break;
        case Groupe::MasqueActif:
            // The mask is on while DISABLE_VELMAR is below 0.5.
            algo_.SetMaskOnOff(z[mz::DISABLE_VELMAR] < 0.5f ? 1 : 0, Drapeau(z[mz::ENABLE_VELMAR_LEVEL]));
            break;
        case Groupe::FiltreFeedback:
            algo_.SetFiltreFeedBack(Drapeau(z[mz::FILTRE_FEEDBACK]), Drapeau(z[mz::FILTRE_HQ]));
            break;
        // These groups program nothing in the engine.
        case Groupe::Aucun:
        case Groupe::MiroirOption:
        case Groupe::TriNavigateur:
            break;
    }
}

}  // namespace dovrena
