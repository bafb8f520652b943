#pragma once
// Diagnostic: logs what the configured controls report, to check a device's wiring on the spot.
// It plays no part in the game.

#include "platform/core/Component.h"

class Joystick;
class ButtonControls;

class ControlTest : public platform::Component {
public:
    void Enabled() override;
    void Disabled() override;
    void Frame() override;

    // Scene configuration; any of them may be unset.
    Joystick* _movementJoystick = nullptr;
    Joystick* _cameraJoystick = nullptr;
    ButtonControls* _jumpButton = nullptr;

private:
    void JumpPressed();

    ButtonControls* _subscribedTo = nullptr;
};
