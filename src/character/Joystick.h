#pragma once
// A stick-like control: something that reports a 2D direction. The base reports nothing, so a
// scene reference to "a joystick" is always safe to read.

#include "character/Controls.h"
#include "platform/core/Math.h"

class Joystick : public Controls {
public:
    // Direction and strength, each axis in -1..1; (0, 0) when not deflected.
    virtual platform::Vec2 GetPosition() const { return {0, 0}; }
};
