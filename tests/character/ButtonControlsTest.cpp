/*
 * Tests buttons driven by simulated keyboard and gamepad controls, and the press effect on their
 * images. AddButton builds a button on its own object and counts its presses in an int of the
 * test. The parameterised cases run one action per device, and further tests cover disabling, an
 * unknown action and the base class. ButtonPressTest adds an image and checks scale, alpha and
 * sprite frame by frame.
 */
#include <string>
#include <utility>

#include "ControlsFixture.h"
#include "character/ActionButton.h"
#include "character/ButtonControls.h"
#include "character/ButtonPress.h"
#include "platform/ui/Image.h"

namespace tk_test {
namespace {

using platform::Color;

class ButtonControlsTest : public ControlsFixture {
protected:
    template <class B, class... Args>
    B& AddButton(const std::string& name, int* presses, Args&&... args) {
        B& button = Make(name).AddComponent<B>(std::forward<Args>(args)...);
        // The handler keeps the pointer, so the counter must live as long as the button can be
        // pressed.
        button.OnPressed.Add([presses] { ++*presses; });
        return button;
    }
};

struct PressCase {
    const char* name;
    int button;  // index into the three buttons below: hit, jump, hoverboard
    const char* path;
};

// Joins the AddButton helper to a parameter, so each device path becomes a test of its own.
class ButtonDeviceTest : public ButtonControlsTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonDeviceTest, EveryPressOfTheActionRunsOnPressedOnce) {
    const PressCase& c = GetParam();
    int counts[3] = {0, 0, 0};
    // The order must match PressCase::button: 0 hit, 1 jump, 2 hoverboard. All three exist in
    // every case, so a press that reaches the wrong button is noticed.
    ButtonControls* buttons[3] = {&AddButton<HitButton>("Hit", &counts[0]),
                                  &AddButton<JumpButton>("Jump", &counts[1]),
                                  &AddButton<ActionButton>("Board", &counts[2], std::string("HoverBoard"))};
    ButtonControls& pressed = *buttons[c.button];
    const int& presses = counts[c.button];
    Frame();

    // Three rounds show that a release makes the button ready to be pressed again, which a single
    // press would not.
    for (int i = 1; i <= 3; ++i) {
        Set(c.path, 1);
        EXPECT_EQ(presses, i);
        EXPECT_TRUE(pressed.IsHolded());
        Frames(2);  // holding is not pressing again
        EXPECT_EQ(presses, i);
        Set(c.path, 0);
        EXPECT_FALSE(pressed.IsHolded());
    }
    // Counts only go up, so the sum equals the pressed button's count only if the other two stayed
    // at 0: 3 + 0 + 0 = 3.
    EXPECT_EQ(counts[0] + counts[1] + counts[2], presses);
}

// --gtest_list_tests shows a case by its name, not by its bytes (which hold addresses).
[[maybe_unused]] void PrintTo(const PressCase& param, std::ostream* os) {
    *os << param.name;
}

// The last argument names each case after its name field; GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Devices, ButtonDeviceTest,
                         ::testing::Values(PressCase{"HitKeyboard", 0, "<Keyboard>/leftCtrl"},
                                           PressCase{"HitGamepad", 0, "<Gamepad>/buttonWest"},
                                           PressCase{"JumpKeyboard", 1, "<Keyboard>/space"},
                                           PressCase{"JumpGamepad", 1, "<Gamepad>/buttonSouth"},
                                           PressCase{"HoverBoardKeyboard", 2, "<Keyboard>/b"},
                                           PressCase{"HoverBoardGamepad", 2, "<Gamepad>/buttonNorth"}),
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

    // Enabling twice with a disable between them would leave an extra subscription if disabling
    // failed to remove one; a single press would then count more than once.
    jump.SetEnabled(true);
    jump.SetEnabled(false);
    jump.SetEnabled(true);
    Set("<Keyboard>/space", 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonControlsTest, AButtonForAnActionTheMapLacksLogsOnceAndStaysUnpressed) {
    int presses = 0;
    // Capturing starts before the button exists, so the message is caught whether it is logged on
    // creation, in the first frame or on a query.
    platform::LogCapture log;
    ActionButton& button = AddButton<ActionButton>("Odd", &presses, std::string("Dance"));
    Frame();
    EXPECT_FALSE(button.IsHolded());
    // The second query is deliberate: together with the count of 1 below it shows that asking
    // again does not log again.
    EXPECT_FALSE(button.IsHolded());
    EXPECT_EQ(log.Count("ActionButton 'Odd': the input map has no action \"Dance\"; the button does nothing"),
              1u);
    EXPECT_EQ(presses, 0);
}

TEST_F(ButtonControlsTest, BaseButtonIsNeverHeldAndItsActionRunsOnPressed) {
    int presses = 0;
    ButtonControls& button = AddButton<ButtonControls>("Plain", &presses);
    EXPECT_FALSE(button.IsHolded());
    // Called directly with an empty argument, as the base button is given no input action here.
    button.Action({});
    EXPECT_EQ(presses, 1);
}

class ButtonPressTest : public ButtonControlsTest {
protected:
    // The image has its own sprite and colour before ButtonPress is added, and one frame passes
    // before the test body, so each test begins from a settled, unpressed button.
    ButtonPressTest() {
        auto& o = Make("HitButton");
        image = &o.AddComponent<platform::Image>();
        image->SpriteSheet = "circle";
        image->Sprite = 0;
        image->Color = ImageColor;
        o.AddComponent<HitButton>();
        press = &o.AddComponent<ButtonPress>(ButtonPressDef{.PressedSprite = {"softCircle", 2}});
        node = &o.Node();
        Frame();
    }

    // The channels all differ, so a mixed-up or overwritten one shows. The alpha of 0.9 is the
    // start of the fade to 0.5, hence the factor 0.4 in the expected values.
    static constexpr Color ImageColor{0.2f, 0.4f, 0.6f, 0.9f};
    platform::Image* image = nullptr;
    ButtonPress* press = nullptr;
    platform::SceneNode* node = nullptr;
};

TEST_F(ButtonPressTest, HeldButtonEasesTowardPressedScaleAndAlphaKeepingItsColour) {
    Input().SetControl("<Keyboard>/leftCtrl", 1);
    // 15 per second at 60 frames per second: a quarter of the remaining way each frame.
    const float keep = 1 - 15 * FrameTime;
    // The share of the way still to go. Each frame keeps 1 - 15/60 = 0.75 of it: after one frame
    // the scale is 0.85 + 0.15 x 0.75 = 0.9625 and the alpha 0.5 + 0.4 x 0.75 = 0.8; after two,
    // 0.5625 is left and the scale is about 0.934.
    float remaining = 1;
    for (int frame = 1; frame <= 20; ++frame) {
        Frame();
        remaining *= keep;
        const float scale = 0.85f + 0.15f * remaining;
        ASSERT_NEAR(node->LocalScale().x, scale, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(node->LocalScale().y, scale, 1e-4f);
        ASSERT_NEAR(node->LocalScale().z, scale, 1e-4f);
        ASSERT_NEAR(image->Color.A, 0.5f + 0.4f * remaining, 1e-4f);
        ASSERT_NEAR(image->Color.R, ImageColor.R, 1e-6f);
        ASSERT_NEAR(image->Color.G, ImageColor.G, 1e-6f);
        ASSERT_NEAR(image->Color.B, ImageColor.B, 1e-6f);
        // The sprite is swapped from the first held frame on and is not eased like the scale.
        EXPECT_EQ(image->SpriteSheet, "softCircle");
        EXPECT_EQ(image->Sprite, 2);
    }
    EXPECT_GT(node->LocalScale().x, 0.85f);  // approached, never overshot

    Input().SetControl("<Keyboard>/leftCtrl", 0);
    Frame();
    EXPECT_EQ(image->SpriteSheet, "circle");
    EXPECT_EQ(image->Sprite, 0);
    // Compares with the scale reached at the end of the hold, so a single frame after release must
    // already have moved it back.
    EXPECT_GT(node->LocalScale().x, 0.85f + 0.15f * remaining);
    // Two seconds at 60 frames per second, for the rest of the way back to fall within the
    // tolerance.
    Frames(120);
    EXPECT_NEAR(node->LocalScale().x, 1, 1e-4f);
    EXPECT_NEAR(image->Color.A, ImageColor.A, 1e-4f);
}

TEST_F(ButtonPressTest, LongFrameCompletesThePressInOneStep) {
    Input().SetControl("<Keyboard>/leftCtrl", 1);
    Frame(0.1f);  // 15 x 0.1 > 1: clamped, so no overshoot
    // Unclamped, a step of 1.5 would carry the scale to 1 - 0.15 x 1.5 = 0.775 and the alpha to
    // 0.9 - 0.4 x 1.5 = 0.3, both past their targets.
    EXPECT_NEAR(node->LocalScale().x, 0.85f, 1e-6f);
    EXPECT_NEAR(image->Color.A, 0.5f, 1e-6f);
}

TEST_F(ButtonPressTest, UnsetPressedSpriteKeepsTheImagesOwnSprite) {
    // Replaces the pressed sprite given in the constructor, so the hold below has none to show.
    press->SetPressedSprite({});
    Input().SetControl("<Keyboard>/leftCtrl", 1);
    Frame();
    EXPECT_EQ(image->SpriteSheet, "circle");
    EXPECT_EQ(image->Sprite, 0);
}

TEST_F(ButtonControlsTest, ButtonPressWithoutImageSaysSoAndLeavesTheNodeAlone) {
    platform::LogCapture log;
    auto& o = Make("Bare");
    o.AddComponent<HitButton>();
    o.AddComponent<ButtonPress>();
    // Checked before any frame has run, so the message has to come while the component is being
    // added.
    EXPECT_TRUE(log.Contains("ButtonPress on 'Bare' needs a UI image"));
    Input().SetControl("<Keyboard>/leftCtrl", 1);
    Frames(3);
    // Compared exactly, not within a tolerance: even a slight easing of the scale during the three
    // held frames would fail.
    EXPECT_EQ(o.Node().LocalScale(), platform::Vec3(1));
}

}  // namespace
}  // namespace tk_test
