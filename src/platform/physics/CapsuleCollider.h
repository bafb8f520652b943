#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// Upright capsule along the node's Y axis. Height is the full height including both caps;
// a height below twice the radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    void Describe(Description& d) const override;

private:
    std::unique_ptr<detail::Shape> BuildShape(const Vec3& scale) const override;

    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace platform
