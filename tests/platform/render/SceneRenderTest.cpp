/*
 * Checks which cameras, renderers and lights take part in a frame and with which matrices, without
 * opening a window or reading a pixel. The fixture builds small scenes in its own Engine; most
 * tests then question Camera or Light directly, or call SceneRenderer::Collect, which returns the
 * draws for one camera. The last two tests run whole frames to check overlays, logging and the
 * number of submitted draws. The screen size is static and shared between tests, so SetUp puts it
 * back to 800 by 600 each time.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace platform;

namespace {
class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Screen::SetSize({800, 600});
    }

    // The camera keeps its default rotation and so looks along +Z. Only a camera added with main
    // set gets the tag that Camera::Main() looks for.
    Camera& AddCamera(const char* name, const Vec3& at, bool main = true) {
        SceneObject& o = engine.ActiveScene().CreateObject(name);
        if (main) o.SetTag("MainCamera");
        o.Node().SetPosition(at);
        return o.AddComponent<Camera>();
    }
    MeshRenderer& AddBox(const char* name, const Vec3& at, int layer = 0) {
        SceneObject& o = engine.ActiveScene().CreateObject(name);
        o.Node().SetPosition(at);
        o.SetLayer(layer);
        return o.AddComponent<MeshRenderer>("box");
    }
    // Keeps the order of the draws, so comparing the result also checks the order in which Collect
    // returns them.
    static std::vector<std::string> Names(const std::vector<SceneDraw>& draws) {
        std::vector<std::string> out;
        for (const SceneDraw& d : draws) out.push_back(d.Renderer->Object().Name());
        return out;
    }

    Engine engine;
};
}  // namespace

TEST_F(SceneRenderTest, MainCameraIsTheLiveOneTaggedMainCamera) {
    // Main() is static, so this also needs the cameras of earlier tests to be gone with their
    // engines.
    EXPECT_EQ(Camera::Main(), nullptr);
    AddCamera("Side", {0, 0, 0}, false);
    Camera& disabled = AddCamera("Disabled", {0, 0, 0});
    disabled.SetEnabled(false);
    Camera& inactive = AddCamera("Inactive", {0, 0, 0});
    inactive.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& main = AddCamera("Main", {0, 0, 0});
    EXPECT_EQ(Camera::Main(), &main);
    main.SetEnabled(false);
    inactive.Object().SetActive(true);
    // The camera named Disabled is tagged too and was created earlier, but it is still switched
    // off and must be passed over.
    EXPECT_EQ(Camera::Main(), &inactive);
}

TEST_F(SceneRenderTest, CameraProjectsFromItsNodeAtTheScreenSize) {
    Camera& cam = AddCamera("Main", {0, 1, -10});
    // The point is straight ahead, so it falls on the middle of 800 by 600, and z is its distance
    // from the camera, from -10 to 0.
    Vec3 p = cam.WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(p.x, 400, 1e-3);
    EXPECT_NEAR(p.y, 300, 1e-3);
    EXPECT_NEAR(p.z, 10, 1e-3);
    Screen::SetSize({1000, 500});
    // The camera follows the current screen size without being told: half of 1000 is 500.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 1, 0}).x, 500, 1e-3);
    // Turned to face +X, a point on +X is straight ahead.
    cam.Node().SetEulerAngles({0, 90, 0});
    // Viewport positions run from 0 to 1 across the view, so 0.5 is the middle; z is again the
    // distance in world units.
    Vec3 v = cam.WorldToViewportPoint({5, 1, -10});
    EXPECT_NEAR(v.x, 0.5f, 1e-4);
    EXPECT_NEAR(v.z, 5, 1e-3);
    Ray r = cam.ScreenPointToRay({500, 250});
    EXPECT_NEAR(glm::dot(r.Direction, Vec3(1, 0, 0)), 1, 1e-4);
}

TEST_F(SceneRenderTest, BadCameraSettingsAreRefused) {
    Camera& cam = AddCamera("Main", {0, 0, 0});
    LogCapture log;
    // Each refused call writes one log line and changes nothing, so the defaults of 60, 0.1 and
    // 500 remain.
    cam.SetFieldOfView(0);
    cam.SetClipPlanes(5, 1);
    EXPECT_EQ(cam.FieldOfView(), 60);
    EXPECT_EQ(cam.NearClipPlane(), 0.1f);
    EXPECT_EQ(cam.FarClipPlane(), 500);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(SceneRenderTest, CollectsOnlyLiveRenderersWithKnownMeshes) {
    Camera& cam = AddCamera("Main", {0, 0, -10});
    AddBox("Shown", {0, 0, 0});
    AddBox("Disabled", {0, 0, 0}).SetEnabled(false);
    AddBox("Inactive", {0, 0, 0}).Object().SetActive(false);
    AddBox("Unknown", {0, 0, 0}).SetMesh("noSuchMesh");
    SceneObject& parent = engine.ActiveScene().CreateObject("Parent");
    SceneObject& child = engine.ActiveScene().CreateObject("Child", &parent);
    child.AddComponent<MeshRenderer>("sphere");
    // The child's own switch stays on; it is hidden because its parent is inactive, and it comes
    // back when the parent does.
    parent.SetActive(false);
    EXPECT_EQ(Names(SceneRenderer::Collect(engine, cam)), std::vector<std::string>{"Shown"});
    parent.SetActive(true);
    EXPECT_EQ(Names(SceneRenderer::Collect(engine, cam)), (std::vector<std::string>{"Shown", "Child"}));
}

TEST_F(SceneRenderTest, DrawsAtTheWorldMatrixThroughParents) {
    Camera& cam = AddCamera("Main", {0, 0, -10});
    SceneObject& parent = engine.ActiveScene().CreateObject("Parent");
    parent.Node().SetPosition({5, 0, 0});
    parent.Node().SetLocalScale({2, 2, 2});
    SceneObject& child = engine.ActiveScene().CreateObject("Child", &parent);
    child.Node().SetLocalPosition({1, 0, 0});
    child.AddComponent<MeshRenderer>("box");
    auto draws = SceneRenderer::Collect(engine, cam);
    ASSERT_EQ(draws.size(), 1u);
    // The parent's scale applies to the child's offset: 5 + 2 * 1 = 7. Matrices are stored by
    // column, so Model[3] is the translation and Model[0].x the inherited scale.
    EXPECT_NEAR(draws[0].Model[3].x, 7, 1e-5);
    EXPECT_NEAR(draws[0].Model[0].x, 2, 1e-5);
}

TEST_F(SceneRenderTest, LayerCullDistancesHideFarObjects) {
    Camera& cam = AddCamera("Main", {0, 0, 0});
    // A distance of 0 sets no limit of its own and leaves the far clip in charge, which is why the
    // box on layer 31 is still drawn.
    std::array<float, 32> cull{};
    cull[5] = 20;
    cull[6] = 1000;  // beyond the far clip: the far clip wins
    cam.SetLayerCullDistances(cull);
    struct Case {
        const char* name;
        float z;
        int layer;
        bool drawn;
    };
    // Distances go to the nearest face of the unit box, so z = 20.4 is 19.9 away.
    const Case cases[] = {
        {"L5Near", 10, 5, true},   {"L5Edge", 20.4f, 5, true},  {"L5Far", 30, 5, false},
        {"L0Far", 400, 0, true},   {"L0Beyond", 600, 0, false}, {"L6Beyond", 600, 6, false},
        {"L31Near", 10, 31, true},
    };
    // Layer 5 ends at 20, so its box at 30 is dropped. On layer 0 only the far clip of 500 counts:
    // 400 is drawn and 600 is not.
    for (const Case& c : cases) AddBox(c.name, {0, 0, c.z}, c.layer);
    auto names = Names(SceneRenderer::Collect(engine, cam));
    for (const Case& c : cases) {
        bool found = std::find(names.begin(), names.end(), c.name) != names.end();
        EXPECT_EQ(found, c.drawn) << c.name;
    }
}

TEST_F(SceneRenderTest, CullingMaskHidesLayers) {
    Camera& cam = AddCamera("Main", {0, 0, -10});
    AddBox("Default", {0, 0, 0}, 0);
    AddBox("Pets", {0, 0, 0}, 8);
    cam.SetCullingMask(~(1u << 8));
    EXPECT_EQ(Names(SceneRenderer::Collect(engine, cam)), std::vector<std::string>{"Default"});
    cam.SetCullingMask(1u << 8);
    EXPECT_EQ(Names(SceneRenderer::Collect(engine, cam)), std::vector<std::string>{"Pets"});
}

TEST_F(SceneRenderTest, TargetTextureSetsTheViewSize) {
    Camera& cam = AddCamera("Preview", {0, 0, -10}, false);
    cam.SetTargetTexture(std::make_shared<RenderTexture>(128, 64));
    // With a target texture the camera ignores the 800 by 600 screen, so the centre is at x = 128
    // / 2 = 64.
    EXPECT_EQ(cam.View().ViewportSize, Vec2(128, 64));
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 0}).x, 64, 1e-3);
    LogCapture log;
    // A size that is not positive is logged and replaced, so the object remains usable.
    RenderTexture bad(0, -5);
    EXPECT_EQ(bad.Width(), 256);
    EXPECT_TRUE(log.Contains("not a usable size"));
}

TEST_F(SceneRenderTest, LightShinesAlongItsNodesForward) {
    SceneObject& sun = engine.ActiveScene().CreateObject("Sun");
    sun.Node().SetEulerAngles({90, 0, 0});  // pitched straight down
    Light& light = sun.AddComponent<Light>();
    light.SetIntensity(1.5f);
    light.SetAmbient({0, 0, 1, 1}, {1, 0, 0, 1});
    EXPECT_EQ(Light::Main(), &light);
    RenderEnvironment env;
    light.Apply(env);
    EXPECT_NEAR(env.Light.Direction.y, -1, 1e-5);
    EXPECT_EQ(env.Light.Intensity, 1.5f);
    EXPECT_EQ(env.AmbientSky, (Color{0, 0, 1, 1}));
    light.SetEnabled(false);
    EXPECT_EQ(Light::Main(), nullptr);
}

TEST_F(SceneRenderTest, OverlaysRunInOrderAndOneThatThrowsDoesNotStopTheRest) {
    SceneRenderer renderer(engine);
    AddCamera("Main", {0, 0, -5});
    AddBox("Box", {0, 0, 0});
    std::vector<int> ran;
    renderer.AddOverlay([&](Renderer2D&) { ran.push_back(1); });
    // RenderFrame catches the exception, logs its text and goes on to the third overlay.
    renderer.AddOverlay([&](Renderer2D&) { throw std::runtime_error("broken widget"); });
    renderer.AddOverlay([&](Renderer2D&) { ran.push_back(3); });
    LogCapture log;
    renderer.RenderFrame({800, 600});
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains("broken widget"));
    // There is no window here, so this counts what the camera submitted and not what reached a
    // screen.
    EXPECT_EQ(renderer.SubmittedLastFrame(), 1u);
}

TEST_F(SceneRenderTest, NoMainCameraIsReportedOnce) {
    SceneRenderer renderer(engine);
    LogCapture log;
    renderer.RenderFrame({800, 600});
    // The second frame has the same problem but must not add another log line.
    renderer.RenderFrame({800, 600});
    EXPECT_EQ(log.Count("No camera tagged \"MainCamera\" is rendering"), 1u);
    EXPECT_EQ(renderer.SubmittedLastFrame(), 0u);
}
