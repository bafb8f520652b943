#pragma once
// Diagnostic: logs what the configured controls report, to check a device's wiring on the spot.
// It plays no part in the game.

#include "platform/core/Component.h"

class Joystick;
class ButtonControls;

// Any of them may be unset.
struct ControlTestDef {
    Joystick* MovementJoystick = nullptr;
    Joystick* CameraJoystick = nullptr;
    ButtonControls* JumpButton = nullptr;
};

class ControlTest : public platform::Component {
public:
    explicit ControlTest(ControlTestDef def = {})
        : _movementJoystick(def.MovementJoystick),
          _cameraJoystick(def.CameraJoystick),
          _jumpButton(def.JumpButton) {}

    // Which sticks are logged can change while running; the button's takes effect at the next enable.
    void SetJoysticks(Joystick* movement, Joystick* camera) {
        _movementJoystick = movement;
        _cameraJoystick = camera;
    }

    void Enabled() override;
    void Frame() override;

private:
    void JumpPressed();

    Joystick* _movementJoystick = nullptr;
    Joystick* _cameraJoystick = nullptr;
    ButtonControls* _jumpButton = nullptr;
};
