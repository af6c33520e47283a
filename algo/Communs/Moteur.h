// What the two engines do alike around their modules, written once: the DC blocker
// on the outputs, the output gain's glide, the input peak meter that other threads
// read, a control source that glides towards a target (the modulation wheel and its
// kin), the on/off switch that crosses over between the processed signal and the
// input passed as it is, and the renewal that sizes the delay's lines once.
//
// State in members, copied to locals in the loops and written back once.
#ifndef QUARVIN_ALGO_COMMUNS_MOTEUR_H
#define QUARVIN_ALGO_COMMUNS_MOTEUR_H

#include <atomic>

#include "Communs/EchangeAudio.h"

namespace Moteur {

// Samples of an engine frame.
inline constexpr int kLongueurTrame = 44;

// The pole g = 10^(-48/fs) of the DC blocker at the rate fs.
float PoleDC(float sampleRate);

// Removes DC from n samples in place: lp = (1 - g) x + g lp, y = x - lp. One bad
// sample (a NaN or an endless input) would stay in the state for good: it starts again
// from 0 after these samples.
void BloqueurDC(float* out, int n, float* state, float g, float unMoinsG);

// One step of a one-pole glide of coefficient k.
inline float Glisse(float courant, float cible, float k) { return courant - (courant - cible) * k; }

// n steps v -> pas(v) of a glide toward a target that holds, stopped at the first step
// that leaves the value as it is: every later one would leave it so too.
template <class T, class F>
T GlisseJusquAuRepos(T v, int n, F pas) {
    for (int i = 0; i < n; ++i) {
        const T w = pas(v);
        const bool tenu = w == v;
        v = w;
        if (tenu) break;
    }
    return v;
}

// The larger of a peak and a magnitude, as std::fmax (a magnitude that is not a number
// leaves the peak), without its library call on every sample.
inline float Plus(float crete, float a) { return a > crete ? a : crete; }

// The rate an engine sizes its delay's lines at: its own, but through a renewal the one
// it is brought to. A renewal leaves the engine as a new one built at tauxInitial and
// brought to taux (init(tauxInitial), then chgtFreq(taux)) leaves it, except that the
// delay is built at taux at once: its lines are sized once, at taux, and lines that hold
// that length already keep their buffers (the delay's state is the same either way).
class TauxLignes {
public:
    float De(float tauxMoteur) const { return taux_ > 0.0f ? taux_ : tauxMoteur; }
    template <class Init, class ChgtFreq>
    int Renouvelle(float tauxInitial, float taux, Init&& init, ChgtFreq&& chgtFreq) {
        taux_ = taux;
        const int resultat = init(tauxInitial);
        taux_ = 0.0f;
        chgtFreq(taux);
        return resultat;
    }

private:
    float taux_ = 0.0f;
};

// n zeros on each output given (l or r may be null).
inline void Silence(float* l, float* r, int n) {
    for (int i = 0; i < n; ++i) {
        if (l != nullptr) l[i] = 0.0f;
        if (r != nullptr) r[i] = 0.0f;
    }
}

// The input as a switched-off engine passes it at sample i: left, and right (a copy of
// the left one with one input, silence with none).
void EntreePassee(const float* iL, const float* iR, int inputs, int i, float* l, float* r);

}  // namespace Moteur

// Output gain: the current value glides per sample towards the target.
struct stGainSortie {
    float cible = 0.0f;
    float courant = 0.0f;

    // Scales n samples of oL (and oR, when given), stepping the glide by k a sample.
    // Once a step leaves the gain where it stands every step does: the samples are then
    // scaled by the one value (zeros: they are all exact zeros and stay so). finTrame:
    // these samples end a frame, where the gain is flushed of denormals.
    void Applique(float* oL, float* oR, int n, float k, bool finTrame, bool zeros = false);
};

// Linear peak of the input. The frames write it; any thread reads it, and a read asks
// the next block to start its peak afresh, which can then only fall by the release
// factor towards that block's peak; without a read it holds the highest peak.
class CMesureCrete {
public:
    void Remet() {
        niveau_.store(0.0f, std::memory_order_relaxed);
        lu_.store(0, std::memory_order_relaxed);
    }
    // The block's peak as it starts (0 after a read); audio thread.
    float Debut() {
        debut_ = niveau_.load(std::memory_order_relaxed);
        // Read first: most blocks come with no read since the last, and the exchange, a
        // locked instruction, is left for those that do.
        return lu_.load(std::memory_order_relaxed) != 0 && lu_.exchange(0, std::memory_order_relaxed) != 0 ? 0.0f
                                                                                                           : debut_;
    }
    // The block's peak p as it ends, with the release factor r; audio thread.
    void Fin(float p, float r);
    // Any thread: the meter, and a fresh start for the next block.
    float Lecture() {
        lu_.store(1, std::memory_order_relaxed);
        return niveau_.load(std::memory_order_relaxed);
    }

private:
    std::atomic<float> niveau_{0.0f};
    std::atomic<int> lu_{0};
    float debut_ = 0.0f;
};

// A control source published over a frame buffer (mode 2) whose value glides towards a
// target while it has a user: per sample by k while it stands more than 1e-4 away,
// otherwise held at the target. When its last user goes, the value jumps to the target
// and the buffer is zeroed once.
struct stSortieGlissee {
    stSortieEchange sortie;
    float courant = 0.0f;
    float cible = 0.0f;
    int actif = 0;
    // The value the buffer holds over a whole frame, at rest (valid while actif stays 1:
    // the owner's Init sets it to 0 with a buffer afresh).
    EchangeAudio::stTenue tenue;

    // The first n samples of the frame of L samples.
    void Traite(int n, int L, float k);
};

// The on/off switch of an engine: the weight of the passed input in the output glides
// linearly to 1 (off) or 0 (on) over the crossfade, the processed signal taking the
// rest (equal gain: the two are one signal, one processed). The first frame after a
// start takes the switch as it stands (nothing was heard before it).
struct stBascule {
    int bypass = 0;
    float passe = 0.0f;
    float pas = 1.0f;
    bool aucuneTrame = true;

    // The crossfade's step for a length of ms at samplesPerMs.
    void Duree(float ms, float samplesPerMs) {
        const float fondu = ms * samplesPerMs;
        pas = fondu > 1.0f ? 1.0f / fondu : 1.0f;
    }
    float Cible() const { return bypass != 0 ? 1.0f : 0.0f; }
    // As a block starts: whether the input alone is heard (off, crossfade over).
    bool PasseSeule() {
        if (aucuneTrame) {
            aucuneTrame = false;
            passe = Cible();
        }
        return bypass != 0 && passe >= 1.0f;
    }
    bool Fondu() const { return passe != Cible(); }
    // Crosses n processed samples (oR may be null) over to the passed ones.
    void Melange(float* oL, float* oR, const float* pL, const float* pR, int n);
};

#endif
