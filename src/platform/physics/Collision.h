#pragma once
// What a collision-enter hook receives: the other side of a touching collider pair.

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};  // points from the other collider toward the receiving one
    float separation = 0;  // negative while penetrating
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its attached body, or nullptr for a static collider
    // The other side's velocity minus the receiver's, both as they were before the step.
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
};

}  // namespace platform
