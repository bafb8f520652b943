/*
 * Runs UI tweens in a real engine with 0.1 s frames and checks the values they leave on an image,
 * both midway and at the end, and that a group's fade ends with its object.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

using namespace platform;

namespace {

class UiTweensTest : public ::testing::Test {
protected:
    UiTweensTest() { Log::SetQuiet(true); }
    Engine engine;
    // Members depend on those above them: the tween system needs the engine, and the image needs
    // its object.
    TweenSystem tweens{engine};
    SceneObject& object = engine.ActiveScene().CreateObject("bar");
    Image& image = object.AddComponent<Image>();
};

TEST_F(UiTweensTest, FadeTouchesOnlyAlphaWhileColorAndFillReachTheirEnds) {
    image.Color = {0.2f, 0.4f, 0.6f, 1};
    image.FillAmount = 0;
    Tweens::Fade(image, 0, 1).SetEase(Ease::Linear);
    Tweens::FillTo(image, 0.5f, 1).SetEase(Ease::Linear);
    engine.RunFrames(5, 0.1f);
    // Half of the one second has passed: alpha is halfway from 1 to 0, fill halfway from 0 to 0.5.
    EXPECT_NEAR(image.Color.A, 0.5f, 1e-3f);
    EXPECT_EQ(image.Color.R, 0.2f);
    EXPECT_NEAR(image.FillAmount, 0.25f, 1e-3f);
    // Passing true finishes the image's tweens at their end values instead of leaving them
    // halfway.
    Tweens::Kill(&image, true);
    EXPECT_EQ(image.Color.A, 0);
    EXPECT_EQ(image.FillAmount, 0.5f);

    Tweens::ColorTo(image, {1, 0, 0, 1}, 0.2f);
    engine.RunFrames(3, 0.1f);
    EXPECT_EQ(image.Color, (Color{1, 0, 0, 1}));
}

TEST_F(UiTweensTest, GroupFadeStopsWhenItsObjectIsDestroyed) {
    auto& group = object.AddComponent<CanvasGroup>();
    group.Alpha = 0;
    Tween t = Tweens::Fade(group, 1, 1);
    engine.RunFrames(2, 0.1f);
    engine.ActiveScene().Destroy(object);
    // Only 0.5 s of the 1 s fade have passed in all, so it cannot have ended by running out.
    engine.RunFrames(3, 0.1f);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
