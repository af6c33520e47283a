// A frame cut into parts sounds as the whole frame: the dynamic filters (alone and side
// by side), the delay, the stereo image and the whole engine give the same samples, to
// the bit, whether a frame comes in one call or in parts of any length, and whatever
// the calls' lengths across the frames. The frames run under modulation that moves
// from frame to frame (cutoff, resonance, feedback, positions), since a frame's control
// computed at the wrong place is what such a cutting would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Communs/Delay/Delai.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/SimulStereo/Stereo.h"
#include "Communs/Synthese/src/Tables.h"
#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"

namespace {

constexpr int kTrame = 44;
constexpr float kFs = 44100.0f;
constexpr double kPi = 3.141592653589793;

// A test signal: two tones and a little noise, different per channel.
float Signal(int i, int canal) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + static_cast<std::uint32_t>(canal) * 40503u;
    x ^= x >> 13;
    const float bruit = static_cast<float>(x & 0xffff) / 65536.0f - 0.5f;
    const double t = i / static_cast<double>(kFs);
    return static_cast<float>(0.3 * std::sin(2.0 * kPi * (110.0 + 55.0 * canal) * t) + 0.1 * bruit);
}

// The parts a frame is cut into: random lengths that cover it.
std::vector<int> Parts(std::mt19937& alea) {
    std::uniform_int_distribution<int> longueur(1, kTrame);
    std::vector<int> p;
    for (int fait = 0; fait < kTrame;) {
        const int l = std::min(longueur(alea), kTrame - fait);
        p.push_back(l);
        fait += l;
    }
    return p;
}

// First sample where two renders part, or -1.
long Ecart(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return -1;
}

double Crete(const std::vector<float>& v) {
    double m = 0.0;
    for (float x : v) m = std::max(m, static_cast<double>(std::fabs(x)));
    return m;
}

// ---------------------------------------------------------------------------
// Dynamic filters

// A control source that moves once a frame and a per-sample one.
struct Modulations {
    float controle[kTrame] = {};
    float parEchantillon[kTrame] = {};
    stEchangeAudio recordControle{3, kModeControle, controle, 0, 1.0f, 1.0f};
    stEchangeAudio recordEchantillon{3, kModeParEchantillon, parEchantillon, 0, 1.0f, 1.0f};
    void Trame(int f) {
        // A falling saw of the cutoff over 50 frames, a wobble of the resonance inside the frame.
        const float m = 24.0f - 0.96f * static_cast<float>(f % 50);
        for (float& v : controle) v = m;
        for (int i = 0; i < kTrame; ++i)
            parEchantillon[i] = 0.1f * static_cast<float>(std::sin(0.3 * (f * kTrame + i)));
    }
};

struct Filtres {
    CTablesStatiques tables;
    std::unique_ptr<CFiltreDynamique> f[2];
    const float* sortie[2] = {};
    Filtres(int mode, int qualite, Modulations& m) {
        for (int k = 0; k < 2; ++k) {
            f[k] = std::make_unique<CFiltreDynamique>();
            f[k]->Init(kFs, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
            f[k]->Actif(1);
            sortie[k] = f[k]->GetStructureEchangeSortie()->buffer;
            f[k]->SetQuality(qualite);
            f[k]->SetFiltre(900.0f + 300.0f * k, 2.5f, 0.0f, mode, 1.0f, 0.3f, k);
            f[k]->Restart();
            f[k]->ConnectionEntree(2, &m.recordControle, 7, 0, 0);
            f[k]->AmountConnectionEntree(7, 2, 0, 1.0f);
            f[k]->ConnectionEntree(3, &m.recordEchantillon, 8, 0, 0);
            f[k]->AmountConnectionEntree(8, 3, 0, 1.0f);
        }
    }
    ~Filtres() {
        for (auto& x : f) x->Fin();
    }
};

TEST(Decoupe, FilterPartsSoundAsTheWholeFrame) {
    for (int qualite : {0, 1}) {
        for (int mode = 8; mode <= 12; ++mode) {
            for (bool paire : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "mode " << mode << " quality " << qualite << (paire ? " paired" : ""));
                Modulations m;
                Filtres entier(mode, qualite, m), parts(mode, qualite, m);
                std::mt19937 alea(static_cast<unsigned>(mode * 7 + qualite + (paire ? 100 : 0)));
                std::vector<float> a[2], b[2];
                float in[2][kTrame];
                for (int f = 0; f < 300; ++f) {
                    m.Trame(f);
                    for (int c = 0; c < 2; ++c) {
                        for (int i = 0; i < kTrame; ++i) in[c][i] = Signal(f * kTrame + i, c);
                    }
                    if (paire) {
                        CFiltreDynamique::TraitementBufferPaire(*entier.f[0], in[0], *entier.f[1], in[1], 4.0f, kTrame);
                        parts.f[0]->DebutTrame(kTrame);
                        parts.f[1]->DebutTrame(kTrame);
                        int d = 0;
                        for (int l : Parts(alea)) {
                            CFiltreDynamique::MorceauPaire(*parts.f[0], in[0] + d, *parts.f[1], in[1] + d, 4.0f, d, l);
                            d += l;
                        }
                        parts.f[0]->FinTrame();
                        parts.f[1]->FinTrame();
                    } else {
                        for (int k = 0; k < 2; ++k) entier.f[k]->TraitementBuffer(in[k], 4.0f, kTrame);
                        for (int k = 0; k < 2; ++k) {
                            parts.f[k]->DebutTrame(kTrame);
                            int d = 0;
                            for (int l : Parts(alea)) {
                                parts.f[k]->Morceau(in[k] + d, 4.0f, d, l);
                                d += l;
                            }
                            parts.f[k]->FinTrame();
                        }
                    }
                    for (int k = 0; k < 2; ++k) {
                        a[k].insert(a[k].end(), entier.sortie[k], entier.sortie[k] + kTrame);
                        b[k].insert(b[k].end(), parts.sortie[k], parts.sortie[k] + kTrame);
                    }
                }
                for (int k = 0; k < 2; ++k) {
                    EXPECT_GT(Crete(a[k]), 0.01) << k;
                    EXPECT_EQ(Ecart(a[k], b[k]), -1) << "filter " << k;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Delay

TEST(Decoupe, DelayPartsSoundAsTheWholeFrame) {
    auto pEntier = std::make_unique<CDelai>();
    auto pParts = std::make_unique<CDelai>();
    CDelai& entier = *pEntier;
    CDelai& parts = *pParts;
    float controle[kTrame] = {};
    stEchangeAudio feedback{3, kModeControle, controle, 0, 1.0f, 1.0f};
    for (CDelai* d : {&entier, &parts}) {
        d->Init(kFs, kTrame);
        d->SetLevel(0.6f, 0.5f, 0.1f, 0.05f);
        d->SetDamp(0.3f);
        d->ConnectionEntree(3, &feedback, 5, 0, 0);
        d->AmountConnectionEntree(5, 3, 0, 0.5f);
    }
    std::mt19937 alea(11);
    std::vector<float> a[2], b[2];
    float in[2][kTrame], outA[2][kTrame], outB[2][kTrame];
    for (int f = 0; f < 2000; ++f) {
        // The times jump now and then (the read times glide to them), the feedback moves.
        if (f % 300 == 0) {
            for (CDelai* d : {&entier, &parts})
                d->SetTemps(40.0f + f * 0.05f, 55.0f, 7.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        }
        for (float& v : controle) v = 0.3f * static_cast<float>(std::sin(f * 0.02));
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < kTrame; ++i) in[c][i] = f < 400 ? Signal(f * kTrame + i, c) : 0.0f;
        }
        entier.TraitementStereo(nullptr, nullptr, in[0], in[1], outA[0], outA[1], kTrame, 1);
        parts.DebutTrameStereo(nullptr, nullptr);
        int d = 0;
        for (int l : Parts(alea)) {
            parts.MorceauStereo(in[0] + d, in[1] + d, outB[0] + d, outB[1] + d, d, l, 1);
            d += l;
        }
        parts.FinTrameStereo();
        for (int c = 0; c < 2; ++c) {
            a[c].insert(a[c].end(), outA[c], outA[c] + kTrame);
            b[c].insert(b[c].end(), outB[c], outB[c] + kTrame);
        }
    }
    for (int c = 0; c < 2; ++c) {
        // The echoes go on long after the input ends, down to the flushed states.
        EXPECT_GT(Crete(std::vector<float>(a[c].begin() + 1000 * kTrame, a[c].end())), 1e-4) << c;
        EXPECT_EQ(Ecart(a[c], b[c]), -1) << "channel " << c;
    }
    entier.Fin();
    parts.Fin();
}

// ---------------------------------------------------------------------------
// Stereo image

TEST(Decoupe, StereoImagePartsSoundAsTheWholeFrame) {
    for (bool diffusion : {false, true}) {
        SCOPED_TRACE(diffusion ? "with diffusion" : "without diffusion");
        auto entier = std::make_unique<CStereo>();
        auto parts = std::make_unique<CStereo>();
        for (CStereo* s : {entier.get(), parts.get()}) {
            ASSERT_EQ(s->Init(kFs, kTrame), 0);
            s->SetByPass(0);
            s->SetLeveldB(0.0f, 0.0f, 1);
            s->ActivationSource(0, 1);
            s->ActivationSource(1, 1);
            s->SetPositionMicro(0.45f, 0.5f, 0.55f, 0.5f, 0.0f);
            s->SetRoom(3, 990.0f, 1, 0.0f, 1);
            s->SetByPassDiffusion(diffusion ? 0 : 1);
            s->SetLevelDiffusion(0.4f);
        }
        std::mt19937 alea(diffusion ? 5u : 6u);
        std::vector<float> a[2], b[2];
        float in[2][kTrame];
        float outA[2][kTrame], workA[2][kTrame], sendA[2][kTrame];
        float outB[2][kTrame], workB[2][kTrame], sendB[2][kTrame];
        for (int f = 0; f < 1500; ++f) {
            // The sources swing from side to side; the second is silent for a while (no input).
            const float angle = static_cast<float>(0.5 * kPi + 1.2 * std::sin(f * 0.01));
            for (CStereo* s : {entier.get(), parts.get()}) {
                s->SetPositionSourcePolaire(0.5f, angle, 0);
                s->SetPositionSourcePolaire(0.5f, static_cast<float>(kPi) - angle, 1);
            }
            for (int c = 0; c < 2; ++c) {
                for (int i = 0; i < kTrame; ++i) in[c][i] = Signal(f * kTrame + i, c);
            }
            const bool deux = f < 500 || f > 800;
            float* sources[CStereo::kNbrSources] = {in[0], deux ? in[1] : nullptr};
            entier->Traitement(sources, outA[0], outA[1], workA[0], workA[1], sendA[0], sendA[1], kTrame);
            parts->DebutTrame(sources);
            int d = 0;
            for (int l : Parts(alea)) {
                float* partie[CStereo::kNbrSources] = {in[0] + d, deux ? in[1] + d : nullptr};
                parts->Morceau(partie, outB[0] + d, outB[1] + d, workB[0] + d, workB[1] + d, sendB[0] + d, sendB[1] + d,
                               l);
                d += l;
            }
            parts->FinTrame();
            for (int c = 0; c < 2; ++c) {
                a[c].insert(a[c].end(), outA[c], outA[c] + kTrame);
                b[c].insert(b[c].end(), outB[c], outB[c] + kTrame);
            }
        }
        for (int c = 0; c < 2; ++c) {
            EXPECT_GT(Crete(a[c]), 0.05) << c;
            EXPECT_EQ(Ecart(a[c], b[c]), -1) << "channel " << c;
        }
        entier->Fin();
        parts->Fin();
    }
}

// ---------------------------------------------------------------------------
// The engine

// An engine at 120 BPM, playing, with modulation on every road: the LFOs on the cutoff,
// resonance, balance and level (restarted at their masks' loop starts), the envelopes on
// the cutoff and level (fired at the locators), the masks' levels, a resonant filter,
// the delay with its feedback moved by the advanced mask, and the filtered signal itself
// on the cutoff through the matrix.
std::unique_ptr<CAlgoOrvandi> Moteur() {
    CLfo::ReinitGenerateurPourTests();
    auto a = std::make_unique<CAlgoOrvandi>();
    a->Init(kFs);
    a->SetGainOut(0.8f);
    a->SetDryWet(0.9f);
    a->SetTempo(120.0, 0.0);
    a->StartStop(1, 0.0);
    a->SetFiltreDynamique(1200.0f, 2.0f, 0.0f, 8, 1.0f, 0.2f, 1);
    a->SetDelayLevel(0.4f);
    a->SetDelayTemps(0.0f, 0.0f, -2.0f, 1.0f, 1, 0);
    for (int m = 0; m < 3; ++m) {
        a->SetMask(m, 0, 4, 1);
        for (int j = 0; j < 6; ++j)
            a->SetLocator(m, j, 1, j / 6.0f, j / 6.0f + 0.07f, 0.2f * j - 0.5f, 0.3f - 0.1f * j);
    }
    for (int k = 0; k < 2; ++k) {
        a->SetLfoWave(k, 0, k, 1 - k, 0, 0, 0);
        a->SetLfoRate(k, 1.0f, 2.0f, 120.0f, 1);
        a->SetLfoTrigg(k, 1);
        a->SetAmountLFO(k, 0.4f, 0.3f);
        a->SetEnvelopeTrigg(k, 2);
        a->SetEnveloppeAttaque(k, 3.0f);
        a->SetEnveloppeDecay(k, 80.0f);
        a->SetEnveloppeSustain(k, 0.2f);
        a->SetEnveloppeRelease(k, 40.0f);
        a->SetAmountADSR(k, 0.3f, 0.2f);
    }
    a->SetConnectionModulation(0, 13, 17, 1, 0.6f);   // advanced mask's level 1 -> delay feedback
    a->SetConnectionModulation(1, 17, 18, 1, 0.05f);  // the filtered signal -> cutoff
    a->SetBalanceWidth(0.5f, 0.8f);
    return a;
}

struct CasMoteur {
    const char* nom;
    int inputs, outputs;
};

TEST(Decoupe, TheEngineSoundsTheSameHoweverItsCallsAreCut) {
    for (const CasMoteur& c : {CasMoteur{"stereo", 2, 2}, CasMoteur{"mono in", 1, 2}, CasMoteur{"mono", 1, 1}}) {
        SCOPED_TRACE(c.nom);
        constexpr long kTotal = 3L * 44100;
        std::vector<float> inL(kTotal), inR(kTotal);
        for (long i = 0; i < kTotal; ++i) {
            inL[i] = Signal(static_cast<int>(i), 0);
            inR[i] = Signal(static_cast<int>(i), 1);
        }
        // Whole frames; then calls of random lengths from 1 to a frame, which begin and end
        // anywhere in the frames.
        std::vector<float> out[2][2];
        for (int r = 0; r < 2; ++r) {
            auto a = Moteur();
            std::mt19937 alea(17);
            std::uniform_int_distribution<int> longueur(1, kTrame);
            out[r][0].assign(kTotal, 0.0f);
            out[r][1].assign(kTotal, 0.0f);
            for (long fait = 0; fait < kTotal;) {
                const int n = static_cast<int>(std::min<long>(r == 0 ? kTrame : longueur(alea), kTotal - fait));
                const int pris =
                    a->Replace(inL.data() + fait, c.inputs >= 2 ? inR.data() + fait : nullptr, out[r][0].data() + fait,
                               c.outputs >= 2 ? out[r][1].data() + fait : nullptr, n, c.inputs, c.outputs);
                ASSERT_EQ(pris, n);
                fait += n;
                // The masks' position reads where the last sample out left them.
                ASSERT_FLOAT_EQ(a->GetTempsCourant(0), static_cast<float>(static_cast<double>(fait % 88200) / 88200.0))
                    << fait;
            }
            a->Fin();
        }
        for (int k = 0; k < c.outputs; ++k) {
            EXPECT_GT(Crete(out[0][k]), 0.05) << k;
            EXPECT_EQ(Ecart(out[0][k], out[1][k]), -1) << "output " << k;
        }
    }
}

}  // namespace
