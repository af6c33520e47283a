// An engine built anew as a new instance's is at the host's rate (Renouvelle: built at the
// construction's rate and brought to the host's, the delay's lines sized once, at the
// host's): after it has played, it renders the same bits as an engine new at that rate, and
// takes none of its lines anew; a line kept so reads as a new one. A new rate's line
// buffers made ready off to the side (PrepareTaux) are taken by the change that follows
// without allocating, the ones they replace set aside until LibereReserve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "Communs/Delay/LigneDelai.h"
#include "Communs/GestionFifo/GestionFifo.h"
#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"
#include "tests/support/lignes_comptees.h"

namespace {

constexpr float kTauxConstruction = 44100.0f;

using lignes_comptees::MemoireComptee;

// Stereo noise, the same for a seed, through an engine in frames as hosts cut them.
template <class Moteur>
std::vector<float> Rend(Moteur& a, int n, std::uint32_t graine) {
    std::vector<float> inL(n), inR(n), l(n), r(n);
    for (int i = 0; i < n; ++i) {
        graine = graine * 1664525u + 1013904223u;
        inL[i] = 0.6f * (static_cast<float>(graine >> 8) / 16777216.0f - 0.5f);
        inR[i] = -0.8f * inL[i];
    }
    for (int fait = 0; fait < n;) {
        const int m = std::min(37, n - fait);
        const int pris = a.Replace(&inL[fait], &inR[fait], &l[fait], &r[fait], m, 2, 2);
        fait += pris > 0 ? pris : m;
    }
    l.insert(l.end(), r.begin(), r.end());
    return l;
}

long PremierEcart(const std::vector<float>& a, const std::vector<float>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

float Crete(const std::vector<float>& v) {
    float c = 0.0f;
    for (float x : v) c = std::fmax(c, std::fabs(x));
    return c;
}

// Each engine with settings that fill its delay lines (long echoes that feed back), and
// Tembrix's stereo image and masks.
struct Tembrix {
    using Moteur = CAlgoOrvandi;
    static constexpr const char* kNom = "Tembrix's engine";
    // The lines of its stereo image, besides the delay's two.
    static constexpr int kLignesImage = CStereo::kNbrSources;
    static void Regle(CAlgoOrvandi& a) {
        a.SetGainOut(1.0f);
        a.SetDryWet(0.7f);
        a.SetTempo(120.0, 0.0);
        a.StartStop(1, 0.0);
        a.SetMask(0, 0, 4, 1);
        a.SetLocator(0, 0, 1, 0.1f, 0.6f, 0.5f, -0.3f);
        a.SetDelayLevel(0.7f);
        a.SetDelayTemps(310.0f, 40.0f, 1.0f, 1.0f, 0, 0);
        a.SetBalanceWidth(0.5f, 1.0f);
    }
};
struct Dovrena {
    using Moteur = CAlgoBrendle;
    static constexpr const char* kNom = "Dovrena's engine";
    static constexpr int kLignesImage = 0;
    static void Regle(CAlgoBrendle& a) {
        a.SetGainOut(1.0f);
        a.SetDryWet(0.6f);
        a.SetTempo(120.0, 0.0);
        a.SetTemps(310.0f, 470.0f, 1.0f, 1.0f, 0);
        a.SetLevel(0.7f, 0.6f, 0.1f, 0.1f);
    }
};

template <class Produit>
void RenouveleCommeNeuf(float taux) {
    using Moteur = typename Produit::Moteur;
    SCOPED_TRACE(Produit::kNom);
    SCOPED_TRACE(taux);
    MemoireComptee memoire;
    // A new instance's engine: built at the construction's rate, then the host's rate.
    auto neuf = std::make_unique<Moteur>();
    neuf->Init(kTauxConstruction);
    neuf->ChgtFreq(taux);
    // One that played a second at that rate, its echoes still in its lines, built anew.
    auto joue = std::make_unique<Moteur>();
    joue->Init(kTauxConstruction);
    joue->ChgtFreq(taux);
    Produit::Regle(*joue);
    const std::vector<float> avant = Rend(*joue, static_cast<int>(0.5f * taux), 7);
    ASSERT_GT(Crete(avant), 0.05f);
    memoire.Depuis();
    joue->Renouvelle(kTauxConstruction, taux);
    // Its lines, of the rate's length already, kept: none taken nor given back.
    EXPECT_EQ(memoire.Depuis(), (MemoireComptee::Compte{0, 0}));
    Produit::Regle(*neuf);
    Produit::Regle(*joue);
    // Half a second: the echoes of what the lines held would come back within it.
    const std::vector<float> a = Rend(*neuf, static_cast<int>(0.5f * taux), 1);
    const std::vector<float> b = Rend(*joue, static_cast<int>(0.5f * taux), 1);
    EXPECT_GT(Crete(a), 0.05f);
    EXPECT_EQ(PremierEcart(a, b), -1);
    neuf->Fin();
    joue->Fin();
}

TEST(Renouvellement, AnEngineThatPlayedRendersAsANewOneAtTheRateWithoutTakingItsLinesAgain) {
    for (const float taux : {44100.0f, 192000.0f}) {
        RenouveleCommeNeuf<Tembrix>(taux);
        RenouveleCommeNeuf<Dovrena>(taux);
    }
}

// The line memory each step takes and gives back, for an engine that played at 44.1 kHz
// (the rates low, the lines short).
template <class Produit>
void LignesDeCote() {
    using Moteur = typename Produit::Moteur;
    using Compte = MemoireComptee::Compte;
    SCOPED_TRACE(Produit::kNom);
    MemoireComptee memoire;
    auto a = std::make_unique<Moteur>();
    a->Init(kTauxConstruction);
    Produit::Regle(*a);
    Rend(*a, 4410, 3);
    memoire.Depuis();
    // The two lines' buffers for 48 kHz, made ready while the engine may run.
    a->PrepareTaux(48000.0f);
    EXPECT_EQ(memoire.Depuis(), (Compte{2, 0}));
    a->PrepareTaux(48000.0f);  // ready already
    EXPECT_EQ(memoire.Depuis(), (Compte{0, 0}));
    // The change takes them, and sets the old ones aside.
    a->ChgtFreq(48000.0f);
    EXPECT_EQ(memoire.Depuis(), (Compte{0, 0}));
    a->LibereReserve();
    EXPECT_EQ(memoire.Depuis(), (Compte{0, 2}));
    // The same for a renewal at another rate.
    a->PrepareTaux(32000.0f);
    EXPECT_EQ(memoire.Depuis(), (Compte{2, 0}));
    a->Renouvelle(kTauxConstruction, 32000.0f);
    EXPECT_EQ(memoire.Depuis(), (Compte{0, 0}));
    a->LibereReserve();
    EXPECT_EQ(memoire.Depuis(), (Compte{0, 2}));
    // A rate whose lines are as long needs none; one made ready and not taken goes back.
    a->PrepareTaux(32000.0f);
    a->PrepareTaux(22050.0f);
    EXPECT_EQ(memoire.Depuis(), (Compte{2, 0}));
    a->LibereReserve();
    EXPECT_EQ(memoire.Depuis(), (Compte{0, 2}));
    // Without one made ready, a change takes and gives back at once.
    a->ChgtFreq(16000.0f);
    EXPECT_EQ(memoire.Depuis(), (Compte{2, 2}));
    Produit::Regle(*a);
    EXPECT_GT(Crete(Rend(*a, 8000, 5)), 0.05f);
    a->Fin();
    EXPECT_EQ(memoire.Depuis(), (Compte{0, Produit::kLignesImage + 2}));
}

TEST(Renouvellement, ANewRatesLinesAreMadeReadyOffToTheSideAndTheOldOnesGoBackAfter) {
    LignesDeCote<Tembrix>();
    LignesDeCote<Dovrena>();
}

// A line that holds a buffer of the length Init asks for keeps it: what it held reads as
// the silence of a new line, sample by sample and a frame at a time, while new samples
// come in over a whole line's length and more; the length changed, it takes a new one.
TEST(Renouvellement, ALineKeptThroughInitReadsAsANewOne) {
    constexpr float kTaux = 8000.0f;
    constexpr float kMaxMs = 50.0f;
    MemoireComptee memoire;
    CLigneDelai neuve, gardee;
    neuve.Init(kTaux, kMaxMs);
    gardee.Init(kTaux, kMaxMs);
    const int longueur = gardee.Capacite();
    for (int i = 0; i < 3 * longueur; ++i) gardee.Ecrit(1.0 + 0.001 * i);
    memoire.Depuis();
    ASSERT_EQ(gardee.Init(kTaux, kMaxMs), 1);
    EXPECT_EQ(memoire.Depuis(), (MemoireComptee::Compte{0, 0}));
    EXPECT_EQ(gardee.Capacite(), longueur);
    const float delais[] = {0.0f, 0.3f, 1.0f, 7.77f, 25.0f, 49.9f, 60.0f};
    std::uint32_t graine = 11;
    for (int i = 0; i < longueur + 200; ++i) {
        SCOPED_TRACE(i);
        for (const float d : delais) ASSERT_EQ(gardee.Lit(d), neuve.Lit(d)) << d;
        for (const int recul : {1, 2, 3, 100, longueur}) ASSERT_EQ(gardee.LitEntier(recul), neuve.LitEntier(recul));
        if (i % 16 == 0) {
            // A frame's reads before its writes, at a delay at least the frame long, where
            // the kept line makes them at once (where its reads would straddle what it
            // forgot and what came since, it leaves them to the single reads above).
            double a[16], b[16];
            if (gardee.LitAvantEcritures(9.0f, a, 16)) {
                ASSERT_TRUE(neuve.LitAvantEcritures(9.0f, b, 16));
                for (int k = 0; k < 16; ++k) ASSERT_EQ(a[k], b[k]);
            }
        }
        graine = graine * 1664525u + 1013904223u;
        const double x = static_cast<double>(graine >> 8) / 16777216.0 - 0.5;
        gardee.Ecrit(x);
        neuve.Ecrit(x);
    }
    // Another length: a new buffer, the old one given back.
    gardee.Init(2.0f * kTaux, kMaxMs);
    EXPECT_EQ(memoire.Depuis(), (MemoireComptee::Compte{1, 1}));
    neuve.Fin();
    gardee.Fin();
}

}  // namespace
