// The live renderers keep FindComponents' order (persistent scene first, then objects as their
// scene holds them, then attach order) through any mix of switching on and off, adding, removing
// and moving objects to the persistent scene, and through bursts of many at once.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/detail/LiveRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace platform {
namespace {

std::vector<const MeshRenderer*> LiveOf(const Engine& engine) {
    std::vector<const MeshRenderer*> out;
    for (const MeshRenderer* r : MeshRenderer::Live())
        if (LiveRegistry<MeshRenderer>::Usable(r, engine)) out.push_back(r);
    return out;
}

std::vector<const MeshRenderer*> Expected(const Engine& engine) {
    std::vector<const MeshRenderer*> out;
    for (MeshRenderer* r : engine.FindComponents<MeshRenderer>())
        if (r->IsActiveAndEnabled()) out.push_back(r);
    return out;
}

TEST(LiveOrder, FollowsTheScenesThroughRandomChanges) {
    Log::SetQuiet(true);
    SceneRegistry::Register("LiveOrderNext",
                            [](Scene& s) { s.CreateObject("Fresh").AddComponent<MeshRenderer>(); });
    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    for (int run = 0; run < 4; ++run) {
        Engine engine;
        std::vector<SceneObject*> objects;
        auto make = [&](Scene& scene) {
            SceneObject& o = scene.CreateObject("O");
            const int n = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < n; ++i) o.AddComponent<MeshRenderer>();
            objects.push_back(&o);
        };
        for (int i = 0; i < 40; ++i) make(engine.ActiveScene());
        for (int step = 0; step < 300; ++step) {
            SceneObject& o = *objects[random() % objects.size()];
            switch (random() % 8) {
                case 0:
                case 1:
                    o.SetActive(!o.ActiveSelf());
                    break;
                case 2: {
                    auto& cs = o.Components();
                    auto* r = dynamic_cast<MeshRenderer*>(cs[random() % cs.size()].get());
                    if (r) r->SetEnabled(!r->IsEnabled());
                    break;
                }
                case 3:
                    make(random() % 4 == 0 ? engine.PersistentScene() : engine.ActiveScene());
                    break;
                case 4:
                    // A burst: many switched on in one frame, as a break's pieces are.
                    for (int k = 0; k < 20; ++k) objects[random() % objects.size()]->SetActive(true);
                    break;
                case 5:
                    if (!o.Node().Parent() && &o.GetScene() == &engine.ActiveScene())
                        engine.DontDestroyOnLoad(o);
                    break;
                case 6:
                    if (objects.size() > 10 && !o.Node().Parent()) {
                        o.GetScene().Destroy(o);
                        std::erase(objects, &o);
                    }
                    break;
                default:
                    engine.Tick(1.0f / 60);
                    break;
            }
            ASSERT_EQ(LiveOf(engine), Expected(engine)) << "run " << run << ", step " << step;
        }
        // Survivors move to the persistent scene (after what is there) as the next scene loads.
        ASSERT_TRUE(engine.LoadSceneNow("LiveOrderNext"));
        ASSERT_EQ(LiveOf(engine), Expected(engine)) << "after the scene load, run " << run;
        engine.UnloadAll();
        EXPECT_TRUE(LiveOf(engine).empty());
    }
}

}  // namespace
}  // namespace platform
