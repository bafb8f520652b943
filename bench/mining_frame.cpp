// One frame of the core loop: 300 diggables (with their bars, circles and pooled bursts), the
// character, five pets digging and following, and 100 drops in flight (pieces hopping in the world
// and icons flying to the wallet), logic and physics together. Each arrival is replaced by a new
// piece, so the frame also carries the churn of drops appearing and landing. Reports heap
// allocations per frame beside the time.

#include <benchmark/benchmark.h>

#include "arena/Box.h"
#include "camera/MainCamera.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "hud/Hud.h"
#include "mining/Diggables.h"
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
#include "values/Currencies.h"

namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr int DropsInFlight = 100;

void BM_MiningFrame(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    platform::RuntimeDef def;
    def.Engine.FixedDeltaTime = 0.02f;
    platform::Runtime rt(def);
    platform::Settings::DeleteAll();
    content::RegisterPetTemplates();
    content::RegisterDrops();
    auto& scene = rt.GetEngine().ActiveScene();
    content::BuildBox(scene, "Ground", {0, -0.5f, 0}, {200, 1, 200});
    content::BuildMainCamera(scene, {0, 1, 0});
    const content::HudParts hud = content::BuildHud(scene);
    const content::DropParts drops = content::BuildDrops(scene, *hud.root, nullptr);
    Character& character = content::BuildCharacter(scene, {0, 1, 0});
    content::BuildMiningDependencies(scene, &character);
    const auto& kinds = content::DigableKinds();
    std::vector<MineObject*> rocks;
    for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(i % 20) * 4 - 38;
        const float z = static_cast<float>(i / 20) * 4 + 4;
        rocks.push_back(
            &content::BuildDiggable(scene, kinds[static_cast<std::size_t>(i) % kinds.size()], {x, 0, z}));
        rocks.back()->Hp.Value = 1e9f;
    }
    PetInventorySystem& inventory = content::BuildPetSystem(scene, character);
    rt.RunFrames(3, Frame);
    for (int i = 0; i < 5; ++i) inventory.AddPet(content::PetKinds()[static_cast<std::size_t>(i) * 3].id);
    PlayerPet* pets = PlayerPet::MainCharactersPet();
    // Three pets dig rocks near the start, two follow the character as it walks.
    for (int i = 0; i < 3; ++i) pets->SendPetToMine(*rocks[static_cast<std::size_t>(i) + 9]);
    rt.Input().SetControl("<Gamepad>/leftStick", platform::Vec2(0.3f, 0.2f));

    // One coin piece per drop, burst out of the rocks in turn; every arrival brings the next.
    SplittedCurrency piece = content::MakeDrop(content::Currencies().coins, 1);
    int arrived = 0, next = 0;
    auto key = DropToUI::OnDropApplied().Add([&arrived] { ++arrived; });
    auto drop = [&] {
        const MineObject* rock = rocks[static_cast<std::size_t>(next++ % 300)];
        piece.Drop(rock->Node().Position(), drops.canvas, &character.Node());
    };
    for (int i = 0; i < DropsInFlight; ++i) drop();
    auto keepUp = [&] {
        for (; arrived > 0; --arrived) drop();
    };
    for (int i = 0; i < 240; ++i) {
        rt.Tick(Frame);
        keepUp();
    }

    long allocations = 0;
    for (auto _ : state) {
        tk_test::AllocationScope scope;
        rt.Tick(Frame);
        keepUp();
        allocations += scope.Count();
        benchmark::DoNotOptimize(character.Node().Position());
    }
    DropToUI::OnDropApplied().Remove(key);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["drops"] = DropsInFlight;
}
BENCHMARK(BM_MiningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
