// One frame of the real GameScene as it is played, logic and physics, without drawing: the two
// generation zones full (150 diggables each, from a balance sheet of the benchmark's own that sets
// their targets), five pets following the character as it walks about, three of them sent to dig
// rocks of the zones, which refill what breaks on their timers, and a power bonus running, its
// badge ticking once a second. The settings store is open on a file of its own and the tutorial
// is finished, as for a returning player.
//
//   BM_GameSceneFrame   the frame
//
// Counters: heap allocations per frame through operator new (our code) and through malloc (every
// library, and every thread), the diggables in the zones (lowest seen while measuring), and the
// bonus seconds left at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Content.h"
#include "character/Character.h"
#include "economy/BonusController.h"
#include "economy/TutorialProgress.h"
#include "mining/MineObject.h"
#include "pets/PetInventorySystem.h"
#include "pets/Pets.h"
#include "pets/PlayerPet.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/store/Folders.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"
#include "support/AllocationCounter.h"
#include "support/MallocCounter.h"
#include "support/Scratch.h"
#include "values/StatBonusFloat.h"
#include "values/Stats.h"
#include "world/GenerationZone.h"

namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr int PerZone = 150;
constexpr int DiggingPets = 3;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shipped parameters sheet with each zone's kinds at 50 apiece: three kinds a zone, 150 rocks.
std::string FullZonesSheet(const std::string& shipped) {
    std::istringstream in(shipped);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("zone.pebbles.", 0) == 0 || line.rfind("zone.veins.", 0) == 0) {
            const std::size_t comma = line.rfind(',');
            line = line.substr(0, comma + 1) + std::to_string(PerZone / 3);
        }
        out << line << '\n';
    }
    return out.str();
}

struct GameSceneWorld {
    tk_bench::ScratchScope scratch{"game_scene_frame"};
    platform::SettingsSession store{scratch.Path() / "settings.db"};
    platform::Runtime rt{};
    platform::Scene* scene = nullptr;
    std::vector<GenerationZone*> zones;
    std::string error;

    GameSceneWorld() {
        platform::Log::SetQuiet(true);
        platform::Screen::SetSize({1280, 720});
        platform::Canvas::SetScreenSize({1280, 720});
        const std::filesystem::path resources = platform::Folders::ReadOnlyDataPath() / "resources";
        platform::TextResources::SetRoot(resources.string());
        const std::string shipped = ReadFile(resources / "Purchases" / "parameters.csv");
        if (shipped.find("zone.pebbles.0") == std::string::npos) {
            error = "the shipped parameters sheet has no zone rows";
            return;
        }
        // A cached sheet is read before the shipped one; the other two sheets stay shipped.
        platform::Folders::SetPersistentDataPath(scratch.Path());
        std::filesystem::create_directories(scratch.Path() / "Purchases");
        std::ofstream(scratch.Path() / "Purchases" / "parameters.csv", std::ios::binary)
            << FullZonesSheet(shipped);
        platform::Settings::SetInt(TutorialProgress::CompleteKey, 1);

        content::RegisterContent();
        if (!rt.GetEngine().LoadSceneNow("GameScene")) {
            error = "the GameScene is not registered";
            return;
        }
        scene = &rt.GetEngine().ActiveScene();
        rt.RunFrames(3, Frame);
        zones = scene->FindComponents<GenerationZone>();
        if (zones.size() != 2) {
            error = "the GameScene has " + std::to_string(zones.size()) + " generation zones, not two";
            return;
        }
        // Fill both at once rather than over ten minutes of spawn timers.
        for (GenerationZone* zone : zones)
            for (int attempt = 0; attempt < 100 * PerZone && static_cast<int>(zone->SpawnedCount()) < PerZone;
                 ++attempt)
                zone->Spawn();
        rt.RunFrames(2, Frame);
        if (Diggables() < 2 * PerZone) {
            error = "the zones hold " + std::to_string(Diggables()) + " diggables, not " +
                    std::to_string(2 * PerZone);
            return;
        }
        PetInventorySystem* inventory = PetInventorySystem::Instance();
        if (!inventory) {
            error = "the GameScene has no pet inventory";
            return;
        }
        for (int i = 0; i < 5; ++i)
            inventory->AddPet(content::PetKinds()[static_cast<std::size_t>(i) * 3].id);
        BonusController::AddBonus("power", StatBonusFloat::MaxTimer, BonusReveal::Badge);
        rt.RunFrames(2, Frame);
    }

    int Diggables() const {
        int n = 0;
        for (const GenerationZone* zone : zones) n += static_cast<int>(zone->SpawnedCount());
        return n;
    }

    // The player's part between frames: the stick turns slowly, so the character walks in wide
    // circles through the arena, and idle pets are sent back to dig the rock nearest to them.
    void Play(long frame) {
        if (frame % 30 == 0) {
            const float a = static_cast<float>(frame) * Frame * 0.4f;
            rt.Input().SetControl("<Gamepad>/leftStick", platform::Vec2(std::sin(a), std::cos(a)) * 0.6f);
        }
        if (frame % 60 != 0) return;
        PlayerPet* pets = PlayerPet::MainCharactersPet();
        if (!pets) return;
        int digging = 0;
        for (const auto& pet : pets->Pets())
            if (pet.MineTarget()) ++digging;
        if (digging >= DiggingPets) return;
        const platform::Vec3 at = Character::Instance()->Node().Position();
        MineObject* nearest = nullptr;
        float best = 0;
        for (MineObject* rock : scene->FindComponents<MineObject>()) {
            if (rock->IsBroken()) continue;
            const float d = glm::length(rock->Node().Position() - at);
            if (!nearest || d < best) nearest = rock, best = d;
        }
        if (nearest) pets->SendPetToMine(*nearest);
    }
};

void BM_GameSceneFrame(benchmark::State& state) {
    GameSceneWorld world;
    if (!world.error.empty()) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    long frame = 0;
    for (; frame < 240; ++frame) {
        world.Play(frame);
        world.rt.Tick(Frame);
    }
    long allocations = 0;
    std::uint64_t mallocs = 0;
    int fewest = world.Diggables();
    for (auto _ : state) {
        state.PauseTiming();
        world.Play(frame++);
        state.ResumeTiming();
        tk_test::AllocationScope scope;
        const tk_bench::MallocScope counted;
        world.rt.Tick(Frame);
        allocations += scope.Count();
        mallocs += counted.Count();
        benchmark::DoNotOptimize(Character::Instance()->Node().Position());
        fewest = std::min(fewest, world.Diggables());
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    if (tk_bench::Counting()) state.counters["mallocs/frame"] = static_cast<double>(mallocs) / frames;
    state.counters["diggables"] = fewest;
    state.counters["pets"] = PlayerPet::MainCharactersPet()
                                 ? static_cast<double>(PlayerPet::MainCharactersPet()->Pets().size())
                                 : 0;
    state.counters["bonus_s"] = content::Stats().power->Timer();
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
