#pragma once
// A stand-alone inspection camera: it trails a target node from a fixed local offset, or, after
// H, flies free with W/S/A/D/Q/E (left shift for speed) and looks around with the mouse while the
// right button is held. Not part of play; scenes for checking levels put it on their camera.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class SceneNode;
}

struct CameraControlDef {
    platform::SceneNode* Target = nullptr;    // followed; unset: the camera stays put
    float FastSpeed = 0.3f;                   // free-fly metres per frame with left shift held
    float CameraSpeed = 0.08f;                // free-fly metres per frame
    platform::Vec2 ClampInDegrees{360, 180};  // look range, yaw and pitch; 360 and more: unlimited
    bool LockCursor = false;                  // lock the cursor while looking around
    platform::Vec2 Sensitivity{2, 2};         // look degrees per mouse axis unit
    platform::Vec2 Smoothing{3, 3};           // frames the look eases over, per axis
    float Distance = 3;                       // metres along the target's right of the follow point
    float Height = 3;                         // metres along the target's up of the follow point
    float HeightOffset = 1;                   // metres above the target the camera aims at
    float Damping = 5;                        // share of the way to the follow point per second
    bool SmoothRotation = true;               // ease the aim; off: face the target at once
    float RotationDamping = 10;               // share of the way to the aim per second
    bool CameraSwitch = false;                // starts in free-fly mode
};

class CameraControl : public platform::Component {
public:
    // Legacy mouse axes are pixel deltas scaled down to the old input manager's units.
    static constexpr float MouseAxisScale = 0.1f;

    explicit CameraControl(CameraControlDef def = {});

    // Free-fly mode (H toggles it) instead of following the target.
    bool CameraSwitch() const { return _cameraSwitch; }
    void SetCameraSwitch(bool freeFly) { _cameraSwitch = freeFly; }
    float Distance() const { return _distance; }
    float Height() const { return _height; }
    float HeightOffset() const { return _heightOffset; }
    bool IsCursorLocked() const { return _cursorLocked; }
    platform::Vec2 MouseAbsolute() const { return _mouseAbsolute; }
    platform::Vec2 SmoothMouse() const { return _smoothMouse; }

    void Describe(platform::Description& d) const override;
    void FirstFrame() override;
    void Frame() override;

private:
    void FreeFly();
    void Look();
    void FollowTarget();

    platform::SceneNode* _target;
    float _fastSpeed;
    float _cameraSpeed;  // the free-fly speed of the latest frame
    platform::Vec2 _clampInDegrees;
    bool _lockCursor;
    platform::Vec2 _sensitivity;
    platform::Vec2 _smoothing;
    float _distance;
    float _height;
    float _heightOffset;
    float _damping;
    bool _smoothRotation;
    float _rotationDamping;
    bool _cameraSwitch;

    float _defaultSpeed = 0;                // the configured speed, taken at the first frame
    platform::Vec2 _targetDirection{0, 0};  // the node's pitch and yaw at the first frame

    platform::Vec2 _mouseAbsolute{0, 0};
    platform::Vec2 _smoothMouse{0, 0};
    bool _toggleKeyWasDown = false;
    bool _cursorLocked = false;
    bool _warnedNoTarget = false;
};
