// The Tembrix engine's routing and control setters allocate nothing: the user
// matrix switched on, re-weighted, moved and off over every slot (full inputs
// included), the trigger wiring, the fixed-patch amounts and every control
// setter, called between frames as the parameter road calls them.
#include <gtest/gtest.h>

#include "tests/algo/orvandi_scenario.h"
#include "tests/support/alloc_counter.h"

// Every routing and control setter runs here between frames of Replace, inside one allocation
// watch, so any heap use on these paths shows in the count checked at the end.
TEST(OrvandiRoutingAllocation, SettersAndFramesAllocateNothing) {
    orvandi_test::Scenario s;
    // The scenario dereferences to the engine it holds, and the raw pointer is kept so the loop
    // can call it directly.
    CAlgoOrvandi* a = &*s;
    float inL[orvandi_test::kTrame], inR[orvandi_test::kTrame], outL[orvandi_test::kTrame], outR[orvandi_test::kTrame];
    for (int i = 0; i < orvandi_test::kTrame; ++i) {
        inL[i] = orvandi_test::Scenario::Signal(i);
        // The right input is the left one negated, so stereo frames carry two distinct channels.
        inR[i] = -inL[i];
    }
    // Copied out while the watch is still alive, so the assertion below runs after the watch's
    // scope has closed.
    long allocations = 0;
    {
        alloc_counter::Watch w;
        for (int f = 0; f < 4000; ++f) {
            // Slots cycle each frame, while sources and destinations step through user numbers
            // 1..23 every 7 and 3 frames. For example, f = 21 gives source 4 and destination 8.
            // The cell is switched on or off every 20 frames.
            const int slot = f % CAlgoOrvandi::kNbrSlotsUtilisateur;
            const int source = 1 + (f / 7) % 23;
            const int destination = 1 + (f / 3) % 23;
            a->SetConnectionModulation(slot, source, destination, (f / 20) % 2, 0.0f);
            // Amount sweeps from -0.5 to 0.499 over each thousand frames.
            a->SetAmountModulation(slot, source, destination, 0.001f * (f % 1000) - 0.5f);
            // Every 50th frame re-sends the whole control set, with trigger types cycling 0..2 and
            // the sync flags toggling every 100 frames.
            if (f % 50 == 0) {
                for (int k = 0; k < 2; ++k) {
                    a->SetEnvelopeTrigg(k, (f / 50 + k) % 3);
                    a->SetLfoTrigg(k, (f / 50 + 2 * k) % 3);
                    a->SetAmountADSR(k, 0.5f, 0.25f);
                    a->SetAmountLFO(k, 0.3f, 0.2f);
                    a->SetEnveloppeAttaque(k, 10.0f);
                    a->SetEnveloppeDecay(k, 100.0f);
                    a->SetEnveloppeSustain(k, 0.6f);
                    a->SetEnveloppeRelease(k, 200.0f);
                    a->SetEnveloppeDelay(k, 5.0f, 0.25, 128.0f, f % 100 == 0);
                    a->SetEnveloppeLoop(k, f % 100 == 0);
                    a->SetLfoWave(k, 1, 0, 0, 0, 1, 0);
                    a->SetLfoRate(k, 2.0f, 0.5f, 128.0f, f % 100 == 0);
                }
                for (int m = 0; m < 3; ++m) {
                    a->SetMask(m, 0, 4, 1 + m);
                    a->SetMaskOnOff(m, 1);
                    a->SetLocator(m, f % 16, 1, 0.1f, 0.4f, 0.5f, -0.5f);
                    a->SetAttackReleaseLocator(m, 5.0f, 10.0f, 5.0f, 10.0f);
                }
                a->SetMolette(0.5f, -1);
                a->SetPitchBend(-0.2f, -1);
                a->SetVelocite(0.8f, -1);
                a->SetAfterTouch(0.1f, -1);
                a->SetCtrlMidi(0.4f, -1);
                a->SetKeyb(0.3f, -1);
                a->SetDryWet(0.7f);
                a->SetDelayStereoSpray(0.4f);
                a->SetBalanceWidth(0.1f * (f % 10), 0.9f);
                a->SetFiltreDynamique(400.0f + f % 1000, 0.4f, 0.0f, 8 + f % 5, 1.0f, 0.3f, 1);
                a->SetDelayLevel(1.5f);
                a->SetDelayTemps(100.0f, 5.0f, 0.5f, 0.25f, 1, 0);
                a->SetRoomStereoSim(990.0f, 3, 2.5f);
                a->SetTempo(120.0 + f % 20, 0.0);
                float t = 0.0f, o = 0.0f;
                a->GetDelayTemps(&t, &o);
            }
            // Every slot on one destination: the level input fills and refuses.
            if (f == 2000) {
                for (int s = 0; s < CAlgoOrvandi::kNbrSlotsUtilisateur; ++s)
                    a->SetConnectionModulation(s, 5, 23, 1, 0.2f);
            }
            // A direct connection with a negative repeat count adds entries to destination 9
            // outside the user matrix.
            if (f == 2500) a->GestionConnection(1, 21, 9, 0.0f, 0, 0, -20, 2, 0);
            // Mono and stereo alternate every 300 frames, and frame length runs 1..44. Replace
            // therefore sees every size up to kTrame, with null right buffers in mono.
            const bool stereo = (f / 300) % 2 == 0;
            a->Replace(inL, stereo ? inR : nullptr, outL, stereo ? outR : nullptr, 1 + f % 44, stereo ? 2 : 1,
                       stereo ? 2 : 1);
        }
        allocations = w.allocations();
    }
    EXPECT_EQ(allocations, 0);
}
