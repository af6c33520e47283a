/*
 * Carries out the shared engine helpers declared in Moteur.h: the DC blocker, the gliding output
 * gain, the end of a peak-meter block, a gliding control source that fills its frame buffer, and
 * the on/off crossfade. Each one copies its member state into locals, runs the block loop, and
 * writes the state back once.
 */
#include "Communs/Moteur.h"

#include <cmath>

#include "Communs/Denormal.h"
#include "Communs/EtatSain.h"

namespace Moteur {

// 10^((-16/fs)·3) = 10^(-48/fs); at 48000 Hz, g = 10^(-0.001) ≈ 0.9977.
float PoleDC(float sampleRate) { return static_cast<float>(std::pow(10.0, (-16.0 / sampleRate) * 3.0)); }

void BloqueurDC(float* out, int n, float* state, float g, float unMoinsG) {
    float s = *state;
    for (int i = 0; i < n; ++i) {
        s = out[i] * unMoinsG + g * s;
        out[i] -= s;
    }
    if (!EtatSain::Sain(s)) s = 0.0f;
    *state = s;
}

void EntreePassee(const float* iL, const float* iR, int inputs, int i, float* l, float* r) {
    *l = iL != nullptr ? iL[i] : 0.0f;
    *r = inputs >= 2 ? (iR != nullptr ? iR[i] : 0.0f) : *l;
}

}  // namespace Moteur

void stGainSortie::Applique(float* oL, float* oR, int n, float k, bool finTrame, bool zeros) {
    float g = courant;
    const float c = cible;
    // If one step leaves the gain unchanged, every later step would too, so the whole block is
    // scaled by one value.
    if (Moteur::Glisse(g, c, k) == g) {
        if (zeros) return;
        for (int i = 0; i < n; ++i) oL[i] *= g;
        if (oR != nullptr) {
            for (int i = 0; i < n; ++i) oR[i] *= g;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            g = Moteur::Glisse(g, c, k);
            oL[i] *= g;
            if (oR != nullptr) oR[i] *= g;
        }
    }
    EtatSain::Recale(&g, c);
    if (finTrame) Denormal::Flush(&g, 1e-37);
    courant = g;
}

void CMesureCrete::Fin(float p, float r) {
    // A higher peak is taken at once, while a lower one falls from the start by r. For example,
    // debut_ 1, p 0.5 and r 0.9 give 1 + (-0.5)·0.9 = 0.55.
    float nouveau = p < debut_ ? debut_ + (p - debut_) * r : p;
    // An endless input sample leaves the meter where no later block would bring it back.
    EtatSain::Recale(&nouveau, p);
    Denormal::Flush(&nouveau, 1e-37);
    niveau_.store(nouveau, std::memory_order_relaxed);
}

void stSortieGlissee::Traite(int n, int L, float k) {
    float* buf = sortie.buffer;
    if (buf == nullptr) return;
    const float c = cible;
    if (sortie.users < 1) {
        if (actif != 0) {
            actif = 0;
            courant = c;
            sortie.Efface(L);
        }
        return;
    }
    if (actif == 0) tenue.Oublie();
    if (std::fabs(courant - c) > 0.0001f) {
        tenue.Oublie();
        float v = courant;
        for (int i = 0; i < n; ++i) {
            v = Moteur::Glisse(v, c, k);
            Denormal::Flush(&v, 1e-37);
            buf[i] = v;
        }
        courant = v;
    } else {
        // At rest: a whole frame that already holds the target is left as it is.
        courant = c;
        tenue.Remplit(buf, n, c, n == L);
    }
    actif = 1;
}

void stBascule::Melange(float* oL, float* oR, const float* pL, const float* pR, int n) {
    const float c = Cible();
    float w = passe;
    const float p = c > w ? pas : -pas;
    for (int i = 0; i < n; ++i) {
        w += p;
        // The clamp stops w at the target instead of overshooting it. For example, with passe
        // 0.95, pas 0.1 and target 1, the step to 1.05 is held at 1.
        if ((p > 0.0f && w > c) || (p < 0.0f && w < c)) w = c;
        oL[i] += (pL[i] - oL[i]) * w;
        if (oR != nullptr) oR[i] += (pR[i] - oR[i]) * w;
    }
    passe = w;
}
