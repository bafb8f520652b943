/*
 * Moves the pet toward a target each frame and damages it at intervals while within reach.
 * SetTarget stores the target and subscribes to its two end events; either of them, CleanTarget or
 * Destroyed leads to Release, which clears pointer and subscriptions together.
 */
#include "tutorial/TutorialGidPet.h"

#include <algorithm>

#include "mining/MineObject.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"

TutorialGidPet::TutorialGidPet(TutorialGidPetDef def)
    : _reach(std::clamp(def.Reach, 0.1f, 10.0f)),
      _hitInterval(std::clamp(def.HitInterval, 0.1f, 60.0f)),
      _damage(std::clamp(def.Damage, 1, 1000)),
      _approachRate(std::clamp(def.ApproachRate, 0.1f, 20.0f)) {}

void TutorialGidPet::SetTarget(MineObject& target) {
    // _tick is kept across targets: 0.7 s gathered on the last one leaves 0.3 s to the first hit
    // at the default interval.
    Release();
    _target = &target;
    _targetBroken = target.OnDestroy.Subscribe([this] { Release(); });
    _targetGone = target.OnGone.Subscribe([this] { Release(); });
}

void TutorialGidPet::CleanTarget() {
    Release();
}

void TutorialGidPet::Release() {
    _targetBroken = {};
    _targetGone = {};
    _target = nullptr;
}

void TutorialGidPet::Frame() {
    if (!_target) return;
    const float dt = platform::Time::DeltaTime();
    const platform::Vec3 targetPosition = _target->Node().Position();
    const platform::Vec3 petPosition = Node().Position();
    // World axes: a pet turned by the guide it came from must still close in on the target.
    Node().Translate((targetPosition - petPosition) * _approachRate * dt);
    // Uses the position from before this frame's step, so a pet that has just come within reach
    // starts counting next frame.
    if (platform::Math::Distance(targetPosition, petPosition) > _reach) return;
    _tick += dt;
    if (_tick < _hitInterval) return;
    // The overshoot is dropped, not carried over: with 0.3 s frames and a 1 s interval, hits land
    // every 1.2 s.
    _tick = 0;
    // Keep this last: if the hit raises OnDestroy, Release nulls _target during the call.
    _target->TakeDamage(_damage);
}

void TutorialGidPet::Destroyed() {
    Release();
}

void TutorialGidPet::Describe(platform::Description& d) const {
    d.Set("hasTarget", _target != nullptr);
    d.Set("target", _target ? _target->Object().Path() : std::string());
    d.Set("tick", _tick);
    d.Set("reach", _reach);
    d.Set("hitInterval", _hitInterval);
}
