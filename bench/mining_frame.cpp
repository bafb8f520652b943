// One frame of the core loop with the game's own pieces: diggables of real health (with their
// bars, circles and pooled bursts) that break under strikes and are replaced where they stood, as
// a generation zone refills; the character, five pets digging and following, and drops in flight
// (pieces hopping in the world and icons flying to the wallet), logic and physics together, with
// the settings store open on a file of its own. Each arrival is replaced by a new piece, so the
// frame also carries the churn of drops appearing and landing, and every landed coin is a store
// write.
//
//   BM_MiningFrame/rocks/drops   300, 1 200 and 4 800 diggables × 100, 400 and 1 600 drops
//   BM_DropBurst                 the idle frame, a burst of 2 900 pieces at once, and the idle
//                                frame again once the burst has landed and the pool given back
//                                what it no longer needs (processor time of the game's thread)
//
// Counters: heap allocations per frame through operator new (our code) and through malloc (every
// library, and every thread), breaks per second of game time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

#include "arena/Box.h"
#include "camera/MainCamera.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "hud/Hud.h"
#include "mining/Diggables.h"
#include "mining/DropPool.h"
#include "mining/DropToUI.h"
#include "mining/Drops.h"
#include "mining/MineObject.h"
#include "mining/SplittedCurrency.h"
#include "pets/PetInventorySystem.h"
#include "pets/Pets.h"
#include "pets/PlayerPet.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/Settings.h"
#include "support/AllocationCounter.h"
#include "support/MallocCounter.h"
#include "support/Scratch.h"
#include "values/Currencies.h"

namespace {

constexpr float Frame = 1.0f / 60.0f;

// The game world of the benchmark: a store on its own file, the scene, the rocks in a grid
// around the start.
struct MiningWorld {
    tk_bench::ScratchScope scratch{"mining_frame"};
    platform::SettingsSession store{scratch.Path() / "settings.db"};
    platform::Runtime rt{[] {
        platform::RuntimeDef def;
        def.Engine.FixedDeltaTime = 0.02f;
        return def;
    }()};
    platform::Scene* scene = nullptr;
    content::DropParts drops;
    Character* character = nullptr;
    PetInventorySystem* inventory = nullptr;
    std::vector<MineObject*> rocks;
    std::vector<platform::Vec3> places;
    std::vector<int> strike;  // damage that breaks the rock in three strikes
    std::vector<platform::Subscription> gone;
    std::vector<std::size_t> broken;
    std::size_t nextStrike = 0;
    long breaks = 0;

    // `busy`: three pets dig and the character walks; otherwise everyone stands still, so that
    // a frame with no drops in flight is an idle one.
    explicit MiningWorld(int rockCount, bool busy = true) {
        platform::Log::SetQuiet(true);
        content::RegisterPetTemplates();
        content::RegisterDrops();
        scene = &rt.GetEngine().ActiveScene();
        content::BuildBox(*scene, "Ground", {0, -0.5f, 0}, {400, 1, 400});
        content::BuildMainCamera(*scene, {0, 1, 0});
        const content::HudParts hud = content::BuildHud(*scene);
        drops = content::BuildDrops(*scene, *hud.root, nullptr);
        character = &content::BuildCharacter(*scene, {0, 1, 0});
        content::BuildMiningDependencies(*scene, character);
        const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(rockCount))));
        for (int i = 0; i < rockCount; ++i) {
            const float x = static_cast<float>(i % perRow) * 3 - static_cast<float>(perRow) * 1.5f;
            const float z = static_cast<float>(i / perRow) * 3 + 4;
            places.push_back({x, 0, z});
            rocks.push_back(nullptr);
            strike.push_back(1);
            gone.emplace_back();
            Place(static_cast<std::size_t>(i));
        }
        inventory = &content::BuildPetSystem(*scene, *character);
        rt.RunFrames(3, Frame);
        for (int i = 0; i < 5; ++i)
            inventory->AddPet(content::PetKinds()[static_cast<std::size_t>(i) * 3].id);
        if (!busy) return;
        // Three pets dig rocks near the start, two follow the character as it walks.
        PlayerPet* pets = PlayerPet::MainCharactersPet();
        for (int i = 0; i < 3; ++i) pets->SendPetToMine(*rocks[static_cast<std::size_t>(i) + 9]);
        rt.Input().SetControl("<Gamepad>/leftStick", platform::Vec2(0.3f, 0.2f));
    }

    void Place(std::size_t i) {
        const auto& kinds = content::DigableKinds();
        MineObject& rock = content::BuildDiggable(*scene, kinds[i % kinds.size()], places[i]);
        rocks[i] = &rock;
        strike[i] = std::max(1, static_cast<int>(std::ceil(rock.Hp.Value / 3)));
        gone[i] = rock.OnGone.Subscribe([this, i] { broken.push_back(i); });
    }

    // A strike every fourth frame, as the player's, three to a rock: a rock breaks every 12 frames
    // (five a second), the rocks in turn.
    void Strike() {
        if (rt.GetEngine().Time().FrameCount % 4 != 0) return;
        const std::size_t i = (nextStrike++ / 3) % rocks.size();
        if (rocks[i] && !rocks[i]->IsBroken()) rocks[i]->TakeDamage(strike[i]);
    }

    // Broken rocks come back where they stood, as a generation zone refills.
    void Refill() {
        for (std::size_t i : broken) {
            rocks[i] = nullptr;
            Place(i);
            ++breaks;
        }
        broken.clear();
    }
};

// One coin piece per drop, burst out of the rocks in turn; every arrival brings the next.
struct Flights {
    MiningWorld& world;
    SplittedCurrency piece = content::MakeDrop(content::Currencies().coins, 1);
    int arrived = 0;
    std::size_t next = 0;
    platform::HandlerKey key;

    explicit Flights(MiningWorld& w) : world(w) {
        key = DropToUI::OnDropApplied().Add([this] { ++arrived; });
    }
    ~Flights() { DropToUI::OnDropApplied().Remove(key); }
    Flights(const Flights&) = delete;
    Flights& operator=(const Flights&) = delete;

    void Drop() {
        const MineObject* rock = world.rocks[next++ % world.rocks.size()];
        if (!rock) return;
        piece.Drop(rock->Node().Position(), world.drops.canvas, &world.character->Node());
    }
    void KeepUp() {
        for (; arrived > 0; --arrived) Drop();
    }
};

void BM_MiningFrame(benchmark::State& state) {
    MiningWorld world(static_cast<int>(state.range(0)));
    Flights flights(world);
    const int inFlight = static_cast<int>(state.range(1));
    for (int i = 0; i < inFlight; ++i) flights.Drop();
    for (int i = 0; i < 240; ++i) {
        world.Strike();
        world.rt.Tick(Frame);
        world.Refill();
        flights.KeepUp();
    }

    long allocations = 0;
    std::uint64_t mallocs = 0;
    const long breaksBefore = world.breaks;
    for (auto _ : state) {
        tk_test::AllocationScope scope;
        const tk_bench::MallocScope counted;
        world.Strike();
        world.rt.Tick(Frame);
        world.Refill();
        flights.KeepUp();
        allocations += scope.Count();
        mallocs += counted.Count();
        benchmark::DoNotOptimize(world.character->Node().Position());
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    if (tk_bench::Counting()) state.counters["mallocs/frame"] = static_cast<double>(mallocs) / frames;
    state.counters["breaks/s"] = static_cast<double>(world.breaks - breaksBefore) / (frames * Frame);
    state.counters["drops"] = inFlight;
    state.counters["rocks"] = static_cast<double>(world.rocks.size());
}
BENCHMARK(BM_MiningFrame)
    ->ArgNames({"rocks", "drops"})
    ->ArgsProduct({{300, 1200, 4800}, {100, 400, 1600}})
    ->Unit(benchmark::kMicrosecond);

// Mean microseconds of this thread's processor time over `frames` frames of the world: on a
// machine busy with other work the wall clock says more about the others than about the frame.
double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

double FrameMicros(MiningWorld& world, int frames) {
    const double start = ThreadMicros();
    for (int i = 0; i < frames; ++i) {
        world.rt.Tick(Frame);
        world.Refill();
    }
    return (ThreadMicros() - start) / frames;
}

void BM_DropBurst(benchmark::State& state) {
    constexpr int Burst = 2900;
    MiningWorld world(300, false);
    world.rt.RunFrames(240, Frame);
    double idleBefore = 0, burst = 0, idleAfter = 0, kept = 0, keptAfter = 0;
    for (auto _ : state) {
        idleBefore = FrameMicros(world, 300);
        Flights flights(world);
        // A first burst fills the pool; the second, measured, takes its pieces from it, as every
        // burst after a game's first does.
        for (int i = 0; i < Burst; ++i) flights.Drop();
        FrameMicros(world, 240);
        // The frame of the break carries the burst's start: the drops' share is spread over the
        // 30 frames measured, while every piece is still in the air.
        const double dropsStart = ThreadMicros();
        for (int i = 0; i < Burst; ++i) flights.Drop();
        const double dropsMicros = ThreadMicros() - dropsStart;
        burst = FrameMicros(world, 30) + dropsMicros / 30;
        // Until every piece has landed and the pool has had the time to give back the spares.
        FrameMicros(world, 240);
        kept = DropPool::Instance() ? static_cast<double>(DropPool::Instance()->Kept()) : 0;
        FrameMicros(world, static_cast<int>(25.0f / Frame));
        keptAfter = DropPool::Instance() ? static_cast<double>(DropPool::Instance()->Kept()) : 0;
        idleAfter = FrameMicros(world, 300);
        state.SetIterationTime(burst * 1e-6);
    }
    state.counters["idle_before_us"] = idleBefore;
    state.counters["burst_us"] = burst;
    state.counters["idle_after_us"] = idleAfter;
    state.counters["after/before"] = idleAfter / idleBefore;
    state.counters["kept_landed"] = kept;
    state.counters["kept_later"] = keptAfter;
}
BENCHMARK(BM_DropBurst)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
