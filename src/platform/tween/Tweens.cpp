/*
 * Builds tweens on the current TweenSystem from getters, setters and scene nodes. Value tweens go
 * through Make, which wraps the getter and setter in a ValueDriver; node tweens go through OnNode,
 * which calls Make and then ties the handle to the node as its target and link. Value and
 * DelayedCall skip both and give the system a callback driver or none at all. No state is kept
 * here: each call looks the system up again.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"

namespace platform::Tweens {

namespace {

// Creating calls come through here, so a missing system is logged under the caller's name. Kill,
// KillAll and IsTweening ask Current() themselves and stay silent without one.
TweenSystem* System(const char* what) {
    auto* s = TweenSystem::Current();
    if (!s) Log::Error("Tween '{}' couldn't be made because no TweenSystem exists", what);
    return s;
}

// The getter isn't called here. ValueDriver reads the start value in Capture, when the tween
// starts, so changes made to the value between creation and start still count.
template <class T, class Set>
Tween Make(const char* what, std::function<T()> getter, Set setter, T end, float duration) {
    auto* s = System(what);
    if (!s) return {};
    // Calling an empty std::function throws, and that would happen only later, inside Capture or
    // Apply. The test also requires Set to convert to bool, which a capturing lambda can't do, so
    // the node tweens wrap their setters in std::function.
    if (!getter || !setter) {
        Log::Error("Tween '{}' couldn't be made because its getter or setter is empty", what);
        return {};
    }
    return s->Create(std::make_unique<detail::ValueDriver<T, Set>>(std::move(getter), std::move(setter), end),
                     duration);
}

// Node tweens capture the node by reference: the link kills them before the node goes away.
template <class T, class Set>
Tween OnNode(const char* what, SceneNode& node, std::function<T()> getter, Set setter, T end,
             float duration) {
    // A destroyed object yields an empty handle without a log entry, before any tween is made that
    // would capture the node.
    if (node.Object().IsDestroyed()) return {};
    Tween t = Make<T, Set>(what, std::move(getter), std::move(setter), end, duration);
    t.SetTarget(&node).SetLink(node.Object());
    return t;
}

// The result indexes a Vec3, so it must lie in 0 to 2. An axis of 3 is logged and becomes 0, and
// the tween then runs on x.
int CheckedAxis(int axis, const char* what) {
    if (axis >= 0 && axis <= 2) return axis;
    Log::Error("Tween '{}' got axis {}; using 0 (x)", what, axis);
    return 0;
}

}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return Make<float>("To", std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Vec2()> getter, std::function<void(const Vec2&)> setter, Vec2 endValue,
         float duration) {
    return Make<Vec2>("To", std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, Vec3 endValue,
         float duration) {
    return Make<Vec3>("To", std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Color()> getter, std::function<void(const Color&)> setter, Color endValue,
         float duration) {
    return Make<Color>("To", std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Quat()> getter, std::function<void(const Quat&)> setter, Quat endValue,
         float duration) {
    // Slerp takes its angle from the dot product, which is right only for unit quaternions; an end
    // value of length 2 is scaled back to 1 here.
    return Make<Quat>("To", std::move(getter), std::move(setter), glm::normalize(endValue), duration);
}

Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
    auto* s = System("Value");
    if (!s) return {};
    // Both ends are fixed now, as this driver's Capture reads nothing. An empty onUpdate is
    // accepted, because the driver tests it before each call.
    return s->Create(std::make_unique<detail::FloatCallbackDriver>(from, to, std::move(onUpdate)), duration);
}

Tween DelayedCall(float seconds, std::function<void()> fn) {
    auto* s = System("DelayedCall");
    if (!s) return {};
    // The wait sits in the delay and the duration is 0, so there is no value to apply and fn runs
    // as the completion callback.
    Tween t = s->Create(nullptr, 0);
    t.SetDelay(seconds).OnComplete(std::move(fn));
    return t;
}

Tween MoveLocal(SceneNode& node, Vec3 localPosition, float duration) {
    return OnNode<Vec3>(
        "MoveLocal", node, [&node] { return node.LocalPosition(); },
        std::function<void(const Vec3&)>([&node](const Vec3& v) { node.SetLocalPosition(v); }), localPosition,
        duration);
}

Tween Move(SceneNode& node, Vec3 position, float duration) {
    return OnNode<Vec3>(
        "Move", node, [&node] { return node.Position(); },
        std::function<void(const Vec3&)>([&node](const Vec3& v) { node.SetPosition(v); }), position,
        duration);
}

Tween MoveLocalAxis(SceneNode& node, int axis, float value, float duration) {
    const int a = CheckedAxis(axis, "MoveLocalAxis");
    return OnNode<float>(
        "MoveLocalAxis", node, [&node, a] { return node.LocalPosition()[a]; },
        std::function<void(float)>([&node, a](float v) {
            // Read afresh on each step, so that with x and y tweened at once each setter keeps
            // what the other last wrote. A vector captured once would write old values back to the
            // other axes.
            Vec3 p = node.LocalPosition();
            p[a] = v;
            node.SetLocalPosition(p);
        }),
        value, duration);
}

Tween Rotate(SceneNode& node, Vec3 eulerDegrees, float duration) {
    // The angles become one quaternion first, so the turn is a single slerp. From no rotation, a
    // target of 270 degrees about one axis turns 90 the other way, and 360 doesn't turn at all.
    return RotateQuat(node, Math::FromEuler(eulerDegrees), duration);
}

Tween RotateQuat(SceneNode& node, Quat rotation, float duration) {
    return OnNode<Quat>(
        "Rotate", node, [&node] { return node.Rotation(); },
        std::function<void(const Quat&)>([&node](const Quat& q) { node.SetRotation(q); }),
        glm::normalize(rotation), duration);
}

Tween RotateLocal(SceneNode& node, Vec3 eulerDegrees, float duration) {
    return RotateLocalQuat(node, Math::FromEuler(eulerDegrees), duration);
}

Tween RotateLocalQuat(SceneNode& node, Quat rotation, float duration) {
    return OnNode<Quat>(
        "RotateLocal", node, [&node] { return node.LocalRotation(); },
        std::function<void(const Quat&)>([&node](const Quat& q) { node.SetLocalRotation(q); }),
        glm::normalize(rotation), duration);
}

Tween ScaleTo(SceneNode& node, Vec3 localScale, float duration) {
    return OnNode<Vec3>(
        "ScaleTo", node, [&node] { return node.LocalScale(); },
        std::function<void(const Vec3&)>([&node](const Vec3& v) { node.SetLocalScale(v); }), localScale,
        duration);
}

Tween ScaleTo(SceneNode& node, float uniformScale, float duration) {
    return ScaleTo(node, Vec3(uniformScale), duration);
}

Tween ScaleAxis(SceneNode& node, int axis, float value, float duration) {
    const int a = CheckedAxis(axis, "ScaleAxis");
    return OnNode<float>(
        "ScaleAxis", node, [&node, a] { return node.LocalScale()[a]; },
        std::function<void(float)>([&node, a](float v) {
            // Reads, replaces one component and writes back as in MoveLocalAxis, so tweens on the
            // other two scale axes keep their effect.
            Vec3 s = node.LocalScale();
            s[a] = v;
            node.SetLocalScale(s);
        }),
        value, duration);
}

Sequence CreateSequence() {
    auto* s = System("Sequence");
    return s ? s->CreateSequence() : Sequence{};
}

// Tweens are matched by the target's address; for node tweens that is the address OnNode stored,
// so pass &node.
void Kill(const void* target, bool complete) {
    if (auto* s = TweenSystem::Current()) s->Kill(target, complete);
}

void KillAll(bool complete) {
    if (auto* s = TweenSystem::Current()) s->KillAll(complete);
}

bool IsTweening(const void* target) {
    auto* s = TweenSystem::Current();
    return s && s->IsTweening(target);
}

}  // namespace platform::Tweens
