#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>

using namespace platform;

namespace {
struct MeshCase {
    const char* name;
    std::function<Mesh()> make;
    Vec3 size;
};

const MeshCase Cases[] = {
    {"box", [] { return Mesh::Box(); }, {1, 1, 1}},
    {"sphere", [] { return Mesh::Sphere(); }, {1, 1, 1}},
    {"capsule", [] { return Mesh::Capsule(); }, {1, 2, 1}},
    {"cylinder", [] { return Mesh::Cylinder(); }, {1, 2, 1}},
    {"plane", [] { return Mesh::Plane(); }, {10, 0, 10}},
    {"quad", [] { return Mesh::Quad(); }, {1, 1, 0}},
};
}  // namespace

TEST(Mesh, GeneratedMeshesAreWellFormed) {
    for (const MeshCase& c : Cases) {
        SCOPED_TRACE(c.name);
        Mesh m = c.make();
        EXPECT_EQ(m.Name(), c.name);
        ASSERT_FALSE(m.Indices().empty());
        ASSERT_EQ(m.Indices().size() % 3, 0u);
        for (const Vertex& v : m.Vertices()) ASSERT_NEAR(glm::length(v.Normal), 1, 1e-4);
        for (std::size_t i = 0; i < m.Indices().size(); i += 3) {
            const Vertex& a = m.Vertices().at(m.Indices()[i]);
            const Vertex& b = m.Vertices().at(m.Indices()[i + 1]);
            const Vertex& d = m.Vertices().at(m.Indices()[i + 2]);
            Vec3 n = glm::cross(b.Position - a.Position, d.Position - a.Position);
            ASSERT_GT(glm::length(n), 0) << "degenerate triangle " << i / 3;
            // Faces wind outward, which the renderer's culling relies on.
            ASSERT_GT(glm::dot(n, a.Normal + b.Normal + d.Normal), 0) << "triangle " << i / 3;
        }
        Vec3 size = m.LocalBounds().Size();
        EXPECT_NEAR(glm::length(size - c.size), 0, 1e-4);
        EXPECT_NEAR(glm::length(m.LocalBounds().Center()), 0, 1e-4);
    }
}

TEST(Mesh, ClosedShapesHaveOutwardNormals) {
    for (const char* name : {"box", "sphere", "capsule", "cylinder"}) {
        Mesh m = *MeshLibrary::Shared().Get(name);
        for (const Vertex& v : m.Vertices()) ASSERT_GE(glm::dot(v.Normal, v.Position), -1e-4) << name;
    }
}

TEST(Mesh, BoxHasFourCornersPerFace) {
    Mesh m = Mesh::Box({2, 4, 6});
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
    Mesh m("bad", {Vertex{}, Vertex{}}, {0, 1, 5});
    EXPECT_TRUE(m.Indices().empty());
    EXPECT_TRUE(log.Contains("Mesh 'bad' has broken indices"));
}

TEST(Mesh, BoundsFollowTransforms) {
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
    EXPECT_EQ(lib.Get("teapot"), nullptr);
    EXPECT_EQ(lib.Get("teapot"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("teapot"));
}

TEST(MeshLibrary, AddedMeshesAreFoundByName) {
    MeshLibrary::Shared().Add(
        std::make_shared<const Mesh>(Mesh("rock", Mesh::Sphere().Vertices(), Mesh::Sphere().Indices())));
    const Mesh* rock = MeshLibrary::Shared().Get("rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->Name(), "rock");
}
