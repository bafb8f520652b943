/*
 * Drives the node in one of two modes, picked each frame by _cameraSwitch after the H key is read.
 * Free flight steps the node by the held keys and calls Look while the right mouse button is down;
 * following eases the position first and then the aim. Look rebuilds the rotation from the
 * first-frame direction and the accumulated _mouseAbsolute, so it relies on FirstFrame having run.
 * Without a current input system keys read as up, and following still works.
 */
#include "character/CameraControl.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"

using platform::Quat;
using platform::Vec2;
using platform::Vec3;
namespace Math = platform::Math;

namespace {
platform::input::InputSystem* Input() {
    return platform::input::InputSystem::Current();
}

bool KeyHeld(std::string_view key) {
    auto* input = Input();
    return input && input->Keyboard().IsKeyPressed(key);
}

Quat LookRotation(const Vec3& direction, const Vec3& up) {
    // Too short to give a direction, as when the camera sits on its aim point; normalizing it
    // would divide by almost zero.
    if (Math::Length(direction) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 dir = Math::Normalize(direction);
    Vec3 u = Math::Length(up) > 1e-6f ? Math::Normalize(up) : Math::Up;
    // Within about 0.8 degrees of parallel, up no longer fixes the roll, so the world's z axis
    // stands in for it.
    if (std::fabs(Math::Dot(dir, u)) > 0.9999f) u = Vec3(0, 0, 1);
    return Math::LookRotation(dir, u);
}
}  // namespace

CameraControl::CameraControl(CameraControlDef def)
    : _target(def.Target),
      _fastSpeed(def.FastSpeed),
      _cameraSpeed(def.CameraSpeed),
      _clampInDegrees(def.ClampInDegrees),
      _lockCursor(def.LockCursor),
      _sensitivity(def.Sensitivity),
      _smoothing(def.Smoothing),
      _distance(def.Distance),
      _height(def.Height),
      _heightOffset(def.HeightOffset),
      _damping(def.Damping),
      _smoothRotation(def.SmoothRotation),
      _rotationDamping(def.RotationDamping),
      _cameraSwitch(def.CameraSwitch) {}

void CameraControl::FirstFrame() {
    const Vec3 euler = Node().LocalEulerAngles();
    // Only pitch and yaw are kept; Look starts from zero roll.
    _targetDirection = {euler.x, euler.y};
    // FreeFly overwrites _cameraSpeed, so the configured value is kept here to return to when
    // shift is released.
    _defaultSpeed = _cameraSpeed;
}

void CameraControl::Frame() {
    // The old input manager's "key down": only the frame in which H goes down toggles.
    const bool toggleDown = KeyHeld("h");
    // Comparing with the last frame's state makes a held key toggle once, not every frame.
    if (toggleDown && !_toggleKeyWasDown) _cameraSwitch = !_cameraSwitch;
    _toggleKeyWasDown = toggleDown;

    if (_cameraSwitch) {
        FreeFly();
        return;
    }
    FollowTarget();
}

void CameraControl::FreeFly() {
    platform::SceneNode& t = Node();
    // Steps per frame, not per second: the inspection camera was tuned that way.
    if (KeyHeld("w")) t.Translate(t.Forward() * _cameraSpeed);
    if (KeyHeld("s")) t.Translate(-t.Forward() * _cameraSpeed);
    if (KeyHeld("a")) t.Translate(-t.Right() * _cameraSpeed);
    if (KeyHeld("d")) t.Translate(t.Right() * _cameraSpeed);
    if (KeyHeld("q")) t.Translate(t.Up() * _cameraSpeed);
    if (KeyHeld("e")) t.Translate(-t.Up() * _cameraSpeed);
    // Chosen after the moves above, so a change of shift shows in the next frame's steps.
    _cameraSpeed = KeyHeld("leftShift") ? _fastSpeed : _defaultSpeed;

    auto* input = Input();
    // "Fire2" is the right mouse button.
    if (input && input->Mouse().RightButton().IsPressed()) {
        _cursorLocked = _lockCursor;
        Look();
    }
}

void CameraControl::Look() {
    platform::SceneNode& t = Node();
    const Quat targetOrientation = Math::FromEuler({_targetDirection.x, _targetDirection.y, 0});

    auto* input = Input();
    const Vec2 raw = input ? input->Mouse().Delta().ReadVec2() * MouseAxisScale : Vec2(0, 0);
    // With the defaults, 10 pixels become 1 axis unit and then 1 x 2 x 3 = 6 degrees, which the
    // smoothing below spreads over several frames.
    const Vec2 mouseDelta = raw * _sensitivity * _smoothing;
    for (int i = 0; i < 2; ++i) {
        // A smoothing of 3 covers a third of the gap per frame: a delta of 6 from rest gives 2,
        // then 1.33 once the mouse stops. Zero means no smoothing and avoids the division.
        const float fraction = _smoothing[i] != 0 ? Math::Clamp01(1.0f / _smoothing[i]) : 1.0f;
        _smoothMouse[i] = Math::Lerp(_smoothMouse[i], mouseDelta[i], fraction);
    }
    _mouseAbsolute += _smoothMouse;

    // The range is centred on the starting direction: 90 allows -45 to 45 degrees.
    if (_clampInDegrees.x < 360)
        _mouseAbsolute.x = Math::Clamp(_mouseAbsolute.x, -_clampInDegrees.x * 0.5f, _clampInDegrees.x * 0.5f);
    const Quat xRotation =
        Math::AngleAxis(-_mouseAbsolute.y * Math::Deg2Rad, targetOrientation * Math::Right);
    Quat local = xRotation;
    if (_clampInDegrees.y < 360)
        _mouseAbsolute.y = Math::Clamp(_mouseAbsolute.y, -_clampInDegrees.y * 0.5f, _clampInDegrees.y * 0.5f);
    local = local * targetOrientation;
    // Set before the yaw is worked out, because InverseTransformDirection below must see the node
    // with this frame's pitch.
    t.SetLocalRotation(local);
    // Yaw about the world's up as seen from the node, so the horizon stays level.
    const Vec3 localUp = Math::Normalize(t.InverseTransformDirection(Math::Up));
    const Quat yRotation = Math::AngleAxis(_mouseAbsolute.x * Math::Deg2Rad, localUp);
    t.SetLocalRotation(local * yRotation);
}

void CameraControl::FollowTarget() {
    if (!_target) {
        if (!_warnedNoTarget) {
            platform::Log::Warning("CameraControl on '{}' has no target to follow", Object().Name());
            _warnedNoTarget = true;
        }
        return;
    }
    platform::SceneNode& t = Node();
    const float dt = platform::Time::DeltaTime();
    const Vec3 targetPoint = _target->TransformPoint({_distance, _height, 0});
    // At 0.02 s and a damping of 5 the camera covers a tenth of the remaining way; the clamp keeps
    // a long frame from carrying it past the point.
    t.SetPosition(t.Position() + (targetPoint - t.Position()) * Math::Clamp(dt * _damping, 0, 1));

    if (!_smoothRotation) {
        // The direct aim is at the target's own position; _heightOffset counts only in the eased
        // aim below.
        t.LookAt(_target->Position(), _target->Up());
        return;
    }
    // Uses the position just set, so the aim fits where the camera now stands.
    const Quat wanted =
        LookRotation(_target->Position() - t.Position() + Vec3(0, _heightOffset, 0), _target->Up());
    t.SetRotation(Math::Slerp(t.Rotation(), wanted, Math::Clamp01(dt * _rotationDamping)));
}

void CameraControl::Describe(platform::Description& d) const {
    d.Set("freeFly", _cameraSwitch);
    d.Set("cameraSpeed", _cameraSpeed);
    d.Set("mouseAbsolute", _mouseAbsolute);
}
