#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    void Describe(Description& d) const override;

private:
    // A non-uniform scale uses its largest axis, so the sphere stays a sphere.
    std::unique_ptr<detail::Shape> BuildShape(const Vec3& scale) const override;

    float _radius = 0.5f;
};

}  // namespace platform
