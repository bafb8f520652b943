#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/PhysicsDetail.h"

namespace platform {

void BoxCollider::SetSize(const Vec3& size) {
    _size = size;
    ShapeChanged();
}

void BoxCollider::Describe(Description& d) const {
    Collider::Describe(d);
    d.Set("size", _size);
}

std::unique_ptr<detail::Shape> BoxCollider::BuildShape(const Vec3& scale) const {
    auto s = std::make_unique<detail::Shape>();
    s->Kind = detail::ShapeKind::Box;
    // Bullet needs some thickness; a flat box still collides as a thin slab.
    const Vec3 half = glm::max(glm::abs(_size * scale) * 0.5f, Vec3(1e-3f));
    s->HalfExtents = detail::ToBt(half);
    auto box = std::make_unique<btBoxShape>(s->HalfExtents);
    // The margin lies inside the box extents; keep it below the thinnest half extent.
    box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    s->Shape = std::move(box);
    return s;
}

}  // namespace platform
