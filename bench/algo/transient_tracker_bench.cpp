// Transient follower: cost of one 44-sample frame as the second engine runs it
// (the trigger output alone, or with the gated input for impulse solo), and with
// every output in use. Items are samples.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Communs/Synthese/src/TransientTracker.h"

namespace {

constexpr int kTrame = 44;

void BM_TransientTracker(benchmark::State& state) {
    const int sorties = static_cast<int>(state.range(0));  // outputs 1 .. sorties in use
    CTransientTracker t;
    t.Init(44100.0f, kTrame);
    t.SetTimeImpulse(0.0f, 30.0f);
    t.CalculParamImpulse(0.5f, 0.5f);
    const int ordre[] = {CTransientTracker::kSortieTrigger, CTransientTracker::kSortieGate,
                         CTransientTracker::kSortieDetection, CTransientTracker::kSortieImpulsion};
    for (int k = 0; k < sorties; ++k) t.GetStructureEchangeSortie(ordre[k]);
    // A second of a tone with a click every quarter second, frame after frame.
    std::vector<float> signal(44100);
    for (size_t i = 0; i < signal.size(); ++i) {
        signal[i] = 0.1f * std::sin(0.03f * static_cast<float>(i)) + (i % 11025 == 0 ? 0.9f : 0.0f);
    }
    size_t p = 0;
    for (auto _ : state) {
        t.TraitementMonoSampleSize(&signal[p], kTrame);
        t.ReInitTrigg();
        p = p + 2 * kTrame <= signal.size() ? p + kTrame : 0;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTrame);
    t.Fin();
}
// 1: trigger (the engine's fixed patch); 2: and the gated input; 4: every output.
BENCHMARK(BM_TransientTracker)->ArgName("sorties")->Arg(1)->Arg(2)->Arg(4);

}  // namespace
