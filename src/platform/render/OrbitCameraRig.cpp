/*
 * Moves a node around a followed node, once per frame in LateFrame: it smooths the look input into
 * the horizontal and vertical values, eases the follow point, places the node on the blended
 * orbit, pulls it in front of obstacles and adds shake last. Snap does the placing alone, with no
 * easing. The pull eased by Cleared carries over from frame to frame, so Cleared should run once
 * per placement.
 */
#include "platform/render/OrbitCameraRig.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"

namespace platform {

void OrbitCameraRig::AddImpulse(float strength) {
    // Written as a negation so that NaN is turned away too.
    if (!(strength > 0)) return;
    _shake += strength;
}

OrbitCameraRig::Orbit OrbitCameraRig::OrbitAt(float vertical) const {
    const float v = Math::Clamp01(vertical);
    const Orbit& low = v < 0.5f ? _orbits[BottomRig] : _orbits[MiddleRig];
    const Orbit& high = v < 0.5f ? _orbits[MiddleRig] : _orbits[TopRig];
    // Rescales each half to 0..1. At 0.75 t is 0.5, and the default middle and top rings blend to
    // height 3.5, radius 6.
    const float t = v < 0.5f ? v * 2 : (v - 0.5f) * 2;
    return {Math::Lerp(low.Height, high.Height, t), Math::Lerp(low.Radius, high.Radius, t)};
}

Vec3 OrbitCameraRig::DesiredPosition() const {
    const Vec3 base = _follow ? _follow->Position() : Node().Position();
    const Orbit o = OrbitAt(_vertical);
    // Horizontal 0 sits behind the target, looking along +Z; the angle turns clockwise from above.
    const float a = _horizontal * Math::Deg2Rad;
    return base + Vec3(-std::sin(a) * o.Radius, o.Height, -std::cos(a) * o.Radius);
}

Vec3 OrbitCameraRig::LookAtPoint() const {
    SceneNode* target = LookAt();
    return (target ? target->Position() : Node().Position()) + Vec3(0, LookAtHeight, 0);
}

Vec3 OrbitCameraRig::Cleared(const Vec3& position, float dt, bool snap) {
    const Vec3 lookAt = LookAtPoint();
    const Vec3 offset = position - lookAt;
    const float full = Math::Length(offset);
    if (!(full > 1e-4f)) {
        _distance = full;
        return position;
    }
    const Vec3 direction = offset / full;
    float clear = full;
    if (_obstruction) {
        const float asked = _obstruction->ClearDistance(lookAt, direction, full);
        // An answer that is not finite counts as a clear view. The lower bound is capped at full,
        // so the range stays valid when the orbit itself is nearer than MinDistance.
        clear = std::isfinite(asked) ? Math::Clamp(asked, std::min(MinDistance, full), full) : full;
    }
    // What is eased is how far an obstacle pulls the camera in, not the distance itself: the
    // orbit's own changes (a zoom, the vertical value) take effect at once.
    const float pull = full - clear;
    if (snap || !_distancePlaced) {
        _pull = pull;
        _distancePlaced = true;
    } else {
        // At 60 frames per second the default rates close about 42% of the gap when pulling in and
        // 7% when easing out.
        const float rate = pull > _pull ? PullInRate : EaseOutRate;
        _pull += (pull - _pull) * Math::Clamp01(dt * rate);
    }
    // full may have shrunk since the last frame, so the carried pull is limited again.
    _pull = Math::Clamp(_pull, 0, std::max(0.0f, full - std::min(MinDistance, full)));
    _distance = full - _pull;
    return lookAt + direction * _distance;
}

void OrbitCameraRig::Snap() {
    if (!_follow) return;
    _followPoint = _follow->Position();
    _placed = true;
    Node().SetPosition(Cleared(DesiredPosition(), 0, true));
    Node().LookAt(LookAtPoint());
}

Vec3 OrbitCameraRig::ShakeOffset() const {
    if (_shake <= 1e-4f) return Vec3(0);
    // Incommensurate frequencies so the shake never settles into a visible loop.
    const float t = _shakeTime;
    const float k = _shake * ShakeAmplitude;
    return k * Vec3(std::sin(t * 47.0f), std::sin(t * 59.0f + 1.3f), std::sin(t * 53.0f + 2.1f));
}

void OrbitCameraRig::LateFrame() {
    const float dt = Time::DeltaTime();
    if (!_follow) {
        if (!_warnedNoFollow) {
            Log::Warning("OrbitCameraRig on '{}' has no follow target; the camera stays put",
                         Object().Name());
            _warnedNoFollow = true;
        }
        return;
    }

    const float inputT = InputDamping > 0 ? Math::Clamp01(dt / InputDamping) : 1.0f;
    _smoothedInput += (_input - _smoothedInput) * inputT;
    // Used up: a frame without a new SetInputAxes call reads as no input.
    _input = Vec2(0, 0);
    SetHorizontalValue(_horizontal + _smoothedInput.x * HorizontalSpeed * dt);
    SetVerticalValue(_vertical + (InvertY ? -_smoothedInput.y : _smoothedInput.y) * VerticalSpeed * dt);

    const Vec3 target = _follow->Position();
    if (!_placed || FollowDamping <= 0) {
        _followPoint = target;
        _placed = true;
    } else {
        _followPoint += (target - _followPoint) * Math::Clamp01(dt * FollowDamping);
    }

    // The same placing as DesiredPosition, but from the damped follow point.
    const Orbit o = OrbitAt(_vertical);
    const float a = _horizontal * Math::Deg2Rad;
    const Vec3 position = _followPoint + Vec3(-std::sin(a) * o.Radius, o.Height, -std::cos(a) * o.Radius);

    _shakeTime += dt;
    // exp makes the fade independent of the frame rate: at 6 per second about 5% is left after
    // half a second.
    _shake *= std::exp(-ShakeDecay * dt);
    if (_shake < 1e-4f) _shake = 0;

    // Shake goes on after Cleared, so it does not enter the eased pull or Distance().
    Node().SetPosition(Cleared(position, dt, false) + ShakeOffset());
    Node().LookAt(LookAtPoint() + ShakeOffset() * 0.5f);
}

void OrbitCameraRig::Describe(Description& d) const {
    d.Set("horizontal", _horizontal);
    d.Set("vertical", _vertical);
    d.Set("topRadius", _orbits[TopRig].Radius);
    d.Set("middleRadius", _orbits[MiddleRig].Radius);
    d.Set("bottomRadius", _orbits[BottomRig].Radius);
    d.Set("distance", _distance);
}

}  // namespace platform
