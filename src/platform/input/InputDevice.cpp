/*
 * Builds the control sets of keyboard, mouse and gamepad and turns writes by name into queued
 * ones. The constructors fill _controls through AddControl and keep pointers to the controls they
 * use often. A write by name is looked up with FindControl and ends in InputSystem::QueueValue, so
 * a read straight after Set still gives the old value until the system's next Update. Keyboard and
 * mouse are present from construction; the gamepad becomes so through a write or AddGamepad.
 */
#include "platform/input/InputDevice.h"

#include "platform/core/Log.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"

#include <cassert>

namespace platform::input {

InputDevice::InputDevice(InputSystem& system, std::string name) : _system(system), _name(std::move(name)) {}

InputDevice::~InputDevice() = default;

bool InputDevice::WasUpdatedThisFrame() const {
    // Counts applied writes, even one that repeats the present value. The system's return of mouse
    // deltas to zero does not count.
    return _updatedIn != 0 && _updatedIn == _system.UpdateCount();
}

InputControl* InputDevice::FindControl(std::string_view name) const {
    // Parts sit in the same flat list under their full name, so "scroll/up" needs no splitting.
    // The scan compares strings one by one, so code that runs often should keep the pointer.
    for (auto& control : _controls)
        if (EqualsIgnoreCase(control->Name(), name)) return control.get();
    return nullptr;
}

void InputDevice::Set(std::string_view control, float value) {
    // A scalar travels in x, the component InputControl::Apply reads for scalars and for parts.
    Set(control, Vec2(value, 0));
}

void InputDevice::Set(std::string_view control, Vec2 value) {
    InputControl* found = FindControl(control);
    if (!found) {
        Log::Warning("Input: device {} has no control \"{}\"; write ignored", _name, control);
        return;
    }
    Set(*found, value);
}

void InputDevice::Set(InputControl& control, Vec2 value) {
    _system.QueueValue(control, value);
}

InputControl& InputDevice::AddControl(std::string name, ControlType type, bool withParts) {
    // The name is copied, not moved, because the part names below are built from it.
    _controls.push_back(std::make_unique<InputControl>(*this, name, type));
    // This refers to the control on the heap, not to the vector's slot, so it stays valid when the
    // pushes below make _controls grow.
    InputControl& control = *_controls.back();
    if (withParts && type == ControlType::Vector2) {
        struct PartDef {
            const char* Name;
            ControlType Type;
            ControlDerive Derive;
        };
        static constexpr PartDef parts[] = {
            {"x", ControlType::Axis, ControlDerive::X},
            {"y", ControlType::Axis, ControlDerive::Y},
            {"up", ControlType::Button, ControlDerive::Up},
            {"down", ControlType::Button, ControlDerive::Down},
            {"left", ControlType::Button, ControlDerive::Left},
            {"right", ControlType::Button, ControlDerive::Right},
        };
        // A "dpad" with parts becomes seven controls: itself, "dpad/x", "dpad/y" and the four
        // directions. InputSystem::MaxTreeSize must cover the root and its parts, or presses of
        // the parts past it go unstamped.
        for (const PartDef& part : parts)
            _controls.push_back(std::make_unique<InputControl>(*this, name + "/" + part.Name, part.Type,
                                                               &control, part.Derive));
    }
    return control;
}

InputControl& InputDevice::Require(std::string_view name) const {
    InputControl* control = FindControl(name);
    // The name must be one that the constructor added, since the result is dereferenced with no
    // fallback.
    assert(control && "device control names are fixed at construction; check the spelling");
    return *control;
}

Keyboard::Keyboard(InputSystem& system) : InputDevice(system, "Keyboard") {
    for (char c = 'a'; c <= 'z'; ++c) AddControl(std::string(1, c), ControlType::Button);
    for (char c = '0'; c <= '9'; ++c) AddControl(std::string(1, c), ControlType::Button);
    for (int f = 1; f <= 12; ++f) AddControl("f" + std::to_string(f), ControlType::Button);
    static constexpr const char* keys[] = {
        "space",     "enter",      "tab",      "escape",    "backspace",   "delete",       "insert",
        "home",      "end",        "pageUp",   "pageDown",  "leftShift",   "rightShift",   "leftCtrl",
        "rightCtrl", "leftAlt",    "rightAlt", "leftMeta",  "rightMeta",   "upArrow",      "downArrow",
        "leftArrow", "rightArrow", "minus",    "equals",    "comma",       "period",       "slash",
        "backslash", "semicolon",  "quote",    "backquote", "leftBracket", "rightBracket",
    };
    for (const char* key : keys) AddControl(key, ControlType::Button);
    // Keyboard and mouse stand for the desktop window, which is always there.
    MarkPresent();
}

bool Keyboard::IsKeyPressed(std::string_view key) const {
    // An unknown key reads as not pressed, without a log line.
    InputControl* control = FindControl(key);
    return control && control->IsPressed();
}

Mouse::Mouse(InputSystem& system) : InputDevice(system, "Mouse") {
    // The position has no parts, and InputSystem::NotePresses relies on that: it takes a
    // non-accumulating Vector2 without children for a position. With parts, a pointer moving away
    // from the origin would count as a press.
    _position = &AddControl("position", ControlType::Vector2);
    _delta = &AddControl("delta", ControlType::Vector2, true);
    _scroll = &AddControl("scroll", ControlType::Vector2, true);
    _left = &AddControl("leftButton", ControlType::Button);
    _right = &AddControl("rightButton", ControlType::Button);
    _middle = &AddControl("middleButton", ControlType::Button);
    // The flag goes on the root only. Parts hold no sum of their own, so clearing the root's value
    // brings "scroll/up" back to zero as well.
    MarkAccumulating(*_delta);
    MarkAccumulating(*_scroll);
    MarkPresent();
}

void Mouse::SetButton(MouseButton button, bool pressed) {
    // Whatever is not Left or Right ends up at the middle button, so a new MouseButton value needs
    // its own branch here.
    InputControl& control = button == MouseButton::Left    ? *_left
                            : button == MouseButton::Right ? *_right
                                                           : *_middle;
    InputDevice::Set(control, pressed ? 1.0f : 0.0f);
}

Gamepad::Gamepad(InputSystem& system) : InputDevice(system, "Gamepad") {
    _leftStick = &AddControl("leftStick", ControlType::Vector2, true);
    _rightStick = &AddControl("rightStick", ControlType::Vector2, true);
    _dpad = &AddControl("dpad", ControlType::Vector2, true);
    static constexpr const char* buttons[] = {
        "buttonSouth", "buttonEast",   "buttonWest",    "buttonNorth",    "start",
        "select",      "leftShoulder", "rightShoulder", "leftStickPress", "rightStickPress",
    };
    for (const char* button : buttons) AddControl(button, ControlType::Button);
    // Triggers are axes and keep a partial pull: 0.4 reads as 0.4, while IsPressed turns true from
    // 0.5.
    AddControl("leftTrigger", ControlType::Axis);
    AddControl("rightTrigger", ControlType::Axis);
}

}  // namespace platform::input
