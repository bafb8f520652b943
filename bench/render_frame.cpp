// Frames at 1280×720 as a player sees them: the game's tick (physics, character, camera rig, HUD
// layout) and the draw of the world and the UI, on whatever GL the machine offers offscreen
// (llvmpipe on a box without a GPU). Frames are presented as the game presents them: each one's
// pixels are finished while the next one's logic runs, and waited for before that one draws, so
// at most one frame is in flight and the time is the draw's, not the queue's.
//
//   BM_ArenaFrame        the arena as it is built today
//   BM_StressWorldFrame  the arena plus a full world's worth of things: 300 of the game's
//                        diggables of 12 kinds, 5 pets, 100 of its drop pieces in flight and 10
//                        bot-sized characters walking about; `copies` such worlds side by side
//
// Counters: GL draw calls per frame (shadow pass and UI included), objects submitted, frames per
// second, CPU milliseconds per frame over all the process's threads (the software rasteriser's
// included), and heap allocations per frame made through operator new (our code) and through
// malloc (every library's, the driver's included).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Content.h"
#include "character/Character.h"
#include "character/Miner.h"
#include "common/Shapes.h"
#include "economy/TutorialProgress.h"
#include "mining/Diggables.h"
#include "mining/DropCurrency.h"
#include "mining/DropToUI.h"
#include "mining/DropUICanvas.h"
#include "mining/Drops.h"
#include "mining/MineObject.h"
#include "mining/SplittedCurrency.h"
#include "pets/PetInventorySystem.h"
#include "pets/Pets.h"
#include "pets/PlayerPet.h"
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
#include "support/MallocCounter.h"
#include "values/Currencies.h"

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
        // A player past the tutorial: nothing of it stands in the way.
        TutorialProgress::MarkComplete();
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

    // Where a frame's time goes: the main thread's own work (the game's tick and the draw calls
    // it issues), and its wait for the rasteriser to finish the frame before (which the game's
    // logic of this frame overlaps, as in the game's loop).
    double frameMs = 0, waitMs = 0;

    void Frame() {
        const auto start = std::chrono::steady_clock::now();
        runtime->Tick(FrameTime);
        presenter->FinishFrame();
        presenter->Present();
        frameMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        waitMs += presenter->LastPresentWaitMs();
    }
};

// What the world issues will put into the arena: the game's own diggables, pets and drops. The
// first copy's pets are the player's, equipped through the inventory and moved by their own
// logic (following, and sent off to dig that copy's rocks, which come back where they stood as a
// generation zone refills); every copy's 100 drops are the game's pieces, burst out of its rocks
// in a steady stream, each flying on to the wallet as an icon when it is collected. The game has no bots yet:
// their characters, and the other copies' pets (the bots' own), are stand-ins the benchmark walks in rings.
struct StressWorld {
    platform::Scene* scene = nullptr;
    // Drops: burst out of the rocks' places in turn, every arrival bringing the next.
    SplittedCurrency piece = content::MakeDrop(content::Currencies().coins, 1);
    DropUICanvas* canvas = nullptr;
    platform::SceneNode* character = nullptr;
    std::vector<Vec3> dropFrom;
    std::size_t nextDrop = 0;
    float dropsOwed = 0;
    float dropsPerSecond = 0;
    // The player's pets dig the first copy's rocks.
    std::vector<MineObject*> rocks;
    std::vector<Vec3> rockPlaces;
    std::vector<float> rockTurns;
    std::vector<std::size_t> rockKinds;
    std::vector<platform::Subscription> rockGone;
    std::vector<std::size_t> broken;
    std::size_t nextDig = 0;
    float sinceDig = 0;
    // Stand-ins.
    std::vector<SceneObject*> standInPets, bots;
    std::vector<float> centres, petCentres;  // x of the copy each bot and stand-in pet belongs to
    float time = 0;

    // `copies` worlds side by side along x, 40 m apart, the first around the start.
    void Build(platform::Scene& into, int copies) {
        scene = &into;
        canvas = scene->FindComponent<DropUICanvas>();
        if (Character* c = Character::Instance()) character = &c->Node();
        for (int k = 0; k < copies; ++k) {
            const float dx = static_cast<float>((k + 1) / 2) * 40.0f * (k % 2 == 1 ? 1.0f : -1.0f);
            BuildOne(dx, k == 0);
        }
        if (PetInventorySystem* inventory = PetInventorySystem::Instance())
            for (int i = 0; i < 5; ++i)
                // One kind of each rarity.
                inventory->AddPet(content::PetKinds()[static_cast<std::size_t>(i * 3 + 1)].id);
        // A piece stays in the world for its hop and its settling (1 s and 0.05..0.3 s), so a
        // steady stream at this rate keeps about 100 a copy there.
        const float pieceLife = DropCurrency::SelfCollectAfter +
                                (DropCurrency::MinApplyDelay + DropCurrency::MaxApplyDelay) * 0.5f;
        dropsPerSecond = 100.0f * static_cast<float>(copies) / pieceLife;
        for (int i = 0; i < 100 * copies; ++i) Drop();
        Move(0);
    }

    void PlaceRock(std::size_t i) {
        const std::vector<content::DigableKind>& kinds = content::DigableKinds();
        MineObject& rock = content::BuildDiggable(*scene, kinds[rockKinds[i]], rockPlaces[i], rockTurns[i]);
        // Diggables stay where they are generated until they break.
        content::MarkStatic(rock.Object());
        rocks[i] = &rock;
        rockGone[i] = rock.OnGone.Subscribe([this, i] { broken.push_back(i); });
    }

    void BuildOne(float dx, bool player) {
        platform::SceneBatch batch(*scene);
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
            const std::size_t kind = static_cast<std::size_t>((i * 7) % 12) % kinds.size();
            const float turn = static_cast<float>(i * 37 % 360);
            if (zone < 2) dropFrom.push_back({x, 0.5f, z});
            if (player && zone < 2) {
                rockPlaces.push_back({x, 0, z});
                rockTurns.push_back(turn);
                rockKinds.push_back(kind);
                rocks.push_back(nullptr);
                rockGone.emplace_back();
                PlaceRock(rocks.size() - 1);
                continue;
            }
            SceneObject& diggable = content::BuildDiggable(*scene, kinds[kind], {x, 0, z}, turn).Object();
            if (zone == 2) diggable.SetLayerRecursively(10);
            content::MarkStatic(diggable);
        }
        if (!player)
            for (int i = 0; i < 5; ++i) {
                // The bots' pets: one kind of each rarity.
                const std::string id = content::PetKinds()[static_cast<std::size_t>(i * 3 + 1)].id;
                SceneObject* pet = platform::Templates::Instantiate(*scene, "Pet:" + id);
                if (!pet) continue;
                pet->Node().SetLocalScale(Vec3(0.9f));
                standInPets.push_back(pet);
                petCentres.push_back(dx);
            }
        for (int i = 0; i < 10; ++i) {
            auto& bot = scene->CreateObject("Bot");
            content::DressCharacter(*scene, bot);
            bots.push_back(&bot);
            centres.push_back(dx);
        }
    }

    // What the last frame held: pieces in the world, icons on their way to the wallet, and the
    // player's pets.
    void Count(benchmark::State& state) const {
        state.counters["drop_pieces"] = static_cast<double>(scene->FindComponents<DropCurrency>().size());
        state.counters["drop_icons"] = static_cast<double>(scene->FindComponents<DropToUI>().size());
        const PlayerPet* pets = PlayerPet::MainCharactersPet();
        state.counters["player_pets"] = pets ? static_cast<double>(pets->Pets().size()) : 0;
    }

    void Drop() {
        if (dropFrom.empty()) return;
        const Vec3& at = dropFrom[nextDrop++ % dropFrom.size()];
        piece.Drop(at, canvas, character);
    }

    // The game's frame moves the player's pets and the drops; the benchmark sends a pet off to
    // dig every half second, puts broken rocks back, keeps the drops coming and walks the
    // stand-ins.
    void Move(float dt) {
        time += dt;
        sinceDig += dt;
        if (PlayerPet* pets = PlayerPet::MainCharactersPet(); pets && sinceDig >= 0.5f && !rocks.empty()) {
            sinceDig = 0;
            MineObject* rock = rocks[nextDig++ % rocks.size()];
            if (rock && !rock->IsBroken()) pets->SendPetToMine(*rock);
        }
        for (std::size_t i : broken) {
            rocks[i] = nullptr;
            PlaceRock(i);
        }
        broken.clear();
        for (dropsOwed += dt * dropsPerSecond; dropsOwed >= 1; dropsOwed -= 1) Drop();
        for (std::size_t i = 0; i < standInPets.size(); ++i) {
            const float a = time * 0.8f + static_cast<float>(i) * 1.25f;
            standInPets[i]->Node().SetPosition({std::cos(a) * 3 + petCentres[i], 0, std::sin(a) * 3 + 2});
            standInPets[i]->Node().SetEulerAngles({0, -a * 57.3f, 0});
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
    std::uint64_t mallocs = 0;
    const std::size_t redrawsBefore = game.presenter->Renderer().World().StaticShadowRedraws();
    const std::size_t patchesBefore = game.presenter->Renderer().World().StaticShadowPatches();
    const double cpuBefore = ProcessCpuMs();
    game.frameMs = game.waitMs = 0;
    for (auto _ : state) {
        tk_test::AllocationScope counted;
        const tk_bench::MallocScope everything;
        if (world) world->Move(FrameTime);
        game.Frame();
        allocations += counted.Count();
        mallocs += everything.Count();
    }
    const double cpuAll = ProcessCpuMs() - cpuBefore;
    const double measured = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["main_ms"] = (game.frameMs - game.waitMs) / measured;
    state.counters["wait_ms"] = game.waitMs / measured;
    const platform::SceneRenderer& renderer = game.presenter->Renderer();
    // The rasteriser's own threads included: what the frame costs the machine, not only the
    // thread that asks for it.
    state.counters["cpu_ms_all_threads"] =
        cpuAll / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["draw_calls"] = static_cast<double>(renderer.DrawCallsLastFrame());
    if (world) world->Count(state);
    state.counters["objects"] = static_cast<double>(renderer.SubmittedLastFrame());
    // How often the cached map of static shadows had to be drawn again while measuring, whole or
    // in patches.
    state.counters["static_shadow_patches"] =
        static_cast<double>(game.presenter->Renderer().World().StaticShadowPatches() - patchesBefore);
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
        game.presenter->Present();
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // Every thread's and library's, the GL driver's included.
    if (tk_bench::Counting()) state.counters["mallocs_per_frame"] = static_cast<double>(mallocs) / frames;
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
