// An effect's two sides writing the same parameter, driven step by step from one thread
// through the effect object, as the host's threads can interleave them: the audio side's
// writes (the host's automation on the thread that processes, between blocks), the UI
// side's (from another thread), an idle tick (the UI side merges what the audio side
// wrote and publishes), and blocks. Each block's output is compared, bit for bit, with a
// witness instance's that heard only the writes that were to win, and the steps check what
// each side answers for a parameter; at the end both sides answer alike for every host
// parameter.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quarvin_test {

struct PassageStep {
    enum Kind { AudioWrite, UiWrite, Tick, Block, AudioReads, UiReads } kind;
    int index = 0;
    float value = 0.0f;
};

inline std::string describe(const PassageStep& s) {
    static const char* const kNames[] = {"audio write", "UI write", "tick", "block", "audio reads", "UI reads"};
    return std::string(kNames[s.kind]) + " " + std::to_string(s.index) + " " + std::to_string(s.value);
}

// One step on fx, from this thread (the thread that processes); a block's output is
// appended to out.
template <class Effect>
void runPassageStep(Effect& fx, const PassageStep& s, std::vector<float>& out, int& block) {
    constexpr int kFrames = 256;
    switch (s.kind) {
        case PassageStep::AudioWrite:
            fx.setParameter(s.index, s.value);
            break;
        case PassageStep::UiWrite: {
            std::thread ui([&fx, &s] { fx.setParameter(s.index, s.value); });
            ui.join();
            break;
        }
        case PassageStep::Tick:
            fx.idleTimer().fireNow();
            break;
        case PassageStep::Block: {
            std::vector<float> in(2 * kFrames), o(2 * kFrames);
            unsigned seed = 977u * static_cast<unsigned>(++block);
            for (float& x : in) {
                seed = seed * 1664525u + 1013904223u;
                x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            }
            float* ins[2] = {in.data(), in.data() + kFrames};
            float* outs[2] = {o.data(), o.data() + kFrames};
            fx.processReplacing(ins, outs, kFrames);
            out.insert(out.end(), o.begin(), o.end());
            break;
        }
        case PassageStep::AudioReads:
            EXPECT_EQ(fx.getParameter(s.index), s.value) << "the audio side's answer for " << s.index;
            break;
        case PassageStep::UiReads: {
            float v = 0.0f;
            std::thread ui([&fx, &s, &v] { v = fx.getParameter(s.index); });
            ui.join();
            EXPECT_EQ(v, s.value) << "the UI side's answer for " << s.index;
            break;
        }
    }
}

// Runs steps on a new instance and witness on another (both from make, the first program
// taken), compares their outputs block by block, then lets both sides settle (a tick, a
// block) and compares their answers for the host parameters 0..hostParameters-1.
template <class Effect>
void expectPassageRace(const std::function<std::unique_ptr<Effect>()>& make, const std::vector<PassageStep>& steps,
                       const std::vector<PassageStep>& witness, int hostParameters) {
    std::unique_ptr<Effect> fx = make();
    std::unique_ptr<Effect> w = make();
    ASSERT_TRUE(fx && w);
    std::vector<float> out, outWitness;
    int blocks = 0, blocksWitness = 0;
    for (const PassageStep& s : steps) {
        SCOPED_TRACE(describe(s));
        runPassageStep(*fx, s, out, blocks);
    }
    for (const PassageStep& s : witness) runPassageStep(*w, s, outWitness, blocksWitness);
    ASSERT_EQ(out.size(), outWitness.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], outWitness[i]) << "block " << i / 512 << ", sample " << i % 512;
    }
    std::vector<float> rest;
    runPassageStep(*fx, {PassageStep::Tick}, rest, blocks);
    runPassageStep(*fx, {PassageStep::Block}, rest, blocks);
    for (int i = 0; i < hostParameters; ++i) {
        float ui = 0.0f;
        std::thread t([&] { ui = fx->getParameter(i); });
        t.join();
        EXPECT_EQ(fx->getParameter(i), ui) << "the two sides' answers for " << i;
    }
}

// The races of parameter p, each with what its witness hears: q is programmed with p
// (the engine takes p's word from the audio side's copy when the audio side writes q).
struct PassageRace {
    const char* what;
    std::vector<PassageStep> steps;
    std::vector<PassageStep> witness;
};

inline std::vector<PassageRace> passageRaces(int p, int q) {
    using S = PassageStep;
    constexpr float v1 = 0.2f, v2 = 0.8f, u = 0.5f, wq = 0.3f;
    return {
        {"the audio side writes again after the UI side merged its first write",
         {{S::Block}, {S::AudioWrite, p, v1}, {S::Tick}, {S::AudioWrite, p, v2}, {S::Block}, {S::AudioReads, p, v2},
          {S::AudioWrite, q, wq}, {S::Block}, {S::Block}, {S::Tick}, {S::UiReads, p, v2}, {S::Block},
          {S::AudioReads, p, v2}},
         {{S::Block}, {S::AudioWrite, p, v1}, {S::AudioWrite, p, v2}, {S::Block}, {S::AudioWrite, q, wq}, {S::Block},
          {S::Block}, {S::Block}}},
        {"a UI write, then the audio side's before its next block",
         {{S::Block}, {S::UiWrite, p, u}, {S::AudioWrite, p, v2}, {S::Block}, {S::AudioReads, p, v2},
          {S::AudioWrite, q, wq}, {S::Block}, {S::Tick}, {S::UiReads, p, v2}, {S::Block}, {S::AudioReads, p, v2}},
         {{S::Block}, {S::AudioWrite, p, v2}, {S::Block}, {S::AudioWrite, q, wq}, {S::Block}, {S::Block}}},
        {"the audio side's write, then a UI write before the next block",
         {{S::Block}, {S::AudioWrite, p, v2}, {S::UiWrite, p, u}, {S::Block}, {S::AudioReads, p, u},
          {S::AudioWrite, q, wq}, {S::Block}, {S::Tick}, {S::UiReads, p, u}, {S::Block}, {S::AudioReads, p, u}},
         {{S::Block}, {S::AudioWrite, p, v2}, {S::AudioWrite, p, u}, {S::Block}, {S::AudioWrite, q, wq}, {S::Block},
          {S::Block}}},
    };
}

}  // namespace quarvin_test
