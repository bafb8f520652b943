#include <string>

#include "ControlsFixture.h"
#include "character/ButtonControls.h"
#include "character/ButtonPress.h"
#include "character/HitButton.h"
#include "character/JumpButton.h"
#include "platform/ui/Image.h"

namespace tk_test {
namespace {

using platform::Color;

class ButtonControlsTest : public ControlsFixture {
protected:
    template <class B>
    B& AddButton(const std::string& name, int* presses) {
        B& button = Make(name).AddComponent<B>();
        button.OnPressed.Add([presses] { ++*presses; });
        return button;
    }
};

struct PressCase {
    const char* name;
    bool hit;  // HitButton, else JumpButton
    const char* path;
};

class ButtonDeviceTest : public ButtonControlsTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonDeviceTest, EveryPressOfTheActionRunsOnPressedOnce) {
    const PressCase& c = GetParam();
    int hitPresses = 0, jumpPresses = 0;
    ButtonControls& hit = AddButton<HitButton>("Hit", &hitPresses);
    ButtonControls& jump = AddButton<JumpButton>("Jump", &jumpPresses);
    ButtonControls& pressed = c.hit ? hit : jump;
    const int& presses = c.hit ? hitPresses : jumpPresses;
    const int& others = c.hit ? jumpPresses : hitPresses;
    Frame();

    for (int i = 1; i <= 3; ++i) {
        Set(c.path, 1);
        EXPECT_EQ(presses, i);
        EXPECT_TRUE(pressed.IsHolded());
        Frames(2);  // holding is not pressing again
        EXPECT_EQ(presses, i);
        Set(c.path, 0);
        EXPECT_FALSE(pressed.IsHolded());
    }
    EXPECT_EQ(others, 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, ButtonDeviceTest,
                         ::testing::Values(PressCase{"HitKeyboard", true, "<Keyboard>/leftCtrl"},
                                           PressCase{"HitGamepad", true, "<Gamepad>/buttonWest"},
                                           PressCase{"JumpKeyboard", false, "<Keyboard>/space"},
                                           PressCase{"JumpGamepad", false, "<Gamepad>/buttonSouth"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonControlsTest, DisabledButtonIgnoresPressesAndReEnablingSubscribesOnce) {
    int presses = 0;
    JumpButton& jump = AddButton<JumpButton>("Jump", &presses);
    Frame();
    jump.SetEnabled(false);
    Set("<Keyboard>/space", 1);
    Set("<Keyboard>/space", 0);
    EXPECT_EQ(presses, 0);
    // Disabling a control leaves the shared map enabled for everyone else.
    EXPECT_TRUE(Controls::GameControls().Player.Jump().Enabled());

    jump.SetEnabled(true);
    jump.SetEnabled(false);
    jump.SetEnabled(true);
    Set("<Keyboard>/space", 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonControlsTest, BaseButtonIsNeverHeldAndItsActionRunsOnPressed) {
    int presses = 0;
    ButtonControls& button = AddButton<ButtonControls>("Plain", &presses);
    EXPECT_FALSE(button.IsHolded());
    button.Action({});
    EXPECT_EQ(presses, 1);
}

class ButtonPressTest : public ButtonControlsTest {
protected:
    ButtonPressTest() {
        auto& o = Make("HitButton");
        image = &o.AddComponent<platform::Image>();
        image->spriteSheet = "circle";
        image->sprite = 0;
        image->color = ImageColor;
        o.AddComponent<HitButton>();
        press = &o.AddComponent<ButtonPress>();
        press->_pressedSprite = {"softCircle", 2};
        node = &o.Node();
        Frame();
    }

    static constexpr Color ImageColor{0.2f, 0.4f, 0.6f, 0.9f};
    platform::Image* image = nullptr;
    ButtonPress* press = nullptr;
    platform::SceneNode* node = nullptr;
};

TEST_F(ButtonPressTest, HeldButtonEasesTowardPressedScaleAndAlphaKeepingItsColour) {
    Input().SetControl("<Keyboard>/leftCtrl", 1);
    // 15 per second at 60 frames per second: a quarter of the remaining way each frame.
    const float keep = 1 - 15 * FrameTime;
    float remaining = 1;
    for (int frame = 1; frame <= 20; ++frame) {
        Frame();
        remaining *= keep;
        const float scale = 0.85f + 0.15f * remaining;
        ASSERT_NEAR(node->LocalScale().x, scale, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(node->LocalScale().y, scale, 1e-4f);
        ASSERT_NEAR(node->LocalScale().z, scale, 1e-4f);
        ASSERT_NEAR(image->color.a, 0.5f + 0.4f * remaining, 1e-4f);
        ASSERT_NEAR(image->color.r, ImageColor.r, 1e-6f);
        ASSERT_NEAR(image->color.g, ImageColor.g, 1e-6f);
        ASSERT_NEAR(image->color.b, ImageColor.b, 1e-6f);
        EXPECT_EQ(image->spriteSheet, "softCircle");
        EXPECT_EQ(image->sprite, 2);
    }
    EXPECT_GT(node->LocalScale().x, 0.85f);  // approached, never overshot

    Input().SetControl("<Keyboard>/leftCtrl", 0);
    Frame();
    EXPECT_EQ(image->spriteSheet, "circle");
    EXPECT_EQ(image->sprite, 0);
    EXPECT_GT(node->LocalScale().x, 0.85f + 0.15f * remaining);
    Frames(120);
    EXPECT_NEAR(node->LocalScale().x, 1, 1e-4f);
    EXPECT_NEAR(image->color.a, ImageColor.a, 1e-4f);
}

TEST_F(ButtonPressTest, LongFrameCompletesThePressInOneStep) {
    Input().SetControl("<Keyboard>/leftCtrl", 1);
    Frame(0.1f);  // 15 x 0.1 > 1: clamped, so no overshoot
    EXPECT_NEAR(node->LocalScale().x, 0.85f, 1e-6f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-6f);
}

TEST_F(ButtonPressTest, UnsetPressedSpriteKeepsTheImagesOwnSprite) {
    press->_pressedSprite = {};
    Input().SetControl("<Keyboard>/leftCtrl", 1);
    Frame();
    EXPECT_EQ(image->spriteSheet, "circle");
    EXPECT_EQ(image->sprite, 0);
}

TEST_F(ButtonControlsTest, ButtonPressWithoutImageSaysSoAndLeavesTheNodeAlone) {
    platform::LogCapture log;
    auto& o = Make("Bare");
    o.AddComponent<HitButton>();
    o.AddComponent<ButtonPress>();
    EXPECT_TRUE(log.Contains("ButtonPress on 'Bare' needs a UI image"));
    Input().SetControl("<Keyboard>/leftCtrl", 1);
    Frames(3);
    EXPECT_EQ(o.Node().LocalScale(), platform::Vec3(1));
}

}  // namespace
}  // namespace tk_test
