#pragma once
// Feeds the orbit camera rig its look input each frame from every source a player may use: the
// gamepad's right stick (the "Look" action), a mouse drag with the right button held, and the
// on-screen drag pad. The sources add up; each has its own gain so they feel alike.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class OrbitCameraRig;
}
class JoystickCamera;

class CameraLookInput : public platform::Component {
public:
    // The combined input handed to the rig in the latest frame.
    platform::Vec2 LastInput() const { return _last; }

    void FirstFrame() override;
    void Frame() override;

    // ---- scene configuration ----
    platform::OrbitCameraRig* rig = nullptr;  // unset: the rig on this object
    JoystickCamera* pad = nullptr;            // unset: no drag pad
    platform::Vec2 stickGain{1, 1};
    // Per pixel of mouse movement per second, so the turn per pixel is frame-rate independent.
    platform::Vec2 mouseGain{0.0025f, 0.0025f};
    // The pad's output is already a per-frame signal (frame time × pixels × 75).
    platform::Vec2 padGain{0.08f, 0.08f};

private:
    platform::Vec2 _last{0, 0};
    bool _warnedNoRig = false;
};
