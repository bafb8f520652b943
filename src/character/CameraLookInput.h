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

struct CameraLookInputDef {
    platform::OrbitCameraRig* Rig = nullptr;  // unset: the rig on this object
    JoystickCamera* Pad = nullptr;            // unset: no drag pad
    platform::Vec2 StickGain{1, 1};           // per unit of stick deflection
    // Per pixel of mouse movement per second, so the turn per pixel is frame-rate independent.
    platform::Vec2 MouseGain{0.0025f, 0.0025f};
    // The pad's output is already a per-frame signal (frame time × pixels × 75).
    platform::Vec2 PadGain{0.08f, 0.08f};
};

class CameraLookInput : public platform::Component {
public:
    explicit CameraLookInput(CameraLookInputDef def = {})
        : _rig(def.Rig),
          _pad(def.Pad),
          _stickGain(def.StickGain),
          _mouseGain(def.MouseGain),
          _padGain(def.PadGain) {}

    // The combined input handed to the rig in the latest frame.
    platform::Vec2 LastInput() const { return _last; }
    platform::Vec2 MouseGain() const { return _mouseGain; }

    void FirstFrame() override;
    void Frame() override;

private:
    platform::OrbitCameraRig* _rig;
    JoystickCamera* _pad;
    platform::Vec2 _stickGain;
    platform::Vec2 _mouseGain;
    platform::Vec2 _padGain;

    platform::Vec2 _last{0, 0};
    bool _warnedNoRig = false;
};
