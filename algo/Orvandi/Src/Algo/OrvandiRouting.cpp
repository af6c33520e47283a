// Modulation routing of the Tembrix engine: the numbering of sources and
// destinations, the fixed patch made at Init, the envelope and LFO trigger
// wiring and the user matrix.
//
// Everything here runs on the thread that programs the engine while the audio
// thread may be running frames: every edit of the input lists and trigger
// pointers holds a Recablage, so that no frame reads them half rewired. Numbers
// that come from settings (user numbers, slots, engine numbers) are checked
// against their ranges before they index anything.
//
// The routing setters skip a repeat of what they last applied (see the engine's header):
// RegleRoutage below, with the table of what each one's change makes forget.
#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"

#include <thread>

namespace {

// The modules an engine number can name.
enum Module { kModFiltre, kModEnveloppe, kModLfo, kModMasque, kModMoteur, kModDelai };

struct stSourceMoteur {
    int module;
    int index;
    int sortie;  // output port (the filter has one, unnumbered)
};

// Engine sources 0..26.
constexpr stSourceMoteur kSources[CAlgoOrvandi::kNbrSourcesMoteur] = {
    {kModFiltre, 0, 0},     {kModFiltre, 1, 0},      // 0, 1 filtered signals
    {kModEnveloppe, 0, 22}, {kModEnveloppe, 1, 22},  // 2, 3 envelopes
    {kModLfo, 0, 5},        {kModLfo, 1, 5},         // 4, 5 LFO sums
    {kModMasque, 0, 1},     {kModMasque, 0, 2},     {kModMasque, 0, 3}, {kModMasque, 0, 5}, {kModMasque, 0, 7},
    {kModMasque, 1, 1},     {kModMasque, 1, 2},     {kModMasque, 1, 3}, {kModMasque, 1, 5}, {kModMasque, 1, 7},
    {kModMasque, 2, 1},     {kModMasque, 2, 2},     {kModMasque, 2, 3}, {kModMasque, 2, 5}, {kModMasque, 2, 7},
    {kModMoteur, 0, 1},     {kModMoteur, 0, 2},     {kModMoteur, 0, 3},  // wheel, bend, velocity
    {kModMoteur, 0, 4},     {kModMoteur, 0, 5},     {kModMoteur, 0, 6},  // aftertouch, learned, keyboard
};

bool SourceValide(int source) { return source >= 0 && source < CAlgoOrvandi::kNbrSourcesMoteur; }
bool DestinationValide(int destination) {
    return destination >= 0 && destination < CAlgoOrvandi::kNbrDestinationsMoteur;
}

// The fixed patch: made at Init, base 0, algorithm 0.
struct stConnexionFixe {
    int source;
    int destination;
    int type;
    float amount;
};
constexpr stConnexionFixe kPatchFixe[] = {
    {4, 4, 2, 48.0f}, {4, 5, 2, 1.0f},  {5, 8, 2, 1.0f},  {5, 7, 2, 1.0f},   // LFOs
    {2, 4, 1, 96.0f}, {2, 5, 1, 0.0f},  {3, 8, 1, 0.0f},  {3, 7, 1, 1.0f},   // envelopes
    {9, 4, 2, 96.0f}, {10, 5, 2, 1.0f}, {14, 8, 2, 1.0f}, {15, 7, 2, 1.0f},  // mask levels
};

// The two destinations of each fixed-patch pair that the effect re-weights:
// pair 0 is cutoff (x 48) and resonance, pair 1 balance and level.
struct stPaireFixe {
    int destinationA;
    float echelleA;
    int destinationB;
};
constexpr stPaireFixe kPairesFixes[2] = {{4, 48.0f, 5}, {8, 1.0f, 7}};

// Engine sources of the mask that drives envelope or LFO k, and the trigger
// destinations they reach.
constexpr int kPasSourcesMasque = 5;
int SourceMasque(int k, int sortie) { return 6 + kPasSourcesMasque * k + sortie; }  // 0 locator, 1 gate, 2 loop

struct stPaire {
    int source;
    int destination;
};

// The source -> destination pairs of trigger type `type` for envelope or LFO k;
// answers how many there are.
int PairesTrigg(bool enveloppe, int k, int type, stPaire (&p)[2]) {
    if (enveloppe) {
        const int trigger = 14 + 6 * k;  // envelope 0: 14, 15; envelope 1: 20, 21
        if (type == 1) {
            p[0] = {SourceMasque(k, 2), trigger};
            return 1;
        }
        if (type == 2) {
            p[0] = {SourceMasque(k, 0), trigger};
            p[1] = {SourceMasque(k, 1), trigger + 1};
            return 2;
        }
        return 0;
    }
    const int trigger = 1 + 2 * k;  // LFO 0: 1; LFO 1: 3
    if (type == 1) {
        p[0] = {SourceMasque(k, 2), trigger};
        return 1;
    }
    if (type == 2) {
        p[0] = {SourceMasque(k, 0), trigger};
        return 1;
    }
    return 0;
}

using stDestinationMoteur = Routage::stDestination;
using Routage::Deux;
using Routage::Entree;
using Routage::Trigg;
using Routage::Une;

// Engine destinations 0..28.
constexpr stDestinationMoteur kDestinations[CAlgoOrvandi::kNbrDestinationsMoteur] = {
    Une(Entree(kModLfo, 0, 0)),                                // 0 LFO 0 rate
    Une(Trigg(kModLfo, 0, 3)),                                 // 1 LFO 0 phase restart
    Une(Entree(kModLfo, 1, 0)),                                // 2 LFO 1 rate
    Une(Trigg(kModLfo, 1, 3)),                                 // 3 LFO 1 phase restart
    Deux(Entree(kModFiltre, 0, 2), Entree(kModFiltre, 1, 2)),  // 4 cutoff
    Deux(Entree(kModFiltre, 0, 3), Entree(kModFiltre, 1, 3)),  // 5 resonance
    Deux(Entree(kModFiltre, 0, 4), Entree(kModFiltre, 1, 4)),  // 6 drive
    Une(Entree(kModMoteur, 0, 8)),                             // 7 level
    Une(Entree(kModMoteur, 0, 7)),                             // 8 balance
    Une(Entree(kModMoteur, 0, 9)),                             // 9 width
    Une(Entree(kModEnveloppe, 0, 12)),                         // 10 envelope 0 attack time
    Une(Entree(kModEnveloppe, 0, 13)),                         // 11 decay time
    Une(Entree(kModEnveloppe, 0, 11)),                         // 12 sustain level
    Une(Entree(kModEnveloppe, 0, 14)),                         // 13 release time
    Une(Trigg(kModEnveloppe, 0, 19)),                          // 14 trigger
    Une(Trigg(kModEnveloppe, 0, 20)),                          // 15 gate
    Une(Entree(kModEnveloppe, 1, 12)),                         // 16 envelope 1 attack time
    Une(Entree(kModEnveloppe, 1, 13)),                         // 17 decay time
    Une(Entree(kModEnveloppe, 1, 11)),                         // 18 sustain level
    Une(Entree(kModEnveloppe, 1, 14)),                         // 19 release time
    Une(Trigg(kModEnveloppe, 1, 19)),                          // 20 trigger
    Une(Trigg(kModEnveloppe, 1, 20)),                          // 21 gate
    Deux(Entree(kModDelai, 0, 0), Entree(kModDelai, 0, 1)),    // 22 left and right time
    Une(Entree(kModDelai, 0, 4)),                              // 23 left/right offset
    Une(Entree(kModDelai, 0, 3)),                              // 24 feedback
    Une(Entree(kModLfo, 0, 1)),                                // 25 LFO 0 amount
    Une(Entree(kModLfo, 1, 1)),                                // 26 LFO 1 amount
    Une(Entree(kModEnveloppe, 0, 18)),                         // 27 envelope 0 output amount
    Une(Entree(kModEnveloppe, 1, 18)),                         // 28 envelope 1 output amount
};

}  // namespace

// ---------------------------------------------------------------------------
// User-matrix tables, indexed by user number; user numbers 17..23 all name the
// filtered left signal.

const int CAlgoOrvandi::sTableIndexSource[kNbrUser] = {-1, 2,  3,  4,  5,  23, 24, 26, 21, 9, 10, 14,
                                                       15, 19, 20, 22, 25, 0,  0,  0,  0,  0, 0,  0};
const int CAlgoOrvandi::sTableTypeSource[kNbrUser] = {0, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2, 2,
                                                      2, 2, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0};
const int CAlgoOrvandi::sTableAlgoSource[kNbrUser] = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1,
                                                      1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const int CAlgoOrvandi::sTableIndexDestination[kNbrUser] = {-1, 10, 11, 12, 13, 27, 16, 17, 18, 19, 28, 0,
                                                            25, 2,  26, 22, 23, 24, 4,  5,  6,  8,  9,  7};
// Scales the effect's -1..+1 amount into the destination's unit (semitones for
// cutoff and LFO rate).
const float CAlgoOrvandi::sTableAmountSource[kNbrUser] = {0.0f, 1.0f, 1.0f,  1.0f,  1.0f, 1.0f,  1.0f, 1.0f,
                                                          1.0f, 1.0f, 1.0f,  48.0f, 1.0f, 48.0f, 1.0f, 1.0f,
                                                          1.0f, 1.0f, 96.0f, 4.0f,  1.0f, 1.0f,  1.0f, 1.0f};

// ---------------------------------------------------------------------------
// Numbering layer

stEchangeAudio* CAlgoOrvandi::RechercheStructureEchange(int source, int, int) {
    if (!SourceValide(source)) return nullptr;
    const stSourceMoteur& s = kSources[source];
    switch (s.module) {
        case kModFiltre:
            return filtre_[s.index].GetStructureEchangeSortie();
        case kModEnveloppe:
            return enveloppe_[s.index].GetStructureEchangeSortie(s.sortie);
        case kModLfo:
            return lfo_[s.index].GetStructureEchangeSortie(s.sortie);
        case kModMasque:
            return masque_[s.index].GetStructureEchangeSortie(s.sortie);
        default:
            return GetStructureSortie(s.sortie);
    }
}

void CAlgoOrvandi::LibereStructureEchangeSortie(int source, int, int) {
    if (!SourceValide(source)) return;
    const stSourceMoteur& s = kSources[source];
    switch (s.module) {
        case kModFiltre:
            filtre_[s.index].LibereStructureEchangeSortie();
            break;
        case kModEnveloppe:
            enveloppe_[s.index].LibereStructureEchangeSortie(s.sortie);
            break;
        case kModLfo:
            lfo_[s.index].LibereStructureEchangeSortie(s.sortie);
            break;
        case kModMasque:
            masque_[s.index].LibereStructureEchangeSortie(s.sortie);
            break;
        default:
            LibereStructureSortie(s.sortie);
            break;
    }
}

template <class F>
void CAlgoOrvandi::SurModule(const stCible& c, F&& f) {
    switch (c.module) {
        case kModFiltre:
            f(filtre_[c.index]);
            break;
        case kModEnveloppe:
            f(enveloppe_[c.index]);
            break;
        case kModLfo:
            f(lfo_[c.index]);
            break;
        case kModDelai:
            f(delai_);
            break;
        default:
            break;
    }
}

// The engine's own inputs take their edits with its own argument order.
int CAlgoOrvandi::ConnecteCible(const stCible& c, int identifier, stEchangeAudio* source, int type, int algorithm) {
    if (c.module == kModMoteur) return ConnectionEntree(c.port, identifier, source, type, algorithm);
    int r = 1;
    SurModule(c, [&](auto& m) { r = Routage::ConnecteEntree(m, c, identifier, source, type, algorithm); });
    return r;
}

void CAlgoOrvandi::AmountCible(const stCible& c, int identifier, float amount) {
    if (c.module == kModMoteur) {
        if (!c.trigg) AmountConnectionEntree(c.port, identifier, amount, 0, 0);
        return;
    }
    SurModule(c, [&](auto& m) { Routage::AmountEntree(m, c, identifier, amount); });
}

void CAlgoOrvandi::DeconnecteCible(const stCible& c, int identifier) {
    if (c.module == kModMoteur) {
        DeconnectionEntree(c.port, identifier);
        return;
    }
    SurModule(c, [&](auto& m) { Routage::DeconnecteEntree(m, c, identifier); });
}

int CAlgoOrvandi::ConnecteDestination(int destination, int identifier, stEchangeAudio* source, int type,
                                      int algorithm) {
    if (!DestinationValide(destination) || source == nullptr) return 1;
    return Routage::ConnecteDestination(
        kDestinations[destination],
        [&](const stCible& c) { return ConnecteCible(c, identifier, source, type, algorithm); },
        [&](const stCible& c) { DeconnecteCible(c, identifier); });
}

void CAlgoOrvandi::InitStructureEchange(int destination, int identifier, stEchangeAudio* source, int, int, int type,
                                        int algorithm) {
    EditionDirecte();
    const Recablage edition(*this);
    ConnecteDestination(destination, identifier, source, type, algorithm);
}

void CAlgoOrvandi::InitAmountStructureEchange(int destination, int source, int base, float amount, int, int, int, int) {
    EditionDirecte();
    if (!DestinationValide(destination)) return;
    const stDestinationMoteur& d = kDestinations[destination];
    for (int k = 0; k < d.nombre; ++k) AmountCible(d.cible[k], source + base, amount);
}

void CAlgoOrvandi::LibereStructureEchangeEntree(int destination, int identifier, int, int) {
    EditionDirecte();
    if (!DestinationValide(destination)) return;
    const Recablage edition(*this);
    const stDestinationMoteur& d = kDestinations[destination];
    for (int k = 0; k < d.nombre; ++k) DeconnecteCible(d.cible[k], identifier);
}

CAlgoOrvandi::Recablage::Recablage(CAlgoOrvandi& algo) : algo_(algo) {
    algo_.recablage_.fetch_add(1);
    while (algo_.trameEnCours_.load() != 0) std::this_thread::yield();
}

CAlgoOrvandi::Recablage::~Recablage() { algo_.recablage_.fetch_sub(1); }

// Answers 0 when the connection was made and 1 when it was not (unknown number,
// a source without a record, or no room on an input); a connection that was not
// made holds no user of its source.
int CAlgoOrvandi::ConnectionModule(int destination, int source, int base, int, int, int, int type, int algorithm) {
    EditionDirecte();
    const Recablage edition(*this);
    if (!DestinationValide(destination) || !SourceValide(source)) return 1;
    return Routage::ConnecteModule(
        source, base, [&](int s) { return RechercheStructureEchange(s, 0, 0); },
        [&](int identifier, stEchangeAudio* record) {
            return ConnecteDestination(destination, identifier, record, type, algorithm);
        },
        [&](int s) { LibereStructureEchangeSortie(s, 0, 0); });
}

void CAlgoOrvandi::DeconnectionModule(int destination, int source, int base, int, int, int) {
    EditionDirecte();
    const Recablage edition(*this);
    if (!DestinationValide(destination) || !SourceValide(source)) return;
    LibereStructureEchangeEntree(destination, source + base, 0, 0);
    LibereStructureEchangeSortie(source, 0, 0);
}

void CAlgoOrvandi::GestionConnection(int action, int source, int destination, float amount, int base, int, int index,
                                     int type, int algorithm) {
    EditionDirecte();
    if (source == -1 || destination == -1 || action < 0 || action > 2) return;
    const Recablage edition(*this);
    Routage::Edition::Gestion(*this, action, source, destination, amount, base, index, type, algorithm);
}

// ---------------------------------------------------------------------------
// The routing setters' records

template <class R, class F>
void CAlgoOrvandi::RegleRoutage(CReglage<R>& reglage, ReglageRoutage genre, int k, const R& r, F&& f) {
    reglage.Regle(r, [this, genre, k, &f](const R& v) {
        ++editionsRoutage_;
        ++dansReglageRoutage_;
        f(v);
        --dansReglageRoutage_;
        OublieApres(genre, k);
    });
}

// What a routing setter's change makes other records forget, on the same envelope, LFO
// or slot. Elsewhere their identifiers keep them apart: each fixed-patch amount is its
// source's connections (identifier: the source), which the envelope's or LFO's amount
// setter alone re-weights; a trigger link is wired by its envelope's or LFO's setter alone
// (the user matrix reaches no trigger); each user slot owns its identifiers. A slot's
// connection and its amount share the connection's amount: switched on (or on again) the
// connection takes the amount given with it, and made again it starts from 0.
void CAlgoOrvandi::OublieApres(ReglageRoutage change, int k) {
    struct stOubli {
        ReglageRoutage change;
        ReglageRoutage oublie;
    };
    static constexpr stOubli kOublis[] = {
        {kCellule, kAmountCellule},
        {kAmountCellule, kCellule},
    };
    for (const stOubli& o : kOublis) {
        if (o.change == change) OublieRoutage(o.oublie, k);
    }
}

void CAlgoOrvandi::OublieRoutage(ReglageRoutage genre, int k) {
    stReglages& r = reglages_;
    switch (genre) {
        case kAmountEnveloppe:
            r.amountEnveloppe[k].Oublie();
            break;
        case kAmountLfo:
            r.amountLfo[k].Oublie();
            break;
        case kTriggEnveloppe:
            r.triggEnveloppe[k].Oublie();
            break;
        case kTriggLfo:
            r.triggLfo[k].Oublie();
            break;
        case kCellule:
            r.cellule[k].Oublie();
            break;
        case kAmountCellule:
            r.amountCellule[k].Oublie();
            break;
        case kNbrReglagesRoutage:
            break;
    }
}

void CAlgoOrvandi::OublieRoutage() {
    for (int genre = 0; genre < kNbrReglagesRoutage; ++genre) {
        const int n = genre == kCellule || genre == kAmountCellule ? kNbrSlotsUtilisateur : 2;
        for (int k = 0; k < n; ++k) OublieRoutage(static_cast<ReglageRoutage>(genre), k);
    }
}

void CAlgoOrvandi::EditionDirecte() {
    if (dansReglageRoutage_ == 0) OublieRoutage();
}

// ---------------------------------------------------------------------------
// Fixed patch

void CAlgoOrvandi::InitConnectionsFixes() {
    for (const stConnexionFixe& c : kPatchFixe) {
        GestionConnection(1, c.source, c.destination, 0.0f, 0, 0, 0, c.type, 0);
        GestionConnection(2, c.source, c.destination, c.amount, 0, 0, 0, c.type, 0);
    }
}

void CAlgoOrvandi::AmountPatchFixe(int source, int paire, float a, float b) {
    const stPaireFixe& p = kPairesFixes[paire];
    InitAmountStructureEchange(p.destinationA, source, 0, p.echelleA * a, 0, 0, 0, 0);
    InitAmountStructureEchange(p.destinationB, source, 0, b, 0, 0, 0, 0);
}

// Envelope 0 and LFO 0 belong to the filter (cutoff and resonance), envelope 1
// and LFO 1 to balance and level.
void CAlgoOrvandi::SetAmountADSR(int envelope, float a, float b) {
    if (envelope != 0 && envelope != 1) return;
    RegleRoutage(reglages_.amountEnveloppe[envelope], kAmountEnveloppe, envelope, stDeux{a, b},
                 [this, envelope](const stDeux& v) { AmountPatchFixe(2 + envelope, envelope, v.a, v.b); });
}

void CAlgoOrvandi::SetAmountLFO(int lfo, float a, float b) {
    if (lfo != 0 && lfo != 1) return;
    RegleRoutage(reglages_.amountLfo[lfo], kAmountLfo, lfo, stDeux{a, b},
                 [this, lfo](const stDeux& v) { AmountPatchFixe(4 + lfo, lfo, v.a, v.b); });
}

// ---------------------------------------------------------------------------
// Trigger wiring

void CAlgoOrvandi::CableTrigg(int* typeStocke, bool enveloppe, int k, int type) {
    const Recablage edition(*this);
    stPaire p[2];
    int n = PairesTrigg(enveloppe, k, *typeStocke, p);
    for (int j = 0; j < n; ++j) GestionConnection(0, p[j].source, p[j].destination, 0.0f, 0, 0, 0, 0, 0);
    *typeStocke = type;
    n = PairesTrigg(enveloppe, k, type, p);
    for (int j = 0; j < n; ++j) GestionConnection(1, p[j].source, p[j].destination, 0.0f, 0, 0, 0, 0, 0);
}

// The same type again would take the links off and put them back: an envelope's release
// (taking a trigger off ends its note) and nothing else.
void CAlgoOrvandi::SetEnvelopeTrigg(int envelope, int type) {
    if (envelope != 0 && envelope != 1) return;
    RegleRoutage(
        reglages_.triggEnveloppe[envelope], kTriggEnveloppe, envelope, stChoix{type},
        [this, envelope](const stChoix& v) { CableTrigg(&typeTriggEnveloppe_[envelope], true, envelope, v.choix); });
}

void CAlgoOrvandi::SetLfoTrigg(int lfo, int type) {
    if (lfo != 0 && lfo != 1) return;
    RegleRoutage(reglages_.triggLfo[lfo], kTriggLfo, lfo, stChoix{type},
                 [this, lfo](const stChoix& v) { CableTrigg(&typeTriggLfo_[lfo], false, lfo, v.choix); });
}

// ---------------------------------------------------------------------------
// User matrix

void CAlgoOrvandi::VideMatrice() {
    for (stConnexionUtilisateur& c : connexion_) c = stConnexionUtilisateur{-1, -1, -1, 0};
}

int CAlgoOrvandi::ConnexionUtilisateurAppliquee(int slot) const {
    if (slot < 0 || slot >= kNbrSlotsUtilisateur) return -1;
    const stConnexionUtilisateur& c = connexion_[slot];
    return c.demande < 0 ? -1 : c.applique;
}

const stListeEntrees<kNbrSlotsModule>* CAlgoOrvandi::ListeEntreeMoteur(int input) const {
    if (input < kPremiereEntree || input >= kPremiereEntree + kNbrEntrees) return nullptr;
    return &entree_[input - kPremiereEntree].liste;
}

namespace {

// User numbers and slots come from settings: anything outside the tables is no cell.
bool CelluleValide(int slot, int s, int d) {
    if (slot < 0 || slot >= CAlgoOrvandi::kNbrSlotsUtilisateur) return false;
    if (s < 0 || s >= CAlgoOrvandi::kNbrUser || d < 0 || d >= CAlgoOrvandi::kNbrUser) return false;
    return CAlgoOrvandi::sTableIndexSource[s] >= 0 && CAlgoOrvandi::sTableIndexDestination[d] >= 0;
}

}  // namespace

void CAlgoOrvandi::SetConnectionModulation(int slot, int s, int d, int on, float amount) {
    if (!CelluleValide(slot, s, d)) return;
    RegleRoutage(reglages_.cellule[slot], kCellule, slot, stCellule{s, d, on, amount},
                 [this, slot](const stCellule& v) {
                     ConnexionCellule(slot, v.source, v.destination, v.on, v.amount);
                     // Refused for want of room: asked again, it tries again (another slot may have
                     // made room since).
                     const stConnexionUtilisateur& c = connexion_[slot];
                     if (c.demande == 1 && c.applique == 0) reglages_.cellule[slot].Oublie();
                 });
}

void CAlgoOrvandi::ConnexionCellule(int slot, int s, int d, int on, float amount) {
    const Recablage edition(*this);
    const int base = BaseUtilisateur(slot);
    const int S = sTableIndexSource[s];
    const int D = sTableIndexDestination[d];
    stConnexionUtilisateur& c = connexion_[slot];
    if (c.source != s || c.destination != d) {
        // The slot moves to another cell. Switching off a cell the slot does not
        // stand for leaves its connection alone.
        if (c.applique == 1) {
            if (on == 0) return;
            DeconnectionModule(sTableIndexDestination[c.destination], sTableIndexSource[c.source], base, 0, 0, 0);
        }
        c = stConnexionUtilisateur{s, d, -1, 0};
    }
    c.demande = on != 0 ? 1 : 0;
    if (c.applique != c.demande) {
        if (c.applique == 1) {
            DeconnectionModule(D, S, base, 0, 0, 0);
            c.applique = 0;
        }
        // A refused connection stays "not applied": the next request tries again.
        if (c.demande == 1) {
            c.applique = ConnectionModule(D, S, base, 0, 0, 0, sTableTypeSource[s], sTableAlgoSource[s]) == 0 ? 1 : 0;
        }
    }
    if (c.applique == 1) InitAmountStructureEchange(D, S, base, sTableAmountSource[d] * amount, 0, 0, 0, 0);
}

void CAlgoOrvandi::SetAmountModulation(int slot, int s, int d, float amount) {
    if (!CelluleValide(slot, s, d)) return;
    RegleRoutage(reglages_.amountCellule[slot], kAmountCellule, slot, stAmountCellule{s, d, amount},
                 [this, slot](const stAmountCellule& v) {
                     const stConnexionUtilisateur& c = connexion_[slot];
                     if (c.source != v.source || c.destination != v.destination || c.applique != 1) return;
                     InitAmountStructureEchange(sTableIndexDestination[v.destination], sTableIndexSource[v.source],
                                                BaseUtilisateur(slot), sTableAmountSource[v.destination] * v.amount, 0,
                                                0, 0, 0);
                 });
}
