#include <gtest/gtest.h>

#include <vector>

#include "Content.h"
#include "mining/CoinDigable.h"
#include "mining/DigableUI.h"
#include "mining/Diggables.h"
#include "mining/MineObject.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::Vec2;
using platform::Vec3;

// A small and a big rock side by side in front of the camera, their bars shown by a hit each.
class DiggableBarTest : public ::testing::Test {
protected:
    DiggableBarTest() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
        platform::Screen::SetSize({1280, 720});
        platform::Canvas::SetScreenSize({1280, 720});
        auto& scene = runtime.GetEngine().ActiveScene();
        auto& camera = scene.CreateObject("Main Camera");
        camera.SetTag(platform::Camera::MainCameraTag);
        camera.Node().SetPosition({0, 2, -9});
        camera.AddComponent<platform::Camera>();
        content::BuildMiningDependencies(scene, nullptr);
        pebble = &content::BuildDiggable(scene, *content::FindDigableKind("pebble"), {-0.6f, 0, 0});
        boulder = &content::BuildDiggable(scene, *content::FindDigableKind("boulder"), {0.6f, 0, 1.5f});
        runtime.RunFrames(2);
    }

    static DigableUI& Bar(MineObject& rock) { return *rock.GetComponent<CoinDigable>()->GetDigableUI(); }
    // The model's top; the hit's flying shards are no part of the rock.
    static float Top(MineObject& rock) {
        std::vector<platform::MeshRenderer*> renderers;
        rock.Node().FindChild("Model")->Object().GetComponentsInChildren(renderers);
        float top = -1e9f;
        for (auto* r : renderers) top = std::max(top, r->WorldBounds().Max.y);
        return top;
    }
    static platform::UiRect Rect(DigableUI& bar) {
        return bar.GetComponent<platform::RectTransform>()->ScreenRect();
    }

    platform::Runtime runtime;
    MineObject* pebble = nullptr;
    MineObject* boulder = nullptr;
};

TEST_F(DiggableBarTest, EachBarStandsJustAboveItsOwnRocksTop) {
    for (MineObject* rock : {pebble, boulder}) {
        rock->TakeDamage(1);
        runtime.RunFrames(30);
        DigableUI& bar = Bar(*rock);
        const float top = Top(*rock);
        EXPECT_NEAR(bar.FootPoint().y, top + DigableUI::TopGap, 0.05f) << rock->Object().Name();
        // On screen the bar's foot is on the rock's top, so the bar never covers its own rock.
        const Vec3 topOnScreen =
            platform::Camera::Main()->WorldToScreenPoint(rock->Node().Position() + Vec3(0, top, 0));
        EXPECT_GE(Rect(bar).Y, topOnScreen.y - 1) << rock->Object().Name();
        EXPECT_LT(Rect(bar).Y, topOnScreen.y + 40) << "just above, not far over it";
    }
    EXPECT_LT(Bar(*pebble).FootPoint().y, Bar(*boulder).FootPoint().y - 0.4f) << "a pebble's bar sits low";
    // The text has a rim, so it reads against the sky.
    EXPECT_GT(Bar(*pebble).GetDamageText()->OutlineWidth, 0);
}

TEST_F(DiggableBarTest, TheStruckRocksBarIsDrawnInFrontOfTheOthers) {
    pebble->TakeDamage(1);
    boulder->TakeDamage(1);
    runtime.RunFrames(2);
    auto& canvas = *Bar(*pebble).Node().Parent();
    EXPECT_EQ(canvas.Children().back(), &Bar(*boulder).Node());
    pebble->TakeDamage(1);
    runtime.RunFrames(2);
    EXPECT_EQ(canvas.Children().back(), &Bar(*pebble).Node());
}

}  // namespace
