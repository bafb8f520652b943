#include "platform/render/Mesh.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace platform {

namespace {
std::atomic<std::uint64_t> g_nextMeshId{1};

using IndexList = std::vector<std::uint32_t>;

// Adds a triangle, reordering it if needed so its winding agrees with the intended normal.
void AddTriangle(const std::vector<Vertex>& v, IndexList& idx, std::uint32_t a, std::uint32_t b,
                 std::uint32_t c) {
    Vec3 n = glm::cross(v[b].Position - v[a].Position, v[c].Position - v[a].Position);
    Vec3 want = v[a].Normal + v[b].Normal + v[c].Normal;
    // Only the sign matters: a negative dot means the corners run against their summed normals,
    // and swapping two of them turns the face over. At exactly 0 the given order stays.
    if (glm::dot(n, want) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
}

// A grid of (rows+1)×(cols+1) vertices already pushed from `base`, row-major.
void AddGrid(const std::vector<Vertex>& v, IndexList& idx, std::uint32_t base, int rows, int cols) {
    const auto stride = static_cast<std::uint32_t>(cols + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            std::uint32_t i0 = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
            std::uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            // Skip triangles collapsed at the poles.
            auto degenerate = [&](std::uint32_t a, std::uint32_t b, std::uint32_t d) {
                // The cross product's length is twice the area. Where a ring sits on the axis its
                // vertices share one point, so each cell there loses one of its two triangles: a
                // 24×16 sphere keeps 768 − 48 = 720.
                return glm::length(glm::cross(v[b].Position - v[a].Position, v[d].Position - v[a].Position)) <
                       1e-9f;
            };
            if (!degenerate(i0, i2, i1)) AddTriangle(v, idx, i0, i2, i1);
            if (!degenerate(i1, i2, i3)) AddTriangle(v, idx, i1, i2, i3);
        }
    }
}

// A lathe around Y: profile points (radius, y, normal radial part, normal y part, v) swept in a circle.
struct ProfilePoint {
    float Radius, Y, Nr, Ny, V;
};
void Lathe(std::vector<Vertex>& verts, IndexList& idx, const std::vector<ProfilePoint>& profile,
           int segments) {
    const auto base = static_cast<std::uint32_t>(verts.size());
    for (const auto& p : profile) {
        // Runs to segments inclusive: the last column repeats the first one's place with u = 1
        // instead of 0, so the texture does not run backward across the seam.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float a = u * 2.0f * Math::Pi;
            float cs = std::cos(a), sn = std::sin(a);
            Vertex vx;
            vx.Position = {p.Radius * cs, p.Y, p.Radius * sn};
            vx.Normal = glm::normalize(Vec3(p.Nr * cs, p.Ny, p.Nr * sn));
            vx.Uv = {u, p.V};
            verts.push_back(vx);
        }
    }
    AddGrid(verts, idx, base, static_cast<int>(profile.size()) - 1, segments);
}

// A fan around a centre vertex. It has its own vertices even where a wall shares the rim, so the
// flat normal ny gives a hard edge and also tells AddTriangle which side faces out.
void Disc(std::vector<Vertex>& verts, IndexList& idx, float radius, float y, float ny, int segments) {
    const auto center = static_cast<std::uint32_t>(verts.size());
    verts.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * Math::Pi;
        verts.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                         {0, ny, 0},
                         {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < segments; ++s)
        AddTriangle(verts, idx, center, center + 1 + static_cast<std::uint32_t>(s),
                    center + 2 + static_cast<std::uint32_t>(s));
}
// How far a lathe's faces fall inside the round shape they approximate, as a share of the
// mesh's diagonal: a face's middle lies cos(half a segment) × cos(half a ring step) of the way out.
float LatheError(float radius, int segments, float ringStep, const Bounds& bounds) {
    // For the default sphere half a segment is 7.5° and half a ring step 5.625°: 1 − 0.9914 ×
    // 0.9952 ≈ 0.0133. Times radius 0.5 over the diagonal √3, that is about 0.0038.
    const float inside = 1 - std::cos(Math::Pi / static_cast<float>(segments)) * std::cos(ringStep * 0.5f);
    return radius * inside / std::max(glm::length(bounds.Size()), 1e-6f);
}
}  // namespace

Bounds Bounds::Transformed(const Mat4& m) const {
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the x, y and z end: i = 5 is (Max.x, Min.y, Max.z). All eight
        // are needed because a rotation can make any corner the outermost.
        Vec3 c{(i & 1) ? Max.x : Min.x, (i & 2) ? Max.y : Min.y, (i & 4) ? Max.z : Min.z};
        Vec3 w = Vec3(m * Vec4(c, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {lo, hi};
}

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : _name(std::move(name)),
      _vertices(std::move(vertices)),
      _indices(std::move(indices)),
      _id(g_nextMeshId++) {
    // Reads the members, since the parameters have been moved from by now. One index out of range,
    // or a count that is not a multiple of 3, drops all indices; the vertices stay, so the bounds
    // are still measured.
    if (_indices.size() % 3 != 0 || std::any_of(_indices.begin(), _indices.end(),
                                                [&](std::uint32_t i) { return i >= _vertices.size(); })) {
        Log::Error("Mesh '{}' has broken indices; it is drawn empty", _name);
        _indices.clear();
    }
    if (!_vertices.empty()) {
        _bounds = {_vertices[0].Position, _vertices[0].Position};
        for (const auto& v : _vertices) {
            _bounds.Min = glm::min(_bounds.Min, v.Position);
            _bounds.Max = glm::max(_bounds.Max, v.Position);
        }
    }
}

Mesh Mesh::Box(const Vec3& size) {
    std::vector<Vertex> v;
    IndexList idx;
    const Vec3 h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        Vec3 t = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 b = glm::cross(n, t);
        const auto base = static_cast<std::uint32_t>(v.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // A corner of the cube from −1 to 1, scaled per axis by the half size. On the top face
            // n = (0, 1, 0), t = (1, 0, 0) and b = (0, 0, −1), so the first corner of a unit box
            // is (−0.5, 0.5, 0.5).
            Vec3 p = (n + t * c[0] + b * c[1]) * h;
            v.push_back({p, n, {c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f}});
        }
        AddTriangle(v, idx, base, base + 1, base + 2);
        AddTriangle(v, idx, base, base + 2, base + 3);
    }
    Mesh mesh("box", std::move(v), std::move(idx));
    mesh.SetClosed(true);
    return mesh;
}

namespace {
// A lathe of a sphere's arc from `fromPhi` up to the top pole, in `rings` steps; `closed` when the
// arc starts at the bottom pole.
Mesh RoundTop(const char* name, float radius, int segments, int rings, float fromPhi, bool closed) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    const float step = (Math::Pi * 0.5f - fromPhi) / static_cast<float>(rings);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = fromPhi + static_cast<float>(r) * step;
        // Exactly on the axis at the poles: cos(±π/2) in floats is not quite 0, and the near-zero
        // ring would keep a fan of slivers the rasteriser still has to set up.
        const bool pole = r == rings || (closed && r == 0);
        const float c = pole ? 0.0f : std::cos(phi);
        profile.push_back({radius * c, radius * std::sin(phi), c, std::sin(phi), t});
    }
    std::vector<Vertex> v;
    IndexList idx;
    Lathe(v, idx, profile, segments);
    Mesh mesh(name, std::move(v), std::move(idx));
    mesh.SetClosed(closed);
    mesh.SetOutlineError(LatheError(radius, segments, step, mesh.LocalBounds()));
    return mesh;
}
}  // namespace

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    // At least two rings: with one, both ends of the arc would be poles on the axis and every
    // triangle would collapse.
    return RoundTop("sphere", radius, segments, std::max(rings, 2), -Math::Pi * 0.5f, true);
}

Mesh Mesh::Dome(float radius, int segments, int rings) {
    return RoundTop("dome", radius, segments, rings, 0.0f, false);
}

Mesh Mesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // A height below two radii leaves no straight part: the result is a sphere of diameter 2 ×
    // radius, taller than asked. The defaults give half = 0.5 and total = 2.
    const float half = std::max(height * 0.5f - radius, 0.0f);  // half length of the straight part
    const float total = 2 * half + 2 * radius;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= capRings; ++r) {  // bottom cap, pole to equator
        float phi = -Math::Pi * 0.5f + Math::Pi * 0.5f * static_cast<float>(r) / static_cast<float>(capRings);
        float y = -half + radius * std::sin(phi);
        const float c = r == 0 ? 0.0f : std::cos(phi);  // on the axis at the pole, as the sphere's
        profile.push_back({radius * c, y, c, std::sin(phi), (y + total * 0.5f) / total});
    }
    // The equator is pushed a second time, now at +half. The row between the two copies becomes
    // the straight wall; when half is 0 it has no area and AddGrid skips it.
    for (int r = 0; r <= capRings; ++r) {  // top cap, equator to pole
        float phi = Math::Pi * 0.5f * static_cast<float>(r) / static_cast<float>(capRings);
        float y = half + radius * std::sin(phi);
        const float c = r == capRings ? 0.0f : std::cos(phi);
        profile.push_back({radius * c, y, c, std::sin(phi), (y + total * 0.5f) / total});
    }
    std::vector<Vertex> v;
    IndexList idx;
    Lathe(v, idx, profile, segments);
    Mesh mesh("capsule", std::move(v), std::move(idx));
    mesh.SetClosed(true);
    mesh.SetOutlineError(
        LatheError(radius, segments, Math::Pi * 0.5f / static_cast<float>(capRings), mesh.LocalBounds()));
    return mesh;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    std::vector<Vertex> v;
    IndexList idx;
    Lathe(v, idx, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    Disc(v, idx, radius, h, 1, segments);
    Disc(v, idx, radius, -h, -1, segments);
    Mesh mesh("cylinder", std::move(v), std::move(idx));
    mesh.SetClosed(true);
    // Ring step 0: the wall is straight along its height, so only the segments cause error.
    mesh.SetOutlineError(LatheError(radius, segments, 0, mesh.LocalBounds()));
    return mesh;
}

Mesh Mesh::Plane(float size, int cells) {
    cells = std::max(cells, 1);
    std::vector<Vertex> v;
    IndexList idx;
    for (int r = 0; r <= cells; ++r) {
        for (int c = 0; c <= cells; ++c) {
            float u = static_cast<float>(c) / static_cast<float>(cells);
            float w = static_cast<float>(r) / static_cast<float>(cells);
            v.push_back({{(u - 0.5f) * size, 0, (w - 0.5f) * size}, {0, 1, 0}, {u, w}});
        }
    }
    AddGrid(v, idx, 0, cells, cells);
    return Mesh("plane", std::move(v), std::move(idx));
}

Mesh Mesh::Quad(float size) {
    const float h = size * 0.5f;
    std::vector<Vertex> v = {{{-h, -h, 0}, {0, 0, -1}, {0, 0}},
                             {{h, -h, 0}, {0, 0, -1}, {1, 0}},
                             {{h, h, 0}, {0, 0, -1}, {1, 1}},
                             {{-h, h, 0}, {0, 0, -1}, {0, 1}}};
    IndexList idx;
    // In this order the corners wind toward +Z, against the −Z normals, so AddTriangle stores 0,
    // 2, 1 and then 0, 3, 2.
    AddTriangle(v, idx, 0, 1, 2);
    AddTriangle(v, idx, 0, 2, 3);
    return Mesh("quad", std::move(v), std::move(idx));
}

namespace {
// Each level the coarser stand-in of the one before it.
std::shared_ptr<const Mesh> WithLowDetail(Mesh mesh, std::vector<Mesh> coarser) {
    std::shared_ptr<const Mesh> next;
    for (auto it = coarser.rbegin(); it != coarser.rend(); ++it) {
        if (next) it->SetLowDetail(next);
        next = std::make_shared<const Mesh>(std::move(*it));
    }
    mesh.SetLowDetail(next);
    return std::make_shared<const Mesh>(std::move(mesh));
}
}  // namespace

const Mesh& Mesh::DetailFor(float size, float allowed) const {
    const Mesh* m = this;
    while (m->LowDetail() && m->LowDetail()->OutlineError() * size <= allowed) m = m->LowDetail();
    return *m;
}

MeshLibrary& MeshLibrary::Shared() {
    static MeshLibrary library;
    return library;
}

const Mesh* MeshLibrary::Get(const std::string& name) {
    // Looked up before the built-in names, so a mesh added as "box" is served instead of the
    // built-in one.
    if (auto it = _meshes.find(name); it != _meshes.end()) return it->second.get();
    std::shared_ptr<const Mesh> made;
    if (name == "box")
        made = std::make_shared<const Mesh>(Mesh::Box());
    else if (name == "sphere")
        made = WithLowDetail(Mesh::Sphere(),
                             {Mesh::Sphere(0.5f, 16, 11), Mesh::Sphere(0.5f, 12, 8), Mesh::Sphere(0.5f, 8, 6),
                              Mesh::Sphere(0.5f, 6, 4), Mesh::Sphere(0.5f, 4, 3)});
    else if (name == "dome")
        made = WithLowDetail(Mesh::Dome(), {Mesh::Dome(0.5f, 16, 6), Mesh::Dome(0.5f, 12, 4),
                                            Mesh::Dome(0.5f, 8, 3), Mesh::Dome(0.5f, 6, 2)});
    else if (name == "capsule")
        made = WithLowDetail(Mesh::Capsule(),
                             {Mesh::Capsule(0.5f, 2.0f, 16, 5), Mesh::Capsule(0.5f, 2.0f, 12, 3),
                              Mesh::Capsule(0.5f, 2.0f, 8, 2), Mesh::Capsule(0.5f, 2.0f, 6, 2),
                              Mesh::Capsule(0.5f, 2.0f, 4, 1)});
    else if (name == "cylinder")
        made =
            WithLowDetail(Mesh::Cylinder(), {Mesh::Cylinder(0.5f, 2.0f, 16), Mesh::Cylinder(0.5f, 2.0f, 12),
                                             Mesh::Cylinder(0.5f, 2.0f, 8), Mesh::Cylinder(0.5f, 2.0f, 6)});
    else if (name == "plane")
        made = std::make_shared<const Mesh>(Mesh::Plane());
    else if (name == "quad")
        made = std::make_shared<const Mesh>(Mesh::Quad());
    if (!made) {
        // operator[] enters a missing name as false, so the first request warns and later ones are
        // silent. The miss is not kept in _meshes: a mesh added under that name later is found.
        if (!_reportedMissing[name]) Log::Warning("Mesh '{}' is not in the mesh library", name);
        _reportedMissing[name] = true;
        return nullptr;
    }
    const Mesh* raw = made.get();
    _meshes[name] = std::move(made);
    return raw;
}

void MeshLibrary::Add(std::shared_ptr<const Mesh> mesh) {
    if (!mesh) return;
    // std::move is only a cast here, so Name() is still read from a live pointer before the
    // assignment takes it over. An entry already under that name is replaced.
    _meshes[mesh->Name()] = std::move(mesh);
}

}  // namespace platform
