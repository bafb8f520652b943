// Frames at 1280×720 as a player sees them: the game's tick (physics, character, camera rig, HUD
// layout) and the draw of the world and the UI, on whatever GL the machine offers offscreen
// (llvmpipe on a box without a GPU). Each frame is finished before the clock stops, so the time
// is the draw's, not the queue's.
//
//   BM_ArenaFrame        the arena as it is built today
//   BM_StressWorldFrame  the arena plus a full world's worth of things: 300 of the game's
//                        diggables of 12 kinds, 5 of its pets, 100 drops in flight and 10
//                        bot-sized characters walking about; `copies` such worlds side by side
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
#include "mining/Diggables.h"
#include "mining/MineObject.h"
#include "pets/Pets.h"
#include "platform/app/Presenter.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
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
        if (!presenter || !presenter->GetWindow().Valid()) {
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

SceneObject& Shape(platform::Scene& scene, SceneObject& parent, const char* mesh, Color color, Vec3 at,
                   Vec3 scale) {
    return content::AddShape(scene, parent, "Part", mesh, color, at, scale);
}

// What the world issues will put into the arena: the game's own diggables and pets, with
// stand-in coins for the drops.
struct StressWorld {
    std::vector<SceneObject*> drops;
    std::vector<Vec3> dropStart, dropVelocity;
    std::vector<SceneObject*> pets;
    std::vector<SceneObject*> bots;
    std::vector<float> centres, petCentres;  // x of the copy each bot and pet belongs to
    float time = 0;

    // `copies` worlds side by side along x, 40 m apart, the first around the start.
    void Build(platform::Scene& scene, int copies) {
        for (int k = 0; k < copies; ++k) {
            const float dx = static_cast<float>((k + 1) / 2) * 40.0f * (k % 2 == 1 ? 1.0f : -1.0f);
            BuildOne(scene, dx);
        }
        Move(0);
    }

    void BuildOne(platform::Scene& scene, float dx) {
        platform::SceneBatch batch(scene);
        const std::vector<content::DigableKind>& kinds = content::DigableKinds();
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
            x += dx;
            const content::DigableKind& kind = kinds[static_cast<std::size_t>((i * 7) % 12) % kinds.size()];
            SceneObject& diggable =
                content::BuildDiggable(scene, kind, {x, 0, z}, static_cast<float>(i * 37 % 360)).Object();
            if (zone == 2) diggable.SetLayerRecursively(10);
            // Diggables stay where they are generated until they break.
            content::MarkStatic(diggable);
        }
        for (int i = 0; i < 5; ++i) {
            // One kind of each rarity.
            const std::string id = content::PetKinds()[static_cast<std::size_t>(i * 3 + 1)].id;
            SceneObject* pet = platform::Templates::Instantiate(scene, "Pet:" + id);
            if (!pet) continue;
            pet->Node().SetLocalScale(Vec3(0.9f));
            pets.push_back(pet);
        }
        for (int i = 0; i < 100; ++i) {
            auto& drop = scene.CreateObject("Drop");
            auto& coin =
                Shape(scene, drop, "cylinder", {1.0f, 0.82f, 0.2f, 1}, {0, 0, 0}, {0.4f, 0.04f, 0.4f});
            coin.GetComponent<platform::MeshRenderer>()->GetMaterial().Emission = {0.3f, 0.22f, 0.02f, 1};
            coin.Node().SetLocalEulerAngles({90, 0, 0});
            drops.push_back(&drop);
            const float a = static_cast<float>(i) * 0.7f;
            dropStart.push_back({std::cos(a) * 6 + dx, 1, std::sin(a) * 6 + 4});
            dropVelocity.push_back(
                {std::cos(a * 1.3f) * 2, 6 + static_cast<float>(i % 5), std::sin(a * 1.3f) * 2});
        }
        for (int i = 0; i < 10; ++i) {
            auto& bot = scene.CreateObject("Bot");
            content::DressCharacter(scene, bot);
            bots.push_back(&bot);
            centres.push_back(dx);
        }
        for (std::size_t i = petCentres.size(); i < pets.size(); ++i) petCentres.push_back(dx);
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
            pets[i]->Node().SetPosition({std::cos(a) * 3 + petCentres[i], 0, std::sin(a) * 3 + 2});
            pets[i]->Node().SetEulerAngles({0, -a * 57.3f, 0});
        }
        for (std::size_t i = 0; i < bots.size(); ++i) {
            const float a = time * 0.4f + static_cast<float>(i) * 0.63f;
            const float r = 8 + static_cast<float>(i % 3) * 4;
            bots[i]->Node().SetPosition({std::cos(a) * r + centres[i], 1, std::sin(a) * r});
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
    const std::size_t redrawsBefore = game.presenter->Renderer().World().StaticShadowRedraws();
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
    // How often the cached map of static shadows had to be drawn again while measuring.
    state.counters["static_shadow_redraws"] =
        static_cast<double>(game.presenter->Renderer().World().StaticShadowRedraws() - redrawsBefore);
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
    world.Build(game.runtime->GetEngine().ActiveScene(), static_cast<int>(state.range(1)));
    Measure(state, game, &world);
}
BENCHMARK(BM_StressWorldFrame)
    ->ArgNames({"shadowMap", "copies"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
