/*
 * A box collider whose full edge lengths, 1 by default, are multiplied by the node's scale when
 * BuildShape runs.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size);
    void Describe(Description& d) const override;

private:
    std::unique_ptr<detail::Shape> BuildShape(const Vec3& scale) const override;

    Vec3 _size{1};
};

}  // namespace platform
