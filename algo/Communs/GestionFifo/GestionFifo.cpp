#include "Communs/GestionFifo/GestionFifo.h"

#include "Communs/BoucleLarge.h"
#include "Communs/GestionFifo/Deux.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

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
    large = ::BoucleLarge::Disponible();
    SetFreq(rate);
    Prepare(capacite);
    sParamAleat.store(0.999f, std::memory_order_relaxed);
    stages = 512;
    SemeHorloges();
    interpType = kInterpSpline;
}

int CGestionFifo::Init(float rate, float maxDelayMs) {
    const int capacite = CapaciteBornee(96.0f * maxDelayMs);
    if (buffer != nullptr && capacite == capacity) {
        // Kept, and cleared where it was written since it was set up: the write position
        // and the newest sample stand where Prepare put them until the first write.
        if (writePos != capacity || newest != capacity) {
            std::memset(buffer, 0, sizeof(double) * static_cast<unsigned>(length));
        }
    } else {
        Fin();
    }
    delaiMaxAuTaux = 0.0f;
    Demarre(rate, capacite);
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
    delaiMaxAuTaux = maxDelayMs > 0.0f ? maxDelayMs : 0.0f;
    const int capacite = CapaciteBornee(TailleAuTaux(rate, delaiMaxAuTaux));
    if (prete.tampon != nullptr && prete.capacite == capacite) {
        Met(Prend());
    } else {
        Fin();
    }
    Demarre(rate, capacite);
    return 0;
}

bool CGestionFifo::InitAuTauxGarde(float rate, float maxDelayMs) {
    const float maxMs = maxDelayMs > 0.0f ? maxDelayMs : 0.0f;
    const int capacite = CapaciteBornee(TailleAuTaux(rate, maxMs));
    if (buffer == nullptr || capacite != capacity) {
        InitAuTaux(rate, maxDelayMs);
        return false;
    }
    delaiMaxAuTaux = maxMs;
    Demarre(rate, capacite);
    return true;
}

void CGestionFifo::ChgtFreq(float rate) {
    SetFreq(rate);
    SemeHorloges();
    if (delaiMaxAuTaux <= 0.0f || buffer == nullptr) return;
    const int capacite = CapaciteBornee(TailleAuTaux(rate, delaiMaxAuTaux));
    if (capacite == capacity) return;
    if (prete.tampon != nullptr && prete.capacite == capacite) {
        Met(Prend());
    } else {
        const Memoire* m = sMemoire.load(std::memory_order_acquire);
        auto* nouveau = static_cast<double*>(m->alloue(2 * static_cast<std::size_t>(capacite) * sizeof(double)));
        if (nouveau == nullptr) return;
        Fin();
        buffer = nouveau;
        memoire = m;
    }
    Prepare(capacite);
}

void CGestionFifo::PrepareTaux(float rate) {
    if (delaiMaxAuTaux <= 0.0f) return;
    const int capacite = CapaciteBornee(TailleAuTaux(rate, delaiMaxAuTaux));
    if ((buffer != nullptr && capacite == capacity) || (prete.tampon != nullptr && prete.capacite == capacite)) return;
    if (prete.tampon != nullptr) prete.memoire->libere(prete.tampon);
    const Memoire* m = sMemoire.load(std::memory_order_acquire);
    prete = {static_cast<double*>(m->alloue(2 * static_cast<std::size_t>(capacite) * sizeof(double))), m, capacite};
}

CGestionFifo::Reserve CGestionFifo::Prend() {
    const Reserve r = prete;
    prete = {};
    return r;
}

void CGestionFifo::Met(const Reserve& r) {
    if (buffer != nullptr) {
        if (ecartee.tampon != nullptr) ecartee.memoire->libere(ecartee.tampon);
        ecartee = {buffer, memoire, capacity};
    }
    buffer = r.tampon;
    memoire = r.memoire;
}

void CGestionFifo::LibereReserve() {
    for (Reserve* r : {&prete, &ecartee}) {
        if (r->tampon != nullptr) r->memoire->libere(r->tampon);
        *r = {};
    }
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
    LibereReserve();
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
    if (samples == nullptr || buffer == nullptr) return;
    // In runs up to the buffer's end, each copied to both halves.
    for (int j = 0; j < n;) {
        const int reste = length - writePos;
        const int run = n - j < reste ? n - j : reste;
        std::memcpy(buffer + writePos, samples + j, sizeof(double) * static_cast<unsigned>(run));
        std::memcpy(buffer + mirrorPos, samples + j, sizeof(double) * static_cast<unsigned>(run));
        writePos += run;
        mirrorPos += run;
        newest = writePos - 1;
        if (writePos >= length) {
            writePos = capacity;
            mirrorPos = 0;
        }
        j += run;
    }
}

void CGestionFifo::Position(float samplesPerMs, float delayMs, int limit, int* whole, double* frac) {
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
// -1 is the inverted read, +1 the positive one (the delays'). The negated weights are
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

// The block reads are built twice: for the baseline processor, two lanes at a time,
// and for AVX2 with fused multiply-add, four at a time (BoucleLarge). Each lane does
// the scalar arithmetic; the wider build differs from the baseline one by the rounding
// of its fused multiply-adds only.
// Vectors wider than the baseline's registers (Voies<4>) appear only inside the wider
// build's functions, where everything is inlined: no call passes or returns one. (The
// warning comes at the end of the file, where the templates are built: it stays off to
// the end.)
#pragma GCC diagnostic ignored "-Wpsabi"

using deux::Voies;

// acc[j] += gain(j) * (w0·p[j] + w1·p[j - 1] + w2·p[j - 2]); the gain is
// gains[j], or `gain` when gains is none.
template <int N, bool kGainParEchantillon>
void Bloc(const double* p, const CGestionFifo::PoidsSpline& w, const double* gains, double gain, double* acc, int n) {
    using V = Voies<N>;
    const typename V::D w0 = V::Partout(w.w0), w1 = V::Partout(w.w1), w2 = V::Partout(w.w2), g = V::Partout(gain);
    int j = 0;
    for (; j + N <= n; j += N) {
        const typename V::D lu = (w0 * V::Charge(p + j) + w1 * V::Charge(p + j - 1)) + w2 * V::Charge(p + j - 2);
        typename V::D a = V::Charge(acc + j);
        if constexpr (kGainParEchantillon) {
            a += V::Charge(gains + j) * lu;
        } else {
            a += g * lu;
        }
        V::Range(acc + j, a);
    }
    for (; j < n; ++j) {
        acc[j] += (kGainParEchantillon ? gains[j] : gain) * ((w.w0 * p[j] + w.w1 * p[j - 1]) + w.w2 * p[j - 2]);
    }
}

// What a read at a delay per sample needs of the line: a read that would reach more
// than `portee` samples back from `newest` is left out.
struct Lecture {
    const double* buffer;
    int newest, capacity, portee;
    float samplesPerMs;
};

// Delays and gains given sample by sample.
template <int N>
struct Tableaux {
    static constexpr bool kMonotone = false;  // the delays go where they please
    const float* delais;
    const double* gains;
    float Delai(int j) const { return delais[j]; }
    typename Voies<N>::F Delais(int j) const { return Voies<N>::Charge(delais + j); }
    double Gain(int j) const { return gains[j]; }
    typename Voies<N>::D Gains(int j) const { return Voies<N>::Charge(gains + j); }
};

// Delays given sample by sample, every gain 1.
template <int N>
struct DelaisSeuls : Tableaux<N> {
    double Gain(int) const { return 1.0; }
    typename Voies<N>::D Gains(int) const { return Voies<N>::Partout(1.0); }
};

// Delays and gains gliding in closed form (CGestionFifo::Rampe).
template <int N>
struct Rampes {
    static constexpr bool kMonotone = true;  // a glide moves one way (see CGestionFifo::Rampe)
    CGestionFifo::Rampe delai, gain;
    float Delai(int j) const {
        const double d = delai.cible - delai.ecart * delai.puissances[j + 1];
        return static_cast<float>(d < 1e-20 ? 0.0 : d);
    }
    typename Voies<N>::F Delais(int j) const {
        using V = Voies<N>;
        typename V::D d = V::Partout(delai.cible) - V::Partout(delai.ecart) * V::Charge(delai.puissances + j + 1);
        d = d < V::Partout(1e-20) ? V::Partout(0.0) : d;
        return __builtin_convertvector(d, typename V::F);
    }
    double Gain(int j) const { return gain.cible - gain.ecart * gain.puissances[j + 1]; }
    typename Voies<N>::D Gains(int j) const {
        using V = Voies<N>;
        return V::Partout(gain.cible) - V::Partout(gain.ecart) * V::Charge(gain.puissances + j + 1);
    }
};

// CGestionFifo::AjouteSplineBloc at a delay per sample, N lanes at a time; s gives the
// delays and gains (Tableaux, Rampes).
template <int N, class S>
void BlocVariable(const Lecture& l, const S& s, double sign, double* acc, int n) {
    using V = Voies<N>;
    using D = typename V::D;
    // A gliding delay mostly keeps its whole part over a few dozen samples: the
    // samples are then contiguous, and only the weights change from one to the next.
    constexpr int kLot = 32;
    const double demi = sign * 0.5;
    const int limite = l.capacity - 3;
    const typename V::F echantillonsParMs = typename V::F{} + l.samplesPerMs;
    const D zero = V::Partout(0.0), un = V::Partout(1.0);
    for (int j0 = 0; j0 < n; j0 += kLot) {
        const int m = n - j0 < kLot ? n - j0 : kLot;
        const int recul = n - 1 - j0;  // writes after the lot's first sample
        // The lot's whole delay is the first sample's when every sample's delay in
        // samples lies within [whole, whole + 1): Position then gives that whole
        // part and the same fraction (d - whole) for each (no clamping applies
        // inside the line; d = 0 at whole 0 gives fraction 0 either way).
        int whole;
        double premiere;
        CGestionFifo::Position(l.samplesPerMs, s.Delai(j0), limite, &whole, &premiere);
        const D entier = V::Partout(whole);
        // Lot samples ja to jb - 1 at one whole part w, the fraction of samples i to
        // i + N - 1 given by fractions(i), of sample i by fraction(i): contiguous
        // samples, read as a block.
        const auto suite = [&](int ja, int jb, int w, auto fractions, auto fraction) {
            const double* p = l.buffer + l.newest - recul - w;
            double* a = acc + j0;
            const D moitie = V::Partout(0.5), unEtDemi = V::Partout(1.5), d = V::Partout(demi), sg = V::Partout(sign);
            int i = ja;
            for (; i + N <= jb; i += N) {
                const D f = fractions(i), u = un - f, h = f + un;
                const D w0 = d * u * u, w1 = sg * (moitie * h * h - unEtDemi * f * f), w2 = d * f * f;
                D v = V::Charge(a + i);
                v +=
                    s.Gains(j0 + i) * ((w0 * V::Charge(p + i) + w1 * V::Charge(p + i - 1)) + w2 * V::Charge(p + i - 2));
                V::Range(a + i, v);
            }
            for (; i < jb; ++i) {
                const double f = fraction(i), u = 1.0 - f, h = f + 1.0;
                const double w0 = demi * u * u, w1 = sign * (0.5 * h * h - 1.5 * f * f), w2 = demi * f * f;
                a[i] += s.Gain(j0 + i) * ((w0 * p[i] + w1 * p[i - 1]) + w2 * p[i - 2]);
            }
        };
        // The fractions against `whole`, as the lanes and one sample compute them.
        const auto fractions = [&](int i) {
            return __builtin_convertvector(echantillonsParMs * s.Delais(j0 + i), D) - entier;
        };
        const auto fraction = [&](int i) { return static_cast<double>(l.samplesPerMs * s.Delai(j0 + i)) - whole; };
        if constexpr (S::kMonotone) {
            // A delay that moves one way lies in one whole sample over the lot when its
            // first and last samples do (and are numbers inside the line): the lot then
            // reads in one pass, each fraction computed where it is used.
            // (Inside the line, a delay of d samples, never below 0, has the whole part
            // Position gives it.)
            const float d0 = l.samplesPerMs * s.Delai(j0), d1 = l.samplesPerMs * s.Delai(j0 + m - 1);
            const bool dedans = d0 == d0 && d1 == d1 && static_cast<double>(d0 > d1 ? d0 : d1) < limite + 1.0;
            if (dedans && static_cast<int>(d1) == whole && recul + whole + 2 <= l.portee) {
                suite(0, m, whole, fractions, fraction);
                continue;
            }
        }
        double frac[kLot];
        typename V::M dedans = zero == zero;  // every lane's samples found within so far
        int j = 0;
        for (; j + N <= m; j += N) {
            const D f = fractions(j);
            dedans &= (f >= zero) & (f < un);
            V::Range(frac + j, f);
        }
        bool uniforme = V::Tous(dedans);
        for (; j < m; ++j) {
            frac[j] = fraction(j);
            uniforme = uniforme && frac[j] >= 0.0 && frac[j] < 1.0;
        }
        // frac[j] - k as the lanes and one sample take it.
        const auto decalees = [&](double k) {
            return std::pair{[&frac, k](int i) { return V::Charge(frac + i) - V::Partout(k); },
                             [&frac, k](int i) { return frac[i] - k; }};
        };
        if (uniforme && recul + whole + 2 <= l.portee) {
            const auto [f4, f1] = decalees(0.0);
            suite(0, m, whole, f4, f1);
            continue;
        }
        // The lot crosses whole samples: frac[j] - k, k the whole samples it lies past
        // `whole` (exact: both are whole multiples of the float delay's last place), is
        // the fraction Position gives for the whole part whole + k, as long as that part
        // is not clamped. The lot then reads as runs of one whole part each; a clamped
        // sample, a run reaching past the line and a fraction that is no number read one
        // sample at a time.
        const auto uneParUne = [&](int ja, int jb) {
            for (int i = ja; i < jb; ++i) {
                int e;
                double f;
                CGestionFifo::Position(l.samplesPerMs, s.Delai(j0 + i), limite, &e, &f);
                const double u = 1.0 - f, h = f + 1.0;
                const double w0 = demi * u * u, w1 = sign * (0.5 * h * h - 1.5 * f * f), w2 = demi * f * f;
                const int r = recul - i;  // writes after this sample's
                if (r + e + 2 > l.portee) continue;
                const double* q = l.buffer + l.newest - r - e;
                acc[j0 + i] += s.Gain(j0 + i) * (w0 * q[0] + w1 * q[-1] + w2 * q[-2]);
            }
        };
        const auto decalage = [&](int i) {
            const double k = std::floor(frac[i]);
            const bool lisible = k == k && whole + k >= 0.0 && whole + k <= limite;
            return lisible ? k : std::nan("");
        };
        for (int ja = 0; ja < m;) {
            const double k = decalage(ja);
            int jb = ja + 1;
            if (k == k) {
                while (jb < m && decalage(jb) == k) ++jb;
            }
            const int w = k == k ? whole + static_cast<int>(k) : 0;
            if (k == k && recul - ja + w + 2 <= l.portee) {
                const auto [f4, f1] = decalees(k);
                suite(ja, jb, w, f4, f1);
            } else {
                uneParUne(ja, jb);
            }
            ja = jb;
        }
    }
}

// The two builds: f(std::integral_constant<int, lanes>{}).
template <class F>
[[gnu::flatten]] void Etroit(F&& f) {
    f(std::integral_constant<int, 2>{});
}
#if defined(__x86_64__)
template <class F>
[[gnu::flatten, gnu::target("avx2,fma")]] void Large(F&& f) {
    f(std::integral_constant<int, 4>{});
}
#endif

template <class F>
void ParVoies(bool large, F&& f) {
#if defined(__x86_64__)
    if (large) {
        Large(f);
        return;
    }
#endif
    (void)large;
    Etroit(f);
}

}  // namespace

void CGestionFifo::SetBoucleLarge(bool on) { large = on && ::BoucleLarge::Disponible(); }

// The first sample of a block of n whose reads at `whole` stay inside the line.
int CGestionFifo::DebutLisible(int whole, int n) const {
    const int lisible = capacity - 2 - whole;
    return n > lisible ? n - lisible : 0;
}

void CGestionFifo::AjouteSplineBloc(const PoidsSpline& w, const double* gains, double* acc, int n) const {
    if (buffer == nullptr || gains == nullptr || acc == nullptr || w.whole < 0 || w.whole > capacity - 3) return;
    const int d = DebutLisible(w.whole, n);
    const double* p = buffer + newest - (n - 1) - w.whole + d;
    ParVoies(large, [&](auto voies) { Bloc<voies(), true>(p, w, gains + d, 0.0, acc + d, n - d); });
}

void CGestionFifo::AjouteSplineBloc(const PoidsSpline& w, double gain, double* acc, int n) const {
    if (buffer == nullptr || acc == nullptr || w.whole < 0 || w.whole > capacity - 3) return;
    const int d = DebutLisible(w.whole, n);
    const double* p = buffer + newest - (n - 1) - w.whole + d;
    ParVoies(large, [&](auto voies) { Bloc<voies(), false>(p, w, nullptr, gain, acc + d, n - d); });
}

bool CGestionFifo::LitSplineAvantEcritures(const PoidsSpline& w, double* out, int n) const {
    if (buffer == nullptr || out == nullptr || n < 1 || w.whole < n - 1 || w.whole > capacity - 3) return false;
    // Before the j-th write the newest sample is j places on from today's.
    const double* p = buffer + newest - w.whole;
    for (int j = 0; j < n; ++j) out[j] = 0.0;
    ParVoies(large, [&](auto voies) { Bloc<voies(), false>(p, w, nullptr, 1.0, out, n); });
    return true;
}

void CGestionFifo::AjouteSplineBloc(const float* delaysMs, double sign, const double* gains, double* acc, int n) const {
    if (buffer == nullptr || delaysMs == nullptr || gains == nullptr || acc == nullptr) return;
    const Lecture l{buffer, newest, capacity, capacity - 1, samplesPerMs};
    ParVoies(large, [&](auto voies) { BlocVariable<voies()>(l, Tableaux<voies()>{delaysMs, gains}, sign, acc, n); });
}

bool CGestionFifo::LitSplineAvantEcritures(const float* delaysMs, double sign, double* out, int n) const {
    if (buffer == nullptr || delaysMs == nullptr || out == nullptr || n < 1 || n > capacity - 2) return false;
    // A delay of at least n samples has every read before the j-th write (j < n) reach
    // samples already in the line.
    const float premier = static_cast<float>(n);
    for (int j = 0; j < n; ++j) {
        if (!(samplesPerMs * delaysMs[j] >= premier)) return false;
    }
    // Before the j-th write the newest sample is j places on from today's: read as after
    // the j-th of n writes ending n - 1 places on, none of which has yet overwritten
    // the oldest samples.
    const Lecture l{buffer, newest + n - 1, capacity, capacity + n - 2, samplesPerMs};
    for (int j = 0; j < n; ++j) out[j] = 0.0;
    ParVoies(large, [&](auto voies) {
        BlocVariable<voies()>(l, DelaisSeuls<voies()>{{delaysMs, nullptr}}, sign, out, n);
    });
    return true;
}

void CGestionFifo::AjouteSplineBloc(const Rampe& delayMs, const Rampe& gain, double sign, double* acc, int n) const {
    if (buffer == nullptr || delayMs.puissances == nullptr || gain.puissances == nullptr || acc == nullptr) return;
    const Lecture l{buffer, newest, capacity, capacity - 1, samplesPerMs};
    ParVoies(large, [&](auto voies) { BlocVariable<voies()>(l, Rampes<voies()>{delayMs, gain}, sign, acc, n); });
}

double CGestionFifo::SortieFifoSpline(float delayMs) { return Spline(delayMs, -1.0); }

double CGestionFifo::SortieFifoSplineInverse(float delayMs) { return Spline(delayMs, 1.0); }

double CGestionFifo::SortieFifoTronc(float delayMs) {
    if (buffer == nullptr) return 0.0;
    int i;
    double f;
    Position(delayMs, capacity - 1, &i, &f);
    return Recul(i);
}

double CGestionFifo::Recul(int pas) const {
    if (buffer == nullptr) return 0.0;
    const int i = pas < 0 ? 0 : (pas > capacity - 1 ? capacity - 1 : pas);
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
