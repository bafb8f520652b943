#pragma once
// Triangle meshes built procedurally, CPU side only; Renderer3D uploads them on first use.
// Sizes follow the authored scenes: box 1×1×1, sphere diameter 1, capsule and cylinder height 2
// with radius 0.5 (all centred on the origin), plane 10×10 on XZ facing +Y, quad 1×1 on XY facing −Z.
// Winding: glm::cross(b − a, c − a) of every triangle points along its outward normal.

#include "platform/core/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Vertex {
    Vec3 Position{0, 0, 0};
    Vec3 Normal{0, 1, 0};
    Vec2 Uv{0, 0};
    // Multiplies the material's colour; merged batches of static objects carry each piece's here.
    Vec4 Tint{1, 1, 1, 1};
};

struct Bounds {
    Vec3 Min{0, 0, 0};
    Vec3 Max{0, 0, 0};
    Vec3 Center() const { return (Min + Max) * 0.5f; }
    Vec3 Size() const { return Max - Min; }
    Bounds Transformed(const Mat4& m) const;  // world box around the transformed corners
};

class Mesh {
public:
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

    static Mesh Box(const Vec3& size = {1, 1, 1});
    static Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // The upper half of a sphere, open below, its centre at the origin: for what shows only above
    // the ground (a hill), at half a sphere's triangles.
    static Mesh Dome(float radius = 0.5f, int segments = 24, int rings = 8);
    static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
    static Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static Mesh Plane(float size = 10.0f, int cells = 1);
    static Mesh Quad(float size = 1.0f);

    const std::string& Name() const { return _name; }
    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    const Bounds& LocalBounds() const { return _bounds; }
    // Unique per mesh object for the life of the process; GPU caches key on it.
    std::uint64_t Id() const { return _id; }

    // A coarser stand-in the renderer draws where the mesh covers few pixels; null when the
    // mesh has none. Stand-ins may have their own, each coarser than the one before.
    const Mesh* LowDetail() const { return _lowDetail.get(); }
    void SetLowDetail(std::shared_ptr<const Mesh> low) { _lowDetail = std::move(low); }
    // How far this mesh's surface strays from the smooth shape it stands for, as a share of its
    // bounding box's diagonal (0: it is the shape).
    float OutlineError() const { return _outlineError; }
    void SetOutlineError(float share) { _outlineError = share; }
    // The coarsest of this mesh and its stand-ins that strays at most `allowed` from the shape
    // where the bounding box's diagonal measures `size`, both in one unit (pixels on the screen,
    // texels in a shadow map).
    const Mesh& DetailFor(float size, float allowed) const;

    // A solid without holes, so its faces turned toward a viewer alone give its whole outline:
    // the shadow map then draws only the half facing the sun. The library's box, sphere, capsule
    // and cylinder are; a mesh is not unless it says so.
    bool Closed() const { return _closed; }
    void SetClosed(bool closed) { _closed = closed; }

private:
    std::string _name;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    Bounds _bounds;
    std::uint64_t _id = 0;
    std::shared_ptr<const Mesh> _lowDetail;
    bool _closed = false;
    float _outlineError = 0;
};

// Shared meshes by name: "box", "sphere", "dome", "capsule", "cylinder", "plane", "quad", plus any
// added. The round ones come with four ever coarser stand-ins.
class MeshLibrary {
public:
    static MeshLibrary& Shared();

    // Null for an unknown name, with one log line per name.
    const Mesh* Get(const std::string& name);
    void Add(std::shared_ptr<const Mesh> mesh);

private:
    std::map<std::string, std::shared_ptr<const Mesh>> _meshes;
    std::map<std::string, bool> _reportedMissing;
};

}  // namespace platform
