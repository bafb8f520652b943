#pragma once
// The six planes of a view-projection's clip volume, for deciding what is worth drawing.

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

#include <array>

namespace platform {

class Frustum {
public:
    Frustum() = default;
    // From a GL-style matrix mapping world space to clip space (camera or light).
    explicit Frustum(const Mat4& viewProjection);

    // False only when the box lies wholly outside one plane; boxes across a corner may pass.
    bool Intersects(const Bounds& box) const;
    bool Contains(const Vec3& point) const;

private:
    std::array<Vec4, 6> _planes{};  // xyz inward normal, w offset
};

}  // namespace platform
