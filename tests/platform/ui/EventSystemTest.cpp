/*
 * Sends pointer presses, moves and releases into a UiEventSystem and checks which UI objects
 * react. Pointers carry ids and are fed either by direct calls or through an InputSystem, whose
 * touches and mouse ProcessInput turns into pointer events. The receivers are buttons, a recording
 * probe, and on-screen controls that write back to the InputSystem as a gamepad, where the tests
 * read the result. The fixture makes its input system the current one and turns PollInput off, so
 * the tests decide when input is processed.
 */
#include "UiTestScene.h"

#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/OnScreenButton.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/UiEventSystem.h"

#include <string>
#include <vector>

namespace platform::uitest {
namespace {

// Records the events reaching its object.
class Probe : public Component,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IDragHandler {
public:
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnDrag(PointerEventData& d) override { log.push_back("drag " + std::to_string(int(d.Delta.x))); }
    std::vector<std::string> log;
};

class EventSystemTest : public UiTestScene {
protected:
    EventSystemTest() {
        _events.PollInput = false;
        input::InputSystem::SetCurrent(&_input);
    }
    // The current input system is global state and would otherwise still refer to _input after the
    // fixture is gone.
    ~EventSystemTest() override { input::InputSystem::SetCurrent(nullptr); }

    // The image gives the button an area to hit. clicks is kept by pointer, so it must outlive the
    // button's last click.
    Button& ButtonAt(const std::string& name, const Placement& p, int* clicks) {
        Image& image = ImageAt(name, nullptr, p);
        auto& button = image.Object().AddComponent<Button>();
        button.OnClick.Add([clicks] { ++*clicks; });
        return button;
    }

    void Tap(int id, Vec2 down, Vec2 up) {
        _events.PointerDown(id, down);
        _events.PointerUp(id, up);
    }

    input::InputSystem _input;
    // The scene holds the component; this reference is valid while that object exists.
    UiEventSystem& _events = Scene().CreateObject("EventSystem").AddComponent<UiEventSystem>();
};

TEST_F(EventSystemTest, ButtonClicksOnlyWhenDownAndUpLandOnIt) {
    int clicks = 0, otherClicks = 0;
    Button& button = ButtonAt("Play", At(0, 0, 100, 100), &clicks);
    ButtonAt("Other", At(200, 0, 100, 100), &otherClicks);

    _events.PointerDown(0, {50, 50});
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(clicks, 0);  // nothing before the release
    _events.PointerUp(0, {60, 60});
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(clicks, 1);

    Tap(0, {50, 50}, {250, 50});   // slid off onto another button
    Tap(0, {250, 50}, {50, 50});   // started elsewhere
    Tap(0, {500, 500}, {50, 50});  // started on nothing
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_FALSE(button.IsPressed());

    _events.PointerDown(0, {50, 50});
    // Cancel ends the press like a release but gives no click, even though the pointer is over the
    // button.
    _events.PointerCancel(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(EventSystemTest, NonInteractableButtonsDoNotClick) {
    int clicks = 0;
    Button& button = ButtonAt("Buy", At(0, 0, 100, 100), &clicks);
    button.Interactable = false;
    Tap(0, {50, 50}, {50, 50});
    EXPECT_EQ(clicks, 0);
    button.Interactable = true;
    // The group sits on the canvas object above the button, so either switch alone is enough to
    // block the click.
    auto& group = _canvasObject->AddComponent<CanvasGroup>();
    group.Interactable = false;
    Tap(0, {50, 50}, {50, 50});
    EXPECT_EQ(clicks, 0);
    group.Interactable = true;
    Tap(0, {50, 50}, {50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAbove) {
    SceneObject& card = Element("Card", nullptr, At(0, 0, 300, 300));
    auto& probe = card.AddComponent<Probe>();
    // The picture takes the hit, and the events then climb to the Probe on the card.
    ImageAt("Picture", &card, At(0, 0, 100, 100));  // no handler of its own
    _events.PointerDown(3, {50, 50});
    _events.PointerMove(3, {60, 50});
    _events.PointerMove(3, {60, 50});  // no movement, no drag
    _events.PointerUp(3, {60, 50});
    EXPECT_EQ(probe.log, (std::vector<std::string>{"down", "drag 10", "up", "click"}));
}

TEST_F(EventSystemTest, TwoPointersPressIndependently) {
    int left = 0, right = 0;
    Button& a = ButtonAt("A", At(0, 0, 100, 100), &left);
    Button& b = ButtonAt("B", At(200, 0, 100, 100), &right);
    _events.PointerDown(0, {50, 50});
    _events.PointerDown(1, {250, 50});
    EXPECT_TRUE(a.IsPressed());
    EXPECT_TRUE(b.IsPressed());
    _events.PointerUp(1, {250, 50});
    EXPECT_TRUE(a.IsPressed());
    _events.PointerUp(0, {50, 50});
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    // Hovering follows the last known position, so it lasts past the release until the pointer
    // moves away.
    EXPECT_TRUE(_events.IsPointerOverUi(0));
    _events.PointerMove(0, {700, 700});
    EXPECT_FALSE(_events.IsPointerOverUi(0));
}

TEST_F(EventSystemTest, HandlerDestroyedDuringAPressGetsNoMoreEvents) {
    SceneObject& card = Element("Card", nullptr, At(0, 0, 100, 100));
    card.AddComponent<Image>();
    card.AddComponent<Probe>();
    _events.PointerDown(0, {50, 50});
    Scene().Destroy(card);
    _engine.Tick(0.016f);  // destruction happens at the end of the frame
    _events.PointerMove(0, {60, 60});
    _events.PointerUp(0, {60, 60});  // must not touch the destroyed object
    // The release still has to clear the pointer's own state although its handler is gone.
    EXPECT_FALSE(_events.IsPointerDown(0));
}

TEST_F(EventSystemTest, TouchesAndMouseFromTheInputSystemDriveThePointers) {
    int clicks = 0;
    ButtonAt("Play", At(0, 0, 100, 100), &clicks);
    auto& touch = _input.AddTouchscreen();

    touch.BeginTouch(7, {50, 50});
    // Input arrives in two steps: Update takes in the touch changes, then ProcessInput turns them
    // into pointer events. The argument is a time, raised on each call, and the touch id 7 becomes
    // the pointer id.
    _input.Update(0.1);
    _events.ProcessInput(_input);
    EXPECT_TRUE(_events.IsPointerDown(7));
    touch.EndTouch(7, {55, 50});
    _input.Update(0.2);
    _events.ProcessInput(_input);
    EXPECT_EQ(clicks, 1);

    // Down and up between two updates is still a tap.
    touch.BeginTouch(8, {50, 50});
    touch.EndTouch(8, {50, 50});
    _input.Update(0.3);
    _events.ProcessInput(_input);
    EXPECT_EQ(clicks, 2);

    _input.Mouse().SetPosition({20, 20});
    _input.Mouse().SetButton(input::MouseButton::Left, true);
    _input.Update(0.4);
    _events.ProcessInput(_input);
    EXPECT_TRUE(_events.IsPointerDown(UiEventSystem::MousePointerId));
    _input.Mouse().SetButton(input::MouseButton::Left, false);
    _input.Update(0.5);
    _events.ProcessInput(_input);
    EXPECT_EQ(clicks, 3);

    // So is a click (a script's "mouse left down" and "mouse left up" in one frame).
    _input.Mouse().SetButton(input::MouseButton::Left, true);
    _input.Mouse().SetButton(input::MouseButton::Left, false);
    _input.Update(0.6);
    _events.ProcessInput(_input);
    EXPECT_EQ(clicks, 4);
    EXPECT_FALSE(_events.IsPointerDown(UiEventSystem::MousePointerId));
}

// Reads the gamepad back after on-screen controls have written to it. Each read first updates the
// input system at a later time, so the change is in place before the value is taken.
class OnScreenControls : public EventSystemTest {
protected:
    Vec2 Stick() {
        _input.Update(_time += 0.1);
        // With no gamepad the result lies far outside a stick's range of -1 to 1, so a comparison
        // fails instead of passing as a centred stick.
        return _input.Gamepad() ? _input.Gamepad()->LeftStick().ReadVec2() : Vec2(-9, -9);
    }
    bool South() {
        _input.Update(_time += 0.1);
        return _input.Gamepad() && _input.Gamepad()->ButtonSouth().IsPressed();
    }
    double _time = 0;
};

TEST_F(OnScreenControls, ButtonHoldsItsGamepadControlWhilePressed) {
    Image& image = ImageAt("Jump", nullptr, At(0, 0, 100, 100));
    auto& button = image.Object().AddComponent<OnScreenButton>();
    button.ControlPath = "<Gamepad>/buttonSouth";
    _events.PointerDown(0, {50, 50});
    EXPECT_TRUE(South());
    // Unlike a click, letting go counts wherever the pointer is, or the control would stay held.
    _events.PointerUp(0, {500, 500});  // released anywhere
    EXPECT_FALSE(South());

    _events.PointerDown(0, {50, 50});
    EXPECT_TRUE(South());
    // No release has been sent here; hiding the object must let go by itself.
    image.Object().SetActive(false);  // hidden under the finger
    EXPECT_FALSE(South());
}

TEST_F(OnScreenControls, DisablingTheEventSystemLetsGoOfHeldControls) {
    Image& image = ImageAt("Jump", nullptr, At(0, 0, 100, 100));
    image.Object().AddComponent<OnScreenButton>().ControlPath = "<Gamepad>/buttonSouth";
    _events.PointerDown(0, {50, 50});
    EXPECT_TRUE(South());
    // The pointer is still down, so disabling has to end the press and with it the gamepad button.
    _events.SetEnabled(false);
    EXPECT_FALSE(South());
    EXPECT_FALSE(_events.IsPointerDown(0));
}

TEST_F(OnScreenControls, StickClampsToItsRangeAndEmitsNormalisedValues) {
    struct Step {
        Vec2 pointer;
        // value is what the gamepad stick reports; knob is how far the knob sits from its rest
        // position at (500, 500).
        Vec2 value;
        Vec2 knob;
    };
    struct Case {
        const char* name;
        Vec2 screen;  // canvas scale 1 or 0.5
        Vec2 press;
        std::vector<Step> steps;
    };
    // Moving from (500, 500) to (530, 540) is (30, 40), and divided by the range of 50 that gives
    // (0.6, 0.8), of length 1. A pull of 100 is cut to 50 and gives 1. At scale 0.5, 12.5 pixels
    // are 25 reference pixels, hence 0.5.
    const std::vector<Case> cases = {
        {"scale 1",
         {1080, 1920},
         {500, 500},
         {{{530, 540}, {0.6f, 0.8f}, {30, 40}},
          {{600, 500}, {1, 0}, {50, 0}},
          {{500, 300}, {0, -1}, {0, -50}},
          {{510, 500}, {0.2f, 0}, {10, 0}}}},
        // Half-size screen: 25 screen pixels are 50 reference pixels, the whole range.
        {"scale 0.5",
         {540, 960},
         {250, 250},
         {{{262.5f, 250}, {0.5f, 0}, {25, 0}}, {{250, 300}, {0, 1}, {0, 50}}}},
    };
    for (const auto& c : cases) {
        Canvas::SetScreenSize(c.screen);
        SceneObject& knob = Element(std::string("Knob ") + c.name, nullptr,
                                    {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {500, 500}});
        knob.AddComponent<Image>();
        auto& stick = knob.AddComponent<OnScreenStick>();
        stick.ControlPath = "<Gamepad>/leftStick";
        stick.MovementRange = 50;
        auto& rt = *knob.GetComponent<RectTransform>();

        _events.PointerDown(0, c.press);
        ASSERT_TRUE(stick.IsDragging()) << c.name;
        for (const auto& s : c.steps) {
            _events.PointerMove(0, s.pointer);
            Vec2 v = Stick();
            EXPECT_NEAR(v.x, s.value.x, 1e-4f) << c.name;
            EXPECT_NEAR(v.y, s.value.y, 1e-4f) << c.name;
            EXPECT_LE(glm::length(v), 1.0001f) << c.name;
            EXPECT_NEAR(rt.AnchoredPosition.x, 500 + s.knob.x, 1e-3f) << c.name;
            EXPECT_NEAR(rt.AnchoredPosition.y, 500 + s.knob.y, 1e-3f) << c.name;
        }
        _events.PointerUp(0, c.steps.back().pointer);
        EXPECT_EQ(Stick(), Vec2(0, 0)) << c.name;
        EXPECT_EQ(rt.AnchoredPosition, Vec2(500, 500)) << c.name;
        EXPECT_FALSE(stick.IsDragging());
        // At the next case's half scale this knob would cover 200 to 300 on screen, right under
        // the press at 250, and would write to the same stick.
        knob.SetActive(false);
    }
}

TEST_F(OnScreenControls, SecondFingerDoesNotTakeOverAHeldStick) {
    SceneObject& knob = Element("Knob", nullptr, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {500, 500}});
    knob.AddComponent<Image>();
    auto& stick = knob.AddComponent<OnScreenStick>();
    stick.ControlPath = "<Gamepad>/leftStick";
    _events.PointerDown(0, {500, 500});
    _events.PointerMove(0, {520, 500});
    _events.PointerDown(1, {510, 510});
    _events.PointerMove(1, {400, 400});
    // Finger 0 moved 20 of 50 to the right. Had finger 1 taken over, going from 510 to 400, the
    // value would be negative.
    EXPECT_NEAR(Stick().x, 0.4f, 1e-4f);
    // The second finger's release must not end the drag either.
    _events.PointerUp(1, {400, 400});
    EXPECT_TRUE(stick.IsDragging());
    _events.PointerUp(0, {520, 500});
    EXPECT_EQ(Stick(), Vec2(0, 0));
}

TEST_F(OnScreenControls, MissingPathIsLoggedOnceAndNothingIsWritten) {
    LogCapture capture;
    Image& image = ImageAt("Broken", nullptr, At(0, 0, 100, 100));
    // ControlPath is left unset. Two taps must give one message, not one per press, and no gamepad
    // may appear, as there is no control to write to.
    image.Object().AddComponent<OnScreenButton>();
    Tap(0, {50, 50}, {50, 50});
    Tap(0, {50, 50}, {50, 50});
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(_input.Gamepad(), nullptr);
}

}  // namespace
}  // namespace platform::uitest
