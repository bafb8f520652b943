// A frame's hot paths hold still on the heap once warmed up, and the live lists behind them pick
// the same cameras, lights and draws (in the same order) as a search of the scene would.
#include "Offscreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRaycaster.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {
constexpr int W = 320, H = 240;

// A small lit scene (one transparent object, one nine-sliced panel, a radial timer, a label)
// with its UI drawn by an overlay, as the game's presenter does.
struct SmallScene {
    // The renderer holds on to this engine, so the engine is declared first: it is built before
    // the renderer and destroyed after it.
    Engine engine;
    SceneRenderer renderer{engine};
    // Kept as a member so that its storage lasts from frame to frame. A list local to the overlay
    // would allocate on every frame.
    UiDrawList drawList;
    Font font;

    SmallScene() {
        // The screen and the canvas each hold their own size, so both are set, and to the same
        // values as the offscreen window.
        Screen::SetSize({W, H});
        Canvas::SetScreenSize({W, H});
        SceneObject& camObject = engine.ActiveScene().CreateObject("Main Camera");
        camObject.SetTag(Camera::MainCameraTag);
        camObject.Node().SetPosition({0, 1, -6});
        camObject.AddComponent<Camera>();
        engine.ActiveScene().CreateObject("Sun").AddComponent<Light>();
        for (int i = 0; i < 4; ++i) {
            SceneObject& o = engine.ActiveScene().CreateObject("Box " + std::to_string(i));
            // The boxes stand at x = -1.5, -0.5, 0.5 and 1.5, all in the camera's view, which is
            // why the tests expect exactly four draws.
            o.Node().SetPosition({static_cast<float>(i) - 1.5f, 0.5f, 0});
            Material m;
            // Only the last box has an alpha below 1, so a frame goes through both the opaque and
            // the transparent path.
            m.BaseColor = {0.8f, 0.3f, 0.2f, i == 3 ? 0.5f : 1.0f};
            o.AddComponent<MeshRenderer>("box", m, i == 0);
        }

        SceneObject& canvasObject = engine.ActiveScene().CreateObject("Canvas");
        Canvas& canvas = canvasObject.AddComponent<Canvas>();
        canvas.ScaleMode = Canvas::ScaleMode::ConstantPixelSize;
        Image& panel = Element(canvasObject, "Panel", {10, 10, 200, 60}).AddComponent<Image>();
        panel.SpriteSheet = "roundedRect";
        panel.Sprite = 0;
        Image& timer = Element(canvasObject, "Timer", {220, 10, 60, 60}).AddComponent<Image>();
        timer.SpriteSheet = "circle";
        timer.Sprite = 0;
        timer.FillMethod = platform::ImageFillMethod::Radial360;
        timer.FillAmount = 0.7f;
        Label& label = Element(canvasObject, "Score", {10, 100, 300, 40}).AddComponent<Label>();
        label.SetMetrics(&font);
        // The dash and the Cyrillic letters take several bytes each in UTF-8, so the frame decodes
        // more than plain ASCII.
        label.SetText("Score: 120 — Жук");

        // The overlay captures `this`, so a SmallScene must stay where it was built: a copied or
        // moved one would draw from the old object's list and font.
        renderer.AddOverlay([this](Renderer2D& ui) {
            // clear() drops the entries but keeps the capacity, so after warm-up the list is
            // refilled without touching the heap.
            drawList.clear();
            Canvas::CollectAllDrawLists(drawList);
            ui.DrawList(drawList, font);
            ui.DrawText(font, "FPS 60\nПривет", {4, 200}, 14, {1, 1, 1, 1});
        });
    }

    // Anchors and pivot all sit at the zero corner, so the rectangle is used as given. With the
    // canvas at constant pixel size, {10, 10, 200, 60} covers x from 10 to 210 and y from 10 to
    // 70.
    SceneObject& Element(SceneObject& parent, const char* name, ScreenRect r) {
        SceneObject& o = engine.ActiveScene().CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.AnchorMin = rt.AnchorMax = rt.Pivot = {0, 0};
        rt.SizeDelta = {r.Width, r.Height};
        rt.AnchoredPosition = {r.X, r.Y};
        return o;
    }
};

std::unique_ptr<Window> OpenOffscreen() {
    return platform::testing::OpenOffscreen(W, H, "allocation test");
}
}  // namespace

TEST(FrameAllocation, RenderingAFrameAllocatesNothingAfterWarmUp) {
    // The window comes before the scene because rendering needs its GL context. It is also
    // destroyed after the scene, so the context is still there while the renderer is torn down.
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    SmallScene scene;
    // The first frames may allocate while buffers grow to their working size. Counting starts only
    // after them.
    for (int i = 0; i < 3; ++i) scene.renderer.RenderFrame({W, H});
    // These two checks make sure the frame really drew the boxes and the UI. A count of zero from
    // an empty frame would prove nothing.
    ASSERT_EQ(scene.renderer.SubmittedLastFrame(), 4u);
    ASSERT_FALSE(scene.drawList.empty());
    tk_test::AllocationScope scope;
    for (int i = 0; i < 3; ++i) scene.renderer.RenderFrame({W, H});
    EXPECT_EQ(scope.Count(), 0);
}

TEST(FrameAllocation, CollectingDrawsAndPickingTheCameraAndSunAllocateNothing) {
    Log::SetQuiet(true);
    SmallScene scene;
    // No window is opened in this test: collecting draws and picking the camera are done without a
    // GL context.
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    std::vector<SceneDraw> draws;
    // This first call grows `draws` to four entries. The counted calls reuse that storage.
    SceneRenderer::Collect(scene.engine, *camera, draws);
    ASSERT_EQ(draws.size(), 4u);
    tk_test::AllocationScope scope;
    for (int i = 0; i < 3; ++i) {
        SceneRenderer::Collect(scene.engine, *Camera::Main(), draws);
        EXPECT_NE(Light::Main(), nullptr);
    }
    EXPECT_EQ(scope.Count(), 0);
}

TEST(FrameAllocation, FillTrianglesIntoAListAllocatesNothing) {
    // The amounts cover no fill method, partial straight fills, a full circle and one just short
    // of full, as these can give different numbers of triangles.
    const Fill fills[] = {{FillMethod::None, 1, 0, true},
                          {FillMethod::Horizontal, 0.4f, 1, true},
                          {FillMethod::Vertical, 0.9f, 0, true},
                          {FillMethod::Radial360, 1, 3, false},
                          {FillMethod::Radial360, 0.99f, 0, true}};
    for (const Fill& fill : fills) {
        FillTriangleList list;
        tk_test::AllocationScope scope;
        // The list is built before counting starts, so only the fill itself is measured. The
        // vector version allocates, so it is called after the count has been read.
        FillTriangles(fill, list);
        EXPECT_EQ(scope.Count(), 0);
        const std::vector<Vec2> expected = FillTriangles(fill);
        ASSERT_EQ(list.Count, expected.size()) << static_cast<int>(fill.Method) << " " << fill.Amount;
        // Both versions must give the same corners in the same order, not merely the same shape.
        for (std::size_t i = 0; i < list.Count; ++i) EXPECT_EQ(list.Corners[i], expected[i]);
    }
}

TEST(FrameAllocation, UiRaycastAllocatesNothingAfterWarmUp) {
    Log::SetQuiet(true);
    SmallScene scene;
    std::vector<UiHit> hits;
    // The point (20, 20) lies only inside the panel: the timer starts at x = 220 and the label at
    // y = 100. This call also gives `hits` its storage.
    UiRaycaster::RaycastAll({20, 20}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Object->Name(), "Panel");
    tk_test::AllocationScope scope;
    for (int i = 0; i < 3; ++i) {
        hits.clear();
        UiRaycaster::RaycastAll({20, 20}, hits);
    }
    EXPECT_EQ(scope.Count(), 0);
    // Checked after counting, to show that the counted calls still found the panel and weren't
    // cheap for want of work.
    EXPECT_EQ(hits.size(), 1u);
}

TEST(FrameAllocation, DrawnTextAdvancesLikeTheMeasuredText) {
    // Drawing decodes as it goes; it must agree with the decoder the layout measures with,
    // malformed bytes included.
    Log::SetQuiet(true);
    Renderer2D ui;  // no GL context here: nothing is drawn, but the pen still advances
    Font font;
    // The malformed cases are a byte that can't start a character, a sequence cut short, and a
    // lead byte followed by a plain "(". The "b" is a separate literal because a hex escape takes
    // in every hex digit after it, so "\xFFb" would be read as one escape.
    const std::string cases[] = {
        "plain",
        "Привет\nмир",
        "a\xFF"
        "b",
        "\xE2\x82",  // cut-short sequence
        "\xF0\x9F\x98\x80x",
        "\xC3(",
        "line one\n\nthree",
        "",
    };
    ui.Begin({W, H});
    // DrawText returns how far the pen moved. If the two decoders split a bad sequence into
    // different numbers of characters, the widths would differ.
    for (const std::string& text : cases)
        EXPECT_FLOAT_EQ(ui.DrawText(font, text, {0, 0}, 20, {1, 1, 1, 1}), font.MeasureWidth(text, 20))
            << text;
    ui.End();
}

namespace {
class LiveListTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }

    // Each camera gets the main tag, so several are candidates at once and only the order rule
    // decides between them.
    Camera& AddCamera(Scene& scene, const char* name) {
        SceneObject& o = scene.CreateObject(name);
        o.SetTag(Camera::MainCameraTag);
        return o.AddComponent<Camera>();
    }
    // Keeps the order of the draws and any repeats, so an object with two renderers appears twice.
    static std::vector<std::string> Names(const std::vector<SceneDraw>& draws) {
        std::vector<std::string> out;
        for (const SceneDraw& d : draws) out.push_back(d.Renderer->Object().Name());
        return out;
    }

    Engine engine;
};
}  // namespace

TEST_F(LiveListTest, MainCameraIsTheFirstInSceneOrderNotTheLastEnabled) {
    Camera& first = AddCamera(engine.ActiveScene(), "First");
    Camera& second = AddCamera(engine.ActiveScene(), "Second");
    EXPECT_EQ(Camera::Main(), &first);
    // Switching First off and on again makes it the latest to go live. A lookup that took the
    // first or last entry by that order alone would go wrong in one of these steps.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    first.SetEnabled(true);  // goes live after Second, but still comes first in the scene
    EXPECT_EQ(Camera::Main(), &first);
    // The same check by way of the object: deactivating it takes its camera out of use although
    // the camera itself stays enabled.
    first.Object().SetActive(false);
    first.Object().SetActive(true);
    EXPECT_EQ(Camera::Main(), &first);
    // The persistent scene comes before the active one, whenever its camera was made.
    Camera& kept = AddCamera(engine.PersistentScene(), "Kept");
    EXPECT_EQ(Camera::Main(), &kept);
    // An object being destroyed no longer counts, though its components stay live to the frame's end.
    engine.PersistentScene().Destroy(kept.Object());
    EXPECT_EQ(Camera::Main(), &first);
}

TEST_F(LiveListTest, AnotherEnginesObjectsAreNotSeen) {
    Camera& mine = AddCamera(engine.ActiveScene(), "Mine");
    SceneObject& sun = engine.ActiveScene().CreateObject("Sun");
    Light& light = sun.AddComponent<Light>();
    engine.ActiveScene().CreateObject("Box").AddComponent<MeshRenderer>("box");
    {
        Engine other;  // current while it lives
        // "Mine" is still live at this point, but the lookup considers only the current engine,
        // which has no camera yet.
        EXPECT_EQ(Camera::Main(), nullptr);
        EXPECT_EQ(Light::Main(), nullptr);
        Camera& theirs = AddCamera(other.ActiveScene(), "Theirs");
        other.ActiveScene().CreateObject("Other Box").AddComponent<MeshRenderer>("box");
        EXPECT_EQ(Camera::Main(), &theirs);
        // Collect is told which engine to use, so the outer engine's draws can still be gathered
        // while the other one is current.
        EXPECT_EQ(Names(SceneRenderer::Collect(other, theirs)), std::vector<std::string>{"Other Box"});
        EXPECT_EQ(Names(SceneRenderer::Collect(engine, mine)), std::vector<std::string>{"Box"});
    }
    // Once the inner engine is gone, the outer one is current again and its own camera and light
    // are found.
    EXPECT_EQ(Camera::Main(), &mine);
    EXPECT_EQ(Light::Main(), &light);
}

TEST_F(LiveListTest, DrawsComeInSceneOrderWhateverOrderTheyWentLiveIn) {
    Camera& cam = AddCamera(engine.ActiveScene(), "Main");
    // Moves the camera back from the origin, where the boxes stand, so that all of them are in
    // view.
    cam.Node().SetPosition({0, 0, -10});
    SceneObject& parent = engine.ActiveScene().CreateObject("Parent");
    std::vector<MeshRenderer*> boxes;
    for (const char* name : {"A", "B", "C"})
        boxes.push_back(&engine.ActiveScene().CreateObject(name, &parent).AddComponent<MeshRenderer>("box"));
    // One object with two renderers tests the last part of the ordering: within an object, draws
    // follow the order in which components were attached.
    SceneObject& both = engine.ActiveScene().CreateObject("D");
    MeshRenderer& d1 = both.AddComponent<MeshRenderer>("box");
    both.AddComponent<MeshRenderer>("sphere");
    const std::vector<std::string> sceneOrder{"A", "B", "C", "D", "D"};
    EXPECT_EQ(Names(SceneRenderer::Collect(engine, cam)), sceneOrder);
    // After these switches the renderers last went live in the order C, the sphere, A, B, D's box.
    // The draws must still come out in scene order.
    boxes[1]->SetEnabled(false);
    boxes[0]->SetEnabled(false);
    boxes[0]->SetEnabled(true);
    boxes[1]->SetEnabled(true);
    d1.SetEnabled(false);
    d1.SetEnabled(true);
    EXPECT_EQ(Names(SceneRenderer::Collect(engine, cam)), sceneOrder);
    // Both of D's draws have the same name, so the list of names can't show a swap. Comparing the
    // pointer at index 3 does.
    EXPECT_EQ(SceneRenderer::Collect(engine, cam)[3].Renderer, &d1);
    parent.SetActive(false);
    // D comes back before the parent, so its two renderers go live ahead of A, B and C, the
    // reverse of scene order.
    both.SetActive(false);
    both.SetActive(true);
    parent.SetActive(true);
    EXPECT_EQ(Names(SceneRenderer::Collect(engine, cam)), sceneOrder);
}

TEST(FrameOverlays, OneAddedByARunningOverlayRunsFromTheNextFrame) {
    Log::SetQuiet(true);
    Engine engine;
    SceneRenderer renderer(engine);
    std::vector<int> ran;
    renderer.AddOverlay([&](Renderer2D&) {
        ran.push_back(1);
        // The size check lets the second overlay be added only once. Without it, each frame would
        // add another.
        if (renderer.Overlays().size() == 1) renderer.AddOverlay([&](Renderer2D&) { ran.push_back(2); });
    });
    renderer.RenderFrame({W, H});
    // The new overlay is already registered, but the running frame must not call it.
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(renderer.Overlays().size(), 2u);
    ran.clear();
    renderer.RenderFrame({W, H});
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}
