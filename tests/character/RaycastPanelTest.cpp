/*
 * Sends simulated touches and mouse clicks to a tap panel and checks which of them reach a target
 * on a box in the world. The fixture builds the camera, box, target and panel anew for each test,
 * and the target's two events append to one shared list from which activations are counted. Tests
 * that go through the input devices depend on exact frame counts, because the panel ignores input
 * for a few frames after it starts and after a tap. Tests about the ray itself call the panel's
 * click method directly and so skip that timing.
 */
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "character/RaycastInteractionEvent.h"
#include "character/RaycastInteractionTarget.h"
#include "character/RaycastPanel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenButton.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRaycaster.h"

namespace tk_test {
namespace {

using platform::Vec2;
using platform::Vec3;

// A camera 10 m in front of a 6 m box that carries a tap target, and the tap panel.
class RaycastPanelTest : public ControlsFixture {
protected:
    // The box spans -3 to 3 on z, so its near face is 7 m from the camera; the reach and lid tests
    // rely on that distance.
    RaycastPanelTest() {
        auto& cameraObject = Make("Main Camera");
        cameraObject.SetTag(platform::Camera::MainCameraTag);
        cameraObject.Node().SetPosition({0, 0, -10});
        cameraObject.AddComponent<platform::Camera>();

        box = &Make("Crate");
        box->Node().SetPosition({0, 0, 0});
        box->AddComponent<platform::BoxCollider>().SetSize({6, 6, 6});
        target = &box->AddComponent<RaycastInteractionEvent>();
        target->OnActivated.Add([this] { calls.push_back("activated"); });
        target->OnActivation.Add([this] { calls.push_back("activation"); });

        panel = &Make("TapPanel").AddComponent<RaycastPanel>();
        touchscreen = &Input().AddTouchscreen();
        Frames(4);  // past the frames skipped at start
    }

    // One tap logs two entries, "activated" and "activation", so only the first kind is counted;
    // the list's size would give twice the number.
    int Activations() const {
        int n = 0;
        for (auto& c : calls) n += c == "activated";
        return n;
    }

    // A finger down for `hold` seconds of real time, then lifted at the same place.
    void Tap(Vec2 at, float hold = 0.1f, int id = 1) {
        touchscreen->BeginTouch(id, at);
        Frame();
        touchscreen->EndTouch(id, at);
        // The hold time is the length of the frame that handles the lift, so a long press needs no
        // run of short frames.
        Frame(hold);
    }

    // Anchors and pivot at zero make min the rectangle's lowest corner. The button at 600, 320
    // with size 80 by 80 thus covers 600 to 680 and 320 to 400, with Center in its middle. The
    // image is returned so callers can reach the object and add a control to it.
    platform::Image& UiRect(platform::SceneObject& canvas, const std::string& name, Vec2 min, Vec2 size) {
        auto& o = Scene().CreateObject(name, &canvas);
        auto& rt = o.AddComponent<platform::RectTransform>();
        rt.AnchorMin = rt.AnchorMax = rt.Pivot = {0, 0};
        rt.AnchoredPosition = min;
        rt.SizeDelta = size;
        return o.AddComponent<platform::Image>();
    }

    // Constant pixel size keeps one canvas unit equal to one screen pixel, so rectangles and touch
    // positions share the same numbers.
    platform::SceneObject& PixelCanvas() {
        auto& o = Make("Canvas");
        auto& canvas = o.AddComponent<platform::Canvas>();
        canvas.ScaleMode = platform::Canvas::ScaleMode::ConstantPixelSize;
        return o;
    }

    // The middle of a 1280 by 720 screen, where the camera's ray runs straight into the box.
    static constexpr Vec2 Center{640, 360};
    platform::SceneObject* box = nullptr;
    RaycastInteractionEvent* target = nullptr;
    RaycastPanel* panel = nullptr;
    platform::input::Touchscreen* touchscreen = nullptr;
    std::vector<std::string> calls;
};

TEST_F(RaycastPanelTest, ShortTouchOnTheWorldActivatesTheTargetUnderIt) {
    // Comparing the whole list also fixes the order of the two events and that each is raised
    // once.
    Tap(Center, 0.15f);
    EXPECT_EQ(calls, (std::vector<std::string>{"activated", "activation"}));
}

TEST_F(RaycastPanelTest, TouchHeldLongerThanATapIsIgnored) {
    // Together with the 0.15 s touch above, this puts the limit for a tap between 0.15 and 0.25 s.
    Tap(Center, 0.25f);
    EXPECT_EQ(Activations(), 0);
}

TEST_F(RaycastPanelTest, MissingTheTargetOrCancellingTheTouchActivatesNothing) {
    Tap({5, 5});  // the corner ray passes beside the box
    // This touch lies on the target and is short, so the cancel alone must be what stops it.
    touchscreen->BeginTouch(2, Center);
    Frame();
    touchscreen->CancelTouch(2);
    Frame();
    EXPECT_EQ(Activations(), 0);
}

TEST_F(RaycastPanelTest, TapsFollowingATapWithinThreeFramesAreIgnored) {
    struct Case {
        int framesBetweenLifts;
        int expectedActivations;
    };
    // Both fingers go down together and only the lifts are spaced. For 3, one frame follows the
    // first lift and the loop adds two, so the second lift is handled 3 frames later and is
    // dropped; for 4 it counts.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 2}}) {
        calls.clear();
        touchscreen->BeginTouch(1, Center);
        touchscreen->BeginTouch(2, Center);
        Frame();
        touchscreen->EndTouch(1, Center);
        Frame();
        for (int i = 1; i < c.framesBetweenLifts; ++i) Frame();
        touchscreen->EndTouch(2, Center);
        Frame();
        EXPECT_EQ(Activations(), c.expectedActivations) << c.framesBetweenLifts << " frames apart";
        // Lets the gap after the last lift run out, or it would swallow the next case's first tap.
        Frames(4);
    }
}

TEST_F(RaycastPanelTest, ANewPanelSkipsItsFirstThreeFrames) {
    // The fixture's panel is past its starting frames and would answer these taps itself, so it is
    // switched off and only the late panel can count.
    panel->SetEnabled(false);
    for (int id = 1; id <= 4; ++id) touchscreen->BeginTouch(id, Center);
    Frame();
    Make("LatePanel").AddComponent<RaycastPanel>();
    // One finger lifts per frame: lifts 1 to 3 fall in the new panel's skipped frames, and lift 4
    // is the first to activate.
    for (int id = 1; id <= 4; ++id) {
        touchscreen->EndTouch(id, Center);
        Frame();
        EXPECT_EQ(Activations(), id == 4 ? 1 : 0) << "frame " << id;
    }
}

// Only on-screen buttons keep a tap from the world; the movement stick and plain panels let it
// through to whatever lies behind them.
TEST_F(RaycastPanelTest, OnScreenButtonsKeepTheirTapsWhileTheStickAndPlainPanelsLetThemThrough) {
    auto& canvas = PixelCanvas();
    UiRect(canvas, "Panel", {0, 0}, {1280, 720});  // a backdrop: not a control
    UiRect(canvas, "Button", {600, 320}, {80, 80}).Object().AddComponent<platform::OnScreenButton>();
    UiRect(canvas, "Knob", {400, 320}, {80, 80}).Object().AddComponent<platform::OnScreenStick>();
    panel->SetGraphicRaycaster(&canvas.AddComponent<platform::UiRaycaster>());
    Frame();

    Tap(Center);  // on the button
    // Tap runs only one frame after the lift, so these frames keep the gap after a tap from hiding
    // the next one.
    Frames(4);
    EXPECT_EQ(Activations(), 0);

    Tap({440, 360});  // on the stick's knob
    Frames(4);
    EXPECT_EQ(Activations(), 1);

    Tap({700, 360});  // on the backdrop only
    EXPECT_EQ(Activations(), 2);
}

TEST_F(RaycastPanelTest, RayReachAndLayerMaskLimitWhatATapHits) {
    struct Case {
        const char* name;
        float reach;
        int boxLayer;
        platform::LayerMask mask;
        bool activates;
    };
    // The near face is 7 m away, so a reach of 5 stops short and 50 gets there. With the box on
    // layer 3, the mask without bit 3 misses it and the mask with only bit 3 hits it.
    const Case cases[] = {
        {"within reach", 50, 0, platform::AllLayers, true},
        {"short reach", 5, 0, platform::AllLayers, false},
        {"masked out", 50, 3, ~(1u << 3), false},
        {"masked in", 50, 3, 1u << 3, true},
    };
    for (const Case& c : cases) {
        calls.clear();
        auto& reaching =
            Make(std::string("TapPanel ") + c.name)
                .AddComponent<RaycastPanel>(RaycastPanelDef{.RaycastDistance = c.reach, .LayerMask = c.mask});
        box->SetLayer(c.boxLayer);
        Frame(0.05f);  // physics takes layer changes at its next step
        // The direct call needs no waiting for the new panel's starting frames, and the panels
        // left from earlier cases see no input, so they add nothing to the count.
        reaching.OnClick(Center);
        EXPECT_EQ(Activations(), c.activates ? 1 : 0) << c.name;
    }
}

TEST_F(RaycastPanelTest, TargetOnAnotherObjectThanTheColliderIsNotActivated) {
    // The target must sit on the hit collider's own object, not on a parent.
    auto& child = Scene().CreateObject("Lid", box);
    // The lid spans -4.5 to -3.5 on z, in front of the crate's face at -3, so the ray meets the
    // lid first.
    child.Node().SetLocalPosition({0, 0, -4});
    child.AddComponent<platform::BoxCollider>().SetSize({6, 6, 1});
    Frame();
    panel->OnClick(Center);
    EXPECT_EQ(Activations(), 0);
}

TEST_F(RaycastPanelTest, WithoutACameraTapsAreDroppedWithOneWarning) {
    // Both steps are needed: the tag change leaves no main camera to be found, and the null clears
    // the one set on the panel.
    Scene().Find("Main Camera")->SetTag("Untagged");
    panel->SetCamera(nullptr);
    platform::LogCapture log;
    panel->OnClick(Center);
    // The second click shows that the warning isn't repeated.
    panel->OnClick(Center);
    EXPECT_EQ(Activations(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, "RaycastPanel 'TapPanel': no main camera; taps on the world are ignored");
}

// A left click does on a desktop what a tap does on a phone; a held press or a drag (turning
// the camera, say) does not.
TEST_F(RaycastPanelTest, AShortStillLeftClickActivatesLikeATapAndAHoldOrADragDoesNot) {
    platform::input::Mouse& mouse = Input().Mouse();
    // Hold becomes frames at 60 a second: 0.1 gives 6 and 0.5 gives 30. The frame before the press
    // settles the pointer at its start, and the move to the end point shares a frame with the
    // release.
    auto click = [&](Vec2 from, Vec2 to, float hold) {
        mouse.SetPosition(from);
        Frame();
        mouse.SetButton(platform::input::MouseButton::Left, true);
        Frames(static_cast<int>(hold * 60));
        mouse.SetPosition(to);
        mouse.SetButton(platform::input::MouseButton::Left, false);
        Frames(6);  // past the gap after a click
    };
    click(Center, Center, 0.1f);
    EXPECT_EQ(Activations(), 1);
    // The count is never cleared, so it staying at 1 from here on means that the later clicks
    // added nothing.
    click(Center, Center, 0.5f);
    EXPECT_EQ(Activations(), 1) << "held too long";
    click(Center, Center + Vec2(60, 0), 0.1f);
    EXPECT_EQ(Activations(), 1) << "dragged";
    click({5, 5}, {5, 5}, 0.1f);
    EXPECT_EQ(Activations(), 1) << "beside the box";
}

TEST_F(RaycastPanelTest, ThePointerTurnsIntoAHandOverATapTargetOnly) {
    platform::input::Mouse& mouse = Input().Mouse();
    using platform::input::CursorShape;
    // Starts beside the box so that the later hand is a real change of shape.
    mouse.SetPosition({5, 5});
    Frames(2);
    EXPECT_EQ(Input().GetCursorShape(), CursorShape::Arrow);
    mouse.SetPosition(Center);
    Frames(2);
    EXPECT_EQ(Input().GetCursorShape(), CursorShape::Hand);
    EXPECT_TRUE(panel->Hovering());
    // The target goes away under a still pointer: the hand goes too.
    box->SetActive(false);
    Frames(2);
    EXPECT_EQ(Input().GetCursorShape(), CursorShape::Arrow);
}

TEST(RaycastInteractionTargetTest, ActivateRaisesOnActivated) {
    RaycastInteractionTarget target;
    int raised = 0;
    target.OnActivated.Add([&raised] { ++raised; });
    target.Activate();
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace tk_test
