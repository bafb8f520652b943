/*
 * Stores control values and derives the ones of parts. A root control holds its number itself,
 * while a part such as "leftStick/up" is worked out from its parent on each read. Writes travel
 * the other way: a part turns its scalar into a new parent vector and passes that up. Both
 * directions switch on _derive, so a new kind of part needs a case in ReadVec2 and in Apply.
 */
#include "platform/input/InputControl.h"

#include "platform/input/InputDevice.h"
#include "platform/input/InputSystem.h"

#include <cmath>

namespace platform::input {

InputControl::InputControl(InputDevice& device, std::string name, ControlType type, InputControl* parent,
                           ControlDerive derive)
    : _device(device), _name(std::move(name)), _type(type), _parent(parent), _derive(derive) {
    // The parent keeps a plain pointer to this part, so the part must stay at one address.
    if (_parent) _parent->_children.push_back(this);
}

std::string InputControl::Path() const {
    return "<" + _device.Name() + ">/" + _name;
}

Vec2 InputControl::ReadVec2() const {
    if (!_parent) return _type == ControlType::Vector2 ? _value : Vec2(_value.x, 0);
    const Vec2 p = _parent->_value;
    switch (_derive) {
        case ControlDerive::X:
            return {p.x, 0};
        case ControlDerive::Y:
            return {p.y, 0};
        case ControlDerive::Up:
            // With the parent at y = -0.75, "up" reads 0 and "down" reads 0.75, so opposite parts
            // are never both above zero.
            return {std::fmax(p.y, 0.0f), 0};
        case ControlDerive::Down:
            return {std::fmax(-p.y, 0.0f), 0};
        case ControlDerive::Left:
            return {std::fmax(-p.x, 0.0f), 0};
        case ControlDerive::Right:
            return {std::fmax(p.x, 0.0f), 0};
        case ControlDerive::None:
            break;
    }
    return _value;
}

float InputControl::ReadFloat() const {
    const Vec2 v = ReadVec2();
    // Scalars keep their sign here: "leftStick/x" can read -0.5 where Magnitude gives 0.5.
    return _type == ControlType::Vector2 ? glm::length(v) : v.x;
}

float InputControl::Magnitude() const {
    const Vec2 v = ReadVec2();
    return _type == ControlType::Vector2 ? glm::length(v) : std::fabs(v.x);
}

bool InputControl::WasPressedThisFrame() const {
    // The test for 0 matters before the first Update, when the count is 0 too and an untouched
    // control would seem pressed.
    return _pressedIn != 0 && _pressedIn == _device.System().UpdateCount();
}

void InputControl::Apply(Vec2 value) {
    if (!_parent) {
        if (_type != ControlType::Vector2) value.y = 0;
        // Delta writes of (3, 0) and (2, 1) in one frame read as (5, 1).
        _value = _accumulates ? _value + value : value;
        return;
    }
    // Writing a part of a vector (a script pressing "dpad/up") sets that component of the parent.
    Vec2 p = _parent->_accumulates ? Vec2(0, 0) : _parent->_value;
    // For an accumulating parent p starts at zero, because the parent's own Apply adds it to the
    // sum; starting from the current value would count that twice.
    const float v = value.x;
    switch (_derive) {
        case ControlDerive::X:
            p.x = v;
            break;
        case ControlDerive::Y:
            p.y = v;
            break;
        case ControlDerive::Up:
            p.y = v;
            break;
        case ControlDerive::Down:
            // Up and down share one component, so writing 0 to "dpad/down" also releases a held
            // "dpad/up".
            p.y = -v;
            break;
        case ControlDerive::Left:
            p.x = -v;
            break;
        case ControlDerive::Right:
            p.x = v;
            break;
        case ControlDerive::None:
            break;
    }
    _parent->Apply(p);
}

}  // namespace platform::input
