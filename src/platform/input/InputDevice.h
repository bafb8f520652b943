#pragma once
// Input devices: a named set of controls fed by the window (or by scripts and tests). Writes
// are queued in the owning InputSystem and become visible, and fire actions, at its next
// Update, so a press and a release between two frames are both seen.

#include "platform/input/InputControl.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::input {

class InputSystem;

class InputDevice {
public:
    InputDevice(InputSystem& system, std::string name);
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    // "Keyboard", "Mouse", "Gamepad", "Touchscreen": the part between angle brackets in paths.
    const std::string& Name() const { return _name; }
    // Whether the device is connected; gamepad and touchscreen appear on their first use.
    bool Present() const { return _present; }
    // Some state of this device changed in the latest InputSystem::Update.
    bool WasUpdatedThisFrame() const;
    InputSystem& System() const { return _system; }

    // Control by its path below the device ("space", "scroll/up"), ignoring case; nullptr if none.
    InputControl* FindControl(std::string_view name) const;
    std::span<const std::unique_ptr<InputControl>> Controls() const { return _controls; }

    // Queue a write; an unknown control name is logged and ignored.
    void Set(std::string_view control, float value);
    void Set(std::string_view control, Vec2 value);
    void Set(InputControl& control, float value) { Set(control, Vec2(value, 0)); }
    void Set(InputControl& control, Vec2 value);

protected:
    // A Vector2 control with parts also gets "x", "y", "up", "down", "left" and "right" children.
    InputControl& AddControl(std::string name, ControlType type, bool withParts = false);
    InputControl& Require(std::string_view name) const;
    void MarkPresent() { _present = true; }
    static void MarkAccumulating(InputControl& control) { control._accumulates = true; }

    InputSystem& _system;

private:
    friend class InputSystem;

    std::string _name;
    bool _present = false;
    std::uint64_t _updatedIn = 0;
    std::vector<std::unique_ptr<InputControl>> _controls;
};

class Keyboard : public InputDevice {
public:
    explicit Keyboard(InputSystem& system);

    // Keys by control name: letters, digits, "space", "leftCtrl", "leftShift", "escape", "f1",
    // "upArrow", ...
    void SetKey(std::string_view key, bool pressed) { Set(key, pressed ? 1.0f : 0.0f); }
    InputControl* Key(std::string_view key) const { return FindControl(key); }
    bool IsKeyPressed(std::string_view key) const;
};

enum class MouseButton { Left, Right, Middle };

class Mouse : public InputDevice {
public:
    explicit Mouse(InputSystem& system);

    // Pixels, origin at the bottom left of the window.
    void SetPosition(Vec2 position) { InputDevice::Set(*_position, position); }
    void AddDelta(Vec2 delta) { InputDevice::Set(*_delta, delta); }
    // Wheel movement of this frame; one notch is 120 on the y axis, up positive.
    void AddScroll(Vec2 scroll) { InputDevice::Set(*_scroll, scroll); }
    void SetButton(MouseButton button, bool pressed);

    InputControl& Position() const { return *_position; }
    InputControl& Delta() const { return *_delta; }
    InputControl& Scroll() const { return *_scroll; }
    InputControl& LeftButton() const { return *_left; }
    InputControl& RightButton() const { return *_right; }
    InputControl& MiddleButton() const { return *_middle; }

private:
    InputControl* _position;
    InputControl* _delta;
    InputControl* _scroll;
    InputControl* _left;
    InputControl* _right;
    InputControl* _middle;
};

class Gamepad : public InputDevice {
public:
    explicit Gamepad(InputSystem& system);

    void SetLeftStick(Vec2 value) { InputDevice::Set(*_leftStick, value); }
    void SetRightStick(Vec2 value) { InputDevice::Set(*_rightStick, value); }
    // Buttons by control name: "buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "start",
    // "select", "leftShoulder", "rightShoulder", "leftStickPress", "rightStickPress", "dpad/up", ...
    void SetButton(std::string_view button, bool pressed) { Set(button, pressed ? 1.0f : 0.0f); }

    InputControl& LeftStick() const { return *_leftStick; }
    InputControl& RightStick() const { return *_rightStick; }
    InputControl& Dpad() const { return *_dpad; }
    InputControl& ButtonSouth() const { return Require("buttonSouth"); }
    InputControl& ButtonEast() const { return Require("buttonEast"); }
    InputControl& ButtonWest() const { return Require("buttonWest"); }
    InputControl& ButtonNorth() const { return Require("buttonNorth"); }

private:
    InputControl* _leftStick;
    InputControl* _rightStick;
    InputControl* _dpad;
};

}  // namespace platform::input
