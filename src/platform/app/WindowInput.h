#pragma once
// Feeds the window's events into the input devices, in the same vocabulary scripts use.

#include "platform/input/InputSystem.h"
#include "platform/render/Window.h"

namespace platform {

class WindowInput {
public:
    explicit WindowInput(input::InputSystem& input) : _input(input) {}
    void Handle(const WindowEvent& e, Vec2 screenSize);

private:
    void SetKey(const std::string& name, bool down);
    static Vec2 DeadZone(Vec2 v);

    input::InputSystem& _input;
    Vec2 _leftStick{0, 0};
    Vec2 _rightStick{0, 0};
    Vec2 _lastMouse{0, 0};
};

}  // namespace platform
