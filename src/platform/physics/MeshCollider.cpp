/*
 * Holds a triangle mesh and turns it into a Bullet collision shape on request. SetMesh filters the
 * input once and calls ShapeChanged, and BuildShape later reads the filtered arrays for a given
 * scale, so it can trust that the indices are in range and come in threes.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/detail/PhysicsDetail.h"

namespace platform {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0)
        Log::Error(
            "MeshCollider on '{}': {} indices is not a whole number of triangles; dropping the last {}",
            Object().Name(), indices.size(), indices.size() % 3);
    // Seven indices leave six, so the loop below can read three at a time.
    indices.resize(indices.size() - indices.size() % 3);
    std::size_t dropped = 0;
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size());
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size()) {
            ++dropped;
            continue;
        }
        // With 4 vertices, the face (0, 1, 4) is dropped, because valid indices end at 3; the
        // vertices themselves are kept, so the surviving indices need no renumbering.
        kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    if (dropped)
        Log::Error("MeshCollider on '{}': dropped {} triangles with an index beyond its {} vertices",
                   Object().Name(), dropped, vertices.size());
    _vertices = std::move(vertices);
    _indices = std::move(kept);
    ShapeChanged();
}

void MeshCollider::Describe(Description& d) const {
    Collider::Describe(d);
    d.Set("vertices", static_cast<long long>(_vertices.size()));
    d.Set("triangles", static_cast<long long>(_indices.size() / 3));
}

std::unique_ptr<detail::Shape> MeshCollider::BuildShape(const Vec3& scale) const {
    if (_indices.empty()) return nullptr;  // nothing to collide with yet
    auto s = std::make_unique<detail::Shape>();
    s->Kind = detail::ShapeKind::Mesh;
    // The scale is baked into the vertices so the mesh needs no scaled wrapper shape.
    s->Vertices.reserve(_vertices.size() * 3);
    for (const Vec3& v : _vertices) {
        const Vec3 p = v * scale;
        s->Vertices.insert(s->Vertices.end(), {p.x, p.y, p.z});
    }
    s->Indices.assign(_indices.begin(), _indices.end());
    // Bullet keeps pointers into these arrays instead of copying them, so the Shape owns both and
    // they must not be resized from here on. The strides tell it that each face is three ints and
    // each vertex three btScalars.
    s->MeshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(s->Indices.size() / 3), s->Indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(_vertices.size()), s->Vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    s->Shape = std::make_unique<btBvhTriangleMeshShape>(s->MeshData.get(), true);
    return s;
}

}  // namespace platform
