// Cost of one tween update with 1000 float tweens running (endless, so the set stays full).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using namespace platform;

static void BM_TweenUpdate1000(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    TweenSystem tweens(engine);
    // Sized once and never resized: the lambdas below hold references to its elements, which a
    // reallocation would leave dangling.
    std::vector<float> values(1000, 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i) {
        float& v = values[i];
        // Durations run from 1.0 (i % 7 = 0) to 1.6 (i % 7 = 6), so the tweens do not all turn
        // round in the same frame.
        Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f,
                   1.0f + static_cast<float>(i % 7) * 0.1f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }
    for (auto _ : state) {
        tweens.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    // An item is one tween, so each iteration counts as 1000.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_TweenUpdate1000);

BENCHMARK_MAIN();
