// One frame with one physics step of the character among 500 static and 50 dynamic bodies:
// the character's ground ray, steering and turning plus the world's step.

#include <benchmark/benchmark.h>

#include "arena/Box.h"
#include "camera/MainCamera.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

void BM_CharacterStep(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    platform::RuntimeDef def;
    // The same 0.02 s is passed to RunFrames and Tick below, so one frame pairs with one physics
    // step; changing only one of them changes what a timed frame contains.
    def.Engine.FixedDeltaTime = 0.02f;
    platform::Runtime rt(def);
    auto& scene = rt.GetEngine().ActiveScene();
    content::BuildBox(scene, "Ground", {0, -0.5f, 0}, {200, 1, 200});
    // A grid of 25 by 20 boxes, 6 apart: x runs from -72 to 72 and z from -57 to 57. The character
    // starts at x 3, z 3, midway between the boxes at x 0 and 6.
    for (int i = 0; i < 500; ++i) {
        const float x = static_cast<float>(i % 25) * 6 - 72;
        const float z = static_cast<float>(i / 25) * 6 - 57;
        content::BuildBox(scene, "Static", {x, 0.5f, z}, {1, 1, 1});
    }
    // Five layers of ten balls, 1 apart in height; at radius 0.4 they start without touching.
    for (int i = 0; i < 50; ++i) {
        auto& ball = scene.CreateObject("Dynamic");
        ball.Node().SetPosition({static_cast<float>(i % 10) * 3 - 15, 2.0f + static_cast<float>(i / 10), 20});
        ball.AddComponent<platform::Rigidbody>();
        ball.AddComponent<platform::SphereCollider>().SetRadius(0.4f);
    }
    content::BuildMainCamera(scene, {3, 1, 3});
    Character& character = content::BuildCharacter(scene, {3, 1, 3});
    rt.Input().SetControl("<Gamepad>/leftStick", platform::Vec2(0.6f, 0.8f));
    // One second of game time passes untimed, with the stick already held.
    rt.RunFrames(50, 0.02f);

    for (auto _ : state) {
        rt.Tick(0.02f);
        benchmark::DoNotOptimize(character.Node().Position());
    }
}
BENCHMARK(BM_CharacterStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
