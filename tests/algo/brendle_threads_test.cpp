// The Dovrena engine programmed while its frames run, as the effect's audio side does:
// the setters on the frames' thread between calls, each setting and routing edit applied
// as a frame begins; meanwhile other threads (the UI thread and the idle timer) read what
// the frames publish and switch the engine on and off. Under ThreadSanitizer a field
// written on one side and read on the other without hand-over would show; the frames
// never go silent for an edit, and once the edits stop the engine stands where the last
// of them put it.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/algo/brendle_scenario.h"

namespace {

using brendle_test::kTrame;

TEST(BrendleThreads, SettingsAndRoutingEditedWhileFramesRun) {
    brendle_test::Moteur m;
    m->SetGainOut(1.0f);
    std::atomic<int> trames{0};
    std::atomic<int> lecteursFinis{0};
    bool fini_ok = true;
    int muettes = 0;
    // The programming of the audio side: a new round of edits before each call.
    auto programme = [&](int k) {
        m->SetConnectionModulation(1 + k % 4, 2 + k % 4, k % 12, (k / 3) % 2, 0.1f);
        m->SetAmountModulation(k % 7, 2 + k % 4, k % 12, 0.5f);
        m->SetEnvelopeTrigg(k % 3);
        m->SetLfoTrigg((k / 2) % 3);
        m->SetMolette((k % 100) / 100.0f, -1);
        m->SetLfoRate(1.0f + k % 5, 1.0f, 120.0f, k % 2);
        m->SetFiltreDynamique(500.0f + k % 1000, 0.5f, 0.0f, 8 + k % 5, 1.0f, 0.3f, k % 2);
        m->SetEnveloppeAttaque(0, 5.0f + k % 50);
        m->SetTempo(100.0 + k % 40, 0.0);
        m->StartStop((k / 7) % 2, 0.0);
        m->CaleSurHote(k * 0.01, k % 13 == 0);
        m->SetTypeTempo(13 + k % 4);
        m->TapTempo();
        m->SetLocator(k % 16, k % 2, 0.0625f * (k % 16), 0.0625f * (k % 16) + 0.03f, 0.5f);
        m->SetMask(k % 2, 3 + k % 3, 1 + k % 2);
        m->SetTemps(100.0f + k % 300, 150.0f, 1.0f, -2.0f, k % 2);
        m->SetLevel(0.3f, 0.4f, 0.1f, 0.1f);
        m->SetImpulseCoeff(0, 0.5f, (k % 10) / 10.0f);
    };
    // The last word: the wheel on the cutoff in slot 5, at half amount.
    auto dernier = [&] {
        m->SetMolette(1.0f, -1);
        for (int i = 0; i < 12; ++i) m->SetConnectionModulation(5, 4, i, 0, 0.0f);
        m->SetConnectionModulation(5, 4, 0, 1, 0.0f);
        m->SetAmountModulation(5, 4, 0, 0.5f);
        m->SetAmountModulation(0, 2, 0, 0.0f);
        m->SetAmountModulation(0, 3, 0, 0.0f);
        for (int s = 1; s < 5; ++s) {
            for (int i = 0; i < 12; ++i) m->SetConnectionModulation(s, 2 + i % 4, i, 0, 0.0f);
        }
    };
    std::thread audio([&] {
        std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
        // Calls of a frame's length that start part-way into one: the edits fall anywhere.
        const int decalage = 17;
        for (int f = 0; f < 22000; ++f) {
            if (f < 20000) programme(f);
            if (f == 20000) {
                // Once the other threads have let go of the switch: on, for good.
                while (lecteursFinis.load() < 2) std::this_thread::yield();
                m->SetByPass(0);
                dernier();
            }
            const int n = f == 0 ? decalage : kTrame;
            for (int i = 0; i < n; ++i) inL[i] = inR[i] = brendle_test::Sinus(f * kTrame + i);
            m->Replace(inL.data(), inR.data(), outL.data(), outR.data(), n, 2, 2);
            bool muette = true;
            for (int i = 0; i < n; ++i) {
                fini_ok = fini_ok && std::isfinite(outL[i]) && std::isfinite(outR[i]);
                muette = muette && outL[i] == 0.0f;
            }
            if (f > 2000 && muette) ++muettes;
            trames.fetch_add(1);
        }
    });
    // Two other threads, as the UI thread and the idle timer: the readings, and the switch.
    auto lit = [&](int graine) {
        for (int k = graine; trames.load() < 20000; k += 2) {
            m->SetByPass(k % 50 == 0 ? 1 : 0);
            (void)m->GetLevelInCourant();
            (void)m->GetCurrentTempo();
            (void)m->GetTempsCourant();
            (void)m->GetDebutBar();
            float l = 0.0f, r = 0.0f;
            m->GetTemps(&l, &r);
            if (k % 16 == 0) std::this_thread::yield();
        }
        lecteursFinis.fetch_add(1);
    };
    std::thread ui(lit, 0);
    std::thread minuterie(lit, 1);
    ui.join();
    minuterie.join();
    audio.join();
    EXPECT_TRUE(fini_ok);
    EXPECT_EQ(muettes, 0);
    EXPECT_EQ(m->CelluleCourante(5, 0), 1);
    EXPECT_EQ(m->UtilisateursMolette(), 1);
    EXPECT_NEAR(m->Filtre(0).BufferModulation(2)[0], 24.0f, 1e-3);
}

}  // namespace
