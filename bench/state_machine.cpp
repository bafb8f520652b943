// Per-frame costs of the pieces the character drives every frame: one state machine poll, one
// event raise and one engine frame over many idle components. Allocations are counted through a
// replaced global operator new and reported as "allocs/iter"; the poll and the raise must stay at 0.

#include <benchmark/benchmark.h>

#include "platform/physics/PhysicsWorld.h"

#include <cstdlib>
#include <new>

#include "character/StateMachine.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// The replacements pair malloc with free on purpose; GCC cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (g_counting) ++g_allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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

class Counting {
public:
    Counting() {
        g_allocations = 0;
        g_counting = true;
    }
    ~Counting() { g_counting = false; }
};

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
        Counting c;
        machine.Run();
        allocations += g_allocations;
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
        Counting c;
        ev.Raise(1.0f);
        allocations += g_allocations;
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
    platform::Engine engine(platform::EngineDef{.fixedDeltaTime = 1.0f / 60});
    platform::PhysicsWorld physics;
    engine.AddSystem(physics);
    platform::SceneRegistry::Register("BenchIdle", [](platform::Scene& s) {
        for (int i = 0; i < 1000; ++i) s.CreateObject("Idle").AddComponent<IdleComponent>();
    });
    engine.LoadSceneNow("BenchIdle");
    engine.Tick(1.0f / 60);  // first frames out of the way
    long allocations = 0;
    for (auto _ : state) {
        Counting c;
        engine.Tick(1.0f / 60);
        allocations += g_allocations;
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineTickThousandIdleComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
