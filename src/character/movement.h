#pragma once
// Diagnostic: slides its own object with the arrow keys (or A/D and W/S), the classic
// "Horizontal" and "Vertical" axes, to try a scene without the character.

#include "platform/core/Component.h"

struct movementDef {
    float Speed = 10;  // metres per second at full deflection
};

class movement : public platform::Component {
public:
    explicit movement(movementDef def = {}) : _speed(def.Speed) {}

    void SetSpeed(float metresPerSecond) { _speed = metresPerSecond; }

    // -1, 0 or 1 from the keyboard of the current input system; 0 without one.
    static float Horizontal();
    static float Vertical();

    void Frame() override;

private:
    float _speed;
};
