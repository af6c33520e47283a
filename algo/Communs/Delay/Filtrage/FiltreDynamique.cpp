/*
 * Runs one dynamic filter on audio taken either from a caller's buffer or mixed from the slots of
 * its first port. It removes DC, replaces non-finite samples and caps magnitudes, then filters
 * with the resonant loop or with a table-designed 12 dB biquad, while cutoff, resonance, level and
 * drive glide toward the targets SetFiltre sets. Init must come first: it allocates the output,
 * silence and three modulation buffers, and the processing entries return early unless Pret holds.
 * A frame runs DebutTrame (the block step: chaotic drift, glides, modulation mixing, freezing mode
 * and quality), then Morceau over one or more parts, then FinTrame; Traitement and the per-sample
 * trio follow the same order, and the Paire entries drive two matching filters through one loop.
 */
#include "Communs/Delay/Filtrage/FiltreDynamique.h"

#include <atomic>
#include <cmath>
#include <initializer_list>

#include "Communs/EtatSain.h"
#include "Communs/Filtrage/src/Recherche12dB.h"
#include "Communs/Filtrage/src/TablesFiltre12db.h"

namespace {

// Changed by constructors and destructors on whatever threads build and free filters.
std::atomic<int> sCptInstance{0};

// A NaN or an infinite input sample counts as 0 and finite ones are held
// within this magnitude: one bad sample must not poison the recursive states.
constexpr double kEntreeMax = 1e30;

// Where the resonance noise's chaotic sequence starts.
constexpr double kGraineBruit = 0.1;

// For example, 1e40 becomes 1e30, while -inf and a NaN both become 0.
double Assainit(double s) {
    if (!std::isfinite(s)) return 0.0;
    if (s > kEntreeMax) return kEntreeMax;
    if (s < -kEntreeMax) return -kEntreeMax;
    return s;
}

// Only a NaN fails x == x; infinities pass through unchanged.
float Fini(float x, float siNaN) { return x == x ? x : siNaN; }

}  // namespace

// The slot count is held within 2..kNbrSlots, so a variant asking for 0 slots gets 2. The lists
// are emptied here without a silence record, and Init empties them again giving silence_.record.
CFiltreDynamique::CFiltreDynamique(const stVariante& variante)
    : nbrSlots_(variante.slots < 2 ? 2 : (variante.slots > kNbrSlots ? kNbrSlots : variante.slots)),
      niveauDirect_(variante.niveauDirect) {
    for (auto& e : entrees_) {
        EchangeAudio::VideListe(e.slot, &e.count, kNbrSlots, nullptr);
        for (float& c : e.courant) c = 0.0f;
    }
    ++sCptInstance;
}

CFiltreDynamique::~CFiltreDynamique() {
    // On failure compare_exchange_weak reloads n, so the loop retries with the current count and
    // stops once it is 0.
    int n = sCptInstance.load();
    while (n > 0 && !sCptInstance.compare_exchange_weak(n, n - 1)) {
    }
}

int CFiltreDynamique::NombreInstances() { return sCptInstance; }

int CFiltreDynamique::Init(float sampleRate, int frameLength, stTable* atanTable, stTable* powerTable) {
    // Fin comes first, so that a repeated Init frees the previous buffers before allocating.
    Fin();
    // Settings and running values. The level gets a default of 1 and the
    // smoothed drive its first value here, so that nothing is read unset even
    // when no SetFiltre comes before the first block.
    cutoffCible_ = cutoffGlisse_ = cutoff_ = 1000.0f;
    resonanceCible_ = resonance_ = 0.707f;
    level_ = levelCible_ = 1.0f;
    levelLisse_ = 1.0;
    driveReglage_ = driveCible_ = 0.1f;
    driveLisse_ = 0.1;
    driveAvant_ = 1;
    mode_ = modeBloc_ = CEM3320::kModeLP12;
    qualiteBloc_ = qualite_;
    boucleLarge_ = LargeDisponible();
    tune_ = 1.0f;
    bruit_ = kGraineBruit;
    facteurBruit_ = 0.999;
    coeffDerive_ = 2e-6f;
    profondeurDerive_ = 1.0f;
    chaos_ = 0.1;
    mu_ = 1.0;
    derive_ = 0.0f;
    resonanceEffective_ = 0.0;
    bruitQuartique_ = 0.0;
    for (float& l : lisseControle_) l = 0.0f;
    cutoffParEchantillon_ = 0;
    // Tables: the arctangent of 16385 points over -14..14 and the semitone power.
    tableAtan_ = segmentsAtan_ = nullptr;
    // A table shorter than 16385 points, or one missing either array, leaves tableAtan_ null: Pret
    // then fails, Init calls Fin and the filter never processes.
    if (atanTable != nullptr && atanTable->values != nullptr && atanTable->segments != nullptr &&
        atanTable->size >= 16385) {
        tableAtan_ = atanTable->values;
        segmentsAtan_ = atanTable->segments;
    }
    tablePow_ = nullptr;
    tablePowPoints_ = 0;
    tablePowRange_ = tablePowScale_ = tablePowBas_ = tablePowHaut_ = 0.0;
    if (powerTable != nullptr) {
        tablePow_ = powerTable->values;
        tablePowPoints_ = powerTable->size;
        tablePowRange_ = powerTable->range;
        tablePowScale_ = powerTable->scale;
        tablePowBas_ = powerTable->lowValue;
        tablePowHaut_ = powerTable->highValue;
    }
    // A frame length of 0 or less gives 0, which also makes Pret fail.
    longueurTrame_ = longueurMax_ = frameLength > 0 ? frameLength : 0;
    // The table-driven 12 dB filter is carried set up; a failed allocation
    // there leaves it passing its input, and nothing here runs it.
    filtre12dB_.Init(sampleRate, longueurMax_);
    filtre12dB_.SetTypeFiltre(10);
    filtre12dB_.SetTableOn(1);
    filtre12dB_.SetCorrection(1);
    filtre12dB_.SetActif(1);
    filtre12dB_.SetParamFiltre(2000.0f, 0.0f, 0.707f);
    // The 12 dB path's wanted and table values.
    q12Voulu_ = 0.7f;
    freq12Voulue_ = 1000.0f;
    gainDefaut12_ = 0.0f;
    jeuTable12_ = stJeuParam12dB{0.7f, 0.7f, 1000.0f, 1.0f, 7};
    indexFreq12_ = indexRes12_ = 0;
    fracFreq12_ = fracRes12_ = 0.0f;
    // ChgtFreq must follow the frame length, since resteK2_, resteK10_, K10_ and K30_ are derived
    // from longueurTrame_.
    ChgtFreq(sampleRate);
    // Buffers.
    sortie_.Init(kModeParEchantillon, longueurMax_);
    silence_.Init(kModeParEchantillon, longueurMax_);
    // Each modulation buffer gets one extra sample, because CalculCoeffIIR reads index i + 1 after
    // a frame's last sample.
    for (float*& m : modulation_) m = EchangeAudio::AllocationTrame(longueurMax_ + 1);
    if (!Pret()) {
        Fin();
    }
    for (auto& e : entrees_) {
        EchangeAudio::VideListe(e.slot, &e.count, kNbrSlots, &silence_.record);
        for (float& c : e.courant) c = 0.0f;
    }
    // The section is designed before RafraichitChemin12dB copies it, so the running coefficients
    // start from a real design.
    CConception12dB::InitCoeff(&coeff12dB_);
    CalculCoeffIIR(0);
    RafraichitChemin12dB();
    EffaceEtats();
    etatDC_ = 0.0f;
    compteurVeille_ = 0;
    actif_ = enUsage_ = aTourne_ = 0;
    return 0;
}

bool CFiltreDynamique::Pret() const {
    return sortie_.buffer != nullptr && silence_.buffer != nullptr && modulation_[0] != nullptr &&
           modulation_[1] != nullptr && modulation_[2] != nullptr && tableAtan_ != nullptr && longueurMax_ > 0;
}

void CFiltreDynamique::ChgtFreq(float sampleRate) {
    // A zero, negative, NaN or infinite rate is ignored, and the previous derived values stay.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate)) return;
    fs_ = sampleRate;
    spms_ = sampleRate * 0.001f;
    periode_ = 1.0f / sampleRate;
    demiT_ = 0.5 * (1.0 / static_cast<double>(sampleRate));
    demiT2_ = demiT_ * demiT_;
    rapport44_ = sampleRate / 44100.0f;
    const double spms = static_cast<double>(sampleRate) / 1000.0;
    const double n = longueurTrame_;
    // These are per-sample one-pole coefficients with 2 ms and 10 ms time constants: at 48000 Hz
    // spms is 48, so k2_ = 1 - exp(-1/96) ≈ 0.0104 and k10_ = 1 - exp(-1/480) ≈ 0.0021.
    k2_ = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * spms)));
    k10_ = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * spms)));
    // longueurK2_ records the frame length for which resteK2_ and resteK10_ were computed, each
    // being the share of a gap left after that many per-sample steps; callers recompute the power
    // when the length differs.
    longueurK2_ = longueurTrame_;
    resteK2_ = std::pow(1.0 - static_cast<double>(k2_), longueurTrame_);
    resteK10_ = std::pow(1.0 - static_cast<double>(k10_), longueurTrame_);
    // These are per-frame coefficients, with the same time constants applied once per frame of n
    // samples: for 64 samples at 48000 Hz, K30_ = 1 - exp(-64/1440) ≈ 0.0435.
    K10_ = static_cast<float>(1.0 - std::exp(-n / (10.0 * spms)));
    K30_ = static_cast<float>(1.0 - std::exp(-n / (30.0 * spms)));
    // This is the DC blocker's pole: at 48000 Hz it is 10^(-0.001) ≈ 0.9977.
    poleDC_ = static_cast<float>(std::pow(10.0, -48.0 / static_cast<double>(sampleRate)));
    filtre12dB_.ChgtFreq(sampleRate);
    unMoinsPoleDC_ = 1.0f - poleDC_;
    CalculCoeffFiltreDrive();
}

double CFiltreDynamique::CoeffLissage(int which) const {
    // Values 0 to 3 select k2_, k10_, K10_ and K30_; any other value gives 0.
    switch (which) {
        case 0:
            return k2_;
        case 1:
            return k10_;
        case 2:
            return K10_;
        case 3:
            return K30_;
        default:
            return 0.0;
    }
}

void CFiltreDynamique::ReprendReglages() {
    // Snaps every glide to its target so that a restart does not sweep from old values; the level
    // snaps to level_, which may lag levelCible_ until the next frame.
    for (auto& e : entrees_) {
        for (int j = 0; j < kNbrSlots; ++j) e.courant[j] = e.slot[j].amount;
    }
    resonance_ = resonanceCible_;
    cutoffGlisse_ = cutoff_ = cutoffCible_;
    levelLisse_ = level_;
}

void CFiltreDynamique::Restart() {
    ReprendReglages();
    RafraichitChemin12dB();
    sortie_.Efface(longueurMax_);
}

void CFiltreDynamique::Fin() {
    filtre12dB_.Fin();
    sortie_.Fin();
    silence_.Fin();
    for (float*& m : modulation_) EchangeAudio::LiberationTrame(m);
    longueurTrame_ = longueurMax_ = 0;
}

void CFiltreDynamique::Actif(int on) {
    if (on != 0) {
        // Only the off-to-on transition snaps the settings, so repeated Actif(1) calls leave
        // running glides alone; turning off clears the output.
        if (actif_ == 0) {
            ReprendReglages();
            driveLisse_ = driveCible_;
            RafraichitChemin12dB();
        }
    } else {
        sortie_.Efface(longueurMax_);
    }
    actif_ = on;
}

void CFiltreDynamique::SetFiltre(float cutoffHz, float resonance, float, int model, float level, float drive,
                                 int driveFlag) {
    cutoffCible_ = Fini(cutoffHz, 0.0f);
    resonanceCible_ = Fini(resonance, 0.0f);
    mode_ = model;
    levelCible_ = Fini(level, 0.0f);
    // With niveauDirect_ the level applies at once; otherwise level_ catches up with levelCible_
    // at the next frame start or per-sample call.
    if (niveauDirect_) level_ = levelCible_;
    // Held within 0..1: a drive below -0.1 / 8.9 would make the drive stage divide by zero.
    if (!(drive > 0.0f)) drive = 0.0f;
    if (drive > 1.0f) drive = 1.0f;
    // The drive maps onto 0.1..9.0: 0 gives 0.1, 0.5 gives 4.55 and 1 gives 9.0.
    driveReglage_ = 0.1f + 8.9f * drive;
    driveAvant_ = driveFlag;
}

void CFiltreDynamique::SetTune(float factor) { tune_ = Fini(factor, 1.0f); }

// ---------------------------------------------------------------------------
// Ports

CFiltreDynamique::stEntrees* CFiltreDynamique::Entree(int input) {
    // Ports are numbered from 1; any other number gives null, and the port calls then do nothing.
    return input >= 1 && input <= kNbrEntrees ? &entrees_[input - 1] : nullptr;
}

int CFiltreDynamique::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
    stEntrees* e = Entree(input);
    if (e == nullptr) return 0;
    // This is the end of the list, held to the last slot when the list is full. Its running amount
    // starts at 0, so on port 1 Traitement fades the new source in by K10_ per frame.
    const int place = e->count < nbrSlots_ - 1 ? (e->count < 0 ? 0 : e->count) : nbrSlots_ - 1;
    e->courant[place] = 0.0f;
    return EchangeAudio::Connection(stEntree{identifier, source, 0.0f, type, algorithm}, e->slot, &e->count, nbrSlots_)
               ? 1
               : 0;
}

void CFiltreDynamique::AmountConnectionEntree(int identifier, int input, int, float amount) {
    if (stEntrees* e = Entree(input)) EchangeAudio::InitAmount(amount, e->slot, identifier, nbrSlots_);
}

void CFiltreDynamique::DeconnectionEntree(int input, int identifier) {
    stEntrees* e = Entree(input);
    if (e == nullptr) return;
    // The running amounts follow their slots as the list closes up.
    float avant[kNbrSlots];
    int ids[kNbrSlots];
    for (int j = 0; j < nbrSlots_; ++j) {
        avant[j] = e->courant[j];
        ids[j] = e->slot[j].identifier;
    }
    const int count = e->count;
    EchangeAudio::Deconnection(e->slot, &e->count, identifier, nbrSlots_);
    int k = 0;
    // Example with four slots, identifiers {5, 7, 9}, count 3 and 7 removed: the running amounts
    // at places 0, 2 and 3 move to 0, 1 and 2, and the last place keeps its old value.
    for (int j = 0; j < nbrSlots_ && k < nbrSlots_; ++j) {
        if (j < count && ids[j] == identifier) continue;
        e->courant[k++] = avant[j];
    }
}

stEchangeAudio* CFiltreDynamique::GetStructureEchangeSortie() {
    // Taking the output marks it both in use and run; EffaceSiArrete keeps processing only while
    // it is in use and the filter is active.
    enUsage_ = 1;
    aTourne_ = 1;
    return sortie_.Prend();
}

void CFiltreDynamique::LibereStructureEchangeSortie() {
    sortie_.Libere();
    // The in-use flag clears only once the last user has released.
    if (sortie_.users == 0) enUsage_ = 0;
}

const float* CFiltreDynamique::BufferModulation(int input) const {
    // Ports 2 to 4 map to the three modulation buffers; other ports give null.
    return input >= 2 && input <= 4 ? modulation_[input - 2] : nullptr;
}

// ---------------------------------------------------------------------------
// Modulation

template <bool kLeger>
bool CFiltreDynamique::Modulation(stEntrees& e, float* buffer, float* lisse) {
    const int n = longueurTrame_;
    // Light (a frame nobody hears): the buffer's first sample only, what such a frame reads,
    // and the smoothing's state where the whole frame takes it.
    constexpr bool leger = kLeger;
    const int m = leger ? 1 : n;
    // An empty port writes zeros and resets its smoothed sum.
    if (e.count <= 0) {
        *lisse = 0.0f;
        for (int i = 0; i < m; ++i) buffer[i] = 0.0f;
        return false;
    }
    double somme = 0.0;
    bool controle = false;
    bool parEchantillon = false;
    for (int j = 0; j < e.count; ++j) {
        const stEchangeAudio* source = e.slot[j].source;
        if (source == nullptr || source->buffer == nullptr) continue;
        const float amount = e.slot[j].amount;
        // Control-rate sources add only their first sample times amount to one sum. The first
        // per-sample source overwrites the buffer and later ones add to it, so the buffer needs no
        // clearing first.
        if (source->mode == kModeControle) {
            somme += static_cast<double>(source->buffer[0]) * amount;
            controle = true;
        } else if (!parEchantillon) {
            for (int i = 0; i < m; ++i) buffer[i] = source->buffer[i] * amount;
            parEchantillon = true;
        } else {
            for (int i = 0; i < m; ++i) buffer[i] += source->buffer[i] * amount;
        }
    }
    if (controle) {
        const float cible = static_cast<float>(somme);
        float l = *lisse;
        FlushDenormalFloat(&l);
        // Once a step no longer moves the smoothed sum (it has reached the target,
        // or the step is below its rounding) no later step will: the block holds
        // that value, without the sample-by-sample recursion.
        if (l + (cible - l) * k2_ == l) {
            for (int i = 0; i < m; ++i) buffer[i] = parEchantillon ? buffer[i] + l : l;
        } else if constexpr (leger) {
            const float un = l + (cible - l) * k2_;
            buffer[0] = parEchantillon ? buffer[0] + un : un;
            // Jumps the state to where n single steps would leave it, cible + (l - cible)·(1 -
            // k2)^n. From 0 toward 1 with k2 ≈ 0.0104 and n = 64, the remaining share is about
            // 0.51, so l becomes about 0.49.
            const double reste = n == longueurK2_ ? resteK2_ : std::pow(1.0 - static_cast<double>(k2_), n);
            l = static_cast<float>(cible + (static_cast<double>(l) - cible) * reste);
        } else {
            for (int i = 0; i < n; ++i) {
                l += (cible - l) * k2_;
                buffer[i] = parEchantillon ? buffer[i] + l : l;
            }
        }
        EtatSain::Recale(&l, cible);
        FlushDenormalFloat(&l);
        *lisse = l;
    } else {
        *lisse = static_cast<float>(somme);
        // With no control source somme is still 0, so the smoothed state restarts from 0; the
        // buffer is zeroed only if no per-sample source wrote it.
        if (!parEchantillon) {
            for (int i = 0; i < m; ++i) buffer[i] = 0.0f;
        }
    }
    return parEchantillon;
}

bool CFiltreDynamique::TraitementModulation(bool leger) {
    const auto module = [&](int k) {
        return leger ? Modulation<true>(entrees_[k + 1], modulation_[k], &lisseControle_[k])
                     : Modulation<false>(entrees_[k + 1], modulation_[k], &lisseControle_[k]);
    };
    // Ports 2, 3 and 4 feed modulation buffers 0, 1 and 2. Only the cutoff port's per-sample flag
    // is kept, and CalculCoeffIIR returns it so that Filtre12Db redesigns every sample.
    const bool cutoff = module(0);
    module(1);
    module(2);
    cutoffParEchantillon_ = cutoff ? 1 : 0;
    return cutoff;
}

// ---------------------------------------------------------------------------
// Roads

void CFiltreDynamique::EffaceEtats() {
    for (double& e : etat12dB_) e = 0.0;
    boucle_ = stEtatBoucle{};
    etatDrive_ = stEtatDrive{};
}

void CFiltreDynamique::RafraichitChemin12dB() {
    // The running coefficients start from the designed section, the states from 0.
    coeff12Courant_[0] = coeff12dB_.a1;
    coeff12Courant_[1] = coeff12dB_.a2;
    coeff12Courant_[2] = coeff12dB_.b0;
    coeff12Courant_[3] = coeff12dB_.b1;
    coeff12Courant_[4] = coeff12dB_.b2;
    for (double& e : etat12dB_) e = 0.0;
}

void CFiltreDynamique::PasDeBloc(bool leger) {
    // Slow chaotic drift of the cutoff: the logistic map, averaged over ~500000 blocks.
    chaos_ = 4.0 * mu_ * chaos_ * (1.0 - chaos_);
    if (chaos_ < 1e-16) chaos_ = 1e-16;
    if (chaos_ > 0.9999999999999999) chaos_ = 0.9999999999999999;
    // derive_ moves a share coeffDerive_ toward 1 - 2·chaos_, a value in -1..1, each block.
    derive_ = static_cast<float>(derive_ - (derive_ - (1.0 - 2.0 * chaos_)) * coeffDerive_);
    FlushDenormalFloat(&derive_);
    resonance_ += (resonanceCible_ - resonance_) * K30_;
    // The glide runs before the drifted target is formed, and cutoff_ then follows that target by
    // K30_ per block.
    GlisseCutoff();
    const float cutoff = (1.0f + derive_ * profondeurDerive_) * cutoffGlisse_ * tune_;
    cutoff_ += (cutoff - cutoff_) * K30_;
    EtatSain::Recale(&resonance_, resonanceCible_);
    EtatSain::Recale(&cutoff_, cutoff);
    FlushDenormalFloat(&resonance_);
    FlushDenormalFloat(&cutoff_);
    TraitementModulation(leger);
    // Mode and quality hold for the whole block, whatever the settings thread does.
    modeBloc_ = mode_;
    qualiteBloc_ = qualite_;
}

void CFiltreDynamique::GlisseCutoff() {
    if (cutoffGlisse_ == cutoffCible_) return;
    // From or to no pitch (nothing, below, or a value no state may hold): at once.
    if (!(cutoffGlisse_ > 0.0f) || !(cutoffCible_ > 0.0f) || !EtatSain::Sain(cutoffGlisse_) ||
        !EtatSain::Sain(cutoffCible_)) {
        cutoffGlisse_ = cutoffCible_;
        return;
    }
    // The octaves left, a share of them each frame, until a hundredth of a cent is left.
    const double reste = std::log(static_cast<double>(cutoffCible_) / static_cast<double>(cutoffGlisse_));
    const double apres = reste * (1.0 - static_cast<double>(K30_));
    cutoffGlisse_ = std::fabs(apres) < 1e-5 ? cutoffCible_
                                            : static_cast<float>(static_cast<double>(cutoffCible_) * std::exp(-apres));
}

float CFiltreDynamique::PasDC(float& etat, double s) const {
    // A one-pole low-pass follows the DC, and the output is the input minus it. The state is
    // passed in, so callers can keep it in a local through a loop.
    etat = static_cast<float>(unMoinsPoleDC_ * s + poleDC_ * static_cast<double>(etat));
    FlushDenormalFloat(&etat);
    return static_cast<float>(s - etat);
}

float CFiltreDynamique::BloqueurDC(double s) { return PasDC(etatDC_, s); }

bool CFiltreDynamique::EffaceSiArrete() {
    // Processing goes on only while the output is in use and the filter is active. Otherwise the
    // first such frame clears the output and states once, aTourne_ stops repeats, and true tells
    // the caller to skip the frame.
    if (enUsage_ != 0 && actif_ != 0) return false;
    if (aTourne_ != 0) {
        aTourne_ = 0;
        Efface();
    }
    return true;
}

void CFiltreDynamique::Efface() {
    sortie_.Efface(longueurMax_);
    etatDC_ = 0.0f;
    EffaceEtats();
}

void CFiltreDynamique::Endort() {
    Efface();
    // Also restarts the noise sequence from its seed.
    bruit_ = kGraineBruit;
}

void CFiltreDynamique::EntreeMorceau(const float* input, float gain, float* buf, int len) {
    // The DC state is carried in a local through the loop and written back once; a null input
    // feeds zeros, so the blocker still decays.
    float etat = etatDC_;
    for (int i = 0; i < len; ++i) {
        const double x = input != nullptr ? static_cast<double>(input[i]) : 0.0;
        buf[i] = PasDC(etat, Assainit(x * gain));
    }
    etatDC_ = etat;
}

// Both filters' inputs in one loop, so that their DC blockers' chains overlap.
void CFiltreDynamique::EntreeMorceauPaire(CFiltreDynamique& a, const float* inputA, float* bufA, CFiltreDynamique& b,
                                          const float* inputB, float* bufB, float gain, int len) {
    float etatA = a.etatDC_, etatB = b.etatDC_;
    for (int i = 0; i < len; ++i) {
        const double xa = inputA != nullptr ? static_cast<double>(inputA[i]) : 0.0;
        const double xb = inputB != nullptr ? static_cast<double>(inputB[i]) : 0.0;
        bufA[i] = a.PasDC(etatA, Assainit(xa * gain));
        bufB[i] = b.PasDC(etatB, Assainit(xb * gain));
    }
    a.etatDC_ = etatA;
    b.etatDC_ = etatB;
}

bool CFiltreDynamique::DebutTrame(int n) {
    // This is cleared first, so that a frame that fails to start turns the later Morceau and
    // FinTrame calls into no-ops.
    trameEnCours_ = 0;
    if (!Pret()) return false;
    // An n of 0 or less keeps the previous length, and a larger n is cut to longueurMax_.
    if (n > 0) longueurTrame_ = n < longueurMax_ ? n : longueurMax_;
    if (EffaceSiArrete()) return false;
    PasDeBloc();
    level_ = levelCible_;
    PreparationCEM3320();
    trameEnCours_ = 1;
    return true;
}

void CFiltreDynamique::TrameMuette(int n) {
    trameEnCours_ = 0;
    if (!Pret()) return;
    if (n > 0) longueurTrame_ = n < longueurMax_ ? n : longueurMax_;
    if (EffaceSiArrete()) return;
    // The modulation's smoothed sums and first samples (what the drive reads) only.
    PasDeBloc(true);
    level_ = levelCible_;
    if (ModeValide()) GlisseDrive();
    // The level's per-sample glide, the frame's steps at once.
    if (levelLisse_ + (level_ - levelLisse_) * k10_ != levelLisse_) {
        const double reste =
            longueurTrame_ == longueurK2_ ? resteK10_ : std::pow(1.0 - static_cast<double>(k10_), longueurTrame_);
        levelLisse_ = level_ + (levelLisse_ - level_) * reste;
    }
    // The loop's states have not moved: only the two glides are looked at.
    EtatSain::Recale<double>(&levelLisse_, level_);
    EtatSain::Recale<double>(&driveLisse_, driveCible_);
}

void CFiltreDynamique::Morceau(const float* input, float gain, int debut, int len) {
    if (trameEnCours_ == 0 || debut < 0 || len <= 0 || debut >= longueurTrame_) return;
    // The part is cut at the frame's end: with a 64-sample frame, debut 60 and len 10 give 4
    // samples.
    if (len > longueurTrame_ - debut) len = longueurTrame_ - debut;
    // The input goes into the output buffer at debut, and the loop then works there in place.
    EntreeMorceau(input, gain, sortie_.buffer + debut, len);
    BoucleCEM3320(sortie_.buffer, debut, len);
    // States gone bad are caught after every part, so that they reach no later one.
    GardeEtats();
}

void CFiltreDynamique::FinTrame() {
    if (trameEnCours_ == 0) return;
    trameEnCours_ = 0;
    ChienDeGarde();
    aTourne_ = 1;
}

bool CFiltreDynamique::Appariables(const CFiltreDynamique& a, const CFiltreDynamique& b) {
    // The pair loop shares block mode, quality, drive order, frame length, arctangent table and
    // loop kind; when any of these differs, MorceauPaire runs each filter alone.
    return a.modeBloc_ == b.modeBloc_ && a.qualiteBloc_ == b.qualiteBloc_ && a.driveAvant_ == b.driveAvant_ &&
           a.longueurTrame_ == b.longueurTrame_ && a.tableAtan_ == b.tableAtan_ && a.boucleLarge_ == b.boucleLarge_;
}

void CFiltreDynamique::MorceauPaire(CFiltreDynamique& a, const float* inputA, CFiltreDynamique& b, const float* inputB,
                                    float gain, int debut, int len) {
    if (a.trameEnCours_ != 0 && b.trameEnCours_ != 0 && Appariables(a, b) && debut >= 0 && len > 0 &&
        debut < a.longueurTrame_) {
        // Only a's frame length is checked, because Appariables has already required b's to equal
        // it.
        if (len > a.longueurTrame_ - debut) len = a.longueurTrame_ - debut;
        EntreeMorceauPaire(a, inputA, a.sortie_.buffer + debut, b, inputB, b.sortie_.buffer + debut, gain, len);
        BoucleCEM3320Paire(a, a.sortie_.buffer, b, b.sortie_.buffer, debut, len);
        a.GardeEtats();
        b.GardeEtats();
        return;
    }
    a.Morceau(inputA, gain, debut, len);
    b.Morceau(inputB, gain, debut, len);
}

void CFiltreDynamique::TraitementBuffer(float* input, float gain, int n) {
    if (!DebutTrame(n)) return;
    Morceau(input, gain, 0, longueurTrame_);
    FinTrame();
}

void CFiltreDynamique::TraitementBufferPaire(CFiltreDynamique& a, float* inputA, CFiltreDynamique& b, float* inputB,
                                             float gain, int n) {
    // Each filter's frame preparation touches only its own state (b's modulation
    // sources are not a's output: see LitSortieDe), so preparing both before either
    // loop runs changes nothing for either.
    a.DebutTrame(n);
    b.DebutTrame(n);
    // If either filter fails to start, or the frame lengths differ, each filter runs on its own;
    // Morceau on a filter whose frame did not start does nothing.
    if (a.trameEnCours_ != 0 && b.trameEnCours_ != 0 && a.longueurTrame_ == b.longueurTrame_) {
        MorceauPaire(a, inputA, b, inputB, gain, 0, a.longueurTrame_);
    } else {
        a.Morceau(inputA, gain, 0, a.longueurTrame_);
        b.Morceau(inputB, gain, 0, b.longueurTrame_);
    }
    a.FinTrame();
    b.FinTrame();
}

bool CFiltreDynamique::LitSortieDe(const CFiltreDynamique& a) const {
    const float* sortie = a.sortie_.buffer;
    // Port 1 carries audio, so only the modulation ports from index 1 up are checked, either by
    // record address or by a shared buffer.
    for (int e = 1; e < kNbrEntrees; ++e) {
        const stEntrees& entree = entrees_[e];
        for (int j = 0; j < entree.count && j < kNbrSlots; ++j) {
            const stEchangeAudio* source = entree.slot[j].source;
            if (source == &a.sortie_.record || (source != nullptr && source->buffer == sortie && sortie != nullptr)) {
                return true;
            }
        }
    }
    return false;
}

void CFiltreDynamique::Traitement() {
    if (!Pret()) return;
    if (EffaceSiArrete()) return;
    PasDeBloc();
    float* buf = sortie_.buffer;
    const int n = longueurTrame_;
    stEntrees& e = entrees_[0];
    for (int i = 0; i < n; ++i) buf[i] = 0.0f;
    // With nothing connected the output stays zero and the DC blocker's state is reset.
    if (e.count <= 0) {
        etatDC_ = 0.0f;
    } else {
        for (int j = 0; j < e.count; ++j) {
            float& c = e.courant[j];
            const float amount = e.slot[j].amount;
            // Each slot's running amount glides toward its set amount by K10_ per frame and snaps
            // once it is within 1e-4, so a change of amount is spread over frames.
            if (std::fabs(c - amount) > 1e-4f) {
                c += (amount - c) * K10_;
                FlushDenormalFloat(&c);
            } else {
                c = amount;
            }
            const stEchangeAudio* source = e.slot[j].source;
            if (source == nullptr || source->buffer == nullptr) continue;
            for (int i = 0; i < n; ++i) buf[i] += source->buffer[i] * c;
        }
        // The sum is capped and DC-blocked after mixing, sample by sample.
        for (int i = 0; i < n; ++i) buf[i] = BloqueurDC(Assainit(buf[i]));
    }
    TraitementFiltre();
}

void CFiltreDynamique::TraitementFiltre() {
    level_ = levelCible_;
    CalculFiltreCEM3320();
    FinFiltre();
}

void CFiltreDynamique::FinFiltre() {
    GardeEtats();
    ChienDeGarde();
    aTourne_ = 1;
}

// A state that has gone bad would hold the output bad for good, or pinned at full level
// while the input DC blocker's state decays from an absurdly large sample: the filter
// starts again from rest, and this block's output is silence.
void CFiltreDynamique::GardeEtats() {
    // The two glides are set right before the states are checked; EtatMax covers the DC state, the
    // loop's states and the drive's states.
    EtatSain::Recale<double>(&levelLisse_, level_);
    EtatSain::Recale<double>(&driveLisse_, driveCible_);
    if (!EtatSain::Sain(EtatMax())) Efface();
}

void CFiltreDynamique::ChienDeGarde() {
    float* buf = sortie_.buffer;
    if (buf == nullptr) return;
    const float v = buf[0];
    // Any output of at least 1e-20 resets the count; tiny and negative values both count as quiet.
    if (v >= 1e-20f) {
        compteurVeille_ = 0;
        return;
    }
    // An exact zero or a NaN leaves the count as it is.
    if (v == 0.0f || !(v == v)) return;
    // The 21st quiet frame in a row flushes the buffer and states; the count then stays at 20, so
    // each further quiet frame flushes again.
    if (++compteurVeille_ <= 20) return;
    compteurVeille_ = 20;
    for (int i = 0; i < longueurMax_; ++i) FlushDenormalFloat(&buf[i]);
    FlushDenormalDouble(&etat12dB_[2]);
    FlushDenormalDouble(&etat12dB_[3]);
    for (double* d : {&boucle_.v1,        &boucle_.v2,       &boucle_.y11,      &boucle_.y12,       &boucle_.y21,
                      &boucle_.y22,       &boucle_.ein1,     &boucle_.ein2,     &boucle_.e1,        &boucle_.e2,
                      &boucle_.x1,        &boucle_.x2,       &etatDrive_.bpIn1, &etatDrive_.bpIn2,  &etatDrive_.bpOut1,
                      &etatDrive_.bpOut2, &etatDrive_.brIn1, &etatDrive_.brIn2, &etatDrive_.brOut1, &etatDrive_.brOut2,
                      &boucle_.aPrec,     &boucle_.vA,       &boucle_.y1A,      &boucle_.y2A}) {
        FlushDenormalDouble(d);
    }
    FlushDenormalFloat(&etatDC_);
}

void CFiltreDynamique::InitTraitementFiltre() {
    if (!Pret()) return;
    // For per-sample use, InitTraitementFiltre runs once per frame, then TraitementFiltreEch for
    // each sample, then FinTraitementFiltre for the state checks and the watch on quiet output.
    PasDeBloc();
    // The frame's preparation as the block road makes it: when the cutoff modulation
    // holds one value over the frame, its samples share coefficients derived once.
    PreparationCEM3320();
}

float CFiltreDynamique::TraitementFiltreEch(float x, int i) {
    if (!Pret()) return 0.0f;
    if (!niveauDirect_) level_ = levelCible_;
    // The index picks the modulation sample and is held within 0..longueurMax_-1.
    if (i < 0) i = 0;
    if (i >= longueurMax_) i = longueurMax_ - 1;
    return CalculFiltreCEM3320_Ech(BloqueurDC(Assainit(x)), i);
}

void CFiltreDynamique::FinTraitementFiltre() {
    if (Pret()) FinFiltre();
}

void CFiltreDynamique::TraitementFiltreBloc(const float* x, float* y, int n) {
    if (n <= 0) return;
    if (!Pret()) {
        for (int i = 0; i < n; ++i) y[i] = 0.0f;
        return;
    }
    if (!niveauDirect_) level_ = levelCible_;
    // The samples past the modulation buffers' length read their last places, one by one.
    const int m = n < longueurMax_ ? n : longueurMax_;
    // The input is DC-blocked on its own chain, the loop reads only what it gives: the
    // two run one after the other over the frame, each in its own loop.
    EntreeMorceau(x, 1.0f, y, m);
    if (ModeValide()) {
        BoucleCEM3320(y, 0, m);
    } else {
        // An invalid mode silences only the block part; the samples past it still go through
        // TraitementFiltreEch.
        for (int i = 0; i < m; ++i) y[i] = 0.0f;
    }
    for (int i = m; i < n; ++i) y[i] = TraitementFiltreEch(x[i], i);
}

void CFiltreDynamique::TraitementFiltreBlocPaire(CFiltreDynamique& a, const float* xa, float* ya, CFiltreDynamique& b,
                                                 const float* xb, float* yb, int n) {
    // Both filters must be ready and matching, the mode valid and n within both buffers; otherwise
    // each filter takes its own block road.
    if (n > 0 && a.Pret() && b.Pret() && a.ModeValide() && Appariables(a, b) && n <= a.longueurMax_ &&
        n <= b.longueurMax_) {
        if (!a.niveauDirect_) a.level_ = a.levelCible_;
        if (!b.niveauDirect_) b.level_ = b.levelCible_;
        EntreeMorceauPaire(a, xa, ya, b, xb, yb, 1.0f, n);
        BoucleCEM3320Paire(a, ya, b, yb, 0, n);
        return;
    }
    a.TraitementFiltreBloc(xa, ya, n);
    b.TraitementFiltreBloc(xb, yb, n);
}

double CFiltreDynamique::EtatMax() const {
    double m = std::fabs(static_cast<double>(etatDC_));
    for (double d : {boucle_.v1,        boucle_.v2,       boucle_.y11,      boucle_.y12,       boucle_.y21,
                     boucle_.y22,       boucle_.ein1,     boucle_.ein2,     boucle_.e1,        boucle_.e2,
                     boucle_.x1,        boucle_.x2,       etatDrive_.bpIn1, etatDrive_.bpIn2,  etatDrive_.bpOut1,
                     etatDrive_.bpOut2, etatDrive_.brIn1, etatDrive_.brIn2, etatDrive_.brOut1, etatDrive_.brOut2}) {
        // A NaN, once met, is the answer.
        if (m == m && !(std::fabs(d) <= m)) m = std::fabs(d);
    }
    return m;
}

// ---------------------------------------------------------------------------
// 12 dB path

double CFiltreDynamique::lookup_table(double x, const double* values, int count, double range, double scale, double low,
                                      double high) {
    // With no table every lookup gives 1, so LookupPuissance leaves the cutoff unscaled; a NaN x
    // is read as 0.
    if (values == nullptr || count < 2) return 1.0;
    if (x != x) x = 0.0;
    if (x < -range) return low;
    if (x > range) return high;
    // p spans 0..count-1 when scale is 1/(2·range). For example, count 129, range 4, scale 1/8 and
    // x = 1 give p = 80, which is exactly the value at index 80.
    const double p = (count - 1) * (x + range) * scale;
    const int i = static_cast<int>(p);
    // Where p reaches count - 1 (x at range when scale is 1/(2·range)), the last value is returned
    // rather than reading past the end.
    if (i >= count - 1) return values[count - 1];
    const float f = static_cast<float>(p - i);
    return (1.0 - f) * values[i] + f * values[i + 1];
}

double CFiltreDynamique::LookupPuissance(double x) const {
    return lookup_table(x, tablePow_, tablePowPoints_, tablePowRange_, tablePowScale_, tablePowBas_, tablePowHaut_);
}

void CFiltreDynamique::CalculCoefficientIIR(float frequency, float q1, float q2, float gainDb, int designType,
                                            Coefficients12dB* c) {
    conception12dB_.formeNormalisee = 0;
    conception12dB_.Prend(frequency, q1, q2, gainDb, designType, fs_);
    // Only the low-pass and shelf design types write c; any other type leaves it as it was.
    if (designType == kConceptionPasseBas) {
        conception12dB_.PasseBas(c);
    } else if (designType >= kConceptionPlateauHautDecale && designType <= kConceptionPlateauBas) {
        conception12dB_.FiltrePlateau(c);
    }
}

void CFiltreDynamique::RechercheInterpolation2D(const int* type, const float* freq, const float* gain, const float* q2,
                                                const float* q1, int resCount, int freqCount) {
    // The tables are stored frequency-major, so entry (f, r) sits at f·resCount + r; a type of 0
    // there keeps the previous design type.
    const int base = indexFreq12_ * resCount + indexRes12_;
    if (type[base] != 0) jeuTable12_.type = type[base];
    const Recherche12dB::stPosition p[2] = {{indexFreq12_, fracFreq12_}, {indexRes12_, fracRes12_}};
    const int stride[2] = {resCount, 1};
    const int count[2] = {freqCount, resCount};
    const Recherche12dB::stCoins c = Recherche12dB::Coins(p, stride, count, 2);
    const Recherche12dB::stManquant positif{false, 0.0f};
    jeuTable12_.frequence = Recherche12dB::Interpole(freq, c, positif, freq12Voulue_);
    jeuTable12_.q1 = Recherche12dB::Interpole(q1, c, positif, q12Voulu_);
    jeuTable12_.q2 = Recherche12dB::Interpole(q2, c, positif, q12Voulu_);
    jeuTable12_.gain =
        Recherche12dB::Interpole(gain, c, Recherche12dB::stManquant{false, kGainManquant12}, gainDefaut12_);
}

void CFiltreDynamique::InitParamTableLp() {
    jeuTable12_.type = kConceptionPasseBas;
    // Below the table's first frequency, scaled by fs/44100, the wanted values go to the design
    // unchanged as a plain low-pass.
    if (freq12Voulue_ < rapport44_ * sTableFreqLp[0]) {
        jeuTable12_ = stJeuParam12dB{q12Voulu_, q12Voulu_, freq12Voulue_, gainDefaut12_, kConceptionPasseBas};
        return;
    }
    const Recherche12dB::stPosition pf = Recherche12dB::Position(sTableFreqLp, kNbrFreqLp, rapport44_, freq12Voulue_);
    const Recherche12dB::stPosition pr = Recherche12dB::Position(sTableResLp, kNbrResLp, 1.0f, q12Voulu_);
    indexFreq12_ = pf.index;
    fracFreq12_ = pf.fraction;
    indexRes12_ = pr.index;
    fracRes12_ = pr.fraction;
    RechercheInterpolation2D(sTableTypeIIR_Lp, sTableFreqIIR_Lp, sTableGainIIR_Lp, sTableRes2IIR_Lp, sTableRes1IIR_Lp,
                             kNbrResLp, kNbrFreqLp);
}

int CFiltreDynamique::CalculCoeffIIR(int i) {
    // Index i may equal longueurMax_, since the buffers hold one sample more for Filtre12Db's
    // look-ahead of i + 1.
    const bool modulation = i >= 0 && i <= longueurMax_;
    const double m2 = modulation && modulation_[0] != nullptr ? modulation_[0][i] : 0.0;
    const double m3 = modulation && modulation_[1] != nullptr ? modulation_[1][i] : 0.0;
    // The cutoff is multiplied by the power table's factor for the cutoff modulation and held
    // within 20..20000 Hz; a NaN lands on 20, since the first test fails and NaN > 20000 is false.
    float f = static_cast<float>(LookupPuissance(m2) * static_cast<double>(cutoff_));
    if (!(f >= 20.0f)) f = f > 20000.0f ? 20000.0f : 20.0f;
    if (f > 20000.0f) f = 20000.0f;
    // The resonance modulation adds 40 per unit: 0.707 with m3 = 0.1 gives 4.707, which is then
    // held within 0.5..40.
    float q = static_cast<float>(static_cast<double>(resonance_) + 40.0 * m3);
    if (!(q >= 0.5f)) q = q > 40.0f ? 40.0f : 0.5f;
    if (q > 40.0f) q = 40.0f;
    freq12Voulue_ = f;
    q12Voulu_ = q;
    InitParamTableLp();
    CalculCoefficientIIR(jeuTable12_.frequence, jeuTable12_.q1, jeuTable12_.q2, jeuTable12_.gain, jeuTable12_.type,
                         &coeff12dB_);
    return cutoffParEchantillon_;
}

void CFiltreDynamique::Filtre12Db() {
    if (!Pret()) return;
    // A nonzero result means the cutoff modulation is per-sample, and the design is then redone
    // after each sample for the next one.
    int recalcul = CalculCoeffIIR(0);
    for (double& c : coeff12Courant_) FlushDenormalDouble(&c);
    float* buf = sortie_.buffer;
    const int n = longueurTrame_;
    const double niveau = level_;
    // The level glides per sample only when it is more than 1e-4 from its target; otherwise it
    // snaps.
    const bool glisseNiveau = std::fabs(niveau - levelLisse_) > 1e-4;
    if (!glisseNiveau) levelLisse_ = niveau;
    double lisse = levelLisse_;
    double c[5];
    for (int j = 0; j < 5; ++j) c[j] = coeff12Courant_[j];
    double x1 = etat12dB_[0], x2 = etat12dB_[1], y1 = etat12dB_[2], y2 = etat12dB_[3];
    const double k2 = k2_, k10 = k10_;
    for (int i = 0; i < n; ++i) {
        if (glisseNiveau) lisse += (niveau - lisse) * k10;
        const double cible[5] = {coeff12dB_.a1, coeff12dB_.a2, coeff12dB_.b0, coeff12dB_.b1, coeff12dB_.b2};
        // The running coefficients move toward the current design by k2_ each sample, so a
        // redesign never makes the section's coefficients jump.
        for (int j = 0; j < 5; ++j) c[j] += (cible[j] - c[j]) * k2;
        const double x = buf[i];
        const double y = c[2] * x + c[3] * x1 + c[4] * x2 - c[0] * y1 - c[1] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        float s = static_cast<float>(lisse * y);
        if (recalcul != 0) recalcul = CalculCoeffIIR(i + 1);
        if (!(s >= -1.5f)) s = -1.5f;  // also a NaN
        if (s > 1.5f) s = 1.5f;
        buf[i] = s;
    }
    etat12dB_[0] = x1;
    etat12dB_[1] = x2;
    etat12dB_[2] = y1;
    etat12dB_[3] = y2;
    levelLisse_ = lisse;
    for (int j = 0; j < 5; ++j) coeff12Courant_[j] = c[j];
    for (double& v : coeff12Courant_) FlushDenormalDouble(&v);
}
