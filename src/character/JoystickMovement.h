#pragma once
// The movement stick as the rest of the game sees it: the current value of "Move", whichever
// device (on-screen stick, gamepad, WASD) drives it.

#include "character/Joystick.h"

class JoystickMovement : public Joystick {
public:
    platform::Vec2 GetPosition() const override;
};
