/*
 * Carries a rigid body to and fro along a straight line, measured from where its node stood at
 * creation.
 */
#include "templates/MovingPlatform.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneNode.h"
#include "platform/physics/Rigidbody.h"

namespace content {

void MovingPlatform::Created() {
    _start = Node().Position();
}

void MovingPlatform::FixedStep() {
    auto* body = GetComponent<platform::Rigidbody>();
    const float length = glm::length(_travel);
    if (!body || length <= 0 || _speed <= 0) return;
    _distance = std::fmod(_distance + _speed * platform::Time::DeltaTime(), 2 * length);
    // Folds the round trip: with a length of 4, a distance of 5 gives 3, already on the way back.
    const float along = _distance <= length ? _distance : 2 * length - _distance;
    body->MovePosition(_start + _travel * (along / length));
}

void MovingPlatform::Describe(platform::Description& d) const {
    d.Set("travel", _travel);
    d.Set("speed", _speed);
}

}  // namespace content
