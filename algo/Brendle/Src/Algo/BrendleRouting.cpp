// Modulation routing of the Dovrena engine: the numbering of its sources (99..109) and
// destinations (151..166), the fixed patch made at Init, the envelope and LFO trigger
// choices and the matrix of slots. Everything here runs on the audio thread as a frame
// begins (or in Init): the setters only write the engine's shared settings.

#include "Brendle/Src/Algo/TheBrendleAlgo.h"

namespace {

// The modules an engine number can name; kAucun: no module behind the number here.
enum Module { kAucun, kModFiltre, kModEnveloppe, kModLfo, kModMoteur, kModDelai, kModSuiveur };

struct stSource {
    int module;
    int index;
    int sortie;
};

// Sources 99..109.
constexpr stSource kSources[CAlgoBrendle::kNbrSources] = {
    {kModSuiveur, 0, 1},     // 99 transient trigger
    {kModSuiveur, 0, 3},     // 100 the follower's gated input
    {kModEnveloppe, 0, 22},  // 101 envelope
    {kModLfo, 0, 5},         // 102 LFO sum
    {kModFiltre, 0, 0},      // 103 left filter
    {kModFiltre, 1, 0},      // 104 right filter
    {kModDelai, 0, 9},       // 105 locator trigger
    {kModDelai, 0, 10},      // 106 locator gate
    {kModDelai, 0, 11},      // 107 beat trigger
    {kModMoteur, 0, 1},      // 108 modulation wheel
    {kModDelai, 0, 12},      // 109 locator level
};

using Routage::Deux;
using Routage::Entree;
using Routage::Trigg;
using Routage::Une;

// Destinations 151..166.
constexpr Routage::stDestination kDestinations[CAlgoBrendle::kNbrDestinations] = {
    Une(Entree(kModLfo, 0, 0)),                                // 151 LFO rate (semitones)
    Une(Trigg(kModLfo, 0, 3)),                                 // 152 LFO phase restart
    Deux(Entree(kModFiltre, 0, 2), Entree(kModFiltre, 1, 2)),  // 153 cutoff (semitones)
    Deux(Entree(kModFiltre, 0, 3), Entree(kModFiltre, 1, 3)),  // 154 resonance
    Deux(Entree(kModFiltre, 0, 4), Entree(kModFiltre, 1, 4)),  // 155 drive
    Une(Entree(kModDelai, 0, 2)),                              // 156 delay level left
    Une(Entree(kModDelai, 0, 3)),                              // 157 delay level right
    Une(Entree(kModDelai, 0, 4)),                              // 158 delay pan left
    Une(Entree(kModDelai, 0, 5)),                              // 159 delay pan right
    Une(Entree(kModEnveloppe, 0, 12)),                         // 160 envelope attack time
    Une(Entree(kModEnveloppe, 0, 13)),                         // 161 envelope decay time
    Une(Entree(kModEnveloppe, 0, 11)),                         // 162 envelope input 11
    Une(Entree(kModEnveloppe, 0, 14)),                         // 163 envelope input 14
    Une(Trigg(kModEnveloppe, 0, 19)),                          // 164 envelope trigger
    Une(Trigg(kModEnveloppe, 0, 20)),                          // 165 envelope gate
    Une(Entree(kModDelai, 0, 6)),                              // 166 detected tempo's trigger
};

const stSource* Source(int source) {
    const int k = source - CAlgoBrendle::kPremiereSource;
    if (k < 0 || k >= CAlgoBrendle::kNbrSources || kSources[k].module == kAucun) return nullptr;
    return &kSources[k];
}

const Routage::stDestination* Destination(int destination) {
    const int k = destination - CAlgoBrendle::kPremiereDestination;
    if (k < 0 || k >= CAlgoBrendle::kNbrDestinations || kDestinations[k].nombre == 0) return nullptr;
    return &kDestinations[k];
}

// The matrix: destination and amount scale of each index, source of each code.
constexpr int kDestinationIndex[CAlgoBrendle::kNbrIndex] = {153, 154, 155, 151, 156, 157, 158, 159, 160, 161, 162, 163};
constexpr float kEchelleIndex[CAlgoBrendle::kNbrIndex] = {48.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                          1.0f,  1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kEchelleRate = 96.0f;

int SourceCode(int code) {
    switch (code) {
        case 2:
            return 102;
        case 3:
            return 101;
        case 4:
            return 108;
        case 5:
            return 109;
        default:
            return -1;
    }
}

float Echelle(int index) { return index == 3 ? kEchelleRate : kEchelleIndex[index]; }

}  // namespace

// ---------------------------------------------------------------------------
// Numbering layer

stEchangeAudio* CAlgoBrendle::RechercheStructureEchange(int source, int, int) {
    const stSource* s = Source(source);
    if (s == nullptr) return nullptr;
    switch (s->module) {
        case kModFiltre:
            return filtre_[s->index].GetStructureEchangeSortie();
        case kModEnveloppe:
            return enveloppe_.GetStructureEchangeSortie(s->sortie);
        case kModLfo:
            return lfo_.GetStructureEchangeSortie(s->sortie);
        case kModDelai:
            return delai_.GetStructureEchangeSortie(s->sortie);
        case kModSuiveur:
            return suiveur_.GetStructureEchangeSortie(s->sortie);
        default:
            return GetStructureSortie(s->sortie);
    }
}

void CAlgoBrendle::LibereStructureEchangeSortie(int source, int, int) {
    const stSource* s = Source(source);
    if (s == nullptr) return;
    switch (s->module) {
        case kModFiltre:
            filtre_[s->index].LibereStructureEchangeSortie();
            break;
        case kModEnveloppe:
            enveloppe_.LibereStructureEchangeSortie(s->sortie);
            break;
        case kModLfo:
            lfo_.LibereStructureEchangeSortie(s->sortie);
            break;
        case kModDelai:
            delai_.LibereStructureEchangeSortie(s->sortie);
            break;
        case kModSuiveur:
            suiveur_.LibereStructureEchangeSortie(s->sortie);
            break;
        default:
            LibereStructureSortie(s->sortie);
            break;
    }
}

template <class F>
void CAlgoBrendle::SurModule(const Routage::stCible& c, F&& f) {
    switch (c.module) {
        case kModFiltre:
            f(filtre_[c.index == 1 ? 1 : 0]);
            break;
        case kModEnveloppe:
            f(enveloppe_);
            break;
        case kModLfo:
            f(lfo_);
            break;
        case kModDelai:
            f(delai_);
            break;
        default:
            break;
    }
}

int CAlgoBrendle::ConnecteCible(const Routage::stCible& c, int identifier, stEchangeAudio* record, int type,
                                int algorithm) {
    int r = 1;
    SurModule(c, [&](auto& m) { r = Routage::ConnecteEntree(m, c, identifier, record, type, algorithm); });
    return r;
}

void CAlgoBrendle::DeconnecteCible(const Routage::stCible& c, int identifier) {
    SurModule(c, [&](auto& m) { Routage::DeconnecteEntree(m, c, identifier); });
}

void CAlgoBrendle::AmountCible(const Routage::stCible& c, int identifier, float amount) {
    SurModule(c, [&](auto& m) { Routage::AmountEntree(m, c, identifier, amount); });
}

int CAlgoBrendle::InitStructureEchange(int destination, int identifier, stEchangeAudio* record, int, int, int type,
                                       int algorithm) {
    const Routage::stDestination* d = Destination(destination);
    if (d == nullptr || record == nullptr) return 1;
    return Routage::ConnecteDestination(
        *d, [&](const Routage::stCible& c) { return ConnecteCible(c, identifier, record, type, algorithm); },
        [&](const Routage::stCible& c) { DeconnecteCible(c, identifier); });
}

void CAlgoBrendle::LibereStructureEchangeEntree(int destination, int identifier, int, int) {
    const Routage::stDestination* d = Destination(destination);
    if (d == nullptr) return;
    for (int k = 0; k < d->nombre; ++k) DeconnecteCible(d->cible[k], identifier);
}

void CAlgoBrendle::InitAmountStructureEchange(int destination, int source, int base, float amount, int, int, int, int) {
    const Routage::stDestination* d = Destination(destination);
    if (d == nullptr) return;
    for (int k = 0; k < d->nombre; ++k) AmountCible(d->cible[k], source + base, amount);
}

// Answers 0 when the connection was made, 1 when not (unknown number, or no room on an
// input); a connection not made holds no user of its source.
int CAlgoBrendle::ConnectionModule(int destination, int source, int base, int, int, int, int type, int algorithm) {
    if (Destination(destination) == nullptr || Source(source) == nullptr) return 1;
    return Routage::ConnecteModule(
        source, base, [&](int s) { return RechercheStructureEchange(s, 0, 0); },
        [&](int identifier, stEchangeAudio* record) {
            return InitStructureEchange(destination, identifier, record, 0, 0, type, algorithm);
        },
        [&](int s) { LibereStructureEchangeSortie(s, 0, 0); });
}

void CAlgoBrendle::DeconnectionModule(int destination, int source, int base, int, int, int) {
    if (Destination(destination) == nullptr || Source(source) == nullptr) return;
    LibereStructureEchangeEntree(destination, source + base, 0, 0);
    LibereStructureEchangeSortie(source, 0, 0);
}

void CAlgoBrendle::GestionConnection(int action, int source, int destination, float amount, int base, int, int index,
                                     int type, int algorithm) {
    Routage::Edition::Gestion(*this, action, source, destination, amount, base, index, type, algorithm);
}

// ---------------------------------------------------------------------------
// Own ports

int CAlgoBrendle::ConnectionEntree(int, int, stEchangeAudio*, int, int) { return 0; }
void CAlgoBrendle::AmountConnectionEntree(int, int, float, int, int) {}
void CAlgoBrendle::DeconnectionEntree(int, int) {}

stEchangeAudio* CAlgoBrendle::GetStructureSortie(int output) { return output == 1 ? molette_.sortie.Prend() : nullptr; }

void CAlgoBrendle::LibereStructureSortie(int output) {
    if (output == 1) molette_.sortie.Libere();
}

// ---------------------------------------------------------------------------
// Fixed patch, trigger choices, matrix

void CAlgoBrendle::InitConnectionsFixes() {
    // LFO and envelope to the filters' cutoff; the envelope to the delay's level left and
    // right; the transient trigger to the detected tempo; the filters' outputs looked
    // up once, so that both compute. Every amount 0.
    constexpr struct {
        int source;
        int destination;
    } kPatch[] = {{102, 153}, {101, 153}, {101, 156}, {101, 157}, {99, 166}};
    for (const auto& c : kPatch) {
        GestionConnection(1, c.source, c.destination, 0.0f, 0, 0, 0, 0, 0);
        GestionConnection(2, c.source, c.destination, 0.0f, 0, 0, 0, 0, 0);
    }
    (void)RechercheStructureEchange(103, 0, 0);
    (void)RechercheStructureEchange(104, 0, 0);
}

void CAlgoBrendle::VideMatrice() {
    for (int s = 0; s < kNbrSlots; ++s) {
        for (int i = 0; i < kNbrIndex; ++i) {
            demandee_[s][i] = -1;
            courante_[s][i] = -1;
            codeCourant_[s][i] = -1;
        }
    }
}

int CAlgoBrendle::CelluleDemandee(int slot, int index) const {
    if (slot < 0 || slot >= kNbrSlots || index < 0 || index >= kNbrIndex) return -2;
    return demandee_[slot][index];
}

int CAlgoBrendle::CelluleCourante(int slot, int index) const {
    if (slot < 0 || slot >= kNbrSlots || index < 0 || index >= kNbrIndex) return -2;
    return courante_[slot][index];
}

void CAlgoBrendle::ConnexionMatrice(int slot, int code, int index, int on, float amount) {
    const int base = kPasBase * slot;
    const int destination = kDestinationIndex[index];
    on = on != 0 ? 1 : 0;
    demandee_[slot][index] = on;
    int& courante = courante_[slot][index];
    if (on != courante) {
        // Undone with the source it was made with, whatever code this call names.
        if (courante == 1)
            GestionConnection(0, SourceCode(codeCourant_[slot][index]), destination, 0.0f, base, 0, 0, 0, 0);
        // Made, or not (a code naming no source, no room on an input): a connection not
        // made is not current, so nothing is undone for it later.
        courante = on != 0 && ConnectionModule(destination, SourceCode(code), base, 0, 0, 0, 0, 0) == 0 ? 1 : 0;
        codeCourant_[slot][index] = code;
    }
    if (courante == 1) GestionConnection(2, SourceCode(code), destination, amount, base, 0, 0, 0, 0);
}

void CAlgoBrendle::AmountMatrice(int slot, int code, int index, float amount) {
    if (demandee_[slot][index] == 0) return;
    GestionConnection(2, SourceCode(code), kDestinationIndex[index], amount * Echelle(index), kPasBase * slot, 0, 0, 0,
                      0);
}

void CAlgoBrendle::CableTriggEnveloppe(int choice) {
    struct stLien {
        int source;
        int destination;
    };
    auto liens = [](int c, stLien(&l)[2]) {
        if (c == 0) {
            l[0] = {99, 164};
            return 1;
        }
        if (c == 2) {
            l[0] = {105, 164};
            l[1] = {106, 165};
            return 2;
        }
        return 0;
    };
    stLien l[2];
    for (int j = 0, n = liens(triggEnveloppe_, l); j < n; ++j) {
        GestionConnection(0, l[j].source, l[j].destination, 0.0f, 0, 0, 0, 0, 0);
    }
    triggEnveloppe_ = choice;
    for (int j = 0, n = liens(choice, l); j < n; ++j) {
        GestionConnection(1, l[j].source, l[j].destination, 0.0f, 0, 0, 0, 0, 0);
    }
}

void CAlgoBrendle::CableTriggLfo(int choice) {
    auto source = [](int c) { return c == 1 ? 107 : (c == 2 ? 105 : -1); };
    GestionConnection(0, source(triggLfo_), 152, 0.0f, 0, 0, 0, 0, 0);
    triggLfo_ = choice;
    GestionConnection(1, source(choice), 152, 0.0f, 0, 0, 0, 0, 0);
}
