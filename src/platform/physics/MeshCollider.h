#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

// A static triangle mesh (terrain, tunnel walls). It never moves with a Rigidbody: under a
// body it stays where its node is, following direct node writes like any static collider.
class MeshCollider : public Collider {
public:
    // Indices are triangles (three per face). Faces with an index out of range are dropped.
    void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vec3>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    void Describe(Description& d) const override;

private:
    std::unique_ptr<detail::Shape> BuildShape(const Vec3& scale) const override;

    std::vector<Vec3> _vertices;
    std::vector<std::uint32_t> _indices;
};

}  // namespace platform
