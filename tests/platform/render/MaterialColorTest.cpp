// The material's "_MultColor" and "_AddColor" reach the lit shader as inputs of their own: objects
// of one mesh tinted apart share one instanced draw, and the add colour comes after the mesh's
// vertex tint (a colour baked on the CPU would have been tinted too).
#include "Offscreen.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/Screenshot.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {
constexpr int W = 320, H = 80;

struct ColorCase {
    const char* Name;
    Color Base;
    Color Mult;
    Color Add;
    Color Expected;
};

// A box whose every vertex carries a grey tint.
Mesh TintedBox(float grey) {
    const Mesh box = Mesh::Box();
    std::vector<Vertex> vertices = box.Vertices();
    for (Vertex& v : vertices) v.Tint = {grey, grey, grey, 1};
    return Mesh("tinted box", std::move(vertices), box.Indices());
}

RenderEnvironment Flat() {
    RenderEnvironment env;
    env.Fog = false;
    env.ShadowMap = false;
    env.BlobShadows = false;
    return env;
}

// Unlit boxes side by side, each case's centre read back.
std::vector<Color> Draw(const std::vector<ColorCase>& cases, const Mesh& mesh, std::size_t& drawCalls) {
    Renderer3D world;
    world.SetEnvironment(Flat());
    const CameraView view = CameraView::LookAt({0, 0, -6}, {0, 0, 0}, {W, H});
    world.BeginFrame(view, {0, 0, 0, 1});
    std::vector<Vec3> centres;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Vec3 at{(static_cast<float>(i) - 0.5f * static_cast<float>(cases.size() - 1)) * 1.5f, 0, 0};
        Material m;
        m.Unlit = true;
        m.BaseColor = cases[i].Base;
        m.MultColor = cases[i].Mult;
        m.AddColor = cases[i].Add;
        world.Submit(mesh, glm::translate(Mat4(1.0f), at), m);
        centres.push_back(at);
    }
    world.EndFrame();
    drawCalls = world.DrawCallsLastFrame();
    const PixelImage shot = ReadFramebuffer(W, H);
    std::vector<Color> seen;
    for (const Vec3& c : centres) {
        const Vec3 p = WorldToScreenPoint(view, c);
        seen.push_back(shot.Pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    return seen;
}

void ExpectColors(const std::vector<ColorCase>& cases, const std::vector<Color>& seen) {
    ASSERT_EQ(seen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_NEAR(seen[i].R, cases[i].Expected.R, 0.02f);
        EXPECT_NEAR(seen[i].G, cases[i].Expected.G, 0.02f);
        EXPECT_NEAR(seen[i].B, cases[i].Expected.B, 0.02f);
    }
}
}  // namespace

TEST(MaterialColor, MultiplyAndAddColoursTintObjectsOfOneMeshInOneDraw) {
    auto window = platform::testing::OpenOffscreen(W, H);
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    const std::vector<ColorCase> cases = {
        {"untinted", {0.6f, 0.4f, 0.2f, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.6f, 0.4f, 0.2f, 1}},
        {"multiplied", {0.6f, 0.4f, 0.2f, 1}, {0.5f, 1, 0, 1}, {0, 0, 0, 0}, {0.3f, 0.4f, 0, 1}},
        {"added", {0.6f, 0.4f, 0.2f, 1}, {1, 1, 1, 1}, {0.2f, 0.4f, 0.6f, 1}, {0.8f, 0.8f, 0.8f, 1}},
        // A locked egg: black times, black plus.
        {"locked", {0.6f, 0.4f, 0.2f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}},
        // The unlock flash: white added saturates whatever the base.
        {"flashed", {0.6f, 0.4f, 0.2f, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    std::size_t drawCalls = 0;
    const Mesh box = Mesh::Box();
    ExpectColors(cases, Draw(cases, box, drawCalls));
    EXPECT_EQ(drawCalls, 1u) << "one mesh, one instanced draw, whatever the tints";
}

TEST(MaterialColor, TheAddColourComesAfterTheVertexTint) {
    auto window = platform::testing::OpenOffscreen(W, H);
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    // base 0.8 × tint 0.5 × mult + add; a CPU-baked (base × mult + add) × tint would give half
    // the add colour.
    const std::vector<ColorCase> cases = {
        {"tint only", {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.4f, 0.4f, 0.4f, 1}},
        {"tint then add", {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}, {0.5f, 0, 0, 1}, {0.9f, 0.4f, 0.4f, 1}},
        {"tint, mult, add",
         {0.8f, 0.8f, 0.8f, 1},
         {0.5f, 0.5f, 0.5f, 1},
         {0, 0.2f, 0, 1},
         {0.2f, 0.4f, 0.2f, 1}},
    };
    std::size_t drawCalls = 0;
    const Mesh box = TintedBox(0.5f);
    ExpectColors(cases, Draw(cases, box, drawCalls));
}
