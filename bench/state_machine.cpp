// Per-frame costs of the pieces the character drives every frame: one state machine poll, one
// event raise and one engine frame over many idle components. Allocations are counted through the
// test programs' replaced global operator new and reported as "allocs/iter"; the poll and the raise must stay
// at 0.

#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include "character/StateMachine.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

struct Owner {
    float speed = 0;
    bool grounded = true;
};

struct Idle : IState<Owner> {
    void OnRun() override { benchmark::ClobberMemory(); }
};
struct Walk : IState<Owner> {};
struct Fall : IState<Owner> {};
struct Climb : IState<Owner> {};

void BM_StateMachineRun(benchmark::State& state) {
    Owner owner;
    Idle idle;
    Walk walk;
    Fall fall;
    Climb climb;
    StateMachine<Owner> machine;
    machine.AddStates({&idle, &walk, &fall, &climb});
    // Conditions that never hold keep the machine in idle, so every poll walks the whole list.
    machine.AddTransition<Walk, Idle>([&owner] { return owner.speed < 0; });
    machine.AddTransition<Idle, Walk>([&owner] { return owner.speed > 1; });
    machine.AddTransition<Idle, Fall>([&owner] { return !owner.grounded; });
    machine.AddTransition<Idle, Climb>([&owner] { return owner.speed > 2; });
    machine.AddTransition<Fall, Idle>([&owner] { return owner.grounded; });
    machine.SetState<Idle>();
    long allocations = 0;
    for (auto _ : state) {
        tk_test::AllocationScope counted;
        machine.Run();
        allocations += counted.Count();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StateMachineRun);

void BM_EventRaiseFourHandlers(benchmark::State& state) {
    platform::Event<float> ev;
    float sum = 0;
    for (int i = 0; i < 4; ++i) ev.Add([&sum](float v) { sum += v; });
    long allocations = 0;
    for (auto _ : state) {
        tk_test::AllocationScope counted;
        ev.Raise(1.0f);
        allocations += counted.Count();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EventRaiseFourHandlers);

class IdleComponent : public platform::Component {
public:
    void Frame() override {}
};

// One frame of 1000 idle components with an (empty) physics step in every frame.
void BM_EngineTickThousandIdleComponents(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    platform::Engine engine(platform::EngineDef{.FixedDeltaTime = 1.0f / 60});
    platform::PhysicsWorld physics;
    engine.AddSystem(physics);
    platform::SceneRegistry::Register("BenchIdle", [](platform::Scene& s) {
        for (int i = 0; i < 1000; ++i) s.CreateObject("Idle").AddComponent<IdleComponent>();
    });
    engine.LoadSceneNow("BenchIdle");
    engine.Tick(1.0f / 60);  // first frames out of the way
    long allocations = 0;
    for (auto _ : state) {
        tk_test::AllocationScope counted;
        engine.Tick(1.0f / 60);
        allocations += counted.Count();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineTickThousandIdleComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
