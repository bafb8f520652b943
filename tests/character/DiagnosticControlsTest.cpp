/*
 * Drives the small control components with simulated keys and pad controls in a live runtime, then
 * checks what they log or where they move their node. Input written to a device becomes visible to
 * the components only when a frame is ticked, so each check follows a frame. The logging tests
 * share one object holding a stick and a jump button, which the probe watches through pointers.
 * The remaining tests build their own component on the plain fixture.
 */
#include <string>

#include "ControlsFixture.h"
#include "character/ActionButton.h"
#include "character/ControlTest.h"
#include "character/JoystickMovement.h"
#include "character/TagHelper.h"
#include "character/movement.h"

namespace tk_test {
namespace {

using platform::Vec2;
using platform::Vec3;

class ControlTestTest : public ControlsFixture {
protected:
    ControlTestTest() {
        auto& o = Make("Controls");
        moveStick = &o.AddComponent<JoystickMovement>();
        jump = &o.AddComponent<JumpButton>();
        probe = &Make("ControlTest")
                     .AddComponent<ControlTest>(
                         ControlTestDef{.MovementJoystick = moveStick, .JumpButton = jump});
        // Runs the new components through one frame before a test starts capturing the log.
        Frame();
    }

    JoystickMovement* moveStick = nullptr;
    JumpButton* jump = nullptr;
    ControlTest* probe = nullptr;
};

TEST_F(ControlTestTest, LogsStickPositionsLongerThanATenth) {
    struct Case {
        Vec2 stick;
        const char* line;  // nullptr: nothing logged
    };
    const Case cases[] = {
        {{0.05f, 0.05f}, nullptr},
        {{0.5f, -0.25f}, "Movement: (0.50, -0.25)"},
        {{0, 1}, "Movement: (0.00, 1.00)"},
    };
    for (const Case& c : cases) {
        Input().SetControl("<Gamepad>/leftStick", c.stick);
        // A new capture for each case keeps lines from the previous stick position out of the
        // counts. The first position has a length of about 0.07 and stays silent; the second, at
        // about 0.56, is logged.
        platform::LogCapture log;
        Frame();
        if (c.line) {
            EXPECT_EQ(log.Count(c.line), 1u) << c.line;
            EXPECT_EQ(log.Lines().size(), 1u);
        } else {
            EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].Text;
        }
    }
}

TEST_F(ControlTestTest, CameraJoystickIsReportedUnderItsOwnLabel) {
    // The same stick moves to the camera slot and the movement slot is emptied, so only the label
    // may change.
    probe->SetJoysticks(nullptr, moveStick);
    Input().SetControl("<Keyboard>/d", 1);
    platform::LogCapture log;
    Frame();
    EXPECT_EQ(log.Count("Camera: (1.00, 0.00)"), 1u);
    EXPECT_FALSE(log.Contains("Movement"));
}

TEST_F(ControlTestTest, LogsEachJumpButtonPressUntilDisabled) {
    platform::LogCapture log;
    Set("<Keyboard>/space", 1);
    Set("<Keyboard>/space", 0);
    Set("<Gamepad>/buttonSouth", 1);
    EXPECT_EQ(log.Count("Jump button performed"), 2u);

    probe->SetEnabled(false);
    // The pad button is still down from the last press above. It has to go up first, or the next
    // write would not be a new press.
    Set("<Gamepad>/buttonSouth", 0);
    Set("<Gamepad>/buttonSouth", 1);
    EXPECT_EQ(log.Count("Jump button performed"), 2u);
}

TEST_F(ControlsFixture, MovementStickReadsTheMoveActionFromEveryDevice) {
    auto& stick = Make("Stick").AddComponent<JoystickMovement>();
    const Joystick plain;
    EXPECT_EQ(plain.GetPosition(), Vec2(0, 0));
    Set("<Keyboard>/w", 1);
    EXPECT_EQ(stick.GetPosition(), Vec2(0, 1));
    // W is let go before the pad is used, so the values below come from the stick alone.
    Set("<Keyboard>/w", 0);
    Input().SetControl("<Gamepad>/leftStick", Vec2(-0.5f, 0.25f));
    Frame();
    EXPECT_NEAR(stick.GetPosition().x, -0.5f, 1e-6f);
    EXPECT_NEAR(stick.GetPosition().y, 0.25f, 1e-6f);
}

TEST_F(ControlsFixture, MovementComponentSlidesItsNodeWithTheArrowAndLetterKeys) {
    struct Case {
        const char* key;
        Vec3 direction;
    };
    const Case cases[] = {
        {"rightArrow", {1, 0, 0}}, {"d", {1, 0, 0}}, {"leftArrow", {-1, 0, 0}}, {"a", {-1, 0, 0}},
        {"upArrow", {0, 0, 1}},    {"w", {0, 0, 1}}, {"downArrow", {0, 0, -1}}, {"s", {0, 0, -1}},
    };
    auto& o = Make("Mover");
    o.AddComponent<TagHelper>();
    auto& mover = o.AddComponent<movement>();
    for (const Case& c : cases) {
        o.Node().SetPosition({0, 0, 0});
        Input().Keyboard().SetKey(c.key, true);
        Frame(0.1f);  // 10 m/s for 0.1 s
        Input().Keyboard().SetKey(c.key, false);
        // A frame of zero length lets the key release register without moving the node any
        // further.
        Frame(0);
        const Vec3 p = o.Node().Position();
        EXPECT_NEAR(p.x, c.direction.x, 1e-5f) << c.key;
        EXPECT_NEAR(p.z, c.direction.z, 1e-5f) << c.key;
        EXPECT_EQ(p.y, 0) << c.key;
    }
    // Opposite keys cancel.
    o.Node().SetPosition({0, 0, 0});
    // The keys come from different sets, one letter and one arrow, and must still add up to -1 + 1
    // = 0. With equal pulls the speed has no influence.
    mover.SetSpeed(4);
    Input().Keyboard().SetKey("a", true);
    Input().Keyboard().SetKey("rightArrow", true);
    Frame(0.1f);
    EXPECT_EQ(o.Node().Position(), Vec3(0));
}

}  // namespace
}  // namespace tk_test
