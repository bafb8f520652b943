#pragma once
// Diagnostic: slides its own object with the arrow keys (or A/D and W/S), the classic
// "Horizontal" and "Vertical" axes, to try a scene without the character.

#include "platform/core/Component.h"

class movement : public platform::Component {
public:
    // -1, 0 or 1 from the keyboard of the current input system; 0 without one.
    static float Horizontal();
    static float Vertical();

    void Frame() override;

    // Scene configuration: metres per second at full deflection.
    float speed = 10;
};
