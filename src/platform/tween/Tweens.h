#pragma once
// Making tweens. Values: Tweens::To(getter, setter, end, seconds) for float, Vec2, Vec3, Color
// and Quat (quaternions slerp the shorter way). Node tweens target their node, so
// Tweens::Kill(&node) stops them, and die with the node's object. Defaults: OutQuad ease, one
// play, no delay, scaled game time.
//
// Without a TweenSystem these log one error and return an empty handle.

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace platform {

class SceneNode;

namespace Tweens {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
Tween To(std::function<Vec2()> getter, std::function<void(const Vec2&)> setter, Vec2 endValue,
         float duration);
Tween To(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, Vec3 endValue,
         float duration);
Tween To(std::function<Color()> getter, std::function<void(const Color&)> setter, Color endValue,
         float duration);
Tween To(std::function<Quat()> getter, std::function<void(const Quat&)> setter, Quat endValue,
         float duration);

// A virtual tween: hands the value from -> to to the callback each update.
Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate);
// Runs fn after the seconds have passed (a tween of nothing, so it pauses, loops and dies alike).
Tween DelayedCall(float seconds, std::function<void()> fn);

Tween MoveLocal(SceneNode& node, Vec3 localPosition, float duration);
Tween Move(SceneNode& node, Vec3 position, float duration);
// One axis of the local position (0 = x, 1 = y, 2 = z); the others stay free for other tweens.
Tween MoveLocalAxis(SceneNode& node, int axis, float value, float duration);
// Rotations turn the shortest way to the target rotation: world space, then local space.
Tween Rotate(SceneNode& node, Vec3 eulerDegrees, float duration);
Tween RotateQuat(SceneNode& node, Quat rotation, float duration);
Tween RotateLocal(SceneNode& node, Vec3 eulerDegrees, float duration);
Tween RotateLocalQuat(SceneNode& node, Quat rotation, float duration);
Tween ScaleTo(SceneNode& node, Vec3 localScale, float duration);
Tween ScaleTo(SceneNode& node, float uniformScale, float duration);
Tween ScaleAxis(SceneNode& node, int axis, float value, float duration);

Sequence CreateSequence();

// Kills every tween with that target (node tweens: the node).
void Kill(const void* target, bool complete = false);
void KillAll(bool complete = false);
bool IsTweening(const void* target);

}  // namespace Tweens
}  // namespace platform
