// Interpolating delay line: a first-in first-out store of doubles written one
// sample at a time and read at a delay in milliseconds, with a choice of
// interpolation, plus four bucket-brigade reads (sample and hold of the delayed
// signal at the clock rate of a device with `stages` stages).
//
// Every sample is written twice, in the upper half of a buffer of 2C samples and
// at the same place in the lower half, so the sample k steps before the newest
// is always at newest - k (k < C) and reads never test for a wrap.
//
// Every read keeps its whole-sample delay inside the line (a delay beyond the
// line reads the longest one, a negative or NaN delay reads the newest sample).
// A line whose buffer could not be allocated stays uninitialised: its reads
// answer 0 and its writes do nothing.
#ifndef QUARVIN_ALGO_GESTIONFIFO_H
#define QUARVIN_ALGO_GESTIONFIFO_H

#include <cstddef>

class CGestionFifo {
public:
    // Where lines take their buffers: `alloue` gives a block of that many bytes, zeroed
    // and aligned for doubles, or null; `libere` gives it back. The standard allocation unless a plug-in installs its
    // own (InstalleMemoire), one that hands over blocks whose pages are already in place
    // so that the audio thread's first writes into a line cost no page fault. Either way
    // a line starts from the same zeros.
    struct Memoire {
        void* (*alloue)(std::size_t octets);
        void (*libere)(void* bloc);
    };
    // For every buffer taken from now on, in any thread; `memoire` must outlive every line
    // (a static record). A buffer goes back to the memory that gave it.
    static void InstalleMemoire(const Memoire* memoire);

    // Read types of SortieFifo; any other value reads linearly.
    enum { kInterpLineaire = 1, kInterpPasseTout = 2, kInterpSpline = 3, kInterpSplineInverse = 4, kInterpTronc = 5 };
    static constexpr int kNbrBBD = 4;

    CGestionFifo() = default;
    ~CGestionFifo() = default;
    CGestionFifo(const CGestionFifo&) = delete;
    CGestionFifo& operator=(const CGestionFifo&) = delete;

    // Room for maxDelayMs at up to 96 kHz: C = int(96 * maxDelayMs) samples (at
    // least 3), zeroed. A buffer held of that capacity is kept (cleared), another one
    // given back first. Returns 0.
    int Init(float rate, float maxDelayMs);
    // Room for maxDelayMs at this very rate, whatever it is: C = the delay in samples
    // (rounded up) + 3, so that the spline reads reach the whole of it. The line then
    // follows its rate (ChgtFreq). Returns 0.
    int InitAuTaux(float rate, float maxDelayMs);
    // The highest rate at which such a line holds its longest delay whole; above it, the
    // line stays as long as at this rate.
    static constexpr float kTauxPleinMax = 192000.0f;
    // InitAuTaux, except that a buffer held of the very capacity the rate asks for is
    // kept, its samples as they are: nothing is allocated nor cleared then, and the owner
    // forgets those samples. Answers true when it kept one (false: the line's samples
    // are zeros).
    bool InitAuTauxGarde(float rate, float maxDelayMs);
    // New rate. A line sized for its rate (InitAuTaux) whose capacity must change
    // takes a new buffer, zeroed (allocated now: not for the audio thread; should the
    // allocation fail, the line keeps the buffer it has). Other lines keep their buffer,
    // capacity and contents.
    void ChgtFreq(float rate);
    // Off to the side: the zeroed buffer a line sized for its rate takes at `rate`, made
    // ready now when its capacity would change there, so that the ChgtFreq or InitAuTaux
    // that follows takes it without allocating, and sets the buffer it replaces aside
    // instead of giving it back. Touches nothing the reads and writes use: another
    // thread may run the line meanwhile. It allocates: not for the audio thread.
    void PrepareTaux(float rate);
    // Gives back what that left aside: the buffer replaced, and one made ready that was
    // not taken (Fin does too).
    void LibereReserve();
    // Zeroes the samples and re-seeds the bucket-brigade clocks.
    void ReInitFifo();
    // Allocates the buffer (zeroed) if none is held.
    void AllocationFifo();
    void Fin();
    void LiberationFifo() { Fin(); }

    void SetTypeInterp(int type) { interpType = type; }
    void SetTaileBBD(int nbrStages) { stages = nbrStages; }

    void EntreeFifo(double sample);
    // The n samples written one after the other.
    void EntreeFifoBloc(const double* samples, int n);
    double SortieFifo(float delayMs);
    double SortieFifoLineaire(float delayMs);
    // Shares one state over all reads of the line: read it once per written sample.
    double SortieFifoPasseTout(float delayMs);
    // Quadratic B-spline centred half a sample after the delay, with inverted
    // polarity (its weights sum to -1).
    double SortieFifoSpline(float delayMs);
    // The same spline with positive polarity.
    double SortieFifoSplineInverse(float delayMs);
    double SortieFifoTronc(float delayMs);
    // The sample written `pas` writes before the newest (0: the newest), kept within the
    // line: a read of whole samples, which passes what it reads unchanged.
    double Recul(int pas) const;
    // Block reads at the spline: a caller that writes n samples and then reads
    // for each of them what a read right after that write would have given.
    // Reads of up to BlocLisible(delay) samples at delays up to that one find
    // all their samples still in the line (at least 1; 0 with no buffer).
    int BlocLisible(float delayMs) const;
    // Weights of a spline read (sign -1 the inverted one, +1 the positive one): the
    // whole delay in samples and the weights of the samples whole, whole + 1
    // and whole + 2 before the newest. The single reads above apply them.
    struct PoidsSpline {
        int whole;
        double w0, w1, w2;
    };
    PoidsSpline CalculPoidsSpline(float delayMs, double sign) const;
    // acc[j] += gains[j] * (the read at w after the j-th of the last n writes),
    // the read computed as the single reads compute it. Samples whose reads
    // would need more than the line holds (n above BlocLisible) are left out.
    void AjouteSplineBloc(const PoidsSpline& w, const double* gains, double* acc, int n) const;
    // The same at one gain.
    void AjouteSplineBloc(const PoidsSpline& w, double gain, double* acc, int n) const;
    // The same at a delay per sample (delaysMs[j]).
    void AjouteSplineBloc(const float* delaysMs, double sign, const double* gains, double* acc, int n) const;

    // A glide in closed form over a block: its j-th sample is cible - ecart x
    // puissances[j + 1] (puissances holds n + 1 values at least, the powers of a
    // factor in [0, 1]: they never grow, so the glide moves one way).
    struct Rampe {
        double cible, ecart;
        const double* puissances;
    };
    // The same at a delay and a gain gliding so: the delay, taken as 0 below 1e-20, is
    // read in single precision, as delaysMs[j] would be.
    void AjouteSplineBloc(const Rampe& delayMs, const Rampe& gain, double sign, double* acc, int n) const;

    // Reads for a caller that reads and then writes, n times over: out[j] is what the
    // spline read at w gives right before the j-th of the n writes to come. Only reads
    // that reach samples already in the line are made so (w.whole at least n - 1):
    // returns false, and reads nothing, for the others.
    bool LitSplineAvantEcritures(const PoidsSpline& w, double* out, int n) const;
    // The same at a delay per sample (delaysMs[j] for the read before the j-th write,
    // sign as CalculPoidsSpline's), made so when every delay is at least n samples.
    bool LitSplineAvantEcritures(const float* delaysMs, double sign, double* out, int n) const;

    double SortieFifoBBD1(float delayMs) { return SortieBBD(0, delayMs); }
    double SortieFifoBBD2(float delayMs) { return SortieBBD(1, delayMs); }
    double SortieFifoBBD3(float delayMs) { return SortieBBD(2, delayMs); }
    double SortieFifoBBD4(float delayMs) { return SortieBBD(3, delayMs); }

    // Whether the block reads run their wider build (AVX2 with fused multiply-add):
    // from Init on where BoucleLarge::Disponible(); SetBoucleLarge(false) keeps the
    // line on the baseline build (tests compare the two), true goes back to the wider
    // one where it runs.
    void SetBoucleLarge(bool on);
    bool BoucleLarge() const { return large; }

    // The read position at a rate of samplesPerMs: see Position below.
    static void Position(float samplesPerMs, float delayMs, int limit, int* whole, double* frac);

    // C, the longest delay plus one, in samples; 0 while no buffer is held.
    int Capacite() const { return buffer != nullptr ? capacity : 0; }
    double PhaseBBD(int channel) const;

private:
    // Whole and fractional delay in samples, the whole part kept within
    // 0..limit (the fraction is 0 when the delay had to be clamped).
    void Position(float delayMs, int limit, int* whole, double* frac) const {
        Position(samplesPerMs, delayMs, limit, whole, frac);
    }
    double Spline(float delayMs, double sign) const;
    int DebutLisible(int whole, int n) const;
    double SortieBBD(int channel, float delayMs);
    void SetFreq(float rate);
    void SemeHorloges();
    // Capacity C for a line of `taille` samples; a buffer of that capacity with
    // the write position at its start; and the whole set-up shared by both Inits.
    static int CapaciteBornee(float taille);
    void Prepare(int capacite);
    void Demarre(float rate, int capacite);
    struct Reserve;
    // The buffer made ready, taken; and a buffer put in place of the one held, which
    // waits aside for LibereReserve.
    Reserve Prend();
    void Met(const Reserve& r);

    double* buffer = nullptr;
    // Where buffer came from.
    const Memoire* memoire = nullptr;
    int capacity = 0;
    int length = 0;
    int newest = 0;
    int writePos = 0;
    int mirrorPos = 0;
    float sampleRate = 44100.0f;
    float samplesPerMs = 44.1f;
    double allpassState = 0.0;
    double samplePeriod = 1.0 / 44100.0;
    int interpType = kInterpSpline;
    double bbdHeld[kNbrBBD] = {};
    double bbdPhase[kNbrBBD] = {};
    int stages = 512;
    bool large = false;
    // The longest delay of a line sized for its rate (InitAuTaux), 0 for the others.
    float delaiMaxAuTaux = 0.0f;
    // Beside the line, for the UI side alone (see PrepareTaux, LibereReserve): a zeroed
    // buffer made ready for a capacity, and a buffer a change of capacity replaced.
    struct Reserve {
        double* tampon = nullptr;
        const Memoire* memoire = nullptr;
        int capacite = 0;
    };
    Reserve prete;
    Reserve ecartee;
};

#endif
