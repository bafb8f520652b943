// Cost of one physics step in a level-sized scene, and of the character's strike query.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {

// One character-like capsule, 500 static boxes (a floor of tiles and scattered blocks) and 50
// dynamic crates dropped on top of them.
struct Level {
    Level() {
        Log::SetQuiet(true);
        engine.AddSystem(world);
        Scene& scene = engine.ActiveScene();
        // The first 400 form a 20 by 20 floor of touching 2 m tiles with its top at y 0.5. The
        // other 100 are blocks 4 apart, centred at 1.5 and 2 high, so they stand exactly on that
        // floor.
        for (int i = 0; i < 500; ++i) {
            auto& o = scene.CreateObject("Static");
            const bool tile = i < 400;
            o.Node().SetPosition(tile ? Vec3((i % 20) * 2.0f - 20, 0, (i / 20) * 2.0f - 20)
                                      : Vec3((i % 10) * 4.0f - 18, 1.5f, ((i / 10) % 10) * 4.0f - 18));
            o.AddComponent<BoxCollider>().SetSize(tile ? Vec3(2, 1, 2) : Vec3(1, 2, 1));
        }
        for (int i = 0; i < 50; ++i) {
            auto& o = scene.CreateObject("Crate");
            o.Node().SetPosition({(i % 10) * 3.0f - 15, 4.0f + (i / 10) * 1.5f, (i / 10) * 3.0f - 8});
            o.AddComponent<BoxCollider>();
            o.AddComponent<Rigidbody>();
        }
        auto& character = scene.CreateObject("Character");
        character.SetLayer(6);
        character.Node().SetPosition({1, 2, 1});
        character.AddComponent<CapsuleCollider>();
        auto& rb = character.AddComponent<Rigidbody>();
        rb.SetFreezeRotation(true, true, true);
        body = &rb;
        engine.Tick(0);
    }
    // Members are destroyed in reverse order, world before engine, so the engine must let go of
    // the world while both still exist.
    ~Level() { engine.RemoveSystem(world); }

    Engine engine;
    PhysicsWorld world;
    Rigidbody* body = nullptr;
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level;
    const float dt = level.engine.Time().FixedDeltaTime;
    // Counts steps to pick the direction: steps 0 to 99 run at -3 along x, 100 to 199 at 3, and so
    // on, which keeps the character near its start.
    int i = 0;
    for (auto _ : state) {
        // Keep the character running so it never sleeps.
        level.body->SetVelocity({(i++ / 100) % 2 ? 3.0f : -3.0f, level.body->Velocity().y, 0});
        // Steps the world directly rather than through Engine::Tick, so the rest of a frame stays
        // out of the time.
        level.world.PhysicsStep(dt);
    }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereNonAlloc(benchmark::State& state) {
    Level level;
    std::array<Collider*, 16> buffer{};
    float x = -10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics::OverlapSphereNonAlloc({x, 1, 0}, 1.5f, buffer, AllLayers));
        // The centre moves 0.37 a query and wraps after passing 10, giving 56 positions from -10
        // to 10.35, so the result is not that of one spot.
        x = x > 10 ? -10 : x + 0.37f;
    }
}
BENCHMARK(BM_OverlapSphereNonAlloc);

void BM_GroundRay(benchmark::State& state) {
    Level level;
    RaycastHit hit;
    float x = -10;
    for (auto _ : state) {
        // From y 2 the ray reaches down to y -1, through the floor's top at 0.5. At z 0 it passes
        // between the block rows at z -2 and 2.
        benchmark::DoNotOptimize(Physics::Raycast({x, 2, 0}, {0, -1, 0}, 3, AllLayers, hit));
        x = x > 10 ? -10 : x + 0.37f;
    }
}
BENCHMARK(BM_GroundRay);

}  // namespace

BENCHMARK_MAIN();
