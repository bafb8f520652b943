// Cost of one frame of a skin's animation: the run blend mid-way between walk and run, the dig
// fading in over it on the action layer, and foot IK casting its two rays.
#include <benchmark/benchmark.h>

#include "Content.h"
#include "arena/Box.h"
#include "camera/MainCamera.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "skins/CharacterSkin.h"

using namespace platform;

static void BM_SkinAnimationFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    content::RegisterContent();
    Runtime rt;
    Scene& scene = rt.GetEngine().ActiveScene();
    content::BuildBox(scene, "Ground", {0, -0.5f, 0}, {40, 1, 40});
    content::BuildMainCamera(scene, {0, 1, 0});
    Character& c = content::BuildCharacter(scene, {0, 1, 0});
    rt.RunFrames(10, 1.0f / 60.0f);
    auto* skin = c.Object().GetComponentInChildren<CharacterSkin>();
    AnimationPlayer& player = *skin->Player();
    player.Layer(0).PlayNow(skin->RunMixerTransition())->Parameter = 0.6f;
    player.Layer(1).Play(skin->DigClipTransition)->Speed = 0;  // held mid-fade
    for (auto _ : state) {
        player.Evaluate(1.0f / 60.0f);
        benchmark::DoNotOptimize(player.CurrentPose());
    }
}
BENCHMARK(BM_SkinAnimationFrame);

BENCHMARK_MAIN();
