// Dovrena under a host's threads: an audio thread processing blocks with MIDI (the
// modulation wheel, a learned controller, program changes) and automation, while a UI
// thread sets and reads parameters, saves and restores the state, switches the effect off
// and on (which builds its engine anew, while no block runs), and the idle timer ticks on
// its own thread. Run under ThreadSanitizer, this shows that the two sides
// share nothing but what they hand over.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

TEST(DovrenaThreads, AudioUiAndTimerThreadsShareOnlyWhatTheyHandOver) {
    TempFolder prefs;
    hostLog().reset();
    setEnvironment("thread", prefs.path(), builtSupportFolder());
    PluginMainProc main = bundleMain(DOVRENA_BUNDLE);
    ASSERT_NE(main, nullptr);
    HostedInstance fx(main, 256);
    AEffect* e = fx.get();
    ASSERT_NE(e, nullptr);
    { hostLog().time.flags |= kVstTransportPlaying; }

    std::atomic<bool> fin{false};
    std::atomic<bool> fini{true};
    // The audio side runs on until the UI side has made its own rounds, however the
    // scheduler hands out the cores.
    std::atomic<int> tours{0};
    constexpr int kToursUI = 50;
    std::thread audio([&] {
        std::vector<float> in(256), outL(256), outR(256);
        double ppq = 0.0;
        for (int b = 0; b < 400 || tours.load() < kToursUI; ++b) {
            for (int i = 0; i < 256; ++i) in[i] = 0.3f * std::sin(0.05f * static_cast<float>(b * 256 + i));
            MidiBlock midi({{0xB0, 1, b % 128}, {0xB0, 20, (3 * b) % 128}, {0xC0, b % 3}});
            e->dispatcher(e, effProcessEvents, 0, 0, midi.events(), 0);
            e->setParameter(e, 22, static_cast<float>(b % 10) / 10.0f);  // automation on the audio thread
            {
                std::lock_guard<std::mutex> garde(hostLog().mutex);
                hostLog().time.ppqPos = ppq;
                hostLog().time.samplePos = b * 256.0;
                hostLog().time.tempo = 100.0 + b % 40;
            }
            ppq += 256.0 * 120.0 / (60.0 * 44100.0);
            float* entrees[2] = {in.data(), in.data()};
            float* sorties[2] = {outL.data(), outR.data()};
            e->processReplacing(e, entrees, sorties, 256);
            for (int i = 0; i < 256; ++i) fini = fini && std::isfinite(outL[i]) && std::isfinite(outR[i]);
        }
        fin = true;
    });
    while (!fin) {
        e->setParameter(e, tours % 50, static_cast<float>(tours % 7) / 7.0f);
        static_cast<void>(e->getParameter(e, (tours * 3) % 50));
        void* data = nullptr;
        const VstIntPtr n = fx.call(effGetChunk, 0, 0, &data);
        if (tours % 20 == 0 && n == 8520) {
            std::vector<unsigned char> copie(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + n);
            fx.call(effSetChunk, 0, n, copie.data());
        }
        if (tours % 20 == 10) {
            fx.call(effMainsChanged, 0, 0);
            fx.call(effMainsChanged, 0, 1);
        }
        char texte[64] = {};
        fx.call(effGetParamDisplay, tours % 50, 0, texte);
        fx.call(effGetProgramName, 0, 0, texte);
        const char* valeur = nullptr;
        fx.call(-11, tours % 421, 0, &valeur, 0.5f);
        ++tours;
        std::this_thread::yield();
    }
    audio.join();
    EXPECT_TRUE(fini);
    EXPECT_GE(tours.load(), kToursUI);
}

}  // namespace
