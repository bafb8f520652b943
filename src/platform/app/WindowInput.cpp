/*
 * Translates each window event into state on the keyboard, mouse, gamepad and touchscreen devices
 * of the InputSystem. Keys and controller buttons go through control paths such as "<Keyboard>/a"
 * and are dropped when FindControl has no match; pointer, stick and finger events are set on the
 * devices directly. Stick values are kept between events, because an axis event carries one axis
 * while the dead zone needs both.
 */
#include "platform/app/WindowInput.h"

#include <string>

namespace platform {
namespace {
// Controller names as the window reports them, on the gamepad controls of the input map.
std::string GamepadButton(const std::string& name) {
    if (name == "a") return "buttonSouth";
    if (name == "b") return "buttonEast";
    if (name == "x") return "buttonWest";
    if (name == "y") return "buttonNorth";
    if (name == "back") return "select";
    if (name == "leftStick") return "leftStickPress";
    if (name == "rightStick") return "rightStickPress";
    if (name == "dpadUp") return "dpad/up";
    if (name == "dpadDown") return "dpad/down";
    if (name == "dpadLeft") return "dpad/left";
    if (name == "dpadRight") return "dpad/right";
    // Names that already match a control pass through unchanged, so an unmapped name simply fails
    // the later FindControl test.
    return name;
}

// One wheel notch is 120 scroll units, as on the platforms the zoom factors were tuned on.
constexpr float ScrollPerNotch = 120.0f;
}  // namespace

// The dead zone is radial, so both axes are judged together: (0.1, 0.1) has length 0.14 and
// becomes zero, while (1, 1) has length 1.41 and is scaled back to about (0.71, 0.71). Lengths
// from 0.15 to 1 pass unscaled.
Vec2 WindowInput::DeadZone(Vec2 v) {
    const float len = glm::length(v);
    if (len < 0.15f) return {0, 0};
    return len > 1 ? v / len : v;
}

void WindowInput::SetKey(const std::string& name, bool down) {
    // Keys the input map has no control for are simply not ours; no log line per key press.
    const std::string path = "<Keyboard>/" + name;
    if (_input.FindControl(path)) _input.SetControl(path, down ? 1.0f : 0.0f);
}

void WindowInput::Handle(const WindowEvent& e, Vec2 screenSize) {
    switch (e.Type) {
        case WindowEventType::KeyDown:
            // Repeats are skipped because the control is already down from the first press.
            if (!e.Repeat) SetKey(e.Key, true);
            break;
        case WindowEventType::KeyUp:
            SetKey(e.Key, false);
            break;
        case WindowEventType::MouseMove:
            _input.Mouse().SetPosition(e.Position);
            _input.Mouse().AddDelta(e.Delta);
            _lastMouse = e.Position;
            break;
        case WindowEventType::MouseButtonDown:
        case WindowEventType::MouseButtonUp: {
            const bool down = e.Type == WindowEventType::MouseButtonDown;
            // Buttons outside 0..2 still move the pointer.
            _input.Mouse().SetPosition(e.Position);
            if (e.Button == 0) _input.Mouse().SetButton(input::MouseButton::Left, down);
            if (e.Button == 1) _input.Mouse().SetButton(input::MouseButton::Right, down);
            if (e.Button == 2) _input.Mouse().SetButton(input::MouseButton::Middle, down);
            break;
        }
        case WindowEventType::MouseWheel:
            _input.Mouse().AddScroll(e.Delta * ScrollPerNotch);
            break;
        case WindowEventType::ControllerAxis: {
            // The first axis event creates the gamepad; later ones reuse it. The touchscreen below
            // works the same way.
            auto& pad = _input.Gamepad() ? *_input.Gamepad() : _input.AddGamepad();
            if (e.Key == "leftX")
                _leftStick.x = e.Value;
            else if (e.Key == "leftY")
                _leftStick.y = e.Value;
            else if (e.Key == "rightX")
                _rightStick.x = e.Value;
            else if (e.Key == "rightY")
                _rightStick.y = e.Value;
            // The raw values stay in the members and only the device gets the filtered ones.
            // Storing the filtered stick would lose a small x of 0.1 that counts again once y
            // reaches 0.2.
            pad.SetLeftStick(DeadZone(_leftStick));
            pad.SetRightStick(DeadZone(_rightStick));
            break;
        }
        case WindowEventType::ControllerButtonDown:
        case WindowEventType::ControllerButtonUp: {
            const std::string path = "<Gamepad>/" + GamepadButton(e.Key);
            if (_input.FindControl(path))
                _input.SetControl(path, e.Type == WindowEventType::ControllerButtonDown ? 1.0f : 0.0f);
            break;
        }
        case WindowEventType::FingerDown:
        case WindowEventType::FingerMove:
        case WindowEventType::FingerUp: {
            auto& touch = _input.Touchscreen() ? *_input.Touchscreen() : _input.AddTouchscreen();
            // Finger positions arrive as fractions of the window: (0.5, 0.25) on a 1920 x 1080
            // screen is (960, 270).
            const Vec2 pos = e.Normalised * screenSize;
            // Masking to 31 bits keeps the id non-negative as an int.
            const int id = static_cast<int>(e.FingerId & 0x7fffffff);
            if (e.Type == WindowEventType::FingerDown)
                touch.BeginTouch(id, pos);
            else if (e.Type == WindowEventType::FingerMove)
                touch.MoveTouch(id, pos);
            else
                touch.EndTouch(id, pos);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform
