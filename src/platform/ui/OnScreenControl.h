#pragma once
// Base of the on-screen controls: a UI element that, while a pointer works it, writes a device
// control of the input facility by path (e.g. "<Gamepad>/buttonSouth"), so actions bound to that
// control fire exactly as with the real device. Writes go to InputSystem::Current() unless a
// system is given; they become visible at its next update.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform::input {
class InputSystem;
}

namespace platform {

class OnScreenControl : public Component {
public:
    void SetInputSystem(input::InputSystem* system) { _system = system; }
    input::InputSystem* InputSystem() const;

    std::string ControlPath;

protected:
    // Returns false (after one log line per control) when the value could not be written.
    bool SendValueToControl(float value);
    bool SendValueToControl(Vec2 value);

private:
    bool Ready();

    input::InputSystem* _system = nullptr;
    bool _warned = false;
};

}  // namespace platform
