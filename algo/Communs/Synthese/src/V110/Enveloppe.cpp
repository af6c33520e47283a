/*
 * Generates a control envelope with delay, attack, hold, slope, decay, sustain and release stages,
 * plus looping and cycling. Each sample runs two cascaded one-pole followers, pole1_ into pole2_,
 * toward a target picked per stage; pole2_ is the output. Once a frame, the trigger and gate
 * inputs are summed to start or release notes, and each modulation input's first float reshapes
 * levels and times. TraitementTrame runs TraitementEnveloppe while an output has a user, which
 * runs ModulationStep, then the per-sample loop, then the derived outputs. Init must run first;
 * without its buffers, processing does nothing.
 */
#include "Communs/Synthese/src/V110/Enveloppe.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Live envelopes of every build; nothing reads it but it is kept honest.
std::atomic<std::int64_t> sCptInstance{0};

// Followers are cleared below these: per sample, and between frames.
constexpr double kPlancherEchantillon = 1e-38;
constexpr double kPlancherTrame = 1e-20;

// 1 - exp(-1 / (ms x samples per ms)): the one-pole step that covers 1 - 1/e
// of the way in ms.
float CoefTemps(double ms, double samplesPerMs) {
    // With 44.1 samples per ms and 1 ms this gives 1 - exp(-1/44.1), about 0.0224 per sample; a
    // product of 0 gives exp(-inf) = 0, so the coefficient is 1 and the follower jumps to its
    // target.
    return static_cast<float>(1.0 - std::exp(-1.0 / (ms * samplesPerMs)));
}

// A length in samples, truncated; negative or undefined lengths are 0 and huge
// ones stop at the largest count.
int EnEchantillons(double samples) {
    // Written as a negated test so that a NaN also gives 0.
    if (!(samples > 0.0)) return 0;
    // Clamped before the cast, because converting a double beyond the int range is undefined
    // behaviour.
    if (samples >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(samples);
}

// A time below its floor (or undefined) is the floor.
float Plancher(float ms, float plancher) { return (ms >= plancher) ? ms : plancher; }

// Visits the counted connections whose source has a buffer, in slot order,
// with the source's first float, the amount and the connection type.
template <class Liste, class F>
void Parcours(const Liste& liste, F&& f) {
    // Only the first count slots are visited; a slot with no source or no buffer is skipped rather
    // than read as 0 by the callback.
    for (int i = 0; i < liste.count; ++i) {
        const stEntree& e = liste.slot[i];
        if (e.source == nullptr || e.source->buffer == nullptr) continue;
        // Only buffer[0] is read, so every modulation is a once-a-frame value, whatever the
        // source's mode.
        f(static_cast<double>(e.source->buffer[0]), static_cast<double>(e.amount), e.type);
    }
}

// Trigger and gate read their sources' first floats, amounts ignored.
template <class Liste>
float SommePremiers(const Liste& liste) {
    float s = 0.0f;
    // Two sources at 0.3 each sum to 0.6, which crosses the 0.4 start threshold although neither
    // does alone.
    Parcours(liste, [&](double v, double, int) { s += static_cast<float>(v); });
    return s;
}

void Remplit(float* buffer, float v, int n) {
    // The sum buffers are null after LibereBuffers or a failed allocation.
    if (buffer == nullptr) return;
    for (int i = 0; i < n; ++i) buffer[i] = v;
}

}  // namespace

// Each input-list pointer is fetched once here from its port index; the rest of the file reads
// inputs only through these pointers.
template <int N>
CEnveloppeBase<N>::CEnveloppeBase()
    : sustainIn_(entrees_.Liste(kEntreeSustain)),
      attackTimeIn_(entrees_.Liste(kEntreeTempsAttaque)),
      decayTimeIn_(entrees_.Liste(kEntreeTempsDecay)),
      releaseTimeIn_(entrees_.Liste(kEntreeTempsRelease)),
      attackLevelIn_(entrees_.Liste(kEntreeNiveauAttaque)),
      holdTimeIn_(entrees_.Liste(kEntreeTempsOn)),
      loopWaitIn_(entrees_.Liste(kEntreeTempsOff)),
      outLevelIn_(entrees_.Liste(kEntreeOutLevel)),
      triggerIn_(triggs_.Liste(kTriggTrigger)),
      gateIn_(triggs_.Liste(kTriggGate)) {
    ++sCptInstance;
}

template <int N>
CEnveloppeBase<N>::~CEnveloppeBase() {
    // Decrements with a compare-exchange loop that stops at 0, so the count never goes negative;
    // on failure compare_exchange_weak reloads n and retries.
    std::int64_t n = sCptInstance.load();
    while (n > 0 && !sCptInstance.compare_exchange_weak(n, n - 1)) {
    }
    LibereBuffers();
}

// ---------------------------------------------------------------------------
// Life cycle

template <int N>
void CEnveloppeBase<N>::Init(float sampleRate, int frameLength) {
    // Frees the buffers of any earlier Init before the new allocation, so calling Init twice does
    // not leak.
    LibereBuffers();
    frameLength_ = frameLength;
    version_ = 0;
    // timeTrim_ is reset before ChgtFreq below, so every coefficient is first computed from the
    // untrimmed rate.
    timeTrim_ = 1.0f;
    cycleMode_ = loopMode_ = 0;
    stage_ = kEtatRepos;
    noteOn_ = gateMode_ = outputsDirty_ = 0;
    pole1_ = pole2_ = 0.0;
    attackCoefMod_ = decayCoefMod_ = slopeCoefMod_ = releaseCoefMod_ = 1.0f;
    delayCounter_ = loopWaitCounter_ = holdCounter_ = 0;
    offMs_ = 1.0f;
    onMs_ = 0.0f;
    delayMs_ = 0.0f;
    sustainMod_ = slopeLevel_ = outLevel_ = outAmount_ = 1.0f;
    releaseEndLevel_ = 0.0f;
    peak_ = peakMod_ = slopeTarget_ = 1.0f;
    sustainLevel_ = 0.0f;
    attackLevel_ = 1.0f;
    startLevel_ = 0.0f;
    attackMs_ = decayMs_ = releaseMs_ = slopeMs_ = 1.0f;
    switchMargin_ = 0.001f;
    attackTargetFactor_ = 1.4f;
    decayTargetFactor_ = 0.8f;
    slopeTargetFactor_ = 1.0f;
    releaseUndershoot_ = 0.2f;
    releaseOn_ = 1;
    attackCurve_ = decayCurve_ = releaseCurve_ = 0;
    used_ = wasUsed_ = 0;
    ChgtFreq(sampleRate);

    sorties_.Init({kModeParEchantillon, kModeParEchantillon, kModeParEchantillon, kModeParEchantillon}, frameLength);
    silentOutput_.Init(kModeParEchantillon, frameLength);
    triggerSum_ = EchangeAudio::AllocationTrame(frameLength);
    gateSum_ = EchangeAudio::AllocationTrame(frameLength);
    entrees_.Vide(&silentOutput_.record);
    triggs_.Vide(&silentOutput_.record);

    // Ready only if both sum buffers, the silent output and all four outputs got memory; a single
    // failure leaves the whole envelope unready.
    pret_ = triggerSum_ != nullptr && gateSum_ != nullptr && silentOutput_.buffer != nullptr;
    for (int o = kPremiereSortie; o < kPremiereSortie + kNbrSorties; ++o) {
        pret_ = pret_ && sorties_.Sortie(o)->buffer != nullptr;
    }
    // Short of memory: hold nothing, so every record names no buffer and
    // consumers skip it.
    if (!pret_) LibereBuffers();
}

template <int N>
void CEnveloppeBase<N>::LibereBuffers() {
    pret_ = false;
    sorties_.Fin();
    silentOutput_.Fin();
    EchangeAudio::LiberationTrame(triggerSum_);
    EchangeAudio::LiberationTrame(gateSum_);
}

template <int N>
void CEnveloppeBase<N>::Fin() {
    LibereBuffers();
}

template <int N>
void CEnveloppeBase<N>::ChgtFreq(float sampleRate) {
    sampleRate_ = sampleRate;
    // At 48000 Hz this is 48 samples per ms; samplesPerMs_ is that rate stretched by timeTrim_,
    // and every time in samples uses it.
    samplesPerMsRaw_ = 0.001f * sampleRate;
    samplesPerMs_ = samplesPerMsRaw_ * timeTrim_;
    const double spm = samplesPerMs_;
    attackCoef_ = CoefTemps(attackMs_, spm);
    decayCoef_ = CoefTemps(decayMs_, spm);
    slopeCoef_ = CoefTemps(slopeMs_, spm);
    releaseCoef_ = CoefTemps(releaseMs_, spm);
    // A fixed 10 ms release, used in place of the set one when releaseOn_ is 0.
    releaseShortCoef_ = CoefTemps(10.0, spm);
    // Sustain glides toward a changed sustain level over about 2 ms instead of stepping.
    sustainCoef_ = CoefTemps(2.0, spm);
    onSamples_ = EnEchantillons(static_cast<double>(onMs_) * spm);
    offSamples_ = EnEchantillons(static_cast<double>(offMs_) * spm);
    delaySamples_ = EnEchantillons(static_cast<double>(delayMs_) * spm);
}

template <int N>
void CEnveloppeBase<N>::SetReglage(float x) {
    // x = 1 gives a trim of 1.1, so every stage time lasts 10% longer; ChgtFreq then recomputes
    // all coefficients and lengths.
    timeTrim_ = 1.0f + 0.1f * x;
    ChgtFreq(sampleRate_);
}

template <int N>
void CEnveloppeBase<N>::Restart() {
    // Clears the sums and the amount output and marks the outputs dirty, so the next resting frame
    // writes the rest values again.
    Remplit(triggerSum_, 0.0f, frameLength_);
    Remplit(gateSum_, 0.0f, frameLength_);
    sorties_.Sortie(kSortieEnveloppeAmount)->Efface(frameLength_);
    stage_ = kEtatRepos;
    noteOn_ = gateMode_ = wasUsed_ = 0;
    outputsDirty_ = 1;
}

// ---------------------------------------------------------------------------
// Setters

// A stage time, raised to its floor, with the stage coefficient it gives.
template <int N>
void CEnveloppeBase<N>::PoseTemps(float ms, float plancher, float& temps, float& coef) {
    // The floor also catches NaN, because Plancher returns the floor whenever ms >= plancher is
    // false.
    temps = Plancher(ms, plancher);
    coef = CoefTemps(temps, samplesPerMs_);
}

// A hold or loop-wait time, never negative, with its length in samples.
template <int N>
void CEnveloppeBase<N>::PoseDuree(float ms, float& temps, int& samples) {
    temps = Plancher(ms, 0.0f);
    samples = EnEchantillons(static_cast<double>(temps) * samplesPerMs_);
}

template <int N>
void CEnveloppeBase<N>::TempsAttaque(float ms) {
    // Floors: attack 0.001 ms, decay 0.1 ms, slope 1 ms, release 10 ms.
    PoseTemps(ms, 0.001f, attackMs_, attackCoef_);
}
template <int N>
void CEnveloppeBase<N>::TempsDecay(float ms) {
    PoseTemps(ms, 0.1f, decayMs_, decayCoef_);
}
template <int N>
void CEnveloppeBase<N>::TempsSlop(float ms) {
    PoseTemps(ms, 1.0f, slopeMs_, slopeCoef_);
}
template <int N>
void CEnveloppeBase<N>::TempsRelease(float ms) {
    PoseTemps(ms, 10.0f, releaseMs_, releaseCoef_);
}
template <int N>
void CEnveloppeBase<N>::TempsOn(float ms) {
    PoseDuree(ms, onMs_, onSamples_);
}
template <int N>
void CEnveloppeBase<N>::TempsOff(float ms) {
    PoseDuree(ms, offMs_, offSamples_);
}

template <int N>
void CEnveloppeBase<N>::TempsDelay(float ms, double factor, float bpm, int sync) {
    double d = ms;
    if (sync != 0 && bpm != 0.0f) {
        // One beat in ms at bpm, times a positive factor or divided by a negative one: at 120 bpm,
        // factor 2 gives 1000 ms and factor -2 gives 250 ms.
        d = 60000.0 / bpm;
        d = (factor >= 0.0) ? d * factor : -d / factor;
    }
    // A negative tempo or time would count down from below zero: no delay.
    if (!(d >= 0.0)) d = 0.0;
    delayMs_ = static_cast<float>(d);
    delaySamples_ = EnEchantillons(d * samplesPerMs_);
}

template <int N>
void CEnveloppeBase<N>::SetOutLevel(float level) {
    outLevel_ = level;
    outputsDirty_ = 1;
}

template <int N>
void CEnveloppeBase<N>::SetOrdre(int attackCurve, int decayCurve, int releaseCurve, int cycle, int loop) {
    attackCurve_ = attackCurve;
    decayCurve_ = decayCurve;
    releaseCurve_ = releaseCurve;
    cycleMode_ = cycle;
    loopMode_ = loop;
}

template <int N>
void CEnveloppeBase<N>::SetInActif(int inactive) {
    if (inactive != 0) stage_ = kEtatRepos;
}

// ---------------------------------------------------------------------------
// Notes

template <int N>
void CEnveloppeBase<N>::NoteOn() {
    // From rest, one restart frame passes before the delay starts; otherwise the delay starts at
    // once from the current output.
    if (stage_ == kEtatRepos) {
        stage_ = kEtatRedemarrage;
    } else {
        // Restart from wherever the output is: the delay holds it, the attack
        // leaves from it.
        stage_ = kEtatDelay;
        delayCounter_ = delaySamples_;
    }
    // Refreshes the modulated peak so the new note's peak and slope target use this frame's
    // attack-level inputs.
    ModulationStep(frameLength_);
    peak_ = peakMod_;
    slopeTarget_ = peak_ * slopeLevel_;
    noteOn_ = 1;
}

template <int N>
void CEnveloppeBase<N>::NoteOff() {
    // With no stage running, the output is pinned to the release end level at once.
    if (stage_ == kEtatFin || stage_ == kEtatRepos) {
        TraitementSortieFinRelease(frameLength_);
    } else {
        stage_ = kEtatRelease;
    }
    noteOn_ = gateMode_ = 0;
}

// ---------------------------------------------------------------------------
// Frame

template <int N>
int CEnveloppeBase<N>::Longueur(int samples) const {
    // Clamps the sample count to 0..frameLength_, so buffers sized at Init are never overrun.
    if (samples > frameLength_) samples = frameLength_;
    return samples < 0 ? 0 : samples;
}

template <int N>
int CEnveloppeBase<N>::TraitementTrame(int samples, bool leger) {
    // Returns the stage after processing, so the caller can see when the envelope has ended.
    if (used_ != 0) {
        TraitementEnveloppe(samples, leger);
    } else if (wasUsed_ != 0) {
        // The last user has gone: put the envelope to rest once.
        wasUsed_ = 0;
        TraitementSortieFinRelease(samples);
        outputsDirty_ = 0;
        stage_ = kEtatRepos;
    }
    return stage_;
}

template <int N>
void CEnveloppeBase<N>::TraitementEnveloppe(int samples, bool leger) {
    if (!pret_) return;
    const int n = Longueur(samples);

    const float trigger = SommePremiers(*triggerIn_);
    const float gate = SommePremiers(*gateIn_);
    // Only sample 0 of each sum buffer is written; the rest stays as Restart or the allocation
    // left it.
    triggerSum_[0] = trigger;
    gateSum_[0] = gate;
    const bool avecTrigger = triggerIn_->count > 0;

    if (cycleMode_ == 0) {
        loopWaitCounter_ = 0;
        // A gate counts on its own only when no trigger is connected; 0.4 starts a note and 0.1
        // releases it, so a gate at 0.25 changes nothing.
        if (!avecTrigger && gateIn_->count > 0) {
            // Gate alone: it starts and releases the envelope.
            gateMode_ = 1;
            if (noteOn_ == 0 && gate > 0.4f) NoteOn();
            if (noteOn_ == 1 && gate < 0.1f) NoteOff();
        }
    }
    if (avecTrigger) {
        // A trigger above 0.4 restarts the note; a held gate keeps it sustained, otherwise the
        // envelope runs through without waiting in sustain.
        if (trigger > 0.4f) {
            NoteOn();
            gateMode_ = 1;
            if (gate > 0.4f) {
                noteOn_ = 1;
            } else {
                // Triggered without a held gate: run through without a sustain.
                gateMode_ = 0;
                noteOn_ = 0;
            }
        }
        if (gateMode_ == 1 && gate < 0.1f) {
            if (cycleMode_ == 0) {
                if (noteOn_ == 1) NoteOff();
            } else {
                // Cycling carries on; only the next loop is called off.
                noteOn_ = 0;
            }
        }
    }

    // While resting, outputs are rewritten only on the frame after they changed: 0 for the
    // envelope and amount outputs, -1 for bipolar and -outLevel_ for bipolar amount.
    if (stage_ == kEtatFin || stage_ == kEtatRepos) {
        if (outputsDirty_ == 1) {
            TraitementSortieFinRelease(frameLength_);
            Remplit(sorties_.Sortie(kSortieEnveloppe)->buffer, 0.0f, n);
            Remplit(sorties_.Sortie(kSortieEnveloppeAmount)->buffer, 0.0f, n);
            Remplit(sorties_.Sortie(kSortieBipolaire)->buffer, -1.0f, n);
            Remplit(sorties_.Sortie(kSortieBipolaireAmount)->buffer, -outLevel_, n);
        }
        outputsDirty_ = 0;
        return;
    }

    ModulationStep(n);
    // The restart frame holds pole1_ on the envelope output, then arms the delay for the next
    // frame.
    if (stage_ == kEtatRedemarrage) {
        Remplit(sorties_.Sortie(kSortieEnveloppe)->buffer, static_cast<float>(pole1_), n);
        stage_ = kEtatDelay;
        delayCounter_ = delaySamples_;
    } else {
        TraitementSortieEnveloppe(n, leger);
    }

    // The derived outputs, only those somebody reads.
    const float* e = sorties_.Sortie(kSortieEnveloppe)->buffer;
    const float amount = outAmount_;
    // Each derived output is computed only while it has users; a buffer with no users keeps its
    // old content.
    if (stSortieEchange* s = sorties_.Sortie(kSortieEnveloppeAmount); s->users > 0) {
        for (int i = 0; i < n; ++i) s->buffer[i] = amount * e[i];
    }
    if (stSortieEchange* s = sorties_.Sortie(kSortieBipolaire); s->users > 0) {
        for (int i = 0; i < n; ++i) s->buffer[i] = 2.0f * e[i] - 1.0f;
    }
    if (stSortieEchange* s = sorties_.Sortie(kSortieBipolaireAmount); s->users > 0) {
        for (int i = 0; i < n; ++i) s->buffer[i] = amount * (2.0f * e[i] - 1.0f);
    }
    // Marks the outputs as changed so the first resting frame afterwards rewrites them.
    outputsDirty_ = 1;
}

template <int N>
double CEnveloppeBase<N>::Puissance(int cache, double a, int k) {
    // Two cached slots, 0 for the first follower and 1 for the second; the power is recomputed
    // only when a or k changes. For a = 0.01 and k = 63, (0.99)^63 is about 0.531.
    stPuissance& p = puissances_[cache];
    if (p.a != a || p.k != k) {
        p.a = a;
        p.k = k;
        p.r = std::pow(1.0 - a, k);
    }
    return p.r;
}

template <int N>
bool CEnveloppeBase<N>::SauteLeger(int stage, double T, double a1, double a2, int k, double& p1, double& p2,
                                   int& holdCounter, int& delayCounter, int& loopWaitCounter) {
    // A step that leaves both followers where they are leaves them there for good: only a
    // count can end the stage.
    const bool fixe = p1 + a1 * (T - p1) == p1 && p2 + a2 * (p1 - p2) == p2;
    switch (stage) {
        case kEtatHold:
            // Hold ends when its counter reaches 0, so skipping needs a count still above 0 after
            // k samples; delay and loop wait end below 0, so they need at least 0.
            if (!fixe || holdCounter - k <= 0) return false;
            holdCounter -= k;
            return true;
        case kEtatDelay:
            if (!fixe || delayCounter - k < 0) return false;
            delayCounter -= k;
            return true;
        case kEtatAttenteBoucle:
            if (!fixe || loopMode_ == 0 || loopWaitCounter - k < 0) return false;
            loopWaitCounter -= k;
            return true;
        case kEtatFin:
        case kEtatRepos:
            // The per-sample step pins both followers to R, so these stages can be skipped only
            // when nothing would move.
            return fixe;
        case kEtatSustain:
        case kEtatAttaque:
        case kEtatDecay:
        case kEtatSlope:
        case kEtatRelease:
            break;
        default:
            return false;
    }
    // Followers that stand still stay in their stage: its bound was looked at on the first
    // sample, with the same value.
    if (fixe) return true;
    // The two followers in closed form (the second driven by the first), on the stages where
    // they move one way only: the first toward its target, the second toward the first from
    // the same side. The stage's bound is then crossed within the frame only if it is at its
    // end, where the samples are left to the loop; the per-sample floor likewise.
    const bool monte = stage == kEtatAttaque;
    if (stage == kEtatSustain) {
        if (a2 != 1.0) return false;
    } else if (monte ? !(p2 <= p1 && p1 <= T) : !(p2 >= p1 && p1 >= T)) {
        return false;
    }
    const double e1 = p1 - T, e2 = p2 - T;
    const double r1 = 1.0 - a1, r2 = 1.0 - a2;
    const double q1 = Puissance(0, a1, k);
    // First follower after k steps: T + (p1 - T)(1 - a1)^k.
    double f1 = T + e1 * q1;
    double f2;
    if (a2 == 1.0) {
        f2 = f1;
    } else {
        // The cascade formula divides by r1 - r2, so nearly equal poles fall back to the
        // per-sample loop.
        if (!(std::fabs(r1 - r2) > 1e-9)) return false;
        const double q2 = Puissance(1, a2, k);
        // Second follower after k steps when driven by the first, for two distinct poles.
        f2 = T + e2 * q2 + a2 * e1 * r1 * (q1 - q2) / (r1 - r2);
    }
    // The closed form skips the per-sample floor, so a result below it is left to the loop, which
    // would clear it to 0.
    if (f1 < kPlancherEchantillon || f2 < kPlancherEchantillon) return false;
    const double marge = switchMargin_;
    switch (stage) {
        case kEtatAttaque:
            // An end value past the switch point means the stage changed inside the frame, which
            // only the per-sample loop handles.
            if (f2 > peak_ - marge) return false;
            break;
        case kEtatDecay:
            if (f2 < sustainMod_ + marge) return false;
            break;
        case kEtatSlope:
            if (f2 < slopeTarget_ + marge) return false;
            break;
        case kEtatRelease:
            if (f2 < releaseEndLevel_ + marge) return false;
            break;
        default:
            break;
    }
    p1 = f1;
    p2 = f2;
    return true;
}

template <int N>
void CEnveloppeBase<N>::TraitementSortieFinRelease(int samples) {
    if (!pret_) return;
    float v = releaseEndLevel_;
    // An end level below 1e-20 is written as 0, so the output does not hold near-denormal values.
    if (v < 1e-20f) v = 0.0f;
    Remplit(sorties_.Sortie(kSortieEnveloppe)->buffer, v, Longueur(samples));
    noteOn_ = gateMode_ = loopWaitCounter_ = 0;
    pole1_ = pole2_ = v;
    // Rest stays rest; any other stage becomes end.
    if (stage_ != kEtatRepos) stage_ = kEtatFin;
}

template <int N>
void CEnveloppeBase<N>::TraitementSortieEnveloppe(int samples, bool leger) {
    if (!pret_) return;
    const int n = Longueur(samples);
    float* out = sorties_.Sortie(kSortieEnveloppe)->buffer;

    const double P = peak_;
    const double S = slopeTarget_;
    const double L = sustainMod_;
    const double R = releaseEndLevel_;
    const double marge = switchMargin_;
    int stage = stage_;
    int holdCounter = holdCounter_;
    int delayCounter = delayCounter_;
    int loopWaitCounter = loopWaitCounter_;
    double p1 = pole1_;
    double p2 = pole2_;

    // Decaying stages clear followers below 1e-20 at the frame start, so long tails end in exact
    // 0.
    if ((stage == kEtatRelease || stage == kEtatFin || stage == kEtatRepos || stage == kEtatAttenteBoucle) &&
        p2 < kPlancherTrame) {
        p1 = p2 = 0.0;
    }
    // The frame's starting output, rounded to float as the output buffer held it; a delay that
    // follows a loop wait in this frame takes it as its target.
    const double departTrame = static_cast<float>(p2);

    // Target and the two follower steps of a stage. A one-pole attack lets the
    // first follower jump to the target and smooths with the second; the other
    // one-pole stages smooth with the first and let the second pass.
    double T = p2;
    double a1 = 1.0;
    double a2 = 1.0;
    // Targets lie beyond the stage bounds (attack 1.4 x peak, decay 0.8 x sustain, release R -
    // 0.2), so an exponential approach crosses peak minus margin, or the lower bound plus margin,
    // in finite time.
    auto entre = [&](int s) {
        switch (s) {
            case kEtatAttaque:
                T = attackTargetFactor_ * P;
                a1 = attackCurve_ == 1 ? attackCoefMod_ : 1.0;
                // Curve 0 makes the first follower jump to the target and the second smooth at the
                // stage rate; curve 1 runs both, the second at 0.75 of the rate.
                a2 = attackCurve_ == 1 ? 0.75 * attackCoefMod_ : attackCoefMod_;
                break;
            case kEtatDecay:
                T = decayTargetFactor_ * L;
                a1 = decayCoefMod_;
                a2 = decayCurve_ == 1 ? 0.75 * a1 : 1.0;
                break;
            case kEtatSlope:
                T = slopeTargetFactor_ * S;
                a1 = slopeCoefMod_;
                a2 = decayCurve_ == 1 ? 0.75 * a1 : 1.0;
                break;
            case kEtatSustain:
                T = L;
                a1 = sustainCoef_;
                a2 = 1.0;
                break;
            case kEtatRelease:
                T = R - releaseUndershoot_;
                a1 = releaseCoefMod_;
                a2 = releaseCurve_ == 1 ? 0.75 * a1 : 1.0;
                break;
            case kEtatFin:
            case kEtatRepos:
            case kEtatAttenteBoucle:
                T = R;
                a1 = a2 = 1.0;
                break;
            case kEtatHold:
                T = P;
                a1 = a2 = 1.0;
                break;
            case kEtatDelay:
                T = p2;
                a1 = a2 = 1.0;
                break;
            default:  // restart from inactive: nothing moves
                // Restart and any other stage freeze both followers.
                a1 = a2 = 0.0;
                break;
        }
    };
    auto apresPic = [&]() {
        // A slope level of exactly 1 skips the slope stage and goes straight to decay; either way
        // the followers restart from the peak.
        stage = (slopeLevel_ == 1.0f) ? kEtatDecay : kEtatSlope;
        entre(stage);
        p1 = p2 = P;
    };

    entre(stage);
    // When the second follower passes straight through, the first is aligned to the output so the
    // stage continues from there.
    if (a2 == 1.0) p1 = p2;

    auto pas = [&](int i) {
        p1 += a1 * (T - p1);
        // Per-sample floors of 1e-38 keep the followers out of denormal values.
        if (p1 < kPlancherEchantillon) p1 = 0.0;
        p2 += a2 * (p1 - p2);
        if (p2 < kPlancherEchantillon) p2 = 0.0;

        switch (stage) {
            case kEtatAttaque:
                if (p2 > P - marge) {
                    // With a hold of at least one sample, the followers freeze at the peak;
                    // otherwise decay or slope starts on this sample.
                    if (onSamples_ >= 1) {
                        stage = kEtatHold;
                        holdCounter = onSamples_;
                        p1 = p2 = P;
                        a1 = a2 = 0.0;
                    } else {
                        apresPic();
                    }
                }
                break;
            case kEtatHold:
                // onSamples_ = 3 holds for three more samples before decay or slope begins.
                if (--holdCounter <= 0) apresPic();
                break;
            case kEtatSlope:
                if (p2 < S + marge) {
                    stage = kEtatDecay;
                    entre(stage);
                }
                break;
            case kEtatDecay:
                if (p2 < L + marge) {
                    stage = kEtatSustain;
                    entre(stage);
                    // Both followers land exactly on the sustain level, so sustain starts without
                    // a jump.
                    p1 = p2 = L;
                }
                break;
            case kEtatSustain:
                // Sustain is left at once when cycling, looping, or when no gate is held.
                if (cycleMode_ == 1 || loopMode_ == 1 || gateMode_ == 0) {
                    stage = kEtatRelease;
                    entre(stage);
                }
                break;
            case kEtatRelease:
                if (p2 < R + marge) {
                    // At the release end: cycling waits offSamples_ samples; looping with the note
                    // still held restarts through the delay; anything else ends.
                    a1 = a2 = 0.0;
                    if (cycleMode_ == 1) {
                        stage = kEtatAttenteBoucle;
                        loopWaitCounter = offSamples_;
                    } else if (loopMode_ == 1 && gateMode_ == 1 && noteOn_ == 1) {
                        // A gate followed on its own marks gate mode again every frame,
                        // so the note itself must still be held for the loop to go on.
                        stage = kEtatDelay;
                        delayCounter = delaySamples_;
                    } else {
                        stage = kEtatFin;
                        loopWaitCounter = 0;
                    }
                    p1 = p2 = R;
                }
                break;
            case kEtatFin:
            case kEtatRepos:
                p1 = p2 = R;
                a1 = a2 = 0.0;
                noteOn_ = gateMode_ = 0;
                break;
            case kEtatAttenteBoucle:
                p1 = p2 = R;
                if (loopMode_ == 0) {
                    loopWaitCounter = 0;
                    stage = kEtatFin;
                } else if (--loopWaitCounter < 0) {
                    loopWaitCounter = 0;
                    // The loop restarts if the note is held, or if the note was triggered without
                    // a gate (gateMode_ 0).
                    if (noteOn_ == 1 || gateMode_ == 0) {
                        stage = kEtatDelay;
                        delayCounter = delaySamples_;
                        T = departTrame;
                    } else {
                        stage = kEtatFin;
                    }
                }
                break;
            case kEtatDelay:
                if (--delayCounter < 0) {
                    delayCounter = 0;
                    stage = kEtatAttaque;
                    entre(stage);
                }
                break;
            default:
                break;
        }
        out[i] = static_cast<float>(p2);
    };
    int i = 0;
    if (leger && n > 1) {
        // A frame nobody hears: its first sample as ever, then, where nothing can happen in
        // the rest of it, the rest at once; the output holds its first sample.
        pas(0);
        i = 1;
        // SauteLeger receives copies of the stage, target, rates, counters and followers, and
        // advances them only when it returns true.
        if (SauteLeger(stage, T, a1, a2, n - 1, p1, p2, holdCounter, delayCounter, loopWaitCounter)) {
            for (int j = 1; j < n; ++j) out[j] = out[0];
            i = n;
        }
    }
    for (; i < n; ++i) pas(i);

    // Frame-end floor of 1e-20 before the state is stored for the next frame.
    if (p1 < kPlancherTrame) p1 = 0.0;
    if (p2 < kPlancherTrame) p2 = 0.0;
    pole1_ = p1;
    pole2_ = p2;
    stage_ = stage;
    holdCounter_ = holdCounter;
    delayCounter_ = delayCounter;
    loopWaitCounter_ = loopWaitCounter;
}

// ---------------------------------------------------------------------------
// Modulation: once a frame, from the sources' first floats

template <int N>
void CEnveloppeBase<N>::ModulationStep(int samples) {
    // version_ chooses how the modulation inputs combine; Init sets it to 0.
    if (version_ == 1) {
        TraitementModulationVersion1(samples);
    } else {
        TraitementModulationVersion0(samples);
    }
}

template <int N>
float CEnveloppeBase<N>::CoefModule(const Liste& liste, float ms, float plancher, float coefBase) const {
    // With no connection, or a sum of exactly 0, the precomputed coefficient is kept.
    if (liste.count <= 0) return coefBase;
    const double s = liste.SommeControle(false);
    if (s == 0.0) return coefBase;
    // Stretched by 2^(8 s): one unit of modulation spans eight octaves of time.
    double t = static_cast<double>(ms) * std::exp2(8.0 * s);
    if (!(t >= plancher)) t = plancher;
    return CoefTemps(t, samplesPerMs_);
}

template <int N>
int CEnveloppeBase<N>::EchantillonsModules(const Liste& liste, float ms) const {
    const double s = liste.count > 0 ? liste.SommeControle(false) : 0.0;
    // The modulation sum counts in seconds: 0.5 adds 500 ms; a total below 0 gives 0 samples.
    const double t = (s != 0.0) ? s * 1000.0 + ms : static_cast<double>(ms);
    return EnEchantillons(static_cast<double>(samplesPerMs_) * t);
}

template <int N>
void CEnveloppeBase<N>::ModulationTemps() {
    attackCoefMod_ = CoefModule(*attackTimeIn_, attackMs_, 0.1f, attackCoef_);
    decayCoefMod_ = CoefModule(*decayTimeIn_, decayMs_, 0.3f, decayCoef_);
    onSamples_ = EchantillonsModules(*holdTimeIn_, onMs_);
    offSamples_ = EchantillonsModules(*loopWaitIn_, offMs_);
    // releaseOn_ of 0 uses the fixed 10 ms coefficient and ignores release-time modulation.
    releaseCoefMod_ = releaseOn_ == 0 ? releaseShortCoef_ : CoefModule(*releaseTimeIn_, releaseMs_, 0.3f, releaseCoef_);
    slopeCoefMod_ = slopeCoef_;
}

template <int N>
void CEnveloppeBase<N>::TraitementModulationVersion0(int) {
    // Output amount: unipolar sources add, others scale.
    double m = 1.0;
    Parcours(*outLevelIn_,
             [&](double v, double a, int type) { m = (type == kTypeConnectionUnipolaire) ? m + v * a : m * v * a; });
    outAmount_ = outLevel_ * static_cast<float>(m < 0.0 ? 0.0 : m);

    // Levels: every source scales.
    auto produit = [](const Liste& liste) {
        double p = 1.0;
        // The product starts at 1, so with no connection the set level is used unchanged.
        Parcours(liste, [&](double v, double a, int) { p *= v * a; });
        return static_cast<float>(p < 0.0 ? 0.0 : p);
    };
    peakMod_ = attackLevel_ * produit(*attackLevelIn_);
    sustainMod_ = sustainLevel_ * produit(*sustainIn_);

    ModulationTemps();
}

template <int N>
void CEnveloppeBase<N>::TraitementModulationVersion1(int) {
    // Output amount: the sum scaled by the last amount, kept within 0..1.
    double s = 0.0;
    double aDernier = 0.0;
    Parcours(*outLevelIn_, [&](double v, double a, int type) {
        // A unipolar source is centred to 2v - 1 without its amount; the whole sum is then scaled
        // by the last source's amount only.
        s += (type == kTypeConnectionUnipolaire) ? 2.0 * v - 1.0 : v * a;
        aDernier = a;
    });
    double m = 1.0 + s * aDernier;
    // A unipolar 0.75 with amount 1 gives m = 1.5, which is clamped to 1, so the output amount
    // never exceeds outLevel_.
    m = m < 0.0 ? 0.0 : (m > 1.0 ? 1.0 : m);
    outAmount_ = outLevel_ * static_cast<float>(m);

    // Levels: unipolar sources are centred, others add as they are.
    auto somme = [](const Liste& liste) {
        double p = 1.0;
        Parcours(liste, [&](double v, double a, int type) {
            // A unipolar source at 0 with amount 1 adds -1, bringing the level to 0; negative
            // totals are clamped to 0.
            p += (type == kTypeConnectionUnipolaire) ? 2.0 * v * a - 1.0 : v * a;
        });
        return static_cast<float>(p < 0.0 ? 0.0 : p);
    };
    peakMod_ = attackLevel_ * somme(*attackLevelIn_);
    sustainMod_ = sustainLevel_ * somme(*sustainIn_);

    ModulationTemps();
}

// ---------------------------------------------------------------------------
// Ports

template <int N>
int CEnveloppeBase<N>::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
    return entrees_.Connecte(input, source, identifier, type, algorithm);
}

template <int N>
void CEnveloppeBase<N>::AmountConnectionEntree(int identifier, int input, int, float amount) {
    entrees_.Amount(input, identifier, amount);
}

template <int N>
void CEnveloppeBase<N>::DeconnectionEntree(int input, int identifier) {
    entrees_.Deconnecte(input, identifier);
}

template <int N>
void CEnveloppeBase<N>::ConnectionTrigg(int trigger, stEchangeAudio* source, int identifier) {
    triggs_.Connecte(trigger, source, identifier, kTypeConnectionTrigg, 0);
}

template <int N>
void CEnveloppeBase<N>::DeconnectionTrigg(int trigger, int identifier) {
    // Disconnecting a trigger or gate also releases the note, so a removed source cannot leave it
    // held.
    if (triggs_.Liste(trigger) == nullptr) return;
    triggs_.Deconnecte(trigger, identifier);
    NoteOff();
}

template <int N>
stEchangeAudio* CEnveloppeBase<N>::GetStructureEchangeSortie(int output) {
    stEchangeAudio* record = sorties_.Prend(output);
    // Only a real output sets used_; wasUsed_ stays set until TraitementTrame has put the envelope
    // to rest once.
    if (record != nullptr) {
        used_ = 1;
        wasUsed_ = 1;
    }
    return record;
}

template <int N>
void CEnveloppeBase<N>::LibereStructureEchangeSortie(int output) {
    // used_ is cleared when Libere answers true; the next TraitementTrame then takes its rest-once
    // path.
    if (sorties_.Libere(output)) used_ = 0;
}

// The templates are defined in this file, so only these two slot counts are instantiated for other
// files to use.
template class CEnveloppeBase<kNbrSlotsModule>;
template class CEnveloppeBase<kNbrSlotsModuleSecond>;
