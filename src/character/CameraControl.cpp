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
    if (Math::Length(direction) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 dir = Math::Normalize(direction);
    Vec3 u = Math::Length(up) > 1e-6f ? Math::Normalize(up) : Math::Up;
    if (std::fabs(Math::Dot(dir, u)) > 0.9999f) u = Vec3(0, 0, 1);
    return Math::LookRotation(dir, u);
}
}  // namespace

void CameraControl::FirstFrame() {
    const Vec3 euler = Node().LocalEulerAngles();
    targetDirection = {euler.x, euler.y};
    defaultSpeed = cameraSpeed;
}

void CameraControl::Frame() {
    // The old input manager's "key down": only the frame in which H goes down toggles.
    const bool toggleDown = KeyHeld("h");
    if (toggleDown && !_toggleKeyWasDown) cameraSwitch = !cameraSwitch;
    _toggleKeyWasDown = toggleDown;

    if (cameraSwitch) {
        FreeFly();
        return;
    }
    FollowTarget();
}

void CameraControl::FreeFly() {
    platform::SceneNode& t = Node();
    // Steps per frame, not per second: the inspection camera was tuned that way.
    if (KeyHeld("w")) t.Translate(t.Forward() * cameraSpeed);
    if (KeyHeld("s")) t.Translate(-t.Forward() * cameraSpeed);
    if (KeyHeld("a")) t.Translate(-t.Right() * cameraSpeed);
    if (KeyHeld("d")) t.Translate(t.Right() * cameraSpeed);
    if (KeyHeld("q")) t.Translate(t.Up() * cameraSpeed);
    if (KeyHeld("e")) t.Translate(-t.Up() * cameraSpeed);
    cameraSpeed = KeyHeld("leftShift") ? fastSpeed : defaultSpeed;

    auto* input = Input();
    // "Fire2" is the right mouse button.
    if (input && input->Mouse().RightButton().IsPressed()) {
        _cursorLocked = lockCursor;
        Look();
    }
}

void CameraControl::Look() {
    platform::SceneNode& t = Node();
    const Quat targetOrientation = Math::FromEuler({targetDirection.x, targetDirection.y, 0});

    auto* input = Input();
    const Vec2 raw = input ? input->Mouse().Delta().ReadVec2() * MouseAxisScale : Vec2(0, 0);
    const Vec2 mouseDelta = raw * sensitivity * smoothing;
    for (int i = 0; i < 2; ++i) {
        const float fraction = smoothing[i] != 0 ? Math::Clamp01(1.0f / smoothing[i]) : 1.0f;
        _smoothMouse[i] = Math::Lerp(_smoothMouse[i], mouseDelta[i], fraction);
    }
    _mouseAbsolute += _smoothMouse;

    if (clampInDegrees.x < 360)
        _mouseAbsolute.x = Math::Clamp(_mouseAbsolute.x, -clampInDegrees.x * 0.5f, clampInDegrees.x * 0.5f);
    const Quat xRotation =
        Math::AngleAxis(-_mouseAbsolute.y * Math::Deg2Rad, targetOrientation * Math::Right);
    Quat local = xRotation;
    if (clampInDegrees.y < 360)
        _mouseAbsolute.y = Math::Clamp(_mouseAbsolute.y, -clampInDegrees.y * 0.5f, clampInDegrees.y * 0.5f);
    local = local * targetOrientation;
    t.SetLocalRotation(local);
    // Yaw about the world's up as seen from the node, so the horizon stays level.
    const Vec3 localUp = Math::Normalize(t.InverseTransformDirection(Math::Up));
    const Quat yRotation = Math::AngleAxis(_mouseAbsolute.x * Math::Deg2Rad, localUp);
    t.SetLocalRotation(local * yRotation);
}

void CameraControl::FollowTarget() {
    if (!target) {
        if (!_warnedNoTarget) {
            platform::Log::Warning("CameraControl on '{}' has no target to follow", Object().Name());
            _warnedNoTarget = true;
        }
        return;
    }
    platform::SceneNode& t = Node();
    const float dt = platform::Time::DeltaTime();
    const Vec3 targetPoint = target->TransformPoint({distance, height, 0});
    t.SetPosition(t.Position() + (targetPoint - t.Position()) * Math::Clamp(dt * damping, 0, 1));

    if (!smoothRotation) {
        t.LookAt(target->Position(), target->Up());
        return;
    }
    const Quat wanted =
        LookRotation(target->Position() - t.Position() + Vec3(0, heightOffset, 0), target->Up());
    t.SetRotation(Math::Slerp(t.Rotation(), wanted, Math::Clamp01(dt * rotationDamping)));
}

void CameraControl::Describe(platform::Description& d) const {
    d.Set("freeFly", cameraSwitch);
    d.Set("cameraSpeed", cameraSpeed);
    d.Set("mouseAbsolute", _mouseAbsolute);
}
