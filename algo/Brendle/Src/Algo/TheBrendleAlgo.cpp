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
    suiveur_.Init(fs_, longueurTrame_);
    solo_ = 0;
    sourceSolo_ = nullptr;
    suiveur_.SetTimeImpulse(0.0f, 30.0f);
    enveloppe_.Init(fs_, longueurTrame_);
    lfo_.Init(fs_, tableSinus_, longueurTrame_, 1, 1);
    molette_.sortie.Init(kModeControle, longueurTrame_);
    molette_.courant = molette_.cible = 0.0f;
    molette_.actif = 0;
    delai_.Init(fs_, longueurTrame_, &filtre_[0], &filtre_[1]);
    for (auto& f : filtre_) {
        f.Init(fs_, longueurTrame_, tableAtan_, tablePow_);
        f.Actif(1);
    }
    // Bypass off, silent until SetGainOut; the first frame takes the switch at once.
    bascule_ = stBascule{};
    bypassDemande_.store(0, std::memory_order_relaxed);
    gain_ = stGainSortie{};
    niveau_.Remet();
    VideMatrice();
    InitConnectionsFixes();
    beat_ = delai_.GetStructureEchangeSortie(CDelaiTempo::kSortieBeat);
    for (float** b : {&entreeL_, &entreeR_, &sortieL_, &sortieR_, &passeL_, &passeR_, &puits_}) {
        EchangeAudio::LiberationTrame(*b);
        *b = EchangeAudio::AllocationTrame(longueurTrame_);
    }
    etatDC_[0] = etatDC_[1] = 0.0f;
    positionTrame_ = 0;
    if (!TamponsPresents()) {
        Fin();
        return 1;
    }
    initialise_ = 1;
    ChgtFreq(fs_);
    PublieLectures();
    return 0;
}

bool CAlgoBrendle::TamponsPresents() const {
    for (const float* b : {entreeL_, entreeR_, sortieL_, sortieR_, passeL_, passeR_, puits_, molette_.sortie.buffer}) {
        if (b == nullptr) return false;
    }
    return delai_.Initialise() != 0;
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
    delai_.ChgtFreq(fs_);
    for (auto& f : filtre_) f.ChgtFreq(fs_);
    suiveur_.ChgtFreq(fs_);
    enveloppe_.ChgtFreq(fs_);
    lfo_.ChgtFreq(fs_);
}

void CAlgoBrendle::Fin() {
    initialise_ = 0;
    for (float** b : {&entreeL_, &entreeR_, &sortieL_, &sortieR_, &passeL_, &passeR_, &puits_}) {
        EchangeAudio::LiberationTrame(*b);
    }
    molette_.sortie.Fin();
    beat_ = nullptr;
    sourceSolo_ = nullptr;
    suiveur_.Fin();
    enveloppe_.Fin();
    lfo_.Fin();
    delai_.Fin();
    for (auto& f : filtre_) f.Fin();
}

void CAlgoBrendle::Restart() { DemandeRestart(); }

void CAlgoBrendle::RestartTrame() {
    delai_.Restart();
    suiveur_.ReStart();
    for (auto& f : filtre_) f.Restart();
}

void CAlgoBrendle::DemandeRestart() { demandeRestart_.store(1, std::memory_order_relaxed); }

void CAlgoBrendle::IdleFonction() {}

float CAlgoBrendle::GetDelay() const { return static_cast<float>(longueurTrame_) / spms_; }

float CAlgoBrendle::GetLevelInCourant() { return niveau_.Lecture(); }

void CAlgoBrendle::GetTemps(float* left, float* right) const {
    if (left != nullptr) *left = tempsDelai_[0].load(std::memory_order_relaxed);
    if (right != nullptr) *right = tempsDelai_[1].load(std::memory_order_relaxed);
}

int CAlgoBrendle::GetDebutBar() {
    const int b = beats_.load(std::memory_order_relaxed);
    if (b != beatsVus_.load(std::memory_order_relaxed)) {
        beatsVus_.store(b, std::memory_order_relaxed);
        pollsBeat_.store(2, std::memory_order_relaxed);
    }
    const int polls = pollsBeat_.load(std::memory_order_relaxed);
    if (polls <= 0) return 0;
    pollsBeat_.store(polls - 1, std::memory_order_relaxed);
    return 1;
}

long CAlgoBrendle::Memoire() const {
    return static_cast<long>(sizeof(*this)) + delai_.Memoire() + 8L * longueurTrame_ * static_cast<long>(sizeof(float));
}

void CAlgoBrendle::PublieLectures() {
    tempoPublie_.store(delai_.GetCurrentTempo(), std::memory_order_relaxed);
    tempsPublie_.store(delai_.GetTempsCourant(), std::memory_order_relaxed);
    float l = 0.0f, r = 0.0f;
    delai_.GetTemps(&l, &r);
    tempsDelai_[0].store(l, std::memory_order_relaxed);
    tempsDelai_[1].store(r, std::memory_order_relaxed);
}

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
    for (int i = 0; i < m; ++i) {
        if (iL != nullptr) p = Plus(p, std::fabs(iL[i]));
        if (stereo) p = Plus(p, std::fabs(iR[i]));
    }
    for (int fait = 0; fait < m;) {
        const int k = std::min(m - fait, longueurTrame_ - positionTrame_);
        float* sL = oL + fait;
        float* sR = oR != nullptr ? oR + fait : nullptr;
        Traitement(iL != nullptr ? const_cast<float*>(iL) + fait : nullptr,
                   stereo ? const_cast<float*>(iR) + fait : nullptr, sL, sR, k);
        fait += k;
    }
    if (fondu) bascule_.Melange(oL, oR, passeL_, passeR_, m);
    niveau_.Fin(p, releaseNiveau_);
    return m;
}

void CAlgoBrendle::Traitement(float* inL, float* inR, float* outL, float* outR, int n) {
    if (initialise_ == 0) return;
    const int d = positionTrame_;
    if (n > longueurTrame_ - d) n = longueurTrame_ - d;
    if (n <= 0) return;
    // The input goes into the frame (copies: in-place host buffers are written below);
    // the right side takes the left input when there is one input.
    for (int i = 0; i < n; ++i) {
        const float l = inL != nullptr ? inL[i] : 0.0f;
        entreeL_[d + i] = l;
        entreeR_[d + i] = inR != nullptr ? inR[i] : l;
    }
    for (int i = 0; i < n; ++i) outL[i] = sortieL_[d + i];
    if (outR != nullptr) {
        for (int i = 0; i < n; ++i) outR[i] = sortieR_[d + i];
    }
    // The output gain, with the target of the frame these samples came from.
    gain_.Applique(outL, outR, n, k70_, d + n >= longueurTrame_);
    positionTrame_ = d + n;
    if (positionTrame_ >= longueurTrame_) {
        positionTrame_ = 0;
        Trame(inR != nullptr, outR != nullptr);
    }
    positionAppel_.store(positionTrame_, std::memory_order_relaxed);
}

void CAlgoBrendle::Trame(bool stereo, bool deuxSorties) {
    const int L = longueurTrame_;
    DebutTrame(deuxSorties);
    // The delay with its mask gate, the filters bracketing it (the right one with a right
    // output); a mono input gives the delay's two channels.
    filtre_[0].InitTraitementFiltre();
    if (deuxSorties) filtre_[1].InitTraitementFiltre();
    delai_.TraitementStereo(entreeL_, stereo ? entreeR_ : nullptr, sortieL_, deuxSorties ? sortieR_ : nullptr, L);
    filtre_[0].FinTraitementFiltre();
    if (deuxSorties) filtre_[1].FinTraitementFiltre();
    for (float& e : etatDC_) Denormal::Flush(&e, 1e-37);
    // Solo: the follower's gated input in place of the delay's output.
    if (solo_ != 0 && sourceSolo_ != nullptr && sourceSolo_->buffer != nullptr) {
        for (int i = 0; i < L; ++i) sortieL_[i] = sourceSolo_->buffer[i];
        if (deuxSorties) {
            for (int i = 0; i < L; ++i) sortieR_[i] = sourceSolo_->buffer[i];
        }
    }
    Moteur::BloqueurDC(sortieL_, L, &etatDC_[0], poleDC_, unMoinsPoleDC_);
    if (deuxSorties) Moteur::BloqueurDC(sortieR_, L, &etatDC_[1], poleDC_, unMoinsPoleDC_);
    for (float& e : etatDC_) Denormal::Flush(&e, 1e-37);
    if (beat_ != nullptr && beat_->buffer != nullptr && beat_->buffer[0] > 0.5f) {
        beats_.fetch_add(1, std::memory_order_relaxed);
    }
    suiveur_.ReInitTrigg();
    PublieLectures();
}

void CAlgoBrendle::DebutTrame(bool) {
    const int L = longueurTrame_;
    // What the other threads set since the last frame, then a restart asked for.
    reglages_.Applique([this](int k, const Valeurs& v) { AppliqueReglage(k, v); });
    if (demandeRestart_.load(std::memory_order_relaxed) != 0 && demandeRestart_.exchange(0) != 0) RestartTrame();
    // The control of the whole frame: it depends on time and settings alone. The
    // envelope and the LFO read the delay's triggers as the last frame left them.
    molette_.Traite(L, L, k70_);
    suiveur_.TraitementMonoSampleSize(entreeL_, L);
    enveloppe_.TraitementTrame(L);
    lfo_.Traitement(L);
    delai_.ReInitTrigg();
}

// ---------------------------------------------------------------------------
// Setters: each writes its slot, which the next frame applies.

void CAlgoBrendle::AppliqueReglage(int reglage, const Valeurs& v) {
    if (reglage >= kRegAmount) {
        const int r = reglage - kRegAmount;
        AmountMatrice(r / (kNbrCodes * kNbrIndex), kPremierCode + (r / kNbrIndex) % kNbrCodes, r % kNbrIndex, v.F(0));
        return;
    }
    if (reglage >= kRegLocator && reglage < kRegLocator + CDelaiTempo::kNbrLocators) {
        delai_.SetLocator(reglage - kRegLocator, v.I(0), v.F(1), v.F(2), v.F(3));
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
        case kRegImpulseSolo:
            solo_ = v.I(0);
            // Looked up before the follower runs this frame: its output is computed for it.
            if (solo_ != 0 && sourceSolo_ == nullptr) sourceSolo_ = RechercheStructureEchange(100, 0, 0);
            break;
        case kRegImpulseCoeff:
            suiveur_.CalculParamImpulse(v.F(0), v.F(1));
            break;
        case kRegImpulseTime:
            suiveur_.SetTimeImpulse(v.F(0), v.F(1));
            break;
        case kRegTempo:
            delai_.SetTempoDAW(v.D(0), v.D(2));
            break;
        case kRegTypeTempo:
            delai_.SetTypeTempo(v.I(0));
            break;
        case kRegTempoFix:
            delai_.SetTempoFix(v.F(0));
            break;
        case kRegStartStop:
            delai_.StartStop(v.I(0), BeatsDebutTrame(v.D(1), v.I(3)));
            break;
        case kRegCale:
            delai_.CaleSurHote(BeatsDebutTrame(v.D(0), v.I(3)), v.I(2) != 0);
            break;
        case kRegManual:
            // The start's offset counted from the frame's first sample, as the host's position is.
            delai_.ManualStartStop(v.I(0), v.D(1), v.I(3) - v.I(4));
            break;
        case kRegTap:
            delai_.TapTempo();
            break;
        case kRegFiltreFeedBack:
            delai_.SetFiltreFeedBack(v.I(0), v.I(1));
            break;
        case kRegTemps:
            delai_.SetTemps(v.F(0), v.F(1), v.F(2), v.F(3), v.I(4));
            break;
        case kRegLevel:
            delai_.SetLevel(v.F(0), v.F(1), v.F(2), v.F(3));
            break;
        case kRegPanLevel:
            delai_.SetPanLevel(v.F(0), v.F(1), v.F(2), v.F(3));
            break;
        case kRegDryWet:
            delai_.SetDryWet(v.F(0));
            break;
        case kRegFreeze:
            delai_.SetFreeze(v.I(0));
            break;
        case kRegMask:
            delai_.SetMask(v.I(0), v.D(1), v.I(3));
            break;
        case kRegMaskOnOff:
            delai_.MaskOnOff(v.I(0), v.I(1));
            break;
        case kRegAttackRelease:
            delai_.SetAttackReleaseLocator(v.F(0), v.F(1));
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
        if constexpr (std::is_same_v<decltype(a), double>) {
            v.SetD(k, a);
            k += 2;
        } else if constexpr (std::is_floating_point_v<decltype(a)>) {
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

void CAlgoBrendle::SetFiltreFeedBack(int inFeedback, int highQuality) {
    Poste(kRegFiltreFeedBack, Paquet(inFeedback, highQuality));
}
void CAlgoBrendle::SetTemps(float msL, float msR, float divL, float divR, int sync) {
    Poste(kRegTemps, Paquet(msL, msR, divL, divR, sync));
}
void CAlgoBrendle::SetLevel(float feedbackL, float feedbackR, float crossLtoR, float crossRtoL) {
    Poste(kRegLevel, Paquet(feedbackL, feedbackR, crossLtoR, crossRtoL));
}
void CAlgoBrendle::SetPanLevel(float panL, float panR, float levelL, float levelR) {
    Poste(kRegPanLevel, Paquet(panL, panR, levelL, levelR));
}
void CAlgoBrendle::SetDryWet(float wet) { Poste(kRegDryWet, Paquet(wet)); }
void CAlgoBrendle::SetFreeze(int on) { Poste(kRegFreeze, Paquet(on)); }
void CAlgoBrendle::SetTempo(double bpm, double correction) { Poste(kRegTempo, Paquet(bpm, correction)); }
void CAlgoBrendle::SetTypeTempo(int type) { Poste(kRegTypeTempo, Paquet(type)); }
void CAlgoBrendle::SetTempoFix(float bpm) { Poste(kRegTempoFix, Paquet(bpm)); }
// Each tap writes its slot anew: two taps within one frame count once.
void CAlgoBrendle::TapTempo() { Poste(kRegTap, Paquet(tap_.fetch_add(1, std::memory_order_relaxed))); }
// The host's position holds at the next sample, which the frame under way reached after
// the samples it has gathered: the frame, which begins before them, starts that many
// samples earlier on the host's time line.
void CAlgoBrendle::StartStop(int playing, double beats) {
    Poste(kRegStartStop, Paquet(playing, beats, positionAppel_.load(std::memory_order_relaxed)));
}
void CAlgoBrendle::ManualStartStop(int command, double beats, int offset) {
    Poste(kRegManual, Paquet(command, beats, offset, positionAppel_.load(std::memory_order_relaxed)));
}
void CAlgoBrendle::CaleSurHote(double beats, bool depart) {
    Poste(kRegCale, Paquet(beats, depart ? 1 : 0, positionAppel_.load(std::memory_order_relaxed)));
}

double CAlgoBrendle::BeatsDebutTrame(double beats, int echantillons) const {
    const double tempo = delai_.GetCurrentTempo();
    if (!(tempo > 0.0) || echantillons <= 0) return beats;
    return beats - echantillons * tempo / (60.0 * fs_);
}
void CAlgoBrendle::SetMask(int toggle, double beatsPerBar, int bars) {
    Poste(kRegMask, Paquet(toggle, beatsPerBar, bars));
}
void CAlgoBrendle::SetMaskOnOff(int maskOn, int levelGating) { Poste(kRegMaskOnOff, Paquet(maskOn, levelGating)); }
void CAlgoBrendle::SetLocator(int index, int on, float start, float end, float level) {
    if (index < 0 || index >= CDelaiTempo::kNbrLocators) return;
    Poste(kRegLocator + index, Paquet(on, start, end, level));
}
void CAlgoBrendle::SetAttackReleaseLocator(float attackMs, float releaseMs) {
    Poste(kRegAttackRelease, Paquet(attackMs, releaseMs));
}
void CAlgoBrendle::SetImpulseSolo(int, int on) { Poste(kRegImpulseSolo, Paquet(on)); }
void CAlgoBrendle::SetImpulseCoeff(int, float detection, float threshold) {
    Poste(kRegImpulseCoeff, Paquet(detection, threshold));
}
void CAlgoBrendle::SetImpulseTime(int, float attackMs, float releaseMs) {
    Poste(kRegImpulseTime, Paquet(attackMs, releaseMs));
}
