// Tembrix programs its engine from the active settings zone: one parameter change reads
// back the zone words of its group, converts them and calls the engine's setters, which
// take effect at the engine's next frame. Runs on the audio side only, from its copy of
// the zone, so it allocates nothing and formats no text; what a change sets on the UI
// side (option mirrors, locator grids) is ProgrammationUI's.
#include "Tembrix/TembrixProgrammation.h"

#include <cmath>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixConversions.h"
#include "Tembrix/TembrixKeys.h"

namespace tembrixprog {

int Tiers(float w) {
    const double d = w;
    return d < 1.0 / 3.0 ? 0 : d < 2.0 / 3.0 ? 1 : 2;
}

int Quart(float w) { return w < 0.25f ? 0 : w < 0.5f ? 1 : w < 0.75f ? 2 : 3; }

int ModeleFiltre(float w) {
    // The thresholds are the floats nearest to them, so that a stored 0.2 or 0.9 lands in
    // the upper choice.
    struct Seuil {
        float limite;
        int modele;
    };
    static constexpr Seuil kSeuils[] = {{0.2f, 9}, {0.4f, 8}, {0.6f, 12}, {0.9f, 11}};
    for (const Seuil& s : kSeuils) {
        if (static_cast<double>(w) < static_cast<double>(s.limite)) return s.modele;
    }
    return 10;
}

int TriggEnveloppe(float w) {
    static constexpr int kTypes[3] = {1, 2, 0};
    return kTypes[Tiers(w)];
}

int TriggLfo(float w) {
    static constexpr int kTypes[3] = {2, 1, 0};
    return kTypes[Tiers(w)];
}

int Mesures(float w) { return Quart(w) + 1; }

int DivisionGrille(float w) {
    static constexpr int kDivisions[4] = {3, 1, 2, 4};
    return kDivisions[Quart(w)];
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

bool Dans(int i, int a, int b) { return i >= a && i <= b; }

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
    {-1, 100, {102, 103}, {64, 65}, {0, 1}},  // free source 1
    {-1, 101, {104, 105}, {66, 67}, {2, 3}},  // free source 2
    {13, -1, {96, 97}, {60, 61}, {4, 5}},     // mask 2, level 1
    {14, -1, {98, 99}, {62, 63}, {6, 7}},     // mask 2, level 2
    {5, -1, {108, 109}, {50, 51}, {8, 9}},    // velocity
    {8, -1, {106, 107}, {48, 49}, {10, 11}},  // modulation wheel
    {6, -1, {112, 113}, {54, 55}, {12, 13}},  // aftertouch
    {7, -1, {110, 111}, {52, 53}, {14, 15}},  // keyboard
    {16, -1, {116, 117}, {58, 59}, {16, 17}}, // learned controller
    {15, -1, {114, 115}, {56, 57}, {18, 19}}, // pitch bend
};

bool DansGroupe(const GroupeConnexion& g, int index) {
    return index == g.indexSource || index == g.destination[0] || index == g.destination[1] ||
           index == g.amount[0] || index == g.amount[1];
}

// The parameters of envelope 0 (filter) and envelope 1 (pan/level).
struct ParametresEnveloppe {
    short delai, attaque, decay, sustain, release, loop, synchro;
    short amountA, amountB, trigg;
};
constexpr ParametresEnveloppe kEnveloppes[2] = {
    {16, 17, 18, 19, 20, 84, 86, 21, 22, 85},
    {23, 24, 25, 26, 27, 87, 89, 28, 29, 88},
};

// The parameters of LFO 0 (filter) and LFO 1 (pan/level); amount A is the cutoff or
// pan amount, B the resonance or level amount.
struct ParametresLfo {
    short frequence, synchro, mode;
    short triangle, square, rampe, saw, noise;
    short amountA, amountB;
};
constexpr ParametresLfo kLfos[2] = {
    {30, 74, 75, 69, 70, 71, 72, 73, 32, 31},
    {33, 81, 82, 76, 77, 78, 79, 80, 34, 35},
};

// Parameters 377..383 mirror these options of the chunk into flags of the effect.
constexpr int kPremierMiroir = 377;
constexpr int kDernierMiroir = 383;

// A float from a zone as an int, without undefined behaviour for any bit pattern.
int EntierBorne(float v, int defaut) {
    if (!(v > -2147483648.0f && v < 2147483647.0f)) return defaut;
    return static_cast<int>(v);
}

// The three masks' settings, whichever of them changed, are programmed together.
bool ReglageMasques(int index) { return (Dans(index, 119, 132) && (index - 119) % 5 != 4) || Dans(index, 532, 539); }

}  // namespace

void CTembrix::ProgrammationConnection(float source, float destination1, float destination2, float amount1,
                                       float amount2, int* sourceState, int* destination1State,
                                       int* destination2State, int slot1, int slot2) {
    int etat[3] = {*sourceState, *destination1State, *destination2State};
    const PlanConnexion plan =
        PlanifieConnexion(etat, source, destination1, destination2, amount1, amount2, slot1, slot2);
    for (int i = 0; i < plan.nombre; ++i) {
        const AppelMatrice& a = plan.appels[i];
        if (a.genre == AppelMatrice::Genre::Connexion) {
            algo.SetConnectionModulation(a.slot, a.source, a.destination, a.on, 0.0f);
        } else {
            algo.SetAmountModulation(a.slot, a.source, a.destination, a.amount);
        }
    }
    *sourceState = etat[0];
    *destination1State = etat[1];
    *destination2State = etat[2];
}

void CTembrix::ProgrammationUI(int index) {
    if (ReglageMasques(index)) {
        MiseAJourGrilles();
        return;
    }
    if (Dans(index, kPremierMiroir, kDernierMiroir)) {
        struct Miroir {
            float ZoneChunk_1_0::*option;
            std::atomic<int> CTembrix::*drapeau;
        };
        static constexpr Miroir kMiroirs[] = {
            {&ZoneChunk_1_0::guiFollowPreset, &CTembrix::guiFollowPresetFlag},
            {&ZoneChunk_1_0::outputFollowPreset, &CTembrix::outputFollowPresetFlag},
            {&ZoneChunk_1_0::popUpActive, &CTembrix::popUpActiveFlag},
            {&ZoneChunk_1_0::popUpSwitchActive, &CTembrix::popUpSwitchActiveFlag},
            {&ZoneChunk_1_0::namePopUpActive, &CTembrix::namePopUpActiveFlag},
            {&ZoneChunk_1_0::freqAsBpm, &CTembrix::freqAsBpmFlag},
            {&ZoneChunk_1_0::dualKnob, &CTembrix::dualKnobFlag},
        };
        static_assert(sizeof kMiroirs / sizeof kMiroirs[0] == kDernierMiroir - kPremierMiroir + 1);
        const Miroir& r = kMiroirs[index - kPremierMiroir];
        (this->*r.drapeau).store(Drapeau(zoneChunk->*r.option));
    }
}

// The snap switch and grid step of each mask, as its settings and the bar give them.
void CTembrix::MiseAJourGrilles() {
    const ParamProgramme_1_0& zone = ZoneActive();
    const double temps = beatsPerBar;
    mesureGrilles = temps;
    for (int m = 0; m < 3; ++m) {
        const MaskBlock& b = zone.masques[m];
        snapGrille[m] = Drapeau(b.snapProGrid);
        pasGrille[m] = 1.0 / (Mesures(b.choixMesure) * DivisionGrille(b.snapProGridValue) * temps);
    }
}

void CTembrix::ProgLibrairieParametre(ParamProgramme_1_0& zone, int index, float value) {
    const auto w = [&zone](int i) { return LitMot(zone, tembrixcles::MotDeCle(i)); };
    const float tempo = static_cast<float>(TempoProgrammation());

    // One locator: all five fields program the same call.
    if (Dans(index, 134, 373)) {
        const int m = (index - 134) / 80;
        const int j = ((index - 134) % 80) / 5;
        const MaskBlock& b = zone.masques[m];
        algo.SetLocator(m, j, Drapeau(b.locatorActive[j]), b.locatorOn[j], b.locatorOff[j],
                        BipolaireInverse(b.locatorLevel1[j]), BipolaireInverse(b.locatorLevel2[j]));
        return;
    }

    if (ReglageMasques(index)) {
        const double temps = beatsPerBar;
        for (int m = 0; m < 3; ++m) {
            const MaskBlock& b = zone.masques[m];
            algo.SetMask(m, Drapeau(b.toogleMask), temps, Mesures(b.choixMesure));
        }
        return;
    }

    for (int g = 0; g < 10; ++g) {
        const GroupeConnexion& c = kGroupes[g];
        if (!DansGroupe(c, index)) continue;
        EtatConnexion& e = etatsConnexion[g];
        // A fixed source is not stored: the group's number stands in for it each time.
        int sourceFixe = c.source;
        int* etatSource = c.indexSource >= 0 ? &e.source : &sourceFixe;
        const float source = c.indexSource >= 0 ? w(c.indexSource) : static_cast<float>(c.source);
        ProgrammationConnection(source, w(c.destination[0]), w(c.destination[1]), w(c.amount[0]), w(c.amount[1]),
                                etatSource, &e.destination1, &e.destination2, c.slot[0], c.slot[1]);
        return;
    }

    for (int e = 0; e < 2; ++e) {
        const ParametresEnveloppe& p = kEnveloppes[e];
        if (index == p.delai || Dans(index, p.attaque, p.release) || index == p.loop || index == p.synchro) {
            const float delai = w(p.delai);
            algo.SetEnveloppeDelay(e, ParamVersTempsDelay(delai),
                                   -static_cast<double>(ParamToDecompositionTempoDelay(nullptr, 0, 1.0f - delai)),
                                   tempo, Drapeau(w(p.synchro)));
            algo.SetEnveloppeAttaque(e, ParamVersTempsAttack(w(p.attaque)));
            algo.SetEnveloppeDecay(e, ParamVersTempsAttack(w(p.decay)));
            algo.SetEnveloppeSustain(e, w(p.sustain));
            algo.SetEnveloppeRelease(e, ParamVersTempsRelease(w(p.release)));
            algo.SetEnveloppeLoop(e, Drapeau(w(p.loop)));
            return;
        }
        if (index == p.amountA || index == p.amountB) {
            algo.SetAmountADSR(e, Bipolaire(w(p.amountA)), Bipolaire(w(p.amountB)));
            return;
        }
        if (index == p.trigg) {
            algo.SetEnvelopeTrigg(e, TriggEnveloppe(w(p.trigg)));
            return;
        }
    }

    for (int l = 0; l < 2; ++l) {
        const ParametresLfo& p = kLfos[l];
        if (index == p.frequence || index == p.synchro || index == p.mode) {
            // The rate snaps to a whole BPM while rates are shown in BPM, and the zone word
            // follows, so that the display and a saved preset say what the LFO plays.
            float* mot = &zone.mots[tembrixcles::MotDeCle(p.frequence)];
            const float avant = *mot;
            const float hz = ParamVersFreqLfo(mot, freqAsBpmFlag != 0, freeBpmModifier != 0, nullptr, 0);
            if (*mot != avant) SignaleEcritAudio(p.frequence, *mot, OrigineParametre::Hote);
            const float facteur = ParamToDecompositionTempoDelay(nullptr, 0, *mot);
            algo.SetLfoRate(l, hz, facteur, tempo, Drapeau(w(p.synchro)));
            algo.SetLfoTrigg(l, TriggLfo(w(p.mode)));
            return;
        }
        if (Dans(index, p.triangle, p.noise)) {
            // No sine. SAW is the falling saw (+1 down to -1 over each cycle) and RAMPE the
            // rising ramp; with both on the ramp rises. A positive amount takes the cutoff,
            // pan or level along the shape: a saw on the cutoff sweeps down.
            algo.SetLfoWave(l, 0, Drapeau(w(p.triangle)), Drapeau(w(p.saw)), Drapeau(w(p.rampe)),
                            Drapeau(w(p.square)), Drapeau(w(p.noise)));
            return;
        }
        if (index == p.amountA || index == p.amountB) {
            algo.SetAmountLFO(l, Bipolaire(w(p.amountA)), Bipolaire(w(p.amountB)));
            return;
        }
    }

    if (Dans(index, 36, 47)) {
        const int m = (index - 36) / 4;
        const int premier = 36 + 4 * m;
        algo.SetAttackReleaseLocator(m, ParamVersTempsAttack(w(premier)), ParamVersTempsAttack(w(premier + 1)),
                                     ParamVersTempsAttack(w(premier + 2)), ParamVersTempsAttack(w(premier + 3)));
        return;
    }

    switch (index) {
        case 1:
            algo.SetGainOut(ParamVersNiv40(w(1), nullptr, 0));
            break;
        case 2:
            algo.SetDryWet(w(2));
            break;
        case 3:
        case 4:
        case 5:
        case 83:
            // Level 1 and the drive stage before the filter; the resonance always on the
            // self-oscillation scale.
            algo.SetFiltreDynamique(ParamVersFreqFiltreDynamique(w(3)), ParamVersResFiltreDynamique(w(4), 1.0f), 0.0f,
                                    ModeleFiltre(w(83)), 1.0f, w(5), 1);
            break;
        case 6:
        case 7:
        case 8:
        case 9:
        case 90:
        case 91: {
            const float temps = w(6);
            const float offset = Bipolaire(w(8));
            algo.SetDelayTemps(ParamVersTempsDelay(temps), ParamVersTempsDelay(offset),
                               ParamToDecompositionTempoDelay(nullptr, 0, temps),
                               ParamToDecompositionTempoDelay(nullptr, 0, offset), Drapeau(w(90)), Drapeau(w(91)));
            algo.SetDelayStereoSpray(w(9));
            algo.SetDelayLevel(w(7));
            break;
        }
        case 10:
            algo.SetMolette(w(10), -1);
            break;
        case 11:
            algo.SetPitchBend(Bipolaire(w(11)), -1);
            break;
        case 12:
            algo.SetVelocite(Bipolaire(w(12)), -1);
            break;
        case 13:
            algo.SetKeyb(Bipolaire(w(13)), -1);
            break;
        case 14:
        case 15:
        case 520:
        case 522:
        case 523:
            algo.SetBalanceWidth(w(14), w(15));
            break;
        case 68:
            algo.SetByPass(w(68) < 0.5f ? 1 : 0);
            break;
        case 92:
        case 93:
        case 94: {
            const int m = index - 92;
            algo.SetMaskOnOff(m, Drapeau(zone.masques[m].enable));
            break;
        }
        case 118:
            numeroControleurSource = EntierBorne(w(118), -1);
            break;
        case 575:
            if (value > 0.5f) algo.TapTempo();
            break;
        default:
            // 385 and 386 (the browser's sort choices) regroup the preset list as an
            // editor-side action; they and every other index program nothing.
            break;
    }
}
