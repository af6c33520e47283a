#include "Communs/GestionFifo/GestionFifo.h"

#include "Communs/GestionFifo/Deux.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// The logistic generator that scatters the bucket-brigade clocks of successive
// lines, shared by every line of the process. Lines are set up on whichever
// thread builds or resets their owner, so the state is stepped atomically
// (lock-free: ReInitFifo may come from an engine restart on the audio thread).
std::atomic<double> sValeurAleat{0.2};
std::atomic<float> sParamAleat{0.999f};

double PasAleatoire() {
    const float r = 4.0f * sParamAleat.load(std::memory_order_relaxed);
    double x = sValeurAleat.load(std::memory_order_relaxed);
    double suivant;
    do {
        suivant = (1.0 - x) * (r * x);
        // The map must not settle on its fixed points.
        if (suivant == 0.0) suivant = 0.000001;
        if (suivant == 1.0) suivant = 0.999999;
    } while (!sValeurAleat.compare_exchange_weak(x, suivant, std::memory_order_relaxed));
    return suivant;
}

void* AlloueStandard(std::size_t octets) { return new (std::nothrow) double[octets / sizeof(double)](); }
void LibereStandard(void* bloc) { delete[] static_cast<double*>(bloc); }
constexpr CGestionFifo::Memoire kMemoireStandard{AlloueStandard, LibereStandard};
std::atomic<const CGestionFifo::Memoire*> sMemoire{&kMemoireStandard};

// Whole capacity that keeps 2C inside an int.
constexpr int kCapaciteMax = INT_MAX / 2;
// The spline reads need three samples.
constexpr int kCapaciteMin = 3;

}  // namespace

void CGestionFifo::InstalleMemoire(const Memoire* memoire) {
    sMemoire.store(memoire != nullptr ? memoire : &kMemoireStandard, std::memory_order_release);
}

void CGestionFifo::SetFreq(float rate) {
    sampleRate = rate;
    samplesPerMs = rate * 0.001f;
    samplePeriod = 1.0 / rate;
}

void CGestionFifo::SemeHorloges() {
    for (int k = 0; k < kNbrBBD; ++k) {
        const double x = PasAleatoire();
        bbdHeld[k] = 0.0;
        // The first clock starts from the generator's parameter, the others from its state.
        bbdPhase[k] = (k == 0 ? static_cast<double>(sParamAleat.load(std::memory_order_relaxed)) : x) * samplePeriod;
    }
}

int CGestionFifo::CapaciteBornee(float taille) {
    if (!(taille >= static_cast<float>(kCapaciteMin))) return kCapaciteMin;
    if (taille >= static_cast<float>(kCapaciteMax)) return kCapaciteMax;
    return static_cast<int>(taille);
}

void CGestionFifo::Prepare(int capacite) {
    capacity = capacite;
    length = 2 * capacity;
    AllocationFifo();
    writePos = capacity;
    newest = capacity;
    mirrorPos = 0;
    allpassState = 0.0;
}

void CGestionFifo::Demarre(float rate, int capacite) {
    SetFreq(rate);
    Prepare(capacite);
    sParamAleat.store(0.999f, std::memory_order_relaxed);
    stages = 512;
    SemeHorloges();
    interpType = kInterpSpline;
}

int CGestionFifo::Init(float rate, float maxDelayMs) {
    Fin();
    delaiMaxAuTaux = 0.0f;
    Demarre(rate, CapaciteBornee(96.0f * maxDelayMs));
    return 0;
}

namespace {

// Samples a line needs to read maxDelayMs whole at this rate with the spline. Above
// kTauxPleinMax a line is as long as at that rate: a host's absurd rate must not ask for
// gigabytes, and the longest delay is then shorter, as reads beyond a line are clamped.
float TailleAuTaux(float rate, float maxDelayMs) {
    const double taux = std::fmin(static_cast<double>(rate), static_cast<double>(CGestionFifo::kTauxPleinMax));
    return std::ceil(static_cast<float>(taux * 0.001 * maxDelayMs)) + 3.0f;
}

}  // namespace

int CGestionFifo::InitAuTaux(float rate, float maxDelayMs) {
    Fin();
    delaiMaxAuTaux = maxDelayMs > 0.0f ? maxDelayMs : 0.0f;
    Demarre(rate, CapaciteBornee(TailleAuTaux(rate, delaiMaxAuTaux)));
    return 0;
}

void CGestionFifo::ChgtFreq(float rate) {
    SetFreq(rate);
    SemeHorloges();
    if (delaiMaxAuTaux <= 0.0f || buffer == nullptr) return;
    const int capacite = CapaciteBornee(TailleAuTaux(rate, delaiMaxAuTaux));
    if (capacite == capacity) return;
    const Memoire* m = sMemoire.load(std::memory_order_acquire);
    auto* nouveau = static_cast<double*>(m->alloue(2 * static_cast<std::size_t>(capacite) * sizeof(double)));
    if (nouveau == nullptr) return;
    Fin();
    buffer = nouveau;
    memoire = m;
    Prepare(capacite);
}

void CGestionFifo::ReInitFifo() {
    if (buffer != nullptr) std::memset(buffer, 0, sizeof(double) * static_cast<unsigned>(length));
    SemeHorloges();
}

void CGestionFifo::AllocationFifo() {
    if (buffer != nullptr || length <= 0) return;
    memoire = sMemoire.load(std::memory_order_acquire);
    buffer = static_cast<double*>(memoire->alloue(static_cast<std::size_t>(length) * sizeof(double)));
}

void CGestionFifo::Fin() {
    if (buffer != nullptr) memoire->libere(buffer);
    buffer = nullptr;
}

void CGestionFifo::EntreeFifo(double sample) {
    if (buffer == nullptr) return;
    buffer[writePos] = sample;
    buffer[mirrorPos] = sample;
    newest = writePos;
    ++writePos;
    ++mirrorPos;
    if (writePos >= length) {
        writePos = capacity;
        mirrorPos = 0;
    }
}

void CGestionFifo::EntreeFifoBloc(const double* samples, int n) {
    if (samples == nullptr) return;
    for (int j = 0; j < n; ++j) EntreeFifo(samples[j]);
}

void CGestionFifo::Position(float delayMs, int limit, int* whole, double* frac) const {
    const float d = samplesPerMs * delayMs;
    if (!(d > 0.0f)) {  // negative, zero or NaN: the newest sample
        *whole = 0;
        *frac = 0.0;
    } else if (static_cast<double>(d) >= limit + 1.0) {  // beyond the line: its longest delay
        *whole = limit;
        *frac = 0.0;
    } else {
        const int i = static_cast<int>(d);
        *whole = i;
        *frac = static_cast<double>(d) - i;
    }
}

double CGestionFifo::SortieFifo(float delayMs) {
    switch (interpType) {
        case kInterpPasseTout:
            return SortieFifoPasseTout(delayMs);
        case kInterpSpline:
            return SortieFifoSpline(delayMs);
        case kInterpSplineInverse:
            return SortieFifoSplineInverse(delayMs);
        case kInterpTronc:
            return SortieFifoTronc(delayMs);
        default:
            return SortieFifoLineaire(delayMs);
    }
}

double CGestionFifo::SortieFifoLineaire(float delayMs) {
    if (buffer == nullptr) return 0.0;
    int i;
    double f;
    Position(delayMs, capacity - 2, &i, &f);
    return (1.0 - f) * buffer[newest - i] + f * buffer[newest - i - 1];
}

double CGestionFifo::SortieFifoPasseTout(float delayMs) {
    if (buffer == nullptr) return 0.0;
    int i;
    double f;
    Position(delayMs, capacity - 2, &i, &f);
    const double y = buffer[newest - i - 1] + (buffer[newest - i] - allpassState) * (1.0 - f);
    allpassState = y;
    return y;
}

// Quadratic B-spline over the samples i, i + 1 and i + 2 before the newest; sign
// -1 is the delays' inverted read, +1 the positive one. The negated weights are
// written out (not the negated sum) as the inverted read has always computed
// them; IEEE negation makes both exact mirrors anyway.
namespace {

CGestionFifo::PoidsSpline Poids(int i, double f, double sign) {
    const double g = 1.0 - f;
    const double h = f + 1.0;
    return CGestionFifo::PoidsSpline{i, sign * 0.5 * g * g, sign * (0.5 * h * h - 1.5 * f * f), sign * 0.5 * f * f};
}

}  // namespace

CGestionFifo::PoidsSpline CGestionFifo::CalculPoidsSpline(float delayMs, double sign) const {
    int i;
    double f;
    Position(delayMs, capacity - 3, &i, &f);
    return Poids(i, f, sign);
}

double CGestionFifo::Spline(float delayMs, double sign) const {
    if (buffer == nullptr) return 0.0;
    int i;
    double f;
    Position(delayMs, capacity - 3, &i, &f);
    const PoidsSpline w = Poids(i, f, sign);
    const double* p = buffer + newest - i;
    return w.w0 * p[0] + w.w1 * p[-1] + w.w2 * p[-2];
}

int CGestionFifo::BlocLisible(float delayMs) const {
    if (buffer == nullptr) return 0;
    int i;
    double f;
    Position(delayMs, capacity - 3, &i, &f);
    return capacity - 2 - i;
}

namespace {

using namespace deux;

// acc[j] += gain(j) * (w0·p[j] + w1·p[j - 1] + w2·p[j - 2]); the gain is
// gains[j], or `gain` when gains is none.
template <bool kGainParEchantillon>
void Bloc(const double* p, const CGestionFifo::PoidsSpline& w, const double* gains, double gain, double* acc, int n) {
    const Deux w0 = Partout(w.w0), w1 = Partout(w.w1), w2 = Partout(w.w2), g = Partout(gain);
    int j = 0;
    for (; j + 2 <= n; j += 2) {
        const Deux lu = (w0 * Charge(p + j) + w1 * Charge(p + j - 1)) + w2 * Charge(p + j - 2);
        Deux a = Charge(acc + j);
        if constexpr (kGainParEchantillon) {
            a += Charge(gains + j) * lu;
        } else {
            a += g * lu;
        }
        Range(acc + j, a);
    }
    for (; j < n; ++j) {
        acc[j] += (kGainParEchantillon ? gains[j] : gain) * ((w.w0 * p[j] + w.w1 * p[j - 1]) + w.w2 * p[j - 2]);
    }
}

}  // namespace

// The first sample of a block of n whose reads at `whole` stay inside the line.
int CGestionFifo::DebutLisible(int whole, int n) const {
    const int lisible = capacity - 2 - whole;
    return n > lisible ? n - lisible : 0;
}

void CGestionFifo::AjouteSplineBloc(const PoidsSpline& w, const double* gains, double* acc, int n) const {
    if (buffer == nullptr || gains == nullptr || acc == nullptr || w.whole < 0 || w.whole > capacity - 3) return;
    const int d = DebutLisible(w.whole, n);
    Bloc<true>(buffer + newest - (n - 1) - w.whole + d, w, gains + d, 0.0, acc + d, n - d);
}

void CGestionFifo::AjouteSplineBloc(const PoidsSpline& w, double gain, double* acc, int n) const {
    if (buffer == nullptr || acc == nullptr || w.whole < 0 || w.whole > capacity - 3) return;
    const int d = DebutLisible(w.whole, n);
    Bloc<false>(buffer + newest - (n - 1) - w.whole + d, w, nullptr, gain, acc + d, n - d);
}

void CGestionFifo::AjouteSplineBloc(const float* delaysMs, double sign, const double* gains, double* acc, int n) const {
    if (buffer == nullptr || delaysMs == nullptr || gains == nullptr || acc == nullptr) return;
    // A gliding delay mostly keeps its whole part over a few dozen samples: the
    // samples are then contiguous, and only the weights change from one to the next.
    constexpr int kLot = 32;
    const double demi = sign * 0.5;
    for (int j0 = 0; j0 < n; j0 += kLot) {
        const int m = n - j0 < kLot ? n - j0 : kLot;
        // The lot's whole delay is the first sample's when every sample's delay in
        // samples lies within [whole, whole + 1): Position then gives that whole
        // part and the same fraction (d - whole) for each (no clamping applies
        // inside the line; d = 0 at whole 0 gives fraction 0 either way).
        int whole;
        double premiere;
        Position(delaysMs[j0], capacity - 3, &whole, &premiere);
        double frac[kLot];
        const DeuxFloat echantillonsParMs = {samplesPerMs, samplesPerMs};
        const Deux entier = Partout(whole), zero = Partout(0.0), un = Partout(1.0);
        Deux dedans = zero;  // samples found within, counted per lane
        int j = 0;
        for (; j + 2 <= m; j += 2) {
            const Deux f = __builtin_convertvector(echantillonsParMs * Charge(delaysMs + j0 + j), Deux) - entier;
            dedans += ((f >= zero) & (f < un)) ? un : zero;
            Range(frac + j, f);
        }
        bool uniforme = dedans[0] + dedans[1] == j;
        for (; j < m; ++j) {
            frac[j] = static_cast<double>(samplesPerMs * delaysMs[j0 + j]) - whole;
            uniforme = uniforme && frac[j] >= 0.0 && frac[j] < 1.0;
        }
        const int recul = n - 1 - j0;  // writes after the lot's first sample
        if (uniforme && recul + whole + 2 <= capacity - 1) {
            const double* p = buffer + newest - recul - whole;
            double* a = acc + j0;
            const double* g = gains + j0;
            const Deux moitie = Partout(0.5), unEtDemi = Partout(1.5), d = Partout(demi), s = Partout(sign);
            j = 0;
            for (; j + 2 <= m; j += 2) {
                const Deux f = Charge(frac + j), u = un - f, h = f + un;
                const Deux w0 = d * u * u, w1 = s * (moitie * h * h - unEtDemi * f * f), w2 = d * f * f;
                Deux v = Charge(a + j);
                v += Charge(g + j) * ((w0 * Charge(p + j) + w1 * Charge(p + j - 1)) + w2 * Charge(p + j - 2));
                Range(a + j, v);
            }
            for (; j < m; ++j) {
                const double f = frac[j], u = 1.0 - f, h = f + 1.0;
                const double w0 = demi * u * u, w1 = sign * (0.5 * h * h - 1.5 * f * f), w2 = demi * f * f;
                a[j] += g[j] * ((w0 * p[j] + w1 * p[j - 1]) + w2 * p[j - 2]);
            }
            continue;
        }
        for (j = 0; j < m; ++j) {
            int i;
            double f;
            Position(delaysMs[j0 + j], capacity - 3, &i, &f);
            const PoidsSpline w = Poids(i, f, sign);
            const int r = recul - j;  // writes after this sample's
            if (r + i + 2 > capacity - 1) continue;
            const double* q = buffer + newest - r - i;
            acc[j0 + j] += gains[j0 + j] * (w.w0 * q[0] + w.w1 * q[-1] + w.w2 * q[-2]);
        }
    }
}

double CGestionFifo::SortieFifoSpline(float delayMs) { return Spline(delayMs, -1.0); }

double CGestionFifo::SortieFifoSplineInverse(float delayMs) { return Spline(delayMs, 1.0); }

double CGestionFifo::SortieFifoTronc(float delayMs) {
    if (buffer == nullptr) return 0.0;
    int i;
    double f;
    Position(delayMs, capacity - 1, &i, &f);
    return buffer[newest - i];
}

double CGestionFifo::SortieBBD(int channel, float delayMs) {
    if (buffer == nullptr) return 0.0;
    // The delay is shared among the stages: one clock period per stage.
    const double periode = delayMs / (stages * 1000.0);
    double phase = bbdPhase[channel] + samplePeriod;
    if (phase >= periode) {
        phase -= periode;
        bbdHeld[channel] = Spline(delayMs, -1.0);
    }
    bbdPhase[channel] = phase;
    return bbdHeld[channel];
}

double CGestionFifo::PhaseBBD(int channel) const { return channel >= 0 && channel < kNbrBBD ? bbdPhase[channel] : 0.0; }
