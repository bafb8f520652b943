// Drawing a whole world cheaply: repeated meshes share one instanced draw, the camera's view and
// draw distances decide what is drawn, the sun's shadow map darkens the ground under objects,
// and the UI keeps text and sprites in one batch.
#include "Offscreen.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace platform;

namespace {
// The window, the projection and the framebuffer readback share this size, so a projected point
// can be used directly as a pixel position.
constexpr int W = 320, H = 240;

// The scale applies first and the translation second, so p is the final centre whatever the scale.
// A negative scale component mirrors the mesh.
Mat4 At(Vec3 p, Vec3 scale = {1, 1, 1}) {
    return glm::scale(glm::translate(Mat4(1.0f), p), scale);
}

// The plain sum of the three channels, from 0 for black to 3 for white, with alpha left out.
// Thresholds in the tests below are on that scale.
float Brightness(Color c) {
    return c.R + c.G + c.B;
}
}  // namespace

// The eye is at z = -10 looking towards +z. Culling may drop a box only when no part of it can be
// seen, so the box across the edge and the one enclosing the eye must be kept although large parts
// of them lie outside.
TEST(Frustum, KeepsBoxesInsideOrAcrossAndDropsThoseWhollyOutside) {
    const CameraView view = CameraView::LookAt({0, 0, -10}, {0, 0, 0}, {W, H});
    const Frustum frustum(view.ViewProjection());
    struct Case {
        const char* what;
        Bounds box;
        bool seen;
    };
    const Case cases[] = {
        {"ahead", {{-1, -1, -1}, {1, 1, 1}}, true},
        {"behind the camera", {{-1, -1, -20}, {1, 1, -15}}, false},
        {"far to the side", {{40, -1, -1}, {42, 1, 1}}, false},
        {"across the left edge", {{-30, -1, 5}, {0, 1, 6}}, true},
        {"beyond the far clip", {{-1, -1, 600}, {1, 1, 610}}, false},
        {"around the camera", {{-50, -50, -50}, {50, 50, 50}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(frustum.Intersects(c.box), c.seen) << c.what;
    EXPECT_TRUE(frustum.Contains({0, 0, 0}));
    // One unit behind the eye, on the axis of view: a test that ignored the sign of the depth
    // would accept it.
    EXPECT_FALSE(frustum.Contains({0, 0, -11}));
}

// Draws thirty boxes in three rows of ten, with three colours in turn. Colour has to travel with
// the instance, because a change of colour must not split the draw. Mirroring does split it, since
// a negative scale reverses the winding of the triangles.
TEST(Batching, RepeatedMeshesShareOneDrawEachWithItsOwnColour) {
    auto window = platform::testing::OpenOffscreen(W, H);
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    Renderer3D world;
    RenderEnvironment env;
    // Fog and shadows would tint the pixels or add draws of their own. With them off and the
    // material unlit, a pixel equals its base colour and the draw count covers the boxes alone.
    env.Fog = false;
    env.ShadowMap = false;
    env.BlobShadows = false;
    world.SetEnvironment(env);
    const CameraView view = CameraView::LookAt({0, 0, -12}, {0, 0, 0}, window->DrawableSize());
    world.BeginFrame(view, {0, 0, 0, 1});
    const Color colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 30; ++i) {
        Material m;
        m.Unlit = true;
        m.BaseColor = colours[i % 3];
        // Every third box mirrored: it still shows its outside.
        const Vec3 scale = i % 3 == 2 ? Vec3(-0.8f, 0.8f, 0.8f) : Vec3(0.8f);
        world.Submit(*MeshLibrary::Shared().Get("box"),
                     At({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 1.0f, 0}, scale), m);
    }
    // The submitted boxes are grouped and drawn here, so the count and the pixels are read after
    // this call. Of the thirty boxes, twenty are plain and ten mirrored.
    world.EndFrame();
    // One run of plain boxes, one of mirrored ones.
    EXPECT_EQ(world.DrawCallsLastFrame(), 2u);
    const PixelImage shot = ReadFramebuffer(W, H);
    // The sample point is the middle of the near face: a box scaled to 0.8 reaches 0.4 towards the
    // camera, which stands at z = -12. If the mirrored boxes were culled the wrong way round, the
    // blue samples would show it.
    for (int i = 0; i < 30; ++i) {
        const Vec3 p = WorldToScreenPoint(
            view, {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 1.0f, -0.4f});
        const Color c = shot.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        const Color want = colours[i % 3];
        EXPECT_NEAR(c.R, want.R, 0.05f) << "box " << i;
        EXPECT_NEAR(c.G, want.G, 0.05f) << "box " << i;
        EXPECT_NEAR(c.B, want.B, 0.05f) << "box " << i;
    }
}

// The ground's depth is laid down before anything is shaded, and its shading must then land on
// exactly that depth however the ground is placed; where a ground piece dissolves at a draw
// distance, what lies behind it shows through its holes, not the sky.
TEST(Batching, GroundIsShadedOnItsOwnDepthAndItsFadingHolesShowWhatIsBehind) {
    auto window = platform::testing::OpenOffscreen(W, H);
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    // Sky, ground and slab each own one colour channel, so a pixel's source can be told from the
    // channel that is lit.
    const Color sky{0, 0, 1, 1}, grass{0, 1, 0, 1}, below{1, 0, 0, 1};
    struct Case {
        const char* what;
        Mat4 ground;
        bool shadows;
    };
    // Read from right to left: the plate is scaled, turned by 0.13 radians (about 7 degrees)
    // around its own centre, then moved. The odd offsets give depths that do not fall on round
    // values, where a mismatch between the depth pass and the shading pass would show as missing
    // pixels.
    const Mat4 tilted =
        glm::rotate(glm::translate(Mat4(1.0f), {0.3f, 0.17f, -0.2f}), 0.13f, Vec3(1, 0, 0.4f)) *
        glm::scale(Mat4(1.0f), {24.0f, 0.05f, 24.0f});
    const Case cases[] = {
        {"level", At({0, 0, 0}, {24, 0.05f, 24}), true},
        {"tilted and off the grid", tilted, true},
        {"level, blob shadows", At({0, 0, 0}, {24, 0.05f, 24}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renderer3D world;
        RenderEnvironment env;
        env.Fog = false;
        env.ShadowMap = c.shadows;
        world.SetEnvironment(env);
        const CameraView view = CameraView::LookAt({0, 6, -6}, {0, 0, 0}, window->DrawableSize());
        Material ground, under;
        ground.Unlit = under.Unlit = true;
        ground.BaseColor = grass;
        under.BaseColor = below;
        // Full fade checks that shading lands on the depth already laid down. Half fade then
        // punches holes, which must be present in the depth as well, or the slab behind would be
        // rejected.
        for (float fade : {1.0f, 0.5f}) {
            world.BeginFrame(view, sky);
            DrawOptions options;
            options.Fade = fade;
            world.Submit(*MeshLibrary::Shared().Get("box"), c.ground, ground, options);
            // A slab under the middle of the ground, hidden wherever the ground is drawn.
            world.Submit(*MeshLibrary::Shared().Get("box"), At({0, -1, 0}, {6, 0.5f, 6}), under);
            world.EndFrame();
            const PixelImage shot = ReadFramebuffer(W, H);
            int grassPixels = 0, belowPixels = 0, skyPixels = 0;
            // Counts a 16 by 16 window, 256 pixels, around the point the camera looks at. The view
            // goes down at 45 degrees, so a ray through the ground's centre meets the slab's top
            // at -0.75 only 0.75 m further on, well within its 3 m half width.
            for (int y = H / 2 - 8; y < H / 2 + 8; ++y)
                for (int x = W / 2 - 8; x < W / 2 + 8; ++x) {
                    const Color p = shot.Pixel(x, y);
                    grassPixels += p.G > 0.9f && p.R < 0.1f;
                    belowPixels += p.R > 0.9f && p.G < 0.1f;
                    skyPixels += p.B > 0.9f;
                }
            // Sky here would mean either a ground pixel that failed its own depth or a hole with
            // nothing drawn behind it.
            EXPECT_EQ(skyPixels, 0) << "fade " << fade;
            if (fade == 1.0f) {
                EXPECT_EQ(grassPixels, 256);
            } else {
                // Half of 256 would be 128. Asking for more than 64 of each colour leaves room for
                // the dissolve pattern while still ruling out a ground that is wholly solid or
                // wholly gone.
                EXPECT_GT(grassPixels, 64) << "half dissolved";
                EXPECT_GT(belowPixels, 64) << "the slab shows through the holes";
            }
        }
    }
}

// Sprites and text alternate on purpose. If each kind needed its own texture, the ten calls would
// break into many batches, so a count of one depends on both drawing from the same atlas.
TEST(Batching, TextAndSpritesStayInOneBatch) {
    auto window = platform::testing::OpenOffscreen(W, H);
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    Renderer2D ui;
    Font font;
    ui.Begin(window->DrawableSize());
    for (int i = 0; i < 5; ++i) {
        ui.DrawSprite({10, 10 + 40.0f * static_cast<float>(i), 30, 30}, BuiltinSprite::Circle, {1, 1, 1, 1});
        ui.DrawText(font, "Coins 120", {50, 15 + 40.0f * static_cast<float>(i)}, 20, {1, 1, 0, 1});
    }
    ui.End();
    EXPECT_EQ(ui.BatchesLastFrame(), 1u);
    const PixelImage shot = ReadFramebuffer(W, H);
    // The first circle fills the square from 10 to 40 on both axes, which puts its centre at 25,
    // 25.
    EXPECT_GT(shot.Pixel(25, 25).R, 0.9f) << "a circle is drawn";
    int yellow = 0;
    // Scans the area of the first line of text, placed at 50, 15 with size 20. High red with low
    // blue picks out the yellow glyphs and ignores white.
    for (int x = 50; x < 160; ++x)
        for (int y = 12; y < 32; ++y)
            if (shot.Pixel(x, y).R > 0.8f && shot.Pixel(x, y).B < 0.3f) ++yellow;
    EXPECT_GT(yellow, 30) << "text is drawn from the font atlas in the same batch";
}

namespace {
// A camera over a ground plate, the sun from straight above, and a raised box whose shadow
// falls straight down onto the plate.
class ShadowTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the tests may use the renderer without
    // checking it. The window comes first because the renderer draws through its OpenGL context.
    void SetUp() override {
        window = platform::testing::OpenOffscreen(W, H, "shadow test");
        if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
        Screen::SetSize({W, H});
        renderer = std::make_unique<SceneRenderer>(engine);
        SceneObject& cam = engine.ActiveScene().CreateObject("Main Camera");
        cam.SetTag(Camera::MainCameraTag);
        cam.Node().SetPosition({0, 12, -12});
        cam.Node().LookAt({0, 0, 0});
        cam.AddComponent<Camera>().SetBackgroundColor({0.5f, 0.7f, 0.9f, 1});
        SceneObject& sun = engine.ActiveScene().CreateObject("Sun");
        sun.Node().SetEulerAngles({90, 0, 0});  // straight down
        sun.AddComponent<Light>();
        SceneObject& ground = engine.ActiveScene().CreateObject("Ground");
        // The ground is 1 m thick, so a centre at -0.5 puts its top at height 0, the level at
        // which the shadows are sampled.
        ground.Node().SetPosition({0, -0.5f, 0});
        ground.Node().SetLocalScale({30, 1, 30});
        Material grass;
        grass.BaseColor = {0.5f, 0.7f, 0.4f, 1};
        ground.AddComponent<MeshRenderer>("box", grass);
        SceneObject& box = engine.ActiveScene().CreateObject("Box");
        box.Node().SetPosition({0, 2, 0});
        // The box covers -1 to 1 in x and z. With the sun overhead, its shadow has that same
        // footprint at whatever height the box floats.
        box.Node().SetLocalScale({2, 0.5f, 2});
        box.AddComponent<MeshRenderer>("box", Material{}, true);
        // Fog would change brightness with distance and blur the comparison between two places on
        // the ground.
        renderer->Environment().Fog = false;
    }

    // Brightness of the ground straight under the box and well to its side.
    std::pair<float, float> UnderAndBeside() {
        renderer->RenderFrame({W, H});
        const PixelImage shot = ReadFramebuffer(W, H);
        const CameraView view = Camera::Main()->View();
        // Just in front of the box's footprint as the camera sees it, where the box does not hide it.
        const Vec3 under = WorldToScreenPoint(view, {0, 0.01f, -0.7f});
        const Vec3 beside = WorldToScreenPoint(view, {5, 0.01f, -0.7f});
        return {Brightness(shot.Pixel(static_cast<int>(under.x), static_cast<int>(under.y))),
                Brightness(shot.Pixel(static_cast<int>(beside.x), static_cast<int>(beside.y)))};
    }

    // Members are destroyed in reverse order: the renderer goes first, while both the engine it
    // was built on and the window's context still exist.
    std::unique_ptr<Window> window;
    Engine engine;
    std::unique_ptr<SceneRenderer> renderer;
};
}  // namespace

TEST_F(ShadowTest, TheSunsShadowMapDarkensTheGroundUnderAnObject) {
    // Without this check a blob shadow could darken the ground and let the comparison pass for the
    // wrong reason.
    ASSERT_TRUE(renderer->World().ShadowsActive());
    const auto [under, beside] = UnderAndBeside();
    EXPECT_LT(under, beside * 0.8f);
    EXPECT_GT(renderer->World().ShadowDrawCallsLastFrame(), 0u);
}

TEST_F(ShadowTest, AnObjectOutOfViewStillCastsIntoIt) {
    // Raised high above the top of the picture, its shadow still lands on the ground in view.
    engine.ActiveScene().Find("Box")->Node().SetPosition({0, 30, 0});
    const auto [under, beside] = UnderAndBeside();
    EXPECT_LT(under, beside * 0.8f);
}

TEST_F(ShadowTest, OutOfViewOnlyWhatCanShadowThePictureGoesIntoTheShadowMap) {
    // All within the shadowed region and out of view: one high above the ground in view, the
    // others behind the camera, their shadows falling straight down out of view as well. The
    // static one stays, so the cached map of static shadows does not change as the camera turns.
    engine.ActiveScene().Find("Box")->Node().SetPosition({0, 30, 0});
    for (const char* name : {"Behind", "Static behind"}) {
        SceneObject& behind = engine.ActiveScene().CreateObject(name);
        // The first letter of the name decides both the place and the static flag. At z = -30 the
        // objects are 18 m behind the camera.
        behind.Node().SetPosition({name[0] == 'S' ? 3.0f : 0.0f, 2, -30});
        behind.Node().SetLocalScale({2, 0.5f, 2});
        behind.AddComponent<MeshRenderer>("sphere").SetStatic(name[0] == 'S');
    }
    renderer->RenderFrame({W, H});  // places this frame's shadowed region
    // The draw list is gathered directly so that the culling decision itself can be inspected.
    // Passing the world lets Collect consider shadows; it needs the region placed by the frame
    // rendered just before.
    std::vector<SceneDraw> draws;
    SceneRenderer::Collect(engine, *Camera::Main(), draws, &renderer->World());
    // Returns a pointer into the list, valid as long as draws is not changed. Entries without a
    // renderer are passed over.
    auto find = [&](const char* name) -> const SceneDraw* {
        for (const SceneDraw& d : draws)
            if (d.Renderer && d.Renderer->Object().Name() == name) return &d;
        return nullptr;
    };
    ASSERT_NE(find("Box"), nullptr);
    // ShadowOnly marks a draw that feeds the shadow map without appearing in the picture. The
    // moving object behind the camera is dropped entirely, as its shadow cannot reach the view.
    EXPECT_TRUE(find("Box")->ShadowOnly);
    EXPECT_EQ(find("Behind"), nullptr);
    ASSERT_NE(find("Static behind"), nullptr);
    EXPECT_TRUE(find("Static behind")->ShadowOnly);
    ASSERT_NE(find("Ground"), nullptr);
    EXPECT_FALSE(find("Ground")->ShadowOnly);
}

TEST_F(ShadowTest, AStaticCastersShadowIsDrawnOnceAndFollowsItWhenItMovesOrGoes) {
    SceneObject& box = *engine.ActiveScene().Find("Box");
    box.GetComponent<MeshRenderer>()->SetStatic(true);
    const auto [under, beside] = UnderAndBeside();
    EXPECT_LT(under, beside * 0.8f);
    // The counter is cumulative, so the test keeps the value after the first frame and compares
    // later ones against it.
    const std::size_t drawn = renderer->World().StaticShadowRedraws();
    EXPECT_GT(drawn, 0u);
    UnderAndBeside();
    EXPECT_EQ(renderer->World().StaticShadowRedraws(), drawn) << "nothing changed: the cached map serves";

    box.Node().SetPosition({5, 2, 0});
    const auto [oldPlace, newPlace] = UnderAndBeside();
    // The shadow now lies on the second sample. The factor 1.25 is the same margin as the 0.8 used
    // above, seen from the other side.
    EXPECT_GT(oldPlace, newPlace * 1.25f) << "the shadow moved with its caster";

    box.SetActive(false);
    const auto [left, right] = UnderAndBeside();
    EXPECT_NEAR(left, right, 0.05f) << "a caster gone leaves no shadow behind";
}

TEST_F(ShadowTest, AMovingCasterShadowsOverTheCachedStaticMapWithoutRedrawingIt) {
    // The pillar exists to give the static map some content. It covers roughly -6.25 to -5.75 in
    // x, clear of both sampled places.
    SceneObject& pillar = engine.ActiveScene().CreateObject("Pillar");
    pillar.Node().SetPosition({-6, 1, 3});
    pillar.Node().SetLocalScale({0.5f, 2, 0.5f});
    pillar.AddComponent<MeshRenderer>("box").SetStatic(true);
    // The first frame fills the static map; the count is taken after it, so any later increase
    // must come from the moving box.
    UnderAndBeside();
    const std::size_t drawn = renderer->World().StaticShadowRedraws();
    SceneObject& box = *engine.ActiveScene().Find("Box");
    for (float x : {0.0f, 5.0f}) {
        box.Node().SetPosition({x, 2, 0});
        const auto [atZero, atFive] = UnderAndBeside();
        if (x == 0)
            EXPECT_LT(atZero, atFive * 0.8f);
        else
            EXPECT_LT(atFive, atZero * 0.8f);
    }
    EXPECT_EQ(renderer->World().StaticShadowRedraws(), drawn);
}

// A static caster that comes, goes or moves redraws only its patch of the cached map; the picture
// must be the one a renderer that caches nothing draws, to the pixel, and the rest of the map
// must not be drawn again.
TEST_F(ShadowTest, AStaticCasterThatComesGoesOrMovesRedrawsOnlyItsPatchOfTheCachedMap) {
    // The remaining casters are all static, so every shadow in the picture passes through the
    // cached map.
    engine.ActiveScene().Find("Box")->SetActive(false);
    std::vector<SceneObject*> pillars;
    for (int i = 0; i < 6; ++i) {
        SceneObject& p = engine.ActiveScene().CreateObject("Pillar");
        p.Node().SetPosition({-7.5f + 3.0f * static_cast<float>(i), 1.5f, 2});
        p.Node().SetLocalScale({0.8f, 3, 0.8f});
        p.AddComponent<MeshRenderer>(i % 2 ? "box" : "sphere").SetStatic(true);
        pillars.push_back(&p);
    }
    // A second renderer on the same engine serves as the reference. It sees the same scene and
    // settings but builds its shadows without the static cache.
    SceneRenderer fresh(engine);
    fresh.Environment().Fog = false;
    fresh.World().SetCacheStaticShadows(false);
    // The change is a plain function pointer, which works because the lambdas capture nothing;
    // what they need is passed in. Changes accumulate, so each step starts from the scene the
    // previous one left.
    struct Step {
        const char* what;
        void (*change)(std::vector<SceneObject*>&, Scene&);
    };
    const Step steps[] = {
        {"first frame", [](std::vector<SceneObject*>&, Scene&) {}},
        {"a box moves",
         [](std::vector<SceneObject*>& p, Scene&) {
             p[1]->Node().SetPosition({-3.5f, 1.5f, -1});
         }},
        {"a sphere goes", [](std::vector<SceneObject*>& p, Scene&) { p[2]->SetActive(false); }},
        {"one comes",
         [](std::vector<SceneObject*>&, Scene& scene) {
             SceneObject& o = scene.CreateObject("Newcomer");
             o.Node().SetPosition({1, 1, -3});
             o.AddComponent<MeshRenderer>("box").SetStatic(true);
         }},
        {"two far apart change at once",
         [](std::vector<SceneObject*>& p, Scene&) {
             p[0]->Node().SetLocalScale({1.2f, 2, 1.2f});
             p[5]->Node().SetEulerAngles({0, 30, 0});
         }},
        {"nothing changes", [](std::vector<SceneObject*>&, Scene&) {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(pillars, engine.ActiveScene());
        // Both counters are read after the change and before the frame, so the differences below
        // belong to this one frame.
        const std::size_t redraws = renderer->World().StaticShadowRedraws();
        const std::size_t patches = renderer->World().StaticShadowPatches();
        renderer->RenderFrame({W, H});
        // Both renderers draw into the same framebuffer, so this picture must be read back before
        // the reference is drawn over it.
        const PixelImage cached = ReadFramebuffer(W, H);
        fresh.RenderFrame({W, H});
        const PixelImage drawnWhole = ReadFramebuffer(W, H);
        int differing = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Color a = cached.Pixel(x, y), b = drawnWhole.Pixel(x, y);
                // Exact equality, with no tolerance: even a slight seam at the edge of a redrawn
                // patch counts as a difference.
                differing += a.R != b.R || a.G != b.G || a.B != b.B;
            }
        EXPECT_EQ(differing, 0);
        // The loop variable is a reference, so its address identifies the step. The first frame
        // draws the map whole, a change adds one patch and no full redraw, and the last step adds
        // neither. Two pillars 15 m apart changing together still count as one.
        const bool first = &step == &steps[0], still = &step == &steps[std::size(steps) - 1];
        EXPECT_EQ(renderer->World().StaticShadowRedraws() - redraws, first ? 1u : 0u);
        EXPECT_EQ(renderer->World().StaticShadowPatches() - patches, first || still ? 0u : 1u);
    }
}

// The presenter shows the frame before once this one is about to draw to the screen: exactly once
// a frame whatever cameras there are (never, and the window would freeze on an old picture), and
// only after the shadow map and the pictures drawn into textures, which overlap that wait.
TEST_F(ShadowTest, TheHookBeforeTheScreenRunsOnceAFrameAfterTheShadowPass) {
    struct Case {
        const char* what;
        bool mainCamera, pictureCamera, stackedCamera;
    };
    const Case cases[] = {
        {"the main camera", true, false, false},
        {"a picture camera first", true, true, false},
        {"two screen cameras", true, false, true},
        {"no camera at all", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine and renderer for each case keep cameras and counts from carrying over.
        // They draw through the fixture's window.
        Engine local;
        SceneRenderer scene(local);
        scene.Environment().Fog = false;
        // Cameras share one viewpoint and differ in depth, which orders them: the picture camera
        // at -1 comes before the main one at 0, the stacked one at 1 after it. The caller adds the
        // tag or target that sets a camera apart.
        auto camera = [&](const char* name, int depth) -> Camera& {
            SceneObject& o = local.ActiveScene().CreateObject(name);
            o.Node().SetPosition({0, 12, -12});
            o.Node().LookAt({0, 0, 0});
            Camera& cam = o.AddComponent<Camera>();
            cam.SetDepth(static_cast<float>(depth));
            return cam;
        };
        if (c.mainCamera) camera("Main", 0).Object().SetTag(Camera::MainCameraTag);
        if (c.pictureCamera) camera("Picture", -1).SetTargetTexture(std::make_shared<RenderTexture>(64, 64));
        if (c.stackedCamera) camera("Stacked", 1).SetClearMode(ClearMode::DepthOnly);
        SceneObject& box = local.ActiveScene().CreateObject("Box");
        box.Node().SetPosition({0, 2, 0});
        box.AddComponent<MeshRenderer>("box");
        int calls = 0;
        std::size_t shadowCallsBefore = 0;
        // The hook notes the shadow draw count at the moment it runs. A value above zero means
        // shadow draws had already been counted by then.
        scene.SetBeforeScreen([&] {
            ++calls;
            shadowCallsBefore = scene.World().ShadowDrawCallsLastFrame();
        });
        for (int frame = 0; frame < 3; ++frame) {
            // Reset before each frame, so a frame with no call cannot be hidden by another with
            // two. The case without cameras must still give one call.
            calls = 0;
            scene.RenderFrame({W, H});
            EXPECT_EQ(calls, 1) << "frame " << frame;
        }
        if (c.mainCamera && !c.stackedCamera) {
            EXPECT_GT(shadowCallsBefore, 0u) << "the shadow pass came first";
        }
    }
}

TEST_F(ShadowTest, WithTheShadowMapOffFlaggedObjectsGetABlobInstead) {
    renderer->Environment().ShadowMap = false;
    const auto [under, beside] = UnderAndBeside();
    // The blob is allowed to be fainter than a mapped shadow, hence 0.9 here. The draw count then
    // confirms that the darkening did not come from the shadow map.
    EXPECT_LT(under, beside * 0.9f) << "the blob";
    EXPECT_EQ(renderer->World().ShadowDrawCallsLastFrame(), 0u);
    engine.ActiveScene().Find("Box")->GetComponent<MeshRenderer>()->SetCastsBlob(false);
    const auto [bare, side] = UnderAndBeside();
    EXPECT_NEAR(bare, side, 0.05f) << "no shadow of any kind";
}

namespace {
// Tests the choice of what to draw without drawing it: Collect works on the scene and a camera, so
// no window is opened. The camera keeps its default place at the origin, looking towards +z.
class CullingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Screen::SetSize({800, 600});
        SceneObject& o = engine.ActiveScene().CreateObject("Cam");
        o.SetTag(Camera::MainCameraTag);
        camera = &o.AddComponent<Camera>();
    }
    MeshRenderer& Box(const char* name, Vec3 at, int layer = 0) {
        SceneObject& o = engine.ActiveScene().CreateObject(name);
        o.Node().SetPosition(at);
        o.SetLayer(layer);
        return o.AddComponent<MeshRenderer>("box");
    }
    // Needs every entry to have a renderer, which holds for the separate, non-static boxes made
    // here. The result points into the caller's list.
    const SceneDraw* Find(const std::vector<SceneDraw>& draws, const char* name) {
        for (const SceneDraw& d : draws)
            if (d.Renderer->Object().Name() == name) return &d;
        return nullptr;
    }
    Engine engine;
    Camera* camera = nullptr;
};
}  // namespace

TEST_F(CullingTest, OutOfViewIsNotDrawnAndNearTheDrawDistanceFadesInsteadOfPopping) {
    // Entries start at zero and layer 10 alone gets a limit. The box ahead is on layer 0 and must
    // still be drawn at full strength, so zero does not mean a distance of nothing.
    std::array<float, 32> distances{};
    distances[10] = 70;
    camera->SetLayerCullDistances(distances);
    Box("Ahead", {0, 0, 10});
    Box("Behind", {0, 0, -10});
    Box("Near the limit", {0, 0, 68}, 10);
    // Its near face is at 74.5 m, beyond the limit of 70, so it is dropped rather than drawn at
    // zero fade.
    Box("Past the limit", {0, 0, 75}, 10);
    std::vector<SceneDraw> draws;
    SceneRenderer::Collect(engine, *camera, draws);
    ASSERT_NE(Find(draws, "Ahead"), nullptr);
    EXPECT_EQ(Find(draws, "Ahead")->Fade, 1.0f);
    EXPECT_EQ(Find(draws, "Behind"), nullptr);
    EXPECT_EQ(Find(draws, "Past the limit"), nullptr);
    const SceneDraw* fading = Find(draws, "Near the limit");
    ASSERT_NE(fading, nullptr);
    // 67.5 m to its near face: 2.5 m inside a 7 m band.
    EXPECT_NEAR(fading->Fade, 2.5f / 7.0f, 0.01f);
    // No renderer world was passed to Collect, so no entry may be there merely for its shadow.
    for (const SceneDraw& d : draws) EXPECT_FALSE(d.ShadowOnly);
}

namespace {
// A row of static boxes, each its own colour, merged into one batch; the camera looks straight
// at them. Unlit, no fog and no shadows, so a pixel shows a box's colour or the background.
class StaticBatchTest : public ::testing::Test {
protected:
    static constexpr int Count = 6;
    void SetUp() override {
        window = platform::testing::OpenOffscreen(W, H, "static batch test");
        // Skipping leaves the renderer unset and the list of pieces empty; the test body does not
        // run then.
        if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
        Screen::SetSize({W, H});
        renderer = std::make_unique<SceneRenderer>(engine);
        renderer->Environment().Fog = false;
        renderer->Environment().ShadowMap = false;
        renderer->Environment().BlobShadows = false;
        SceneObject& cam = engine.ActiveScene().CreateObject("Main Camera");
        cam.SetTag(Camera::MainCameraTag);
        // The row runs from x = 2 to 9.5, so 5.75 is its middle. The camera is not turned, as it
        // already looks along +z.
        cam.Node().SetPosition({5.75f, 0, -12});
        cam.AddComponent<Camera>().SetBackgroundColor({0, 0, 0, 1});
        for (int i = 0; i < Count; ++i) {
            SceneObject& o = engine.ActiveScene().CreateObject("Piece " + std::to_string(i));
            o.Node().SetPosition(Place(i));
            // Every other one mirrored: baked into the batch it must still show its outside.
            o.Node().SetLocalScale(i % 2 ? Vec3(-0.8f, 0.8f, 0.8f) : Vec3(0.8f));
            Material m;
            m.Unlit = true;
            m.BaseColor = Colour(i);
            o.AddComponent<MeshRenderer>("box", m).SetStatic(true);
            // The scene owns the objects. These pointers are for changing a piece later and go
            // stale once a destroyed piece is really removed.
            pieces.push_back(&o);
        }
    }
    static Vec3 Place(int i) { return {static_cast<float>(i) * 1.5f + 2, 0, 0}; }
    // One channel is at 1 and the others at 0.2, which gives a brightness of 1.4. That is why
    // above 1.0 means a piece is there and below 0.1 means the black background.
    static Color Colour(int i) {
        return {i % 3 == 0 ? 1.0f : 0.2f, i % 3 == 1 ? 1.0f : 0.2f, i % 3 == 2 ? 1.0f : 0.2f, 1};
    }
    // The colour drawn at a world point, after a frame.
    Color At(const PixelImage& shot, Vec3 p) {
        // Shifts from the piece's centre to its near face, 0.4 closer to the camera.
        const Vec3 s = WorldToScreenPoint(Camera::Main()->View(), p + Vec3(0, 0, -0.4f));
        return shot.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    PixelImage Frame() {
        renderer->RenderFrame({W, H});
        return ReadFramebuffer(W, H);
    }

    std::unique_ptr<Window> window;
    Engine engine;
    std::unique_ptr<SceneRenderer> renderer;
    std::vector<SceneObject*> pieces;
};
}  // namespace

TEST_F(StaticBatchTest, StaticPiecesAreDrawnAsOneBatchEachInItsOwnColour) {
    const PixelImage shot = Frame();
    // The batch is looked up after a frame because rendering is what builds it. The checks on
    // colour then show that merging kept every piece's own colour, including the mirrored ones.
    ASSERT_EQ(renderer->Batches().Batches().size(), 1u);
    EXPECT_EQ(renderer->Batches().Batches()[0].Pieces.size(), static_cast<std::size_t>(Count));
    EXPECT_EQ(renderer->SubmittedLastFrame(), 1u) << "one merged object instead of six";
    for (int i = 0; i < Count; ++i) {
        const Color c = At(shot, Place(i));
        EXPECT_NEAR(c.R, Colour(i).R, 0.05f) << "piece " << i;
        EXPECT_NEAR(c.G, Colour(i).G, 0.05f) << "piece " << i;
        EXPECT_NEAR(c.B, Colour(i).B, 0.05f) << "piece " << i;
    }
}

TEST_F(StaticBatchTest, APieceThatMovesIsRecolouredOrBreaksLeavesTheBatchPictureRight) {
    // This frame builds the batch first, so the changes below hit pieces that are already merged,
    // not ones about to be.
    Frame();
    pieces[3]->Node().SetPosition(Place(3) + Vec3(0, 2, 0));
    // The material is edited in place through the reference, without any call that announces it,
    // so the renderer has to notice the new colour by itself.
    pieces[4]->GetComponent<MeshRenderer>()->GetMaterial().BaseColor = {1, 1, 1, 1};
    PixelImage shot = Frame();
    EXPECT_LT(Brightness(At(shot, Place(3))), 0.1f) << "moved away from here";
    EXPECT_GT(Brightness(At(shot, Place(3) + Vec3(0, 2, 0))), 1.0f) << "and drawn where it went";
    EXPECT_GT(Brightness(At(shot, Place(4))), 2.8f) << "recoloured white";

    // Destroy takes effect later, so the next frame is drawn while the object still exists. It
    // must be missing from the picture already.
    engine.ActiveScene().Destroy(*pieces[1]);  // broken: gone at the end of the frame
    pieces[2]->SetActive(false);
    shot = Frame();
    EXPECT_LT(Brightness(At(shot, Place(1))), 0.1f) << "a broken piece is not drawn from then on";
    EXPECT_LT(Brightness(At(shot, Place(2))), 0.1f) << "switched off";
    // From here on pieces[1] points to an object that is gone and must not be used. The next frame
    // checks that the batch copes with the real removal too.
    engine.Tick(1.0f / 60);  // the destruction goes through
    shot = Frame();
    EXPECT_LT(Brightness(At(shot, Place(1))), 0.1f);
    EXPECT_GT(Brightness(At(shot, Place(0))), 1.0f) << "the others stay";
    EXPECT_GT(Brightness(At(shot, Place(5))), 1.0f);
}

// A merged batch has a single fade, so it cannot represent pieces at different distances. When
// part of it is in the fading stretch, the six pieces must be submitted separately.
TEST_F(StaticBatchTest, ABatchNearTheDrawDistanceGoesPieceByPieceSoEachFadesOnItsOwn) {
    std::array<float, 32> distances{};
    // In x the far corner is 4.15 m from the camera and in z 12.4 m, about 13.1 m in all. With a
    // band of a tenth of the limit, as in the 7 m for 70 above, fading starts at 12.6 m.
    distances[0] = 14;  // the batch's far corner is 13 m away: inside the fading stretch
    Camera::Main()->SetLayerCullDistances(distances);
    Frame();
    EXPECT_EQ(renderer->SubmittedLastFrame(), static_cast<std::size_t>(Count));
    // At a limit of 40 the same corner is far short of the fading band, so the pieces must go back
    // to one merged submission.
    distances[0] = 40;
    Camera::Main()->SetLayerCullDistances(distances);
    Frame();
    EXPECT_EQ(renderer->SubmittedLastFrame(), 1u);
}
