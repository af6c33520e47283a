// The envelope's frame path allocates nothing, whatever it goes through.
#include "Communs/Synthese/src/V110/Enveloppe.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTrame = 44;

struct Source {
    float buf[kTrame] = {};
    stEchangeAudio rec{kTypeEchangeAudio, kModeControle, buf, 0, 1.0f, 1.0f};
};

template <class Env>
long AllocationsDuParcours() {
    Env env;
    env.Init(44100.0f, kTrame);
    Source trig, gate, mod;
    mod.buf[0] = 0.5f;
    long n = 0;
    {
        // Only allocations made while this watch lives are counted, so Init before it and Fin
        // after it stay out of the total.
        alloc_counter::Watch watch;
        // Taking outputs 22 to 25 gives the envelope users, so the frames below compute rather
        // than rest.
        for (int o = 22; o <= 25; ++o) env.GetStructureEchangeSortie(o);
        env.ConnectionTrigg(19, &trig.rec, 1);
        env.ConnectionTrigg(20, &gate.rec, 2);
        for (int input = 11; input <= 18; ++input) {
            // Input 18 connects with type 1 and the others with type 2, so both kinds of
            // connection are exercised.
            env.ConnectionEntree(input, &mod.rec, 3, input == 18 ? 1 : 2, 0);
            env.AmountConnectionEntree(3, input, 0, 0.1f);
        }
        env.TempsOn(1.0f);
        env.TempsOff(1.0f);
        env.NiveauSlop(0.7f);
        env.NiveauSustain(0.4f);
        env.TempsDelay(1.0f, 0.0, 0.0f, 0);
        for (int cycle = 0; cycle < 2; ++cycle) {
            env.SetOrdre(cycle, 1, cycle, cycle, 1);
            env.SetVersion(cycle);
            for (int f = 0; f < 400; ++f) {
                // The trigger fires on every hundredth frame, and the gate is high for 150 of each
                // 200 frames, so notes start, sustain and release.
                trig.buf[0] = (f % 100 == 0) ? 1.0f : 0.0f;
                gate.buf[0] = (f % 200 < 150) ? 1.0f : 0.0f;
                // Every seventh frame is 13 samples, shorter than the 44 given to Init.
                env.TraitementTrame(f % 7 == 0 ? 13 : kTrame);
            }
            env.Restart();
            env.Traitement();
        }
        env.DeconnectionTrigg(20, 2);
        env.DeconnectionEntree(11, 3);
        for (int o = 22; o <= 25; ++o) env.LibereStructureEchangeSortie(o);
        env.TraitementTrame(kTrame);
        n = watch.allocations();
    }
    env.Fin();
    return n;
}

TEST(EnveloppeAllocation, FramesConnectionsAndSettersAllocateNothing) {
    EXPECT_EQ(AllocationsDuParcours<CEnveloppe>(), 0);
    EXPECT_EQ(AllocationsDuParcours<CEnveloppeSecond>(), 0);
}

}  // namespace
