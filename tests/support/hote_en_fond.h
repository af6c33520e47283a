// A host's other threads beside the window's: its audio thread rendering noise block after
// block, and its automation writing a value that sweeps 0 to 1 by steps of 0.05. Each runs
// until it is stopped (at the latest when it goes). And the window's thread meanwhile:
// the editor opened, idled and closed again and again.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "platform/vst2/vst2_abi.h"

namespace quarvin_test {

class RenduEnFond {
public:
    explicit RenduEnFond(vst2::AEffect* e, int bloc = 512)
        : fil_([this, e, bloc] {
              std::vector<float> inL(static_cast<std::size_t>(bloc)), inR(inL), outL(inL), outR(inL);
              unsigned seed = 1;
              while (!fini_) {
                  for (std::size_t i = 0; i < inL.size(); ++i) {
                      seed = seed * 1664525u + 1013904223u;
                      inL[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                      inR[i] = -inL[i];
                  }
                  float* in[2] = {inL.data(), inR.data()};
                  float* out[2] = {outL.data(), outR.data()};
                  e->processReplacing(e, in, out, bloc);
                  for (std::size_t i = 0; i < outL.size(); ++i)
                      if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) finis_ = false;
              }
          }) {}
    ~RenduEnFond() { arrete(); }
    void arrete() {
        fini_ = true;
        if (fil_.joinable()) fil_.join();
    }
    // Every sample rendered so far was a finite number.
    bool finis() const { return finis_; }

private:
    std::atomic<bool> fini_{false};
    std::atomic<bool> finis_{true};
    std::thread fil_;
};

class AutomationEnFond {
public:
    explicit AutomationEnFond(std::function<void(float)> ecrit)
        : fil_([this, ecrit = std::move(ecrit)] {
              float v = 0.0f;
              while (!fini_) {
                  ecrit(v);
                  v = v > 0.95f ? 0.0f : v + 0.05f;
                  std::this_thread::yield();
              }
          }) {}
    ~AutomationEnFond() { arrete(); }
    void arrete() {
        fini_ = true;
        if (fil_.joinable()) fil_.join();
    }

private:
    std::atomic<bool> fini_{false};
    std::thread fil_;
};

// The host opens the editor's window, calls its idle `idles` times and closes it, `fois`
// times over; the window is open in between and gone after.
template <class Editeur>
void OuvreIdleFerme(vst2::AEffect* e, Editeur* ed, int fois = 6, int idles = 40) {
    for (int f = 0; f < fois; ++f) {
        ASSERT_EQ(e->dispatcher(e, vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(1), 0), 1);
        ASSERT_TRUE(ed->fenetreOuverte());
        for (int i = 0; i < idles; ++i) e->dispatcher(e, vst2::effEditIdle, 0, 0, nullptr, 0);
        e->dispatcher(e, vst2::effEditClose, 0, 0, nullptr, 0);
        EXPECT_FALSE(ed->fenetreOuverte());
        EXPECT_EQ(ed->hub(), nullptr);
    }
}

}  // namespace quarvin_test
