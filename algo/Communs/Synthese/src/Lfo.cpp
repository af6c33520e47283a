#include "Communs/Synthese/src/Lfo.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

// Bounds of a modulated rate in cycles per second; the floor holds for every rate.
constexpr double kRateMin = 0.00001;
constexpr double kRateMax = 50.0;
// One semitone of rate modulation: the single-precision ratio, raised in double.
constexpr double kDemiTonLfo = static_cast<double>(1.0594631f);
constexpr float kLargeurMin = 0.01f;
constexpr float kLargeurMax = 0.99f;
constexpr float kSeuilTrigg = 0.4f;
constexpr float kSeuilRepos = 0.1f;
// The random shape's map is held inside (0, 1): the largest double below 1.
constexpr double kAleatMin = 1e-16;
constexpr double kAleatMax = 0.9999999999999999;

// Process-wide seed generator: each new LFO takes the next value of one
// logistic map, so that two LFOs of a process never start in step. It is only
// touched when an LFO is created (never on the audio path) and may be reached
// from several threads at once, hence the atomics.
constexpr float kParamAleat = 0.999f;
constexpr double kDepartAleat = 0.2;
std::atomic<std::int64_t> sCptInstance{0};
std::atomic<double> sValeurAleat{kDepartAleat};

double PasGenerateur(double x) {
    const float r = 4.0f * kParamAleat;  // 3.996000051498413, as the map has always used it
    double y = (1.0 - x) * (x * static_cast<double>(r));
    if (y == 0.0) y = 0.000001;
    if (y == 1.0) y = 0.999999;
    return y;
}

double TireGraine() {
    double x = sValeurAleat.load();
    double y = PasGenerateur(x);
    while (!sValeurAleat.compare_exchange_weak(x, y)) y = PasGenerateur(x);
    return y;
}

double PasAleat(double x, double r4) {
    x = (1.0 - x) * (r4 * x);
    if (x < kAleatMin) x = kAleatMin;
    if (x > kAleatMax) x = kAleatMax;
    return x;
}

// One-pole coefficient for a value updated every n samples, time t in ms.
float Coefficient(int n, float ms, float samplesPerMs) {
    return static_cast<float>(1.0 - std::exp(-static_cast<double>(n) / (static_cast<double>(ms) * samplesPerMs)));
}

// Whole frames in a delay; negative or unreadable delays count as none and
// huge ones are held where the frame counter can still pass them.
int FramesDelai(float delayMs, float samplesPerMs, int frameLength) {
    if (frameLength < 1) return 0;
    double frames = static_cast<double>(samplesPerMs) * delayMs / frameLength;
    if (!(frames > 0.0)) return 0;
    if (frames > INT_MAX / 2) frames = INT_MAX / 2;
    return static_cast<int>(frames);
}

}  // namespace

void CLfo::ReinitGenerateurPourTests() { sValeurAleat.store(kDepartAleat); }

CLfo::CLfo(const stVariante& variante) : variante_(variante) {
    ++sCptInstance;
    seed_ = TireGraine();
    randomState_ = seed_;
}

CLfo::CLfo(const stVariante& variante, int rang) : variante_(variante) {
    ++sCptInstance;
    double x = kDepartAleat;
    for (int k = 0; k <= rang; ++k) x = PasGenerateur(x);
    seed_ = x;
    randomState_ = seed_;
}

CLfo::~CLfo() {
    Fin();
    std::int64_t n = sCptInstance.load();
    while (!sCptInstance.compare_exchange_weak(n, n > 0 ? n - 1 : 0)) {
    }
}

void CLfo::LiberationTampons() {
    pret_ = 0;
    for (EchangeAudio::stTenue& t : tenues_) t.Oublie();
    sorties_.Fin();
    silentOutput_.Fin();
    LibereTravail();
}

void CLfo::LibereTravail() {
    for (float** t : {&travailRampe_, &travailCarre_, &travailTriangle_, &travailSinus_, &travailAleat_}) {
        EchangeAudio::LiberationTrame(*t);
    }
    for (int& d : dus_) d = 0;
}

void CLfo::Fin() { LiberationTampons(); }

int CLfo::Init(float sampleRate, stTable* sineTable, int frameLength, int triangleBipolar, int sineFullRate) {
    LiberationTampons();
    if (!(sampleRate > 0.0f)) sampleRate = 44100.0f;
    // Rate and flags.
    frameLength_ = frameLength;
    sampleRate_ = sampleRate;
    samplePeriod_ = 1.0f / sampleRate;
    samplesPerMs_ = sampleRate * 0.001f;
    perSampleMode_ = 0;
    rateTrim_ = 1.0f;
    phase_.widthChanged = 0;
    phase_.lowBound = -1.0;
    triangleBipolar_ = triangleBipolar;
    sineFullRate_ = sineFullRate;
    // Sine table (its guard point serves the last index).
    table_ = nullptr;
    tableSize_ = 0;
    if (sineTable != nullptr && sineTable->values != nullptr && sineTable->size > 0) {
        table_ = sineTable->values;
        tableSize_ = sineTable->size;
    }
    // The sine starts anywhere in its first quarter.
    sinePhase_ = static_cast<float>(seed_ * tableSize_ * 0.25);
    // Smoothing.
    amountCoef_ = Coefficient(frameLength, 8.0f, samplesPerMs_);
    slowCoef_ = Coefficient(frameLength, 100.0f, samplesPerMs_);
    // Rate and width.
    freeRateHz_ = 0.2f;
    freeRate_ = rate_ = 0.1f;
    ratePeriod_ = 10.0f;
    amount_ = 0.0f;
    width_ = effectiveWidth_ = 0.5f;
    tempoBpm_ = 120.0f;
    syncOn_ = 0;
    syncFactor_ = 1.0;
    rateDirty_ = 0;
    rateModulated_ = 0;
    // Phase.
    phase_.rampPhase = seed_;
    phase_.trianglePhase = seed_;
    phase_.rising = 0;
    phase_.squareState = 1.0f;
    Pentes(phase_);
    // Shapes and use.
    sineOn_ = phaseShapesOn_ = squareOn_ = rampOn_ = triangleOn_ = randomOn_ = 0;
    running_ = clearPending_ = 0;
    placement_ = -1.0;
    rampSign_ = 1.0f;
    rampOut_ = squareOut_ = triangleOut_ = sineOut_ = randomHeld_ = 0.0f;
    // Gate.
    samplesSinceGate_ = 0;
    outLevel_ = 1.0f;
    fade_ = outLevel_;
    delayMs_ = 0.0f;
    fadeMs_ = 1.0f;
    fadeCoef_ = 1.0f;
    delayFrames_ = 0;
    gateOpen_ = gateNext_ = 0;
    // Random shape.
    randomFactor_ = 0.999999999999999;
    // Buffers and empty inputs.
    sorties_.Init({kModeControle, kModeControle, kModeControle, kModeControle, kModeControle}, frameLength);
    silentOutput_.Init(kModeParEchantillon, frameLength);
    entrees_.Vide(&silentOutput_.record);
    sumRate_ = sumAmount_ = sumWidth_ = 0.0f;
    bool complet = silentOutput_.buffer != nullptr;
    for (int k = kPremiereSortie; k < kPremiereSortie + kNbrSorties; ++k) {
        complet = complet && sorties_.Sortie(k)->buffer != nullptr;
    }
    // The second plug-in's build takes its work buffers with the per-sample mode.
    if (!variante_.tamponsSurDemande) complet = complet && AlloueTravail();
    if (complet) {
        pret_ = 1;
    } else {
        LiberationTampons();
    }
    return 0;
}

bool CLfo::AlloueTravail() {
    bool complet = true;
    for (float** t : {&travailRampe_, &travailCarre_, &travailTriangle_, &travailSinus_, &travailAleat_}) {
        if (*t == nullptr) *t = EchangeAudio::AllocationTrame(frameLength_);
        complet = complet && *t != nullptr;
    }
    return complet;
}

void CLfo::SetTrameComplete(int on) {
    if (!variante_.tamponsSurDemande) return;
    if (on == 0) {
        perSampleMode_ = 0;
        return;
    }
    // Without an Init that holds every output, or short of memory: one value per frame.
    if (pret_ == 0) return;
    if (!AlloueTravail()) {
        LibereTravail();
        return;
    }
    perSampleMode_ = 1;
}

float CLfo::CoefPas(int n, float coefTrame, float ms) const {
    return n == frameLength_ ? coefTrame : Coefficient(n, ms, samplesPerMs_);
}

void CLfo::ChgtFreq(float sampleRate) {
    if (!(sampleRate > 0.0f)) return;
    sampleRate_ = sampleRate;
    samplePeriod_ = 1.0f / sampleRate;
    samplesPerMs_ = sampleRate * 0.001f;
    amountCoef_ = Coefficient(frameLength_, 8.0f, samplesPerMs_);
    fadeCoef_ = Coefficient(frameLength_, fadeMs_, samplesPerMs_);
    delayFrames_ = FramesDelai(delayMs_, samplesPerMs_, frameLength_);
    slowCoef_ = Coefficient(frameLength_, 100.0f, samplesPerMs_);
}

// ---------------------------------------------------------------------------
// Setters

void CLfo::LfoFrequence(float hz, double syncFactor) {
    freeRateHz_ = hz;
    freeRate_ = rateTrim_ * hz * 0.5f;
    if (freeRate_ < static_cast<float>(kRateMin)) freeRate_ = static_cast<float>(kRateMin);
    syncFactor_ = syncFactor;
    rateDirty_ = 1;
}

void CLfo::LfoFrequenceSynchro(int syncOn, float bpm) {
    syncOn_ = syncOn;
    // A host without a tempo reports 0 or less: the last tempo stays.
    if (bpm > 0.0f) tempoBpm_ = bpm;
    rateDirty_ = 1;
}

void CLfo::SetReglage(float trimAmount) {
    rateTrim_ = static_cast<float>(1.0 - 0.2 * seed_ * trimAmount);
    freeRate_ = rateTrim_ * freeRateHz_ * 0.5f;
    rateDirty_ = 1;
}

void CLfo::LfoWidth(float width) {
    if (!(width >= kLargeurMin)) width = kLargeurMin;
    if (width > kLargeurMax) width = kLargeurMax;
    width_ = width;
    rateDirty_ = 1;
    phase_.widthChanged = 1;
}

void CLfo::LfoWave(int sine, int triangle, int rampFalling, int rampRising, int square, int random) {
    sineOn_ = sine;
    rampOn_ = 0;
    if (rampFalling != 0) {
        rampOn_ = 1;
        rampSign_ = 1.0f;
    }
    if (rampRising != 0) {
        rampOn_ = 1;
        rampSign_ = -1.0f;
    }
    squareOn_ = square;
    triangleOn_ = triangle;
    randomOn_ = random;
    phaseShapesOn_ = (triangle != 0 || rampOn_ != 0 || square != 0 || random != 0) ? 1 : 0;
}

void CLfo::LfoPlace(double seconds) { placement_ = seconds >= 0.0 ? seconds : -1.0; }

void CLfo::LfoDelay(float delayMs, float fadeMs) {
    if (!(fadeMs >= 0.01f)) fadeMs = 0.01f;
    fadeMs_ = fadeMs;
    fadeCoef_ = Coefficient(frameLength_, fadeMs, samplesPerMs_);
    delayMs_ = delayMs;
    delayFrames_ = FramesDelai(delayMs, samplesPerMs_, frameLength_);
}

// ---------------------------------------------------------------------------
// Phase and shapes

void CLfo::Pentes(stPhase& p) const {
    const double w = effectiveWidth_;
    p.fallSlope = 2.0 * rate_ / (1.0 - w);
    p.riseSlope = 2.0 * rate_ / w;
    p.lowBound = -1.0;
    p.width = w;
    // 1 - 2w / (1 - w): where the phase stands when the rising part ends.
    p.switchPoint = 1.0 - static_cast<double>(static_cast<float>(p.fallSlope) * ratePeriod_ * effectiveWidth_);
}

float CLfo::Dent(const stPhase& p) {
    // The accumulator falls from +1 to -1 during the fall, (1 - w) of the period,
    // then again from +1 to the switch point during the rise, w of it: read as the
    // time gone since the cycle's top, the saw spans the whole period, as the
    // triangle and the square do, whatever the width.
    const double w = p.width;
    double u;
    if (p.rising == 0) {
        u = (1.0 - p.rampPhase) * 0.5 * (1.0 - w);
    } else {
        const double course = 1.0 - p.switchPoint;
        u = (1.0 - w) + (course > 0.0 ? w * (1.0 - p.rampPhase) / course : 0.0);
    }
    // A width or rate change in the middle of a part may leave the accumulator
    // outside the part's new course for a step.
    if (!(u >= 0.0)) u = 0.0;
    if (u > 1.0) u = 1.0;
    return static_cast<float>(1.0 - 2.0 * u);
}

bool CLfo::PasPhase(stPhase& p, double dt) const {
    p.rampPhase -= dt * p.fallSlope;
    if (p.rising == 0) {
        p.trianglePhase = p.rampPhase;
        if (p.rampPhase >= p.lowBound) return false;
        // End of the falling part: a new cycle starts with the rising part.
        p.rising = 1;
        p.squareState = 0.0f;
        p.rampPhase += 2.0;
        if (p.widthChanged != 0) {
            Pentes(p);
            p.widthChanged = 0;
        }
        return true;
    }
    p.trianglePhase += dt * p.riseSlope;
    if (p.rampPhase < p.switchPoint) {
        p.squareState = 1.0f;
        p.rising = 0;
        p.rampPhase += 1.0 - p.switchPoint;
    }
    return false;
}

bool CLfo::SautePart(stPhase& p, double dt, int k) {
    // Within the rounding of k steps of one ulp each, far below this margin: the part
    // ends neither within the k steps nor near their end.
    constexpr double kMarge = 1e-9;
    const double x = p.rampPhase - k * (dt * p.fallSlope);
    if (p.rising == 0) {
        if (!(x >= p.lowBound + kMarge)) return false;
        p.rampPhase = x;
        p.trianglePhase = x;
        return true;
    }
    if (!(x >= p.switchPoint + kMarge)) return false;
    p.rampPhase = x;
    p.trianglePhase += k * (dt * p.riseSlope);
    return true;
}

void CLfo::Cale(double f) {
    if (!(f >= 0.0 && f < 1.0)) f = 0.0;
    // The sine from its restart point, the table's start.
    const double tours = f * (sineFullRate_ != 0 ? 1.0 : 2.0);
    sinePhase_ = static_cast<float>((tours - std::floor(tours)) * tableSize_);
    if (!(sinePhase_ < static_cast<float>(tableSize_))) sinePhase_ = 0.0f;
    // The others from the top of the fall, which takes (1 - w) of the cycle; the rise
    // takes the rest, the accumulator falling from +1 to the switch point meanwhile.
    stPhase& p = phase_;
    const double w = p.width;
    if (f < 1.0 - w) {
        p.rising = 0;
        p.squareState = 1.0f;
        p.rampPhase = 1.0 - 2.0 * f / (1.0 - w);
        p.trianglePhase = p.rampPhase;
    } else {
        const double g = (f - (1.0 - w)) / w;
        p.rising = 1;
        p.squareState = 0.0f;
        p.rampPhase = 1.0 - g * (1.0 - p.switchPoint);
        p.trianglePhase = -1.0 + 2.0 * g;
    }
}

float CLfo::ValeurSinus(float phase, float a, float f) const {
    if (table_ == nullptr) return 0.0f;
    int i = static_cast<int>(phase);
    if (i < 0) i = 0;
    if (i >= tableSize_) i = tableSize_ - 1;
    const double fr = static_cast<double>(phase) - i;
    return static_cast<float>(a * f * (fr * table_[i + 1] + (1.0 - fr) * table_[i]));
}

float CLfo::ValeurTriangle(double trianglePhase, float a, float f) const {
    const float t = static_cast<float>(trianglePhase);
    if (triangleBipolar_ != 0) return a * (t * f);
    return a * (t * f + 0.5f) * 0.8f;
}

namespace {

// Moves the sine's table position on by step and folds it back into the table.
float AvanceSinus(float phase, float step, int tableSize) {
    if (tableSize < 1) return 0.0f;
    phase += step;
    const float size = static_cast<float>(tableSize);
    // Whole turns are taken off only when the position has passed the end; the
    // rate floor keeps the step positive.
    if (phase >= size) phase -= size * static_cast<float>(static_cast<int>(phase / size));
    return phase;
}

}  // namespace

// ---------------------------------------------------------------------------
// Frame processing

void CLfo::TraitementTrame(int n, bool leger) {
    if (pret_ == 0) return;
    if (n > frameLength_) n = frameLength_;
    if (n < 0) n = 0;
    if (running_ == 0) {
        if (clearPending_ != 0) {
            clearPending_ = 0;
            for (EchangeAudio::stTenue& t : tenues_) t.Oublie();
            for (int k = kPremiereSortie; k < kPremiereSortie + kNbrSorties; ++k) Sortie(k)->Efface(n);
        }
        return;
    }
    TraitementEntreeLfo(n);
    TraitementTrameLfo(n, leger);
}

void CLfo::Traitement(int n, bool leger) {
    if (pret_ == 0) return;
    n = Borne(n);
    if (running_ == 0) {
        TraitementTrame(n);
        return;
    }
    TraitementEntreeLfo(n);
    if (perSampleMode_ != 0) {
        TraitementTrameLfo(n, leger);
    } else {
        TraitementLfo(n, leger);
    }
}

void CLfo::TraitementModulation(int) {
    sumRate_ = static_cast<float>(listeRate_->SommeControle(false));
    sumWidth_ = static_cast<float>(listeWidth_->SommeControle(false));
    // A bipolar source on the amount is mapped onto 0..1 (1..0 for a negative
    // amount) before it scales the output.
    const stListeEntrees<kNbrSlots>* l = listeAmount_;
    double sum = 0.0;
    for (int i = 0; i < l->count; ++i) {
        const stEchangeAudio* source = l->slot[i].source;
        if (source == nullptr || source->buffer == nullptr) continue;
        const double v = source->buffer[0];
        const double a = l->slot[i].amount;
        if (l->slot[i].type == kTypeConnectionBipolaire) {
            sum += a >= 0.0 ? a * (v + 1.0) * 0.5 : a * (1.0 - v) * -0.5;
        } else {
            sum += a * v;
        }
    }
    sumAmount_ = static_cast<float>(sum);
}

void CLfo::TraitementEntreeLfo(int n) {
    // Restart trigger.
    if (restartSource_ != nullptr && restartSource_->buffer != nullptr && restartSource_->buffer[0] > kSeuilTrigg) {
        sinePhase_ = 0.0f;
        phase_.rampPhase = 1.0;
        phase_.rising = 0;
        phase_.squareState = 1.0f;
    }
    // Modulation sums.
    TraitementModulation(n);
    // Amount.
    if (listeAmount_->count == 0) {
        amount_ = 1.0f;
    } else {
        amount_ = amount_ - (amount_ - sumAmount_) * CoefPas(n, amountCoef_, 8.0f);
        FlushDenormalFloat(&amount_);
        if (!(amount_ >= 1e-20f)) amount_ = 0.0f;
    }
    // Rate.
    double base;
    if (syncOn_ == 0) {
        base = freeRate_;
    } else if (syncFactor_ >= 0.0) {
        base = tempoBpm_ * syncFactor_ / 60.0;
    } else {
        base = -tempoBpm_ / (syncFactor_ * 60.0);
    }
    // Whatever the tempo, factor or trim: never stopped (the period stays
    // finite) and never past half the sample rate (the phases stay bounded).
    if (!(base >= kRateMin)) base = kRateMin;
    if (base > 0.5 * sampleRate_) base = 0.5 * sampleRate_;
    if (sumRate_ != 0.0f) {
        double r = base * std::pow(kDemiTonLfo, static_cast<double>(sumRate_));
        if (!(r >= kRateMin)) r = kRateMin;
        if (r > kRateMax) r = kRateMax;
        rate_ = static_cast<float>(r);
        ratePeriod_ = 1.0f / rate_;
        rateDirty_ = 1;
        rateModulated_ = 1;
    } else if (rateDirty_ != 0 || rateModulated_ != 0) {
        // Also when the modulation has just returned to 0: the rate goes back to its base.
        rate_ = static_cast<float>(base);
        ratePeriod_ = 1.0f / rate_;
        rateDirty_ = 1;
        rateModulated_ = 0;
    }
    // Width.
    float w = width_;
    if (sumWidth_ != 0.0f) {
        w = (sumWidth_ + 1.0f) * width_;
        if (!(w >= kLargeurMin)) w = kLargeurMin;
        if (w > kLargeurMax) w = kLargeurMax;
        rateDirty_ = 1;
    } else if (w != effectiveWidth_) {
        rateDirty_ = 1;  // the width modulation has ended: the slopes follow
    }
    effectiveWidth_ = w;
    // Slopes.
    if (rateDirty_ != 0) {
        Pentes(phase_);
        rateDirty_ = 0;
    }
    // A placement asked for, at the rate and slopes now in force.
    if (placement_ >= 0.0) {
        const double cycles = placement_ * static_cast<double>(rate_);
        Cale(std::isfinite(cycles) ? cycles - std::floor(cycles) : 0.0);
        placement_ = -1.0;
    }
}

void CLfo::TraitementLfo(int n, bool leger) {
    if (pret_ == 0) return;
    n = Borne(n);
    // The samples of the outputs written: light, the first alone.
    const int ecrits = leger && n > 0 ? 1 : n;
    const float a = amount_;
    const float f = fade_;
    const double dt = static_cast<double>(n) * samplePeriod_;
    if (sineOn_ != 0) {
        const float step = static_cast<float>(rate_ * tableSize_ * dt * (sineFullRate_ != 0 ? 1.0 : 2.0));
        sinePhase_ = AvanceSinus(sinePhase_, step, tableSize_);
        sineOut_ = ValeurSinus(sinePhase_, a, f);
        Remplit(kSortieSinus, sineOut_, ecrits);
    }
    if (phaseShapesOn_ != 0) {
        const bool debut = PasPhase(phase_, dt);
        if (rampOn_ != 0) {
            rampOut_ = rampSign_ * (a * f * Dent(phase_));
            Remplit(kSortieRampe, rampOut_, ecrits);
        }
        if (squareOn_ != 0) {
            squareOut_ = a * 2.0f * ((phase_.squareState - 0.5f) * f);
            Remplit(kSortieCarre, squareOut_, ecrits);
        }
        if (randomOn_ != 0) {
            const double r4 = 4.0 * randomFactor_;
            double x = randomState_;
            for (int i = 0; i < n; ++i) x = PasAleat(x, r4);
            randomState_ = x;
            if (debut) randomHeld_ = a * f * static_cast<float>(2.0 * x - 1.0);
        }
        if (triangleOn_ != 0) {
            triangleOut_ = ValeurTriangle(phase_.trianglePhase, a, f);
            Remplit(kSortieTriangle, triangleOut_, ecrits);
        }
    }
    if (Utilisateurs(kSortieSomme) != 0) {
        float sum = 0.0f;
        if (sineOn_ != 0) sum += sineOut_;
        if (rampOn_ != 0) sum += rampOut_;
        if (squareOn_ != 0) sum += squareOut_;
        if (triangleOn_ != 0) sum += triangleOut_;
        if (randomOn_ != 0) sum += randomHeld_;
        Remplit(kSortieSomme, sum, ecrits);
    }
    EtageGate(false, n);
}

void CLfo::TraitementTrameLfo(int n, bool leger) {
    if (pret_ == 0) return;
    if (travailRampe_ == nullptr) {
        // The second build with its per-sample mode never switched on: no buffers to
        // fill, one value for the n samples.
        TraitementLfo(n);
        return;
    }
    n = Borne(n);
    // A tail owed beyond this frame's samples would be left holding two values: paid now.
    for (int t = 0; t < kNbrTravail; ++t) {
        if (dus_[t] > n) Paie(t);
    }
    const float a = amount_;
    const float f = fade_;
    const double dt = samplePeriod_;
    if (sineOn_ != 0) {
        const float step = static_cast<float>(rate_ * tableSize_ * dt * (sineFullRate_ != 0 ? 1.0 : 2.0));
        float phase = sinePhase_;
        float out = sineOut_;
        if (leger && n > 1) {
            // The phase steps as ever; the wave is read at the first and the last sample.
            phase = AvanceSinus(phase, step, tableSize_);
            travailSinus_[0] = ValeurSinus(phase, a, f);
            for (int i = 1; i < n; ++i) phase = AvanceSinus(phase, step, tableSize_);
            out = ValeurSinus(phase, a, f);
        } else {
            for (int i = 0; i < n; ++i) {
                phase = AvanceSinus(phase, step, tableSize_);
                out = ValeurSinus(phase, a, f);
                travailSinus_[i] = out;
            }
        }
        sinePhase_ = phase;
        sineOut_ = out;
        if (leger) {
            Doit(kTravailSinus, n);
        } else {
            dus_[kTravailSinus] = 0;
        }
        if (Utilisateurs(kSortieSinus) != 0) Copie(kSortieSinus, kTravailSinus, n, leger);
    }
    if (phaseShapesOn_ != 0) {
        stPhase p = phase_;
        const double r4 = 4.0 * randomFactor_;
        double x = randomState_;
        float ramp = rampOut_, carre = squareOut_, tri = triangleOut_, held = randomHeld_;
        const bool rampe = rampOn_ != 0, carreOn = squareOn_ != 0, triOn = triangleOn_ != 0, aleat = randomOn_ != 0;
        const float af = a * f;
        auto pas = [&](int i, bool lire) {
            const bool debut = PasPhase(p, dt);
            if (aleat) {
                x = PasAleat(x, r4);
                if (debut) held = af * static_cast<float>(2.0 * x - 1.0);
                travailAleat_[i] = held;
            }
            if (!lire) return;
            if (rampe) {
                ramp = rampSign_ * (af * Dent(p));
                travailRampe_[i] = ramp;
            }
            if (carreOn) {
                carre = a * 2.0f * ((p.squareState - 0.5f) * f);
                travailCarre_[i] = carre;
            }
            if (triOn) {
                tri = ValeurTriangle(p.trianglePhase, a, f);
                travailTriangle_[i] = tri;
            }
        };
        // Light, the shapes are read at the first and the last sample only, and with no
        // random shape to draw, the steps between them are taken at once when they stay
        // within one part of the cycle.
        int i = 0;
        if (leger && n > 2 && !aleat) {
            pas(0, true);
            i = 1;
            if (SautePart(p, dt, n - 2)) {
                pas(n - 1, true);
                i = n;
            }
        }
        for (; i < n; ++i) pas(i, !leger || i == 0 || i == n - 1);
        phase_ = p;
        randomState_ = x;
        rampOut_ = ramp;
        squareOut_ = carre;
        triangleOut_ = tri;
        randomHeld_ = held;
        if (leger) {
            for (int t : {kTravailRampe, kTravailCarre, kTravailTriangle, kTravailAleat}) Doit(t, n);
        } else {
            // Written sample by sample over the frame: a shape that is on owes nothing.
            if (rampe) dus_[kTravailRampe] = 0;
            if (carreOn) dus_[kTravailCarre] = 0;
            if (triOn) dus_[kTravailTriangle] = 0;
            if (aleat) dus_[kTravailAleat] = 0;
        }
        for (const auto& [sortie, t] :
             {std::pair{kSortieRampe, kTravailRampe}, std::pair{kSortieTriangle, kTravailTriangle},
              std::pair{kSortieCarre, kTravailCarre}}) {
            if (Utilisateurs(sortie) != 0) Copie(sortie, t, n, leger);
        }
    }
    if (Utilisateurs(kSortieSomme) != 0) {
        float* out = Sortie(kSortieSomme)->buffer;
        EchangeAudio::stTenue& tenue = tenues_[kSortieSomme - kPremiereSortie];
        const struct {
            int on;
            const float* work;
        } formes[] = {{sineOn_, travailSinus_},
                      {rampOn_, travailRampe_},
                      {squareOn_, travailCarre_},
                      {triangleOn_, travailTriangle_},
                      {randomOn_, travailAleat_}};
        if (leger) {
            // Every shape holds its first sample over the frame, and so does their sum.
            float sum = 0.0f;
            for (const auto& forme : formes) {
                if (forme.on != 0) sum += forme.work[0];
            }
            tenue.Remplit(out, n, sum, n == frameLength_);
        } else {
            tenue.Oublie();
            for (int i = 0; i < n; ++i) out[i] = 0.0f;
            for (const auto& forme : formes) {
                if (forme.on == 0) continue;
                for (int i = 0; i < n; ++i) out[i] += forme.work[i];
            }
        }
    }
    EtageGate(true, n);
}

void CLfo::EtageGate(bool parEchantillon, int n) {
    if (gateSource_ == nullptr) {
        samplesSinceGate_ = 0;
        fade_ = outLevel_;
        return;
    }
    const float g = gateSource_->buffer != nullptr ? gateSource_->buffer[0] : 0.0f;
    if (g > kSeuilTrigg) {
        gateNext_ = 1;
        // The per-frame form starts each opening from silence.
        if (gateOpen_ == 0 && !parEchantillon) fade_ = 0.0f;
    } else if (g < kSeuilRepos) {
        gateNext_ = 0;
    } else {
        gateNext_ = gateOpen_;
    }
    gateOpen_ = gateNext_;
    if (gateOpen_ == 0) {
        samplesSinceGate_ = 0;
    } else {
        // The delay is counted in samples, so that steps shorter than a frame take it
        // as long as whole frames do; it still ends on a whole frame.
        constexpr long long kPlafond = 1LL << 60;
        if (samplesSinceGate_ < kPlafond) samplesSinceGate_ += n;
        if (samplesSinceGate_ > static_cast<long long>(delayFrames_) * frameLength_) {
            fade_ += CoefPas(n, fadeCoef_, fadeMs_) * (outLevel_ - fade_);
        } else if (parEchantillon) {
            fade_ *= 1.0f - CoefPas(n, slowCoef_, 100.0f);
        }
    }
    FlushDenormalFloat(&fade_);
}

// ---------------------------------------------------------------------------
// Ports

int CLfo::Utilisateurs(int output) {
    const stSortieEchange* s = Sortie(output);
    return s->buffer != nullptr ? s->users : 0;
}

void CLfo::Remplit(int output, float value, int n) {
    if (Utilisateurs(output) == 0) return;
    tenues_[output - kPremiereSortie].Oublie();
    float* out = Sortie(output)->buffer;
    for (int i = 0; i < n; ++i) out[i] = value;
}

void CLfo::Doit(int t, int n) {
    if (n > dus_[t]) dus_[t] = n;
}

void CLfo::Paie(int t) {
    float* w = Travail(t);
    if (w != nullptr && dus_[t] > 1) EchangeAudio::Remplit(w + 1, dus_[t] - 1, w[0]);
    dus_[t] = 0;
}

float* CLfo::Travail(int t) {
    float* const travail[kNbrTravail] = {travailSinus_, travailRampe_, travailCarre_, travailTriangle_, travailAleat_};
    return travail[t];
}

void CLfo::Copie(int output, int t, int n, bool leger) {
    EchangeAudio::stTenue& tenue = tenues_[output - kPremiereSortie];
    float* out = Sortie(output)->buffer;
    if (leger) {
        tenue.Remplit(out, n, Travail(t)[0], n == frameLength_);
        return;
    }
    Paie(t);
    tenue.Oublie();
    const float* values = Travail(t);
    for (int i = 0; i < n; ++i) out[i] = values[i];
}

void CLfo::RegleSwitchs(int output, int delta) {
    // Connecting a shape's own output switches that shape on; the sum has none.
    static constexpr int CLfo::*kSwitch[kNbrSorties] = {nullptr, &CLfo::sineOn_, &CLfo::squareOn_, &CLfo::triangleOn_,
                                                        &CLfo::rampOn_};
    int CLfo::*sw = kSwitch[output - kPremiereSortie];
    if (sw != nullptr) {
        this->*sw += delta;
        if (this->*sw < 0) this->*sw = 0;
    }
    phaseShapesOn_ = (triangleOn_ != 0 || rampOn_ != 0 || squareOn_ != 0 || randomOn_ != 0) ? 1 : 0;
}

int CLfo::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
    const int full = entrees_.Connecte(input, source, identifier, type, algorithm);
    if (input == kEntreeWidth) rateDirty_ = 1;
    return full;
}

void CLfo::AmountConnectionEntree(int identifier, int input, int, float amount) {
    entrees_.Amount(input, identifier, amount);
}

void CLfo::DeconnectionEntree(int input, int identifier) {
    entrees_.Deconnecte(input, identifier);
    rateDirty_ = 1;
}

void CLfo::ConnectionTrigg(int trigger, stEchangeAudio* source) {
    if (trigger == kTriggRestart) restartSource_ = source;
    if (trigger == kTriggGate) gateSource_ = source;
}

void CLfo::DeconnectionTrigg(int trigger) {
    if (trigger == kTriggRestart) restartSource_ = nullptr;
    if (trigger == kTriggGate) gateSource_ = nullptr;
}

stEchangeAudio* CLfo::GetStructureEchangeSortie(int output) {
    if (pret_ == 0) return nullptr;
    stEchangeAudio* record = sorties_.Prend(output);
    if (record == nullptr) return nullptr;
    RegleSwitchs(output, +1);
    running_ = 1;
    clearPending_ = 1;
    return record;
}

void CLfo::LibereStructureEchangeSortie(int output) {
    if (sorties_.Sortie(output) == nullptr) return;
    RegleSwitchs(output, -1);
    if (sorties_.Libere(output)) running_ = 0;
}
