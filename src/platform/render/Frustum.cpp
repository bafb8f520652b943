#include "platform/render/Frustum.h"

namespace platform {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix, added and subtracted: left, right, bottom, top, near, far.
    const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    _planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : _planes) {
        const float length = glm::length(Vec3(p));
        if (length > 0) p /= length;
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vec4& p : _planes) {
        // The corner farthest along the plane's normal.
        const Vec3 far{p.x >= 0 ? box.Max.x : box.Min.x, p.y >= 0 ? box.Max.y : box.Min.y,
                       p.z >= 0 ? box.Max.z : box.Min.z};
        if (glm::dot(Vec3(p), far) + p.w < 0) return false;
    }
    return true;
}

bool Frustum::Contains(const Vec3& point) const {
    for (const Vec4& p : _planes)
        if (glm::dot(Vec3(p), point) + p.w < 0) return false;
    return true;
}

}  // namespace platform
