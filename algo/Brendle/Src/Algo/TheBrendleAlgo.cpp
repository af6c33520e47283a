#include "Brendle/Src/Algo/TheBrendleAlgo.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "Communs/Denormal.h"

using Moteur::Plus;

CAlgoBrendle::CAlgoBrendle() { VideMatrice(); }

CAlgoBrendle::~CAlgoBrendle() = default;

// ---------------------------------------------------------------------------
// Life cycle

int CAlgoBrendle::Init(float sampleRate) {
    if (!(sampleRate > 0.0f)) sampleRate = 44100.0f;
    fs_ = sampleRate;
    spms_ = sampleRate * 0.001f;
    periode_ = 1.0f / sampleRate;
    tableSinus_ = tables_.GetPtrTable(kTableSinus);
    tableAtan_ = tables_.GetPtrTable(kTableAtan);
    tablePow_ = tables_.GetPtrTable(kTablePow96);
    longueurTrame_ = kLongueurTrame;
    triggLfo_ = 0;
    triggEnveloppe_ = -1;
    enveloppe_.Init(fs_, longueurTrame_);
    lfo_.Init(fs_, tableSinus_, longueurTrame_, 1, 1);
    for (auto& f : filtre_) {
        f.Init(fs_, longueurTrame_, tableAtan_, tablePow_);
        f.Actif(1);
    }
    // Bypass off, silent until SetGainOut; the first frame takes the switch at once.
    bascule_ = stBascule{};
    bypassDemande_.store(0, std::memory_order_relaxed);
    gain_ = stGainSortie{};
    niveau_.Remet();
    molette_.sortie.Init(kModeControle, longueurTrame_);
    molette_.courant = molette_.cible = 0.0f;
    molette_.actif = 0;
    VideMatrice();
    InitConnectionsFixes();
    for (float** b : {&copieL_, &copieR_, &passeL_, &passeR_, &puits_}) {
        EchangeAudio::LiberationTrame(*b);
        *b = EchangeAudio::AllocationTrame(longueurTrame_);
    }
    etatDC_[0] = etatDC_[1] = 0.0f;
    positionTrame_ = 0;
    filtreEnCours_[0] = filtreEnCours_[1] = false;
    if (!TamponsPresents()) {
        Fin();
        return 1;
    }
    initialise_ = 1;
    ChgtFreq(fs_);
    return 0;
}

bool CAlgoBrendle::TamponsPresents() const {
    for (const float* b : {copieL_, copieR_, passeL_, passeR_, puits_, molette_.sortie.buffer}) {
        if (b == nullptr) return false;
    }
    return true;
}

void CAlgoBrendle::ChgtFreq(float sampleRate) {
    if (!(sampleRate > 0.0f)) return;
    fs_ = sampleRate;
    spms_ = sampleRate * 0.001f;
    periode_ = 1.0f / sampleRate;
    poleDC_ = Moteur::PoleDC(fs_);
    unMoinsPoleDC_ = 1.0f - poleDC_;
    k70_ = static_cast<float>(1.0 - std::exp(-1.0 / (70.0 * spms_)));
    releaseNiveau_ = static_cast<float>(1.0 - std::exp(-static_cast<double>(longueurTrame_) / spms_));
    bascule_.Duree(kFonduBypassMs, spms_);
    for (auto& f : filtre_) f.ChgtFreq(fs_);
    enveloppe_.ChgtFreq(fs_);
    lfo_.ChgtFreq(fs_);
}

void CAlgoBrendle::Fin() {
    initialise_ = 0;
    for (float** b : {&copieL_, &copieR_, &passeL_, &passeR_, &puits_}) EchangeAudio::LiberationTrame(*b);
    molette_.sortie.Fin();
    enveloppe_.Fin();
    lfo_.Fin();
    for (auto& f : filtre_) f.Fin();
}

void CAlgoBrendle::Restart() {
    for (auto& f : filtre_) f.Restart();
    demandeRestart_.store(0, std::memory_order_relaxed);
}

void CAlgoBrendle::DemandeRestart() { demandeRestart_.store(1, std::memory_order_relaxed); }

void CAlgoBrendle::IdleFonction() {}

float CAlgoBrendle::GetDelay() const { return static_cast<float>(longueurTrame_) / spms_; }

float CAlgoBrendle::GetLevelInCourant() { return niveau_.Lecture(); }

// ---------------------------------------------------------------------------
// Audio

int CAlgoBrendle::Replace(float* inL, float* inR, float* outL, float* outR, int count, int inputs, int outputs) {
    const int n = count > 0 ? count : 0;
    float* oR = outputs >= 2 ? outR : nullptr;
    const float* iL = inputs >= 1 ? inL : nullptr;
    const float* iR = inputs >= 2 ? inR : nullptr;
    if (initialise_ == 0) {
        Moteur::Silence(outL, oR, n);
        return n;
    }
    float* oL = outL != nullptr ? outL : puits_;
    float p = niveau_.Debut();
    bascule_.bypass = bypassDemande_.load(std::memory_order_relaxed);

    if (bascule_.PasseSeule()) {
        // Off: a plain copy (the right output a copy of a single input); the frames stand
        // still and the meter keeps measuring.
        for (int i = 0; i < n; ++i) {
            float l;
            float r;
            Moteur::EntreePassee(iL, iR, inputs, i, &l, &r);
            if (iL != nullptr) p = Plus(p, std::fabs(l));
            if (iR != nullptr) p = Plus(p, std::fabs(r));
            oL[i] = l;
            if (oR != nullptr) oR[i] = r;
        }
        niveau_.Fin(p, releaseNiveau_);
        return n;
    }

    const int m = n < longueurTrame_ ? n : longueurTrame_;
    // The frames read the left input, and the right one when both inputs and outputs
    // are two; with no input buffer they run on silence.
    const bool stereo = iL != nullptr && iR != nullptr && oR != nullptr;
    const bool fondu = bascule_.Fondu();
    if (fondu) {
        for (int i = 0; i < m; ++i) Moteur::EntreePassee(iL, iR, inputs, i, &passeL_[i], &passeR_[i]);
    }
    for (int fait = 0; fait < m;) {
        const int debut = positionTrame_;
        const int k = std::min(m - fait, longueurTrame_ - debut);
        for (int i = 0; i < k; ++i) {
            const float l = iL != nullptr ? iL[fait + i] : 0.0f;
            copieL_[debut + i] = l;
            p = Plus(p, std::fabs(l));
            const float r = stereo ? iR[fait + i] : l;
            copieR_[debut + i] = r;
            if (stereo) p = Plus(p, std::fabs(r));
        }
        float* sL = oL + fait;
        float* sR = oR != nullptr ? oR + fait : nullptr;
        Traitement(copieL_ + debut, stereo ? copieR_ + debut : nullptr, sL, sR, k);
        gain_.Applique(sL, sR, k, k70_, positionTrame_ == 0);
        fait += k;
    }
    if (fondu) bascule_.Melange(oL, oR, passeL_, passeR_, m);
    niveau_.Fin(p, releaseNiveau_);
    return m;
}

void CAlgoBrendle::Traitement(float* inL, float* inR, float* outL, float* outR, int n) {
    if (initialise_ == 0) return;
    const int reste = longueurTrame_ - positionTrame_;
    if (n > reste) n = reste;
    if (n <= 0) return;
    if (positionTrame_ == 0) DebutTrame(outR != nullptr);
    // The signal road: the input as it comes, the right output taking the left input
    // when there is one input.
    const float* droite = inR != nullptr ? inR : inL;
    for (int i = 0; i < n; ++i) {
        outL[i] = inL != nullptr ? inL[i] : 0.0f;
        if (outR != nullptr) outR[i] = droite != nullptr ? droite[i] : 0.0f;
    }
    Moteur::BloqueurDC(outL, n, &etatDC_[0], poleDC_, unMoinsPoleDC_);
    if (outR != nullptr) Moteur::BloqueurDC(outR, n, &etatDC_[1], poleDC_, unMoinsPoleDC_);
    positionTrame_ += n;
    if (positionTrame_ >= longueurTrame_) {
        FinTrame();
        positionTrame_ = 0;
    }
}

void CAlgoBrendle::DebutTrame(bool deuxSorties) {
    const int L = longueurTrame_;
    // What the other threads set since the last frame, then a restart asked for.
    reglages_.Applique([this](int k, const Valeurs& v) { AppliqueReglage(k, v); });
    if (demandeRestart_.load(std::memory_order_relaxed) != 0) Restart();
    for (float& e : etatDC_) Denormal::Flush(&e, 1e-37);
    // The control of the whole frame: it depends on time and settings alone.
    molette_.Traite(L, L, k70_);
    enveloppe_.TraitementTrame(L);
    lfo_.TraitementTrame(L);
    // The filters' modulation for the frame; the right one only with a right output.
    filtre_[0].InitTraitementFiltre();
    filtreEnCours_[0] = true;
    filtreEnCours_[1] = deuxSorties;
    if (deuxSorties) filtre_[1].InitTraitementFiltre();
}

void CAlgoBrendle::FinTrame() {
    for (int k = 0; k < 2; ++k) {
        if (filtreEnCours_[k]) filtre_[k].FinTraitementFiltre();
        filtreEnCours_[k] = false;
    }
    for (float& e : etatDC_) Denormal::Flush(&e, 1e-37);
}

// ---------------------------------------------------------------------------
// Setters: each writes its slot, which the next frame applies.

void CAlgoBrendle::AppliqueReglage(int reglage, const Valeurs& v) {
    if (reglage >= kRegAmount) {
        const int r = reglage - kRegAmount;
        AmountMatrice(r / (kNbrCodes * kNbrIndex), kPremierCode + (r / kNbrIndex) % kNbrCodes, r % kNbrIndex, v.F(0));
        return;
    }
    if (reglage >= kRegConnexion) {
        const int r = reglage - kRegConnexion;
        ConnexionMatrice(r / kNbrIndex, v.I(0), r % kNbrIndex, v.I(1), v.F(2));
        return;
    }
    switch (reglage) {
        case kRegGain:
            gain_.cible = v.F(0);
            break;
        case kRegMolette:
            molette_.cible = v.F(0);
            break;
        case kRegEnvAttaque:
            enveloppe_.TempsAttaque(v.F(0));
            break;
        case kRegEnvDecay:
            enveloppe_.TempsDecay(v.F(0));
            break;
        case kRegEnvRelease:
            enveloppe_.TempsRelease(v.F(0));
            break;
        case kRegEnvSustain:
            enveloppe_.NiveauSustain(v.F(0));
            break;
        case kRegEnvLoop:
            enveloppe_.SetOrdre(0, 1, 1, 0, v.I(0));
            break;
        case kRegLfoWave:
            lfo_.LfoWave(v.I(0), v.I(1), v.I(2), v.I(3), v.I(4), v.I(5));
            break;
        case kRegLfoRate:
            lfo_.LfoFrequenceSynchro(v.I(3), v.F(2));
            lfo_.LfoFrequence(v.F(0), static_cast<double>(v.F(1)));
            break;
        case kRegFiltre:
            for (auto& f : filtre_) f.SetFiltre(v.F(0), v.F(1), v.F(2), v.I(3), v.F(4), v.F(5), v.I(6));
            break;
        case kRegTriggEnveloppe:
            CableTriggEnveloppe(v.I(0));
            break;
        case kRegTriggLfo:
            CableTriggLfo(v.I(0));
            break;
        default:
            break;
    }
}

namespace {

template <class... T>
stValeursReglage<7> Paquet(T... x) {
    stValeursReglage<7> v;
    int k = 0;
    auto met = [&](auto a) {
        if constexpr (std::is_floating_point_v<decltype(a)>) {
            v.SetF(k++, static_cast<float>(a));
        } else {
            v.SetI(k++, static_cast<int>(a));
        }
    };
    (met(x), ...);
    return v;
}

}  // namespace

void CAlgoBrendle::SetGainOut(float gain) { Poste(kRegGain, Paquet(gain)); }
void CAlgoBrendle::SetByPass(int on) { bypassDemande_.store(on != 0 ? 1 : 0, std::memory_order_relaxed); }
void CAlgoBrendle::SetMolette(float value, int) { Poste(kRegMolette, Paquet(value)); }
void CAlgoBrendle::SetEnveloppeAttaque(int, float ms) { Poste(kRegEnvAttaque, Paquet(ms)); }
void CAlgoBrendle::SetEnveloppeDecay(int, float ms) { Poste(kRegEnvDecay, Paquet(ms)); }
void CAlgoBrendle::SetEnveloppeRelease(int, float ms) { Poste(kRegEnvRelease, Paquet(ms)); }
void CAlgoBrendle::SetEnveloppeSustain(int, float level) { Poste(kRegEnvSustain, Paquet(level)); }
void CAlgoBrendle::SetEnveloppeLoop(int, int loop) { Poste(kRegEnvLoop, Paquet(loop)); }
void CAlgoBrendle::SetLfoWave(int sine, int triangle, int rampFalling, int rampRising, int square, int random) {
    Poste(kRegLfoWave, Paquet(sine, triangle, rampFalling, rampRising, square, random));
}
void CAlgoBrendle::SetLfoRate(float hz, float factor, float bpm, int sync) {
    Poste(kRegLfoRate, Paquet(hz, factor, bpm, sync));
}
void CAlgoBrendle::SetFiltreDynamique(float cutoffHz, float resonance, float spare, int model, float level, float drive,
                                      int driveFlag) {
    Poste(kRegFiltre, Paquet(cutoffHz, resonance, spare, model, level, drive, driveFlag));
}
void CAlgoBrendle::SetEnvelopeTrigg(int choice) { Poste(kRegTriggEnveloppe, Paquet(choice)); }
void CAlgoBrendle::SetLfoTrigg(int choice) { Poste(kRegTriggLfo, Paquet(choice)); }

void CAlgoBrendle::SetConnectionModulation(int slot, int code, int index, int on, float amount) {
    if (slot < 0 || slot >= kNbrSlots || index < 0 || index >= kNbrIndex) return;
    Poste(kRegConnexion + slot * kNbrIndex + index, Paquet(code, on, amount));
}

void CAlgoBrendle::SetAmountModulation(int slot, int code, int index, float amount) {
    // A code outside 2..5 reaches no source: nothing to carry.
    if (slot < 0 || slot >= kNbrSlots || index < 0 || index >= kNbrIndex) return;
    if (code < kPremierCode || code >= kPremierCode + kNbrCodes) return;
    Poste(kRegAmount + (slot * kNbrCodes + code - kPremierCode) * kNbrIndex + index, Paquet(amount));
}
