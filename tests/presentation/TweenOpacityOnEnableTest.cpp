/*
 * Checks that an image fades in from transparent whenever its fade component is enabled. The alpha
 * found on the image at creation becomes the target, and the colour channels stay as they were.
 * TweenTo sends the alpha elsewhere and takes over from a fade in progress.
 */
#include "WidgetScene.h"
#include "platform/ui/Image.h"
#include "presentation/TweenOpacityOnEnable.h"

using namespace platform;

namespace {

class TweenOpacityOnEnableTest : public widgettest::WidgetScene {
protected:
    TweenOpacityOnEnable& Faded(float duration = 0.5f) {
        auto& object = Make("Hint");
        image = &object.AddComponent<Image>();
        image->Color = {0.2f, 0.4f, 0.6f, 0.8f};
        return Add<TweenOpacityOnEnable>(object, TweenOpacityOnEnableDef{.Duration = duration});
    }
    Image* image = nullptr;
};

TEST_F(TweenOpacityOnEnableTest, FadesInToTheCapturedOpacityOverTheDuration) {
    auto& fade = Faded();
    EXPECT_EQ(fade.TargetOpacity(), 0.8f);
    EXPECT_EQ(image->Color.A, 0);
    Frames(16);
    EXPECT_GT(image->Color.A, 0);
    EXPECT_LT(image->Color.A, 0.8f);
    Frames(16);
    EXPECT_EQ(image->Color, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
}

TEST_F(TweenOpacityOnEnableTest, EveryEnableStartsFromTransparent) {
    auto& fade = Faded();
    Frames(40);
    fade.SetEnabled(false);
    // The image is opaque to 0.8 at this point, so the 0 below comes from the enable itself.
    fade.SetEnabled(true);
    EXPECT_EQ(image->Color.A, 0);
    Frames(32);
    EXPECT_EQ(image->Color.A, 0.8f);
}

TEST_F(TweenOpacityOnEnableTest, TweenToFadesToTheGivenAlphaAndReplacesARunningFade) {
    auto& fade = Faded(0.25f);
    Frames(4);
    fade.TweenTo(0.3f);
    // The first fade would have reached 0.8 on frame 16. These frames run to frame 20, so if it
    // were still alive it could disturb the result.
    Frames(16);
    EXPECT_EQ(image->Color.A, 0.3f);
    EXPECT_EQ(image->Color.R, 0.2f);
}

TEST_F(TweenOpacityOnEnableTest, WithoutAnImageLogsOnceAndDoesNothing) {
    LogCapture log;
    auto& fade = Add<TweenOpacityOnEnable>(Make("Bare"), [](TweenOpacityOnEnable&) {});
    fade.TweenTo(1);
    Frames(5);
    // One line covers the creation, the TweenTo call and five frames together.
    EXPECT_EQ(log.Count("TweenOpacityOnEnable on 'Bare' has no Image; it fades nothing"), 1u);
}

}  // namespace
