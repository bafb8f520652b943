#pragma once
// One readable value of an input device (a key, a stick, a touch slot's position). Controls are
// created with their device and never move, so actions keep plain pointers to them once their
// binding paths are resolved.

#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::input {

class InputAction;
class InputDevice;

enum class ControlType { Button, Axis, Vector2 };

// Threshold past which a button counts as pressed, and the lower one below which it counts as
// released again (the gap keeps analog triggers from chattering).
constexpr float DefaultPressPoint = 0.5f;
constexpr float DefaultReleasePoint = 0.375f;

// How a child control reads its parent: "leftStick/up" is the positive y of "leftStick".
enum class ControlDerive { None, X, Y, Up, Down, Left, Right };

class InputControl {
public:
    InputControl(InputDevice& device, std::string name, ControlType type, InputControl* parent = nullptr,
                 ControlDerive derive = ControlDerive::None);
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    // Path below the device, e.g. "scroll/up" or "touch0/position".
    const std::string& Name() const { return _name; }
    // Full path such as "<Mouse>/scroll/up"; builds a string, so keep it out of per-frame code.
    std::string Path() const;
    ControlType Type() const { return _type; }
    InputDevice& Device() const { return _device; }
    InputControl* Parent() const { return _parent; }
    const std::vector<InputControl*>& Children() const { return _children; }

    // Scalar value; a Vector2 control reads as its length.
    float ReadFloat() const;
    // Vector value; a scalar control reads as (value, 0).
    Vec2 ReadVec2() const;
    // How far the control is actuated: |value| for scalars, the length for vectors.
    float Magnitude() const;
    bool IsPressed() const { return Magnitude() >= DefaultPressPoint; }
    // Went past the press point in the latest update, even if it was let go again in the same
    // one: a poll of IsPressed misses a tap shorter than a frame, this does not.
    bool WasPressedThisFrame() const;

    // Delta controls (mouse delta, scroll) sum every write of a frame and return to zero at the
    // start of the next input update.
    bool Accumulates() const { return _accumulates; }

private:
    friend class InputDevice;
    friend class InputSystem;
    friend class InputAction;
    friend class Touchscreen;

    // Applies one queued write; a derived control writes its component of the parent.
    void Apply(Vec2 value);
    InputControl& Root() { return _parent ? _parent->Root() : *this; }

    InputDevice& _device;
    std::string _name;
    ControlType _type;
    InputControl* _parent;
    ControlDerive _derive;
    bool _accumulates = false;
    Vec2 _value{0, 0};
    std::uint64_t _pressedIn = 0;  // the input update of the latest press; 0: never pressed
    std::vector<InputControl*> _children;
    // Enabled actions bound to this control; evaluated when it changes.
    std::vector<InputAction*> _listeners;
};

}  // namespace platform::input
