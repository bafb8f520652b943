#pragma once
// What a collision-enter hook receives: the other side of a touching collider pair.

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vec3 Point{0};
    Vec3 Normal{0, 1, 0};  // points from the other collider toward the receiving one
    float Separation = 0;  // negative while penetrating
};

struct Collision {
    platform::Collider* Collider = nullptr;    // the other collider
    platform::Rigidbody* Rigidbody = nullptr;  // its attached body, or nullptr for a static collider
    // The other side's velocity minus the receiver's, both as they were before the step.
    Vec3 RelativeVelocity{0};
    std::vector<ContactPoint> Contacts;
};

}  // namespace platform
