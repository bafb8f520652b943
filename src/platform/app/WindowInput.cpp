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
    return name;
}

// One wheel notch is 120 scroll units, as on the platforms the zoom factors were tuned on.
constexpr float ScrollPerNotch = 120.0f;
}  // namespace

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
    switch (e.type) {
        case WindowEventType::KeyDown:
            if (!e.repeat) SetKey(e.key, true);
            break;
        case WindowEventType::KeyUp:
            SetKey(e.key, false);
            break;
        case WindowEventType::MouseMove:
            _input.Mouse().SetPosition(e.position);
            _input.Mouse().AddDelta(e.delta);
            _lastMouse = e.position;
            break;
        case WindowEventType::MouseButtonDown:
        case WindowEventType::MouseButtonUp: {
            const bool down = e.type == WindowEventType::MouseButtonDown;
            _input.Mouse().SetPosition(e.position);
            if (e.button == 0) _input.Mouse().SetButton(input::MouseButton::Left, down);
            if (e.button == 1) _input.Mouse().SetButton(input::MouseButton::Right, down);
            if (e.button == 2) _input.Mouse().SetButton(input::MouseButton::Middle, down);
            break;
        }
        case WindowEventType::MouseWheel:
            _input.Mouse().AddScroll(e.delta * ScrollPerNotch);
            break;
        case WindowEventType::ControllerAxis: {
            auto& pad = _input.Gamepad() ? *_input.Gamepad() : _input.AddGamepad();
            if (e.key == "leftX")
                _leftStick.x = e.value;
            else if (e.key == "leftY")
                _leftStick.y = e.value;
            else if (e.key == "rightX")
                _rightStick.x = e.value;
            else if (e.key == "rightY")
                _rightStick.y = e.value;
            pad.SetLeftStick(DeadZone(_leftStick));
            pad.SetRightStick(DeadZone(_rightStick));
            break;
        }
        case WindowEventType::ControllerButtonDown:
        case WindowEventType::ControllerButtonUp: {
            const std::string path = "<Gamepad>/" + GamepadButton(e.key);
            if (_input.FindControl(path))
                _input.SetControl(path, e.type == WindowEventType::ControllerButtonDown ? 1.0f : 0.0f);
            break;
        }
        case WindowEventType::FingerDown:
        case WindowEventType::FingerMove:
        case WindowEventType::FingerUp: {
            auto& touch = _input.Touchscreen() ? *_input.Touchscreen() : _input.AddTouchscreen();
            const Vec2 pos = e.normalised * screenSize;
            const int id = static_cast<int>(e.fingerId & 0x7fffffff);
            if (e.type == WindowEventType::FingerDown)
                touch.BeginTouch(id, pos);
            else if (e.type == WindowEventType::FingerMove)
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
