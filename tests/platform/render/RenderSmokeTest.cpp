// Draws real frames through the offscreen driver (EGL on mesa's software rasteriser) and reads
// the pixels back. Machines without any GL skip these.
#include "Offscreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/render/detail/Gl.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace platform;

namespace {
// The offscreen window and the full-frame readbacks share this size, so a pixel position in a test
// is also a position in the picture it reads.
constexpr int W = 320, H = 240;
const Color Sky{0.55f, 0.75f, 0.95f, 1};

// The window owns the GL context. Tests declare it before their renderers, so that it is destroyed
// after them and they can still free their GL objects.
std::unique_ptr<Window> OpenOffscreen() {
    return platform::testing::OpenOffscreen(W, H);
}

// TK_TEST_TMP chooses the folder for written pictures; without it the system's temporary folder is
// used. The folder is created when missing, and a failure to create it throws, which fails the
// test.
std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TK_TEST_TMP");
    std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(p);
    return (p / name).string();
}

// Compares red, green and blue one by one and leaves alpha out. A tolerance of 0.02 lets each
// channel be off by about five steps of an 8-bit value.
bool Near(Color a, Color b, float tolerance) {
    return std::fabs(a.R - b.R) < tolerance && std::fabs(a.G - b.G) < tolerance &&
           std::fabs(a.B - b.B) < tolerance;
}
}  // namespace

TEST(RenderSmoke, DrawsALitBoxTextAndSpritesAndSavesAScreenshot) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    EXPECT_EQ(window->VideoDriver(), "offscreen");
    const Vec2 size = window->DrawableSize();
    // The pixel positions below hold only when the drawable area is exactly W by H, so any other
    // size ends the test here.
    ASSERT_EQ(size, Vec2(W, H));

    Renderer3D world;
    Renderer2D ui;
    Font font;
    ASSERT_TRUE(world.Valid());
    ASSERT_TRUE(ui.Valid());

    const CameraView view = CameraView::LookAt({2.0f, 2.5f, -5}, {0, 0.5f, 0}, size);
    world.BeginFrame(view, Sky);
    Material ground;
    ground.BaseColor = {0.45f, 0.6f, 0.35f, 1};
    world.Submit(*MeshLibrary::Shared().Get("plane"), Mat4(1.0f), ground);
    Material red;
    red.BaseColor = {0.85f, 0.2f, 0.15f, 1};
    // Raised by half its height so that the unit box stands on the ground plane. The last argument
    // makes it cast a shadow, which adds the third draw counted below.
    world.Submit(*MeshLibrary::Shared().Get("box"), glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0)), red, true);
    world.EndFrame();
    EXPECT_GE(world.DrawCallsLastFrame(), 3u);  // ground, box, the box into the shadow map

    // Drawn after the world's EndFrame, so the panel, text and sprites land on top of the 3D
    // picture. Begin does not clear what is already there.
    ui.Begin(size);
    ImageDraw panel;
    // Rects are x, y, width, height, with y counted up from the bottom. This panel therefore
    // covers y 8 to 48 along the lower edge, while the sprites at y 186 sit near the top.
    panel.Rect = {8, 8, 304, 40};
    panel.Sprite = BuiltinSprite::RoundedRect;
    panel.SliceBorder = 12;
    panel.Color = {0.1f, 0.1f, 0.15f, 0.8f};
    ui.Draw(panel);
    ui.DrawText(font, "Привет, Tunnelkin!", {18, 20}, 22, {1, 1, 1, 1});
    ui.DrawSprite({262, 186, 48, 48}, BuiltinSprite::Ring, {1, 0.85f, 0.2f, 1},
                  Fill{FillMethod::Radial360, 0.7f, 2, true});
    // White at 0.8 alpha over the sky's red of 0.55 gives 0.8 + 0.2 * 0.55 = 0.91, just above the
    // 0.9 that the check below asks for.
    ui.DrawSprite({12, 186, 48, 48}, BuiltinSprite::Circle, {1, 1, 1, 0.8f});
    ui.End();

    // Read before SwapBuffers, because the contents of the back buffer are undefined after a swap.
    PixelImage shot = ReadFramebuffer(W, H);
    ASSERT_FALSE(shot.Empty());
    EXPECT_TRUE(WritePng(TempPath("render_smoke.png"), shot));

    // The camera looks straight at this point, so it comes out in the middle, about (160, 120).
    // The pixel there shows the box's surface in front of its centre.
    const Vec3 boxOnScreen = WorldToScreenPoint(view, {0, 0.5f, 0});
    Color box = shot.Pixel(static_cast<int>(boxOnScreen.x), static_cast<int>(boxOnScreen.y));
    EXPECT_FALSE(Near(box, Sky, 0.05f));
    // Lighting changes how bright the box is, so the check asks for a gap between red and green
    // and not for an exact colour.
    EXPECT_GT(box.R, box.G + 0.1f) << "box should be lit red";
    EXPECT_TRUE(Near(shot.Pixel(W / 2, H - 2), Sky, 0.02f)) << "top of the picture should be sky";

    // Text: some pixels inside its line must be bright against the dark panel.
    int bright = 0;
    // This area lies inside the panel. The panel alone cannot be counted: even over pure white its
    // red is at most 0.8 * 0.1 + 0.2 = 0.28 and its blue 0.8 * 0.15 + 0.2 = 0.32, both far below
    // 0.8.
    for (int y = 16; y < 44; ++y)
        for (int x = 18; x < 240; ++x)
            if (shot.Pixel(x, y).R > 0.8f && shot.Pixel(x, y).B > 0.8f) ++bright;
    EXPECT_GT(bright, 100);
    // Circle sprite in the top left, ring fill in the top right.
    EXPECT_GT(shot.Pixel(36, 210).R, 0.9f);
    // Pixel (6, 180) lies just outside the sprite's square, which starts at (12, 186).
    EXPECT_TRUE(Near(shot.Pixel(36 - 30, 210 - 30), Sky, 0.02f)) << "outside the circle";
    window->SwapBuffers();
}

TEST(RenderSmoke, TransparentObjectsBlendOverOpaqueOnes) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    Renderer3D world;
    RenderEnvironment env;
    // Fog would mix its own colour into the result, and the check below needs the plain blend of
    // two known colours.
    env.Fog = false;
    world.SetEnvironment(env);
    const CameraView view = CameraView::LookAt({0, 0, -4}, {0, 0, 0}, window->DrawableSize());
    Material white;
    white.Unlit = true;
    Material glass;
    glass.Unlit = true;
    glass.BaseColor = {0, 0, 1, 1};
    glass.MultColor = {1, 1, 1, 0.5f};  // transparency through the _MultColor slot
    world.BeginFrame(view, {0, 0, 0, 1});
    // The glass is nearer to the camera but submitted first, so the renderer has to hold it back
    // until the opaque box is drawn. Drawn in submission order, the red in the middle would come
    // out as 0 or 1, depending on whether the glass writes depth, and not as 0.5.
    world.Submit(*MeshLibrary::Shared().Get("quad"), glm::translate(Mat4(1.0f), Vec3(0, 0, -1)), glass);
    world.Submit(*MeshLibrary::Shared().Get("box"), glm::scale(Mat4(1.0f), Vec3(3, 3, 0.1f)), white);
    world.EndFrame();
    PixelImage shot = ReadFramebuffer(W, H);
    Color c = shot.Pixel(W / 2, H / 2);
    // Half blue over white: red is 0.5 * 0 + 0.5 * 1 = 0.5 and blue is 0.5 * 1 + 0.5 * 1 = 1.
    EXPECT_NEAR(c.R, 0.5f, 0.03f);
    EXPECT_NEAR(c.B, 1.0f, 0.03f);
}

TEST(RenderSmoke, ShaderErrorsAreLoggedAndTheProgramDrawsNothing) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    // The capture has to exist before the program is built, because the stages are compiled in the
    // constructor.
    LogCapture log;
    // Only the vertex stage is wrong: it uses the undeclared name nope. The fragment stage is
    // valid, so the message must name the right stage.
    gl::ShaderProgram broken("broken", "#version 330 core\nvoid main() { gl_Position = vec4(nope); }\n",
                             "#version 330 core\nout vec4 c; void main() { c = vec4(1); }\n");
    EXPECT_FALSE(broken.Valid());
    EXPECT_TRUE(log.Contains("Shader 'broken' vertex stage failed to compile"));
}

TEST(RenderSmoke, GlObjectsOutlivingTheirContextAreForgottenSafely) {
    // Declared outside the block so that it outlives the window, whose destruction at the closing
    // brace takes the context with it.
    std::unique_ptr<gl::Texture> texture;
    {
        auto window = OpenOffscreen();
        if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        texture = std::make_unique<gl::Texture>(gl::TextureDef{.Width = 1, .Height = 1, .Pixels = pixel});
        EXPECT_TRUE(texture->Valid());
    }
    EXPECT_FALSE(gl::ContextAlive());
    texture.reset();  // must not call into the destroyed context
}

TEST(RenderSmoke, DrawingWithoutAContextIsANoOpWithALogLine) {
    // With a live context the renderer would be valid and the checks below would not hold, so the
    // test runs only without one.
    if (gl::ContextAlive()) GTEST_SKIP() << "a context is current";
    LogCapture log;
    Renderer3D world;
    EXPECT_FALSE(world.Valid());
    world.BeginFrame(CameraView{}, Sky);
    // The mesh library has to hand out the box without a context too, since the result is
    // dereferenced at once.
    world.Submit(*MeshLibrary::Shared().Get("box"), Mat4(1.0f), Material{});
    world.EndFrame();
    EXPECT_TRUE(log.Contains("without a GL context"));
    // A readback without a context gives an empty image, which callers can test with Empty().
    EXPECT_TRUE(ReadFramebuffer(4, 4).Empty());
}

TEST(RenderSmoke, SceneRendererDrawsTheSceneThroughTheMainCamera) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    Engine engine;
    SceneRenderer renderer(engine);
    SceneObject& camObject = engine.ActiveScene().CreateObject("Main Camera");
    // The renderer finds its camera by this tag; the object's name plays no part.
    camObject.SetTag("MainCamera");
    camObject.Node().SetPosition({0, 1, -6});
    Camera& cam = camObject.AddComponent<Camera>();
    cam.SetBackgroundColor(Sky);
    SceneObject& sun = engine.ActiveScene().CreateObject("Sun");
    sun.Node().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();
    SceneObject& ball = engine.ActiveScene().CreateObject("Ball");
    // Level with the camera and six units along its default +Z view, so the ball covers the centre
    // pixel.
    ball.Node().SetPosition({0, 1, 0});
    Material green;
    green.BaseColor = {0.2f, 0.8f, 0.3f, 1};
    ball.AddComponent<MeshRenderer>("sphere", green, true);
    bool overlayRan = false;
    // Captures by reference are fine here because the overlay runs inside RenderFrame, while these
    // locals are still alive.
    renderer.AddOverlay([&](Renderer2D& ui) {
        overlayRan = true;
        ui.DrawRect({0, 0, 20, 20}, {1, 0, 1, 1});
    });
    renderer.RenderFrame(window->DrawableSize());
    PixelImage shot = ReadFramebuffer(W, H);
    Color centre = shot.Pixel(W / 2, H / 2);
    EXPECT_GT(centre.G, centre.R + 0.1f) << "the green ball is in the middle";
    EXPECT_TRUE(Near(shot.Pixel(W / 2, H - 2), Sky, 0.02f));
    EXPECT_TRUE(overlayRan);
    EXPECT_TRUE(Near(shot.Pixel(5, 5), {1, 0, 1, 1}, 0.02f)) << "overlay draws over the world";
}

TEST(RenderSmoke, DrawsTheUiModelsDrawList) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    Renderer2D ui;
    Font font;
    UiDrawList list(5);
    list[0].Kind = UiDrawItem::Kind::Rect;
    list[0].Rect = {0, 0, 100, 100};
    list[0].Color = {0, 0, 1, 1};
    list[1].Kind = UiDrawItem::Kind::Sprite;
    list[1].Sheet = "circle";
    list[1].Rect = {100, 0, 100, 100};
    list[1].Color = {1, 0, 0, 1};
    // The copy takes over the kind and the red colour, so only the fields that differ are set
    // afterwards. The next copy is made after the sheet name changes and so also refers to
    // "icons".
    list[2] = list[1];
    list[2].Sheet = "icons";  // never loaded
    list[2].Rect = {200, 0, 100, 100};
    list[3] = list[2];
    list[3].Rect = {200, 100, 100, 100};
    list[3].FillMethod = ImageFillMethod::Horizontal;
    // Half of a rect that spans x 200 to 300 ends at 250, so the pixel at 230 is filled and the
    // one at 280 is not.
    list[3].FillAmount = 0.5f;
    list[4].Kind = UiDrawItem::Kind::Glyph;
    list[4].Codepoint = U'Ж';
    list[4].Baseline = {10, 120};
    list[4].FontSize = 80;
    list[4].Color = {0, 1, 0, 1};
    LogCapture log;
    // Renderer2D does not clear the target, so the test paints it black first; the checks for
    // empty pixels compare against that black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Begin(window->DrawableSize());
    ui.DrawList(list, font);
    ui.End();
    PixelImage shot = ReadFramebuffer(W, H);
    EXPECT_TRUE(Near(shot.Pixel(50, 50), {0, 0, 1, 1}, 0.02f));
    EXPECT_TRUE(Near(shot.Pixel(150, 50), {1, 0, 0, 1}, 0.02f));
    // (102, 2) is about 68 pixels from the circle's centre at (150, 50), well beyond its radius of
    // 50. The same spot in the next square, (202, 2), must be red because that item falls back to
    // a full rect.
    EXPECT_TRUE(Near(shot.Pixel(102, 2), {0, 0, 0, 1}, 0.02f)) << "circle corner stays empty";
    EXPECT_TRUE(Near(shot.Pixel(202, 2), {1, 0, 0, 1}, 0.02f)) << "unknown sheet: plain rect";
    EXPECT_TRUE(Near(shot.Pixel(230, 150), {1, 0, 0, 1}, 0.02f));
    EXPECT_TRUE(Near(shot.Pixel(280, 150), {0, 0, 0, 1}, 0.02f)) << "right half not filled";
    // Two items use the missing sheet, yet it is reported once.
    EXPECT_EQ(log.Count("Sprite sheet 'icons' is not loaded; its sprites are drawn as plain rects"), 1u);
    int green = 0;
    // The area starts ten pixels below the baseline at y 120 and is as wide as the font size, so
    // the whole glyph need not fit a precise box.
    for (int y = 110; y < 200; ++y)
        for (int x = 10; x < 90; ++x) green += shot.Pixel(x, y).G > 0.8f ? 1 : 0;
    EXPECT_GT(green, 200) << "the glyph is drawn";
}

TEST(RenderSmoke, PreviewCameraRendersItsLayerIntoATextureShownByTheUi) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    Engine engine;
    SceneRenderer renderer(engine);
    constexpr int PetLayer = 8;
    SceneObject& mainObject = engine.ActiveScene().CreateObject("Main Camera");
    mainObject.SetTag("MainCamera");
    mainObject.Node().SetPosition({0, 0, -6});
    Camera& main = mainObject.AddComponent<Camera>();
    main.SetBackgroundColor(Sky);
    // All layer bits except the pet layer's; the preview camera below has exactly the opposite
    // mask.
    main.SetCullingMask(~(1u << PetLayer));

    SceneObject& previewObject = engine.ActiveScene().CreateObject("Pet Camera");
    // A hundred units to the side, so the preview looks at its own pet three units ahead and the
    // object at the origin stays out of its view.
    previewObject.Node().SetPosition({100, 0, -3});
    Camera& preview = previewObject.AddComponent<Camera>();
    preview.SetCullingMask(1u << PetLayer);
    preview.SetBackgroundColor({0, 0, 0, 1});
    auto picture = std::make_shared<RenderTexture>(64, 64);
    preview.SetTargetTexture(picture);

    SceneObject& pet = engine.ActiveScene().CreateObject("Pet");
    pet.SetLayer(PetLayer);
    pet.Node().SetPosition({100, 0, 0});
    Material red;
    red.Unlit = true;
    red.BaseColor = {1, 0, 0, 1};
    pet.AddComponent<MeshRenderer>("box", red);
    // The same kind of box in front of the main camera, but on the pet layer: the main camera skips it.
    SceneObject& hidden = engine.ActiveScene().CreateObject("Hidden Pet");
    hidden.SetLayer(PetLayer);
    hidden.AddComponent<MeshRenderer>("box", red);

    // The overlay runs after the preview camera has drawn in the same frame, so one RenderFrame is
    // enough to show the picture. The ASSERT leaves only this lambda when it fails; the pixel
    // checks still run.
    renderer.AddOverlay([&](Renderer2D& ui) {
        ImageDraw d;
        d.Rect = {0, 0, 64, 64};
        d.Texture = picture->ColorTexture();
        ASSERT_NE(d.Texture, nullptr);
        ui.Draw(d);
    });
    renderer.RenderFrame(window->DrawableSize());
    PixelImage shot = ReadFramebuffer(W, H);
    EXPECT_TRUE(Near(shot.Pixel(W / 2, H / 2), Sky, 0.02f)) << "main camera does not see the pet layer";
    EXPECT_TRUE(Near(shot.Pixel(32, 32), {1, 0, 0, 1}, 0.05f)) << "the preview shows the pet";
    // The box's near face is 2.5 units away and, at the default 60 degree field of view, covers
    // roughly pixels 21 to 43 of 64, so this corner shows only the background.
    EXPECT_TRUE(Near(shot.Pixel(2, 62), {0, 0, 0, 1}, 0.05f)) << "preview background";
}

TEST(RenderSmoke, StackedCameraDrawsOverTheMainCameraWithoutClearing) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    Engine engine;
    SceneRenderer renderer(engine);
    constexpr int OverlayLayer = 9;
    SceneObject& mainObject = engine.ActiveScene().CreateObject("Main Camera");
    mainObject.SetTag("MainCamera");
    mainObject.Node().SetPosition({0, 0, -6});
    Camera& main = mainObject.AddComponent<Camera>();
    main.SetBackgroundColor(Sky);
    main.SetCullingMask(~(1u << OverlayLayer));
    SceneObject& stackedObject = engine.ActiveScene().CreateObject("Overlay Camera");
    // Same place and direction as the main camera, so the item lands on the centre pixel of the
    // shared picture.
    stackedObject.Node().SetPosition({0, 0, -6});
    Camera& stacked = stackedObject.AddComponent<Camera>();
    // The greater depth makes this camera draw after the main one; drawn earlier, its box would be
    // lost when the main camera clears to the sky.
    stacked.SetDepth(1);
    // Keeps the colours already drawn, which is why the corner still shows the main camera's sky.
    stacked.SetClearMode(ClearMode::DepthOnly);
    stacked.SetCullingMask(1u << OverlayLayer);
    SceneObject& item = engine.ActiveScene().CreateObject("Item");
    item.SetLayer(OverlayLayer);
    Material yellow;
    yellow.Unlit = true;
    yellow.BaseColor = {1, 1, 0, 1};
    item.AddComponent<MeshRenderer>("box", yellow);
    renderer.RenderFrame(window->DrawableSize());
    PixelImage shot = ReadFramebuffer(W, H);
    EXPECT_TRUE(Near(shot.Pixel(W / 2, H / 2), {1, 1, 0, 1}, 0.05f));
    EXPECT_TRUE(Near(shot.Pixel(5, H - 5), Sky, 0.02f)) << "the main camera's sky stays";
}
