#pragma once
// A stand-alone inspection camera: it trails a target node from a fixed local offset, or, after
// H, flies free with W/S/A/D/Q/E (left shift for speed) and looks around with the mouse while the
// right button is held. Not part of play; scenes for checking levels put it on their camera.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class SceneNode;
}

class CameraControl : public platform::Component {
public:
    // Legacy mouse axes are pixel deltas scaled down to the old input manager's units.
    static constexpr float MouseAxisScale = 0.1f;

    bool IsCursorLocked() const { return _cursorLocked; }
    platform::Vec2 MouseAbsolute() const { return _mouseAbsolute; }
    platform::Vec2 SmoothMouse() const { return _smoothMouse; }

    void Describe(platform::Description& d) const override;
    void FirstFrame() override;
    void Frame() override;

    // ---- configuration ----
    platform::SceneNode* target = nullptr;
    float fastSpeed = 0.3f;
    float cameraSpeed = 0.08f;
    float defaultSpeed = 0.08f;
    platform::Vec2 clampInDegrees{360, 180};
    bool lockCursor = false;
    platform::Vec2 sensitivity{2, 2};
    platform::Vec2 smoothing{3, 3};
    platform::Vec2 targetDirection{0, 0};
    float distance = 3;
    float height = 3;
    float heightOffset = 1;
    float damping = 5;
    bool smoothRotation = true;
    float rotationDamping = 10;
    bool cameraSwitch = false;  // free-fly mode

private:
    void FreeFly();
    void Look();
    void FollowTarget();

    platform::Vec2 _mouseAbsolute{0, 0};
    platform::Vec2 _smoothMouse{0, 0};
    bool _toggleKeyWasDown = false;
    bool _cursorLocked = false;
    bool _warnedNoTarget = false;
};
