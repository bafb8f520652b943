/*
 * Builds a Bullet sphere from a radius and the scale it is given, reporting each accepted radius
 * change through ShapeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/detail/PhysicsDetail.h"

namespace platform {

void SphereCollider::SetRadius(float radius) {
    if (!(radius >= 0)) {
        Log::Error("SphereCollider radius {} is not valid; keeping {}", radius, _radius);
        return;
    }
    _radius = radius;
    ShapeChanged();
}

void SphereCollider::Describe(Description& d) const {
    Collider::Describe(d);
    d.Set("radius", _radius);
}

std::unique_ptr<detail::Shape> SphereCollider::BuildShape(const Vec3& scale) const {
    auto s = std::make_unique<detail::Shape>();
    s->Kind = detail::ShapeKind::Sphere;
    // The largest absolute scale axis wins, since a sphere cannot stretch: radius 0.5 at scale (1,
    // -3, 2) gives 1.5. The floor keeps a zero radius or scale from collapsing it.
    s->Radius =
        std::max(1e-3f, _radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}));
    s->Shape = std::make_unique<btSphereShape>(s->Radius);
    return s;
}

}  // namespace platform
