#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>

using namespace platform;

namespace {
// The name doubles as the expected Mesh::Name() and as the failure trace. The mesh is stored as a
// factory, so it is built inside the running test.
struct MeshCase {
    const char* name;
    std::function<Mesh()> make;
    Vec3 size;
};

// The sizes belong to the generators' default arguments, so changing a default means changing its
// row here. A flat shape has 0 along its thin axis.
const MeshCase Cases[] = {
    {"box", [] { return Mesh::Box(); }, {1, 1, 1}},
    {"sphere", [] { return Mesh::Sphere(); }, {1, 1, 1}},
    {"capsule", [] { return Mesh::Capsule(); }, {1, 2, 1}},
    {"cylinder", [] { return Mesh::Cylinder(); }, {1, 2, 1}},
    {"plane", [] { return Mesh::Plane(); }, {10, 0, 10}},
    {"quad", [] { return Mesh::Quad(); }, {1, 1, 0}},
};
}  // namespace

namespace {
// An ASSERT here leaves only this helper; the calling test carries on with its next check or mesh.
void ExpectWellFormed(const Mesh& m) {
    ASSERT_FALSE(m.Indices().empty());
    ASSERT_EQ(m.Indices().size() % 3, 0u);
    for (const Vertex& v : m.Vertices()) ASSERT_NEAR(glm::length(v.Normal), 1, 1e-4);
    // The cross product below grows with the square of the mesh's size, so the limit does too. For
    // the unit box scale² is 3 and the limit 3e-5, while its face triangles give 1.
    const float scale = glm::length(m.LocalBounds().Size());
    for (std::size_t i = 0; i < m.Indices().size(); i += 3) {
        // at() turns an index past the vertices into an exception, where [] would read out of
        // bounds.
        const Vertex& a = m.Vertices().at(m.Indices()[i]);
        const Vertex& b = m.Vertices().at(m.Indices()[i + 1]);
        const Vertex& d = m.Vertices().at(m.Indices()[i + 2]);
        Vec3 n = glm::cross(b.Position - a.Position, d.Position - a.Position);
        // Slivers too: each costs the rasteriser a set-up and draws nothing.
        ASSERT_GT(glm::length(n), 1e-5f * scale * scale) << "degenerate triangle " << i / 3;
        // Faces wind outward, which the renderer's culling relies on.
        ASSERT_GT(glm::dot(n, a.Normal + b.Normal + d.Normal), 0) << "triangle " << i / 3;
    }
}
}  // namespace

TEST(Mesh, GeneratedMeshesAreWellFormed) {
    for (const MeshCase& c : Cases) {
        SCOPED_TRACE(c.name);
        Mesh m = c.make();
        EXPECT_EQ(m.Name(), c.name);
        ExpectWellFormed(m);
        Vec3 size = m.LocalBounds().Size();
        EXPECT_NEAR(glm::length(size - c.size), 0, 1e-4);
        EXPECT_NEAR(glm::length(m.LocalBounds().Center()), 0, 1e-4);
    }
}

TEST(Mesh, EveryCoarserStandInIsWellFormed) {
    for (const char* name : {"sphere", "dome", "capsule", "cylinder"}) {
        int level = 0;
        for (const Mesh* m = MeshLibrary::Shared().Get(name); m; m = m->LowDetail(), ++level) {
            SCOPED_TRACE(std::string(name) + " level " + std::to_string(level));
            ExpectWellFormed(*m);
        }
        EXPECT_GT(level, 1) << name;
    }
}

TEST(Mesh, ClosedShapesHaveOutwardNormals) {
    for (const char* name : {"box", "sphere", "capsule", "cylinder"}) {
        Mesh m = *MeshLibrary::Shared().Get(name);
        // Holds because these shapes are convex and centred on the origin: a box corner at x = 0.5
        // with normal +x gives 0.5. The small negative limit leaves room for rounding.
        for (const Vertex& v : m.Vertices()) ASSERT_GE(glm::dot(v.Normal, v.Position), -1e-4) << name;
    }
}

// The shadow map draws only the sun-facing half of a closed mesh, so one that says it is closed
// and has a hole would throw a shadow with a hole in it.
TEST(Mesh, MeshesThatSayTheyAreClosedHaveNoOpenEdge) {
    // Vertices that share a place but differ in normal must count as one corner, so positions are
    // compared on a grid of 1e-4: 0.5 and 0.50001 both become 5000.
    auto key = [](const Vec3& p) {
        return std::array<long, 3>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    for (const char* name : {"box", "sphere", "capsule", "cylinder"}) {
        int level = 0;
        for (const Mesh* m = MeshLibrary::Shared().Get(name); m; m = m->LowDetail(), ++level) {
            SCOPED_TRACE(std::string(name) + " level " + std::to_string(level));
            ASSERT_TRUE(m->Closed());
            // Every edge walked one way by a triangle is walked the other way by another.
            std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
            const auto& v = m->Vertices();
            const auto& idx = m->Indices();
            for (std::size_t i = 0; i < idx.size(); i += 3)
                for (int e = 0; e < 3; ++e) {
                    const auto a = key(v[idx[i + e]].Position), b = key(v[idx[i + (e + 1) % 3]].Position);
                    // A neighbour walking b to a undoes both counts, leaving 0. An edge with no
                    // neighbour keeps +1 one way and -1 the other. An edge whose ends round to the
                    // same key cancels itself.
                    ++edges[{a, b}];
                    --edges[{b, a}];
                }
            for (const auto& [edge, balance] : edges) ASSERT_EQ(balance, 0);
        }
    }
    EXPECT_FALSE(MeshLibrary::Shared().Get("dome")->Closed()) << "open below";
    EXPECT_FALSE(MeshLibrary::Shared().Get("plane")->Closed());
    EXPECT_FALSE(MeshLibrary::Shared().Get("quad")->Closed());
}

// The renderer swaps in stand-ins by their stated error, so an error stated too small shows as
// a dented outline on the screen.
TEST(Mesh, EachStandInStraysNoFurtherFromItsShapeThanItSays) {
    struct Shape {
        const char* name;
        float halfLength;  // of the axis the rounded surface keeps its radius from (sphere: 0)
    };
    for (const Shape& shape :
         {Shape{"sphere", 0.0f}, Shape{"dome", 0.0f}, Shape{"capsule", 0.5f}, Shape{"cylinder", 1.0f}}) {
        for (const Mesh* m = MeshLibrary::Shared().Get(shape.name); m; m = m->LowDetail()) {
            SCOPED_TRACE(std::string(shape.name) + " " + std::to_string(m->Indices().size() / 3) +
                         " triangles");
            // The stated error is a fraction of the bounds' diagonal. For a unit sphere the
            // diagonal is about 1.73, so an error of 0.01 allows 0.0173. The added 1e-5 absorbs
            // float rounding.
            const float allowed = m->OutlineError() * glm::length(m->LocalBounds().Size()) + 1e-5f;
            const auto& v = m->Vertices();
            const auto& idx = m->Indices();
            float worst = 0;
            for (std::size_t i = 0; i < idx.size(); i += 3) {
                const Vertex& a = v[idx[i]];
                const Vertex& b = v[idx[i + 1]];
                const Vertex& c = v[idx[i + 2]];
                // A cylinder's flat ends are exact; only its round side can stray.
                if (shape.halfLength == 1.0f && std::fabs(a.Normal.y) > 0.5f) continue;
                for (const Vec3& p :
                     {(a.Position + b.Position + c.Position) / 3.0f, (a.Position + b.Position) * 0.5f,
                      (b.Position + c.Position) * 0.5f, (c.Position + a.Position) * 0.5f}) {
                    // The nearest point of the axis. For the capsule (0.5) a point at y = 0.8 is
                    // measured from the cap's centre at 0.5, one at y = 0.2 straight sideways.
                    const Vec3 axis(0, std::clamp(p.y, -shape.halfLength, shape.halfLength), 0);
                    // 0.5 is the radius all four shapes share. Only sinking below the surface
                    // counts: a point outside gives a negative value, which never replaces the
                    // starting 0.
                    worst = std::max(worst, 0.5f - glm::length(p - axis));
                }
            }
            EXPECT_LE(worst, allowed);
            EXPECT_GT(m->OutlineError(), 0);
        }
    }
}

TEST(Mesh, TheCoarsestStandInWithinTheAllowedErrorIsPicked) {
    const Mesh& sphere = *MeshLibrary::Shared().Get("sphere");
    std::size_t previousTriangles = 0;
    // Must stay in ascending order, since each pick is compared with the triangle count of the one
    // before.
    for (float pixels : {0.5f, 4.0f, 20.0f, 60.0f, 150.0f, 400.0f, 1500.0f, 6000.0f}) {
        SCOPED_TRACE(pixels);
        const Mesh& picked = sphere.DetailFor(pixels, 1.5f);
        if (&picked != &sphere) {
            EXPECT_LE(picked.OutlineError() * pixels, 1.5f);
        }
        if (picked.LowDetail()) {
            // The next coarser mesh must break the limit, or the pick was finer than needed. An
            // error of 0.01 is 0.6 pixels at size 60 but 4 at size 400.
            EXPECT_GT(picked.LowDetail()->OutlineError() * pixels, 1.5f);
        }
        // Larger on the screen never means coarser.
        EXPECT_GE(picked.Indices().size(), previousTriangles);
        previousTriangles = picked.Indices().size();
    }
    // The ends of the range: a speck takes the coarsest, a sphere filling the screen the finest.
    const Mesh* coarsest = &sphere;
    while (coarsest->LowDetail()) coarsest = coarsest->LowDetail();
    EXPECT_EQ(&sphere.DetailFor(0.5f, 1.5f), coarsest);
    EXPECT_EQ(&sphere.DetailFor(6000.0f, 1.5f), &sphere);
    // A mesh without stand-ins is always itself.
    const Mesh& box = *MeshLibrary::Shared().Get("box");
    EXPECT_EQ(&box.DetailFor(0.5f, 1.5f), &box);
}

TEST(Mesh, BoxHasFourCornersPerFace) {
    Mesh m = Mesh::Box({2, 4, 6});
    // Six faces of four corners make 24, as corners are not shared between faces with different
    // normals; two triangles per face make 36 indices.
    EXPECT_EQ(m.Vertices().size(), 24u);
    EXPECT_EQ(m.Indices().size(), 36u);
    EXPECT_NEAR(glm::length(m.LocalBounds().Size() - Vec3(2, 4, 6)), 0, 1e-5);
}

TEST(Mesh, SphereVerticesLieOnTheRadius) {
    Mesh m = Mesh::Sphere(2.0f, 12, 8);
    for (const Vertex& v : m.Vertices()) ASSERT_NEAR(glm::length(v.Position), 2.0f, 1e-4);
}

TEST(Mesh, BrokenIndicesAreDroppedWithALogLine) {
    LogCapture log;
    // Index 5 is out of range for two vertices. The whole list goes, not just the bad entry, so
    // the mesh stays usable but draws nothing.
    Mesh m("bad", {Vertex{}, Vertex{}}, {0, 1, 5});
    EXPECT_TRUE(m.Indices().empty());
    EXPECT_TRUE(log.Contains("Mesh 'bad' has broken indices"));
}

TEST(Mesh, BoundsFollowTransforms) {
    // The scale applies first, then the move: y from -0.5..0.5 becomes -1..1 and then 2..4.
    Bounds b = Mesh::Box().LocalBounds().Transformed(glm::translate(Mat4(1.0f), Vec3(0, 3, 0)) *
                                                     glm::scale(Mat4(1.0f), Vec3(2, 2, 2)));
    EXPECT_NEAR(b.Min.y, 2, 1e-5);
    EXPECT_NEAR(b.Max.y, 4, 1e-5);
    EXPECT_NEAR(b.Max.x, 1, 1e-5);
}

TEST(MeshLibrary, CachesByNameAndReportsUnknownNamesOnce) {
    MeshLibrary& lib = MeshLibrary::Shared();
    const Mesh* a = lib.Get("capsule");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(lib.Get("capsule"), a);
    EXPECT_NE(lib.Get("box"), a);

    LogCapture log;
    // Expects a single line for two lookups, which holds only while nothing earlier in the process
    // has asked the shared library for this name.
    EXPECT_EQ(lib.Get("teapot"), nullptr);
    EXPECT_EQ(lib.Get("teapot"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("teapot"));
}

TEST(MeshLibrary, AddedMeshesAreFoundByName) {
    // Vertices and indices come from two separate spheres; they fit together because equal
    // arguments generate equal meshes.
    MeshLibrary::Shared().Add(
        std::make_shared<const Mesh>(Mesh("rock", Mesh::Sphere().Vertices(), Mesh::Sphere().Indices())));
    const Mesh* rock = MeshLibrary::Shared().Get("rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->Name(), "rock");
}
