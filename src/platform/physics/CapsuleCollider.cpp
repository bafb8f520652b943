/*
 * Checks and stores a capsule's dimensions and builds its Bullet shape from them. Accepted changes
 * go through ShapeChanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/detail/PhysicsDetail.h"

namespace platform {

void CapsuleCollider::SetRadius(float radius) {
    // Written as a negation so that NaN is refused along with negative values.
    if (!(radius >= 0)) {
        Log::Error("CapsuleCollider radius {} is not valid; keeping {}", radius, _radius);
        return;
    }
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!(height >= 0)) {
        Log::Error("CapsuleCollider height {} is not valid; keeping {}", height, _height);
        return;
    }
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::Describe(Description& d) const {
    Collider::Describe(d);
    d.Set("radius", _radius);
    d.Set("height", _height);
}

std::unique_ptr<detail::Shape> CapsuleCollider::BuildShape(const Vec3& scale) const {
    auto s = std::make_unique<detail::Shape>();
    s->Kind = detail::ShapeKind::Capsule;
    // A capsule has to stay round, so the larger of the x and z scales sets the radius.
    s->Radius = std::max(1e-3f, _radius * std::max(std::fabs(scale.x), std::fabs(scale.z)));
    const float height = _height * std::fabs(scale.y);
    // Bullet wants the length between the cap centres: radius 0.5 and height 2 give 1 - 0.5 = 0.5,
    // doubled to 1 below.
    s->HalfSegment = std::max(0.0f, height * 0.5f - static_cast<float>(s->Radius));
    s->Shape = std::make_unique<btCapsuleShape>(s->Radius, s->HalfSegment * 2);
    return s;
}

}  // namespace platform
