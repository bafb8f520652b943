// Frames at 1280×720 as a player sees them: the game's tick (physics, character, camera rig, HUD
// layout) and the draw of the world and the UI, on whatever GL the machine offers offscreen
// (llvmpipe on a box without a GPU). Each frame is finished before the clock stops, so the time
// is the draw's, not the queue's.
//
//   BM_ArenaFrame        the arena as it is built today
//   BM_StressWorldFrame  the arena plus a full world's worth of things: 300 diggables of 12 kinds
//                        (stand-in rock meshes with ore), 5 pets, 100 drops in flight and 10
//                        bot-sized characters walking about
//
// Counters: GL draw calls per frame (shadow pass and UI included), objects submitted, frames per
// second, CPU milliseconds per frame over all the process's threads (the software rasteriser's
// included), and heap allocations per frame made through operator new (our code; the driver is C).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Content.h"
#include "character/Miner.h"
#include "common/Shapes.h"
#include "platform/app/Presenter.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Gl.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Label.h"
#include "support/AllocationCounter.h"

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec3;

constexpr int Width = 1280, Height = 720;
constexpr float FrameTime = 1.0f / 60.0f;

struct Game {
    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<platform::Presenter> presenter;

    bool Open(benchmark::State& state) {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
        runtime = std::make_unique<platform::Runtime>();
        if (!runtime->GetEngine().LoadSceneNow("GameScene")) {
            state.SkipWithError("the GameScene is not registered");
            return false;
        }
        platform::Label::SetDefaultMetrics(&platform::UiFont());
        platform::WindowDef window;
        window.Width = Width;
        window.Height = Height;
        presenter = platform::Presenter::Create(*runtime, window, true);
        if (!presenter || !platform::gl::ContextAlive()) {
            state.SkipWithError("no OpenGL 3.3 context offscreen");
            return false;
        }
        return true;
    }

    void Frame() {
        runtime->Tick(FrameTime);
        presenter->FinishFrame();
        glFinish();
        presenter->GetWindow().SwapBuffers();
    }
};

// A lumpy sphere per kind: the same topology, pushed in and out by a few waves of its own.
std::shared_ptr<const platform::Mesh> RockMesh(int kind) {
    const platform::Mesh sphere = platform::Mesh::Sphere(0.5f, 12, 8);
    std::vector<platform::Vertex> vertices = sphere.Vertices();
    const float k = static_cast<float>(kind);
    for (platform::Vertex& v : vertices) {
        const Vec3 d = v.Normal;
        const float bump = 0.14f * std::sin(d.x * (3 + k * 0.4f) + k) * std::cos(d.z * (2.5f + k * 0.3f)) +
                           0.08f * std::sin(d.y * 5 + k * 1.7f);
        v.Position = d * (0.5f + bump);
        v.Position.y *= 0.7f + 0.04f * static_cast<float>(kind % 4);
    }
    return std::make_shared<const platform::Mesh>("stress rock " + std::to_string(kind), std::move(vertices),
                                                  sphere.Indices());
}

SceneObject& Shape(platform::Scene& scene, SceneObject& parent, const char* mesh, Color color, Vec3 at,
                   Vec3 scale) {
    return content::AddShape(scene, parent, "Part", mesh, color, at, scale);
}

// What the world issues will put into the arena, with stand-in shapes.
struct StressWorld {
    std::vector<SceneObject*> drops;
    std::vector<Vec3> dropStart, dropVelocity;
    std::vector<SceneObject*> pets;
    std::vector<SceneObject*> bots;
    float time = 0;

    void Build(platform::Scene& scene) {
        for (int kind = 0; kind < 12; ++kind) platform::MeshLibrary::Shared().Add(RockMesh(kind));
        platform::SceneBatch batch(scene);
        const Color ores[4] = {
            {0.95f, 0.78f, 0.2f, 1}, {0.3f, 0.85f, 0.95f, 1}, {0.8f, 0.3f, 0.9f, 1}, {0.9f, 0.35f, 0.25f, 1}};
        // Two generation zones of 135 diggables each, on either side of the start, and a row of
        // 30 running out past the 70 m draw distance of layer 10 ahead of the camera.
        for (int i = 0; i < 300; ++i) {
            const int zone = i / 135, cell = i % 135;
            float x = (zone == 0 ? -27.0f : 9.0f) + static_cast<float>(cell % 9) * 2.0f;
            float z = -14.0f + static_cast<float>(cell / 9) * 2.0f;
            if (zone == 2) {
                x = -15.0f + static_cast<float>(cell % 2) * 3.0f;
                z = 25.0f + static_cast<float>(cell) * 2.5f;
            }
            const int kind = (i * 7) % 12;
            auto& diggable = scene.CreateObject("Diggable");
            diggable.Node().SetPosition({x, 0, z});
            if (zone == 2) diggable.SetLayer(10);
            diggable.Node().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
            const float size = 0.9f + static_cast<float>(i % 5) * 0.12f;
            platform::Material rock;
            rock.BaseColor = {0.5f + 0.03f * static_cast<float>(kind % 4), 0.48f, 0.47f, 1};
            auto& stone = scene.CreateObject("Stone", &diggable);
            stone.Node().SetLocalPosition({0, size * 0.3f, 0});
            stone.Node().SetLocalScale(Vec3(size * 1.4f, size, size * 1.2f));
            stone.AddComponent<platform::MeshRenderer>("stress rock " + std::to_string(kind), rock);
            if (zone == 2) stone.SetLayer(10);
            Shape(scene, diggable, "box", ores[kind % 4], {0.25f * size, 0.55f * size, 0.1f},
                  Vec3(0.22f, 0.3f, 0.22f) * size);
            // Diggables stay where they are generated until they break.
            content::MarkStatic(diggable);
        }
        for (int i = 0; i < 5; ++i) {
            auto& pet = scene.CreateObject("Pet");
            const Color fur{0.9f - 0.12f * static_cast<float>(i), 0.6f, 0.35f + 0.1f * static_cast<float>(i),
                            1};
            Shape(scene, pet, "sphere", fur, {0, 0.45f, 0}, {0.8f, 0.7f, 0.9f});
            Shape(scene, pet, "sphere", fur, {0, 0.95f, 0.3f}, {0.6f, 0.55f, 0.55f});
            for (float side : {-1.0f, 1.0f}) {
                Shape(scene, pet, "capsule", fur, {side * 0.2f, 1.3f, 0.3f}, {0.12f, 0.14f, 0.1f});
                Shape(scene, pet, "sphere", {0.05f, 0.05f, 0.08f, 1}, {side * 0.12f, 1.0f, 0.55f},
                      {0.1f, 0.12f, 0.06f});
                Shape(scene, pet, "capsule", fur, {side * 0.22f, 0.12f, 0.1f}, {0.15f, 0.1f, 0.15f});
            }
            Shape(scene, pet, "cylinder", fur, {0, 0.5f, -0.45f}, {0.1f, 0.2f, 0.1f});
            pets.push_back(&pet);
        }
        for (int i = 0; i < 100; ++i) {
            auto& drop = scene.CreateObject("Drop");
            auto& coin =
                Shape(scene, drop, "cylinder", {1.0f, 0.82f, 0.2f, 1}, {0, 0, 0}, {0.4f, 0.04f, 0.4f});
            coin.GetComponent<platform::MeshRenderer>()->GetMaterial().Emission = {0.3f, 0.22f, 0.02f, 1};
            coin.Node().SetLocalEulerAngles({90, 0, 0});
            drops.push_back(&drop);
            const float a = static_cast<float>(i) * 0.7f;
            dropStart.push_back({std::cos(a) * 6, 1, std::sin(a) * 6 + 4});
            dropVelocity.push_back(
                {std::cos(a * 1.3f) * 2, 6 + static_cast<float>(i % 5), std::sin(a * 1.3f) * 2});
        }
        for (int i = 0; i < 10; ++i) {
            auto& bot = scene.CreateObject("Bot");
            content::DressCharacter(scene, bot);
            bots.push_back(&bot);
        }
        Move(0);
    }

    // Drops fly their arcs over and over, pets circle the start, bots walk rings.
    void Move(float dt) {
        time += dt;
        for (std::size_t i = 0; i < drops.size(); ++i) {
            const float t = std::fmod(time + static_cast<float>(i) * 0.013f, 1.6f);
            const Vec3 p = dropStart[i] + dropVelocity[i] * t + Vec3(0, -4.9f, 0) * t * t;
            drops[i]->Node().SetPosition(p);
            drops[i]->Node().SetEulerAngles({0, t * 400, 0});
        }
        for (std::size_t i = 0; i < pets.size(); ++i) {
            const float a = time * 0.8f + static_cast<float>(i) * 1.25f;
            pets[i]->Node().SetPosition({std::cos(a) * 3, 0, std::sin(a) * 3 + 2});
            pets[i]->Node().SetEulerAngles({0, -a * 57.3f, 0});
        }
        for (std::size_t i = 0; i < bots.size(); ++i) {
            const float a = time * 0.4f + static_cast<float>(i) * 0.63f;
            const float r = 8 + static_cast<float>(i % 3) * 4;
            bots[i]->Node().SetPosition({std::cos(a) * r, 1, std::sin(a) * r});
            bots[i]->Node().SetEulerAngles({0, -a * 57.3f, 0});
        }
    }
};

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void Measure(benchmark::State& state, Game& game, StressWorld* world) {
    // Past the first uploads, the camera's settling and two full flights of the drops, so every
    // list has grown to the most it will hold.
    for (int i = 0; i < 200; ++i) {
        if (world) world->Move(FrameTime);
        game.Frame();
    }
    long allocations = 0;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        tk_test::AllocationScope counted;
        if (world) world->Move(FrameTime);
        game.Frame();
        allocations += counted.Count();
    }
    const double cpuAll = ProcessCpuMs() - cpuBefore;
    const platform::SceneRenderer& renderer = game.presenter->Renderer();
    // The rasteriser's own threads included: what the frame costs the machine, not only the
    // thread that asks for it.
    state.counters["cpu_ms_all_threads"] =
        cpuAll / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["draw_calls"] = static_cast<double>(renderer.DrawCallsLastFrame());
    state.counters["objects"] = static_cast<double>(renderer.SubmittedLastFrame());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // TK_BENCH_PICTURES=<folder>: a PNG of one more frame, to look at what was measured.
    if (const char* folder = std::getenv("TK_BENCH_PICTURES")) {
        game.runtime->Tick(FrameTime);
        game.presenter->FinishFrame();
        const std::string name =
            std::string(world ? "stress" : "arena") + "_shadowMap" + std::to_string(state.range(0));
        platform::SaveScreenshot(std::string(folder) + "/" + name + ".png", Width, Height);
        game.presenter->GetWindow().SwapBuffers();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// Argument: 1 with the sun's shadow map, 0 with blob shadows (the slow-machine setting).
void BM_ArenaFrame(benchmark::State& state) {
    Game game;
    if (!game.Open(state)) return;
    game.presenter->Renderer().Environment().ShadowMap = state.range(0) != 0;
    Measure(state, game, nullptr);
}
BENCHMARK(BM_ArenaFrame)->ArgName("shadowMap")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StressWorldFrame(benchmark::State& state) {
    Game game;
    if (!game.Open(state)) return;
    game.presenter->Renderer().Environment().ShadowMap = state.range(0) != 0;
    StressWorld world;
    world.Build(game.runtime->GetEngine().ActiveScene());
    Measure(state, game, &world);
}
BENCHMARK(BM_StressWorldFrame)
    ->ArgName("shadowMap")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
