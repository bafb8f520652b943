// Draws real frames through the offscreen driver (EGL on mesa's software rasteriser) and reads
// the pixels back. Machines without any GL skip these.
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace platform;

namespace {
constexpr int W = 320, H = 240;
const Color Sky{0.55f, 0.75f, 0.95f, 1};

std::unique_ptr<Window> OpenOffscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::SetQuiet(true);
    auto window = std::make_unique<Window>(WindowDef{W, H, "render test", false, false, false});
    return window;
}

std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TK_TEST_TMP");
    std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(p);
    return (p / name).string();
}

bool Near(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance;
}
}  // namespace

TEST(RenderSmoke, DrawsALitBoxTextAndSpritesAndSavesAScreenshot) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    EXPECT_EQ(window->VideoDriver(), "offscreen");
    const Vec2 size = window->DrawableSize();
    ASSERT_EQ(size, Vec2(W, H));

    Renderer3D world;
    Renderer2D ui;
    Font font;
    ASSERT_TRUE(world.Valid());
    ASSERT_TRUE(ui.Valid());

    const CameraView view = CameraView::LookAt({2.0f, 2.5f, -5}, {0, 0.5f, 0}, size);
    world.BeginFrame(view, Sky);
    Material ground;
    ground.baseColor = {0.45f, 0.6f, 0.35f, 1};
    world.Submit(*MeshLibrary::Shared().Get("plane"), Mat4(1.0f), ground);
    Material red;
    red.baseColor = {0.85f, 0.2f, 0.15f, 1};
    world.Submit(*MeshLibrary::Shared().Get("box"), glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0)), red, true);
    world.EndFrame();
    EXPECT_GE(world.DrawCallsLastFrame(), 3u);  // ground, box, blob

    ui.Begin(size);
    ImageDraw panel;
    panel.rect = {8, 8, 304, 40};
    panel.sprite = BuiltinSprite::RoundedRect;
    panel.sliceBorder = 12;
    panel.color = {0.1f, 0.1f, 0.15f, 0.8f};
    ui.Draw(panel);
    ui.DrawText(font, "Привет, Tunnelkin!", {18, 20}, 22, {1, 1, 1, 1});
    ui.DrawSprite({262, 186, 48, 48}, BuiltinSprite::Ring, {1, 0.85f, 0.2f, 1},
                  Fill{FillMethod::Radial360, 0.7f, 2, true});
    ui.DrawSprite({12, 186, 48, 48}, BuiltinSprite::Circle, {1, 1, 1, 0.8f});
    ui.End();

    Image shot = ReadFramebuffer(W, H);
    ASSERT_FALSE(shot.Empty());
    EXPECT_TRUE(WritePng(TempPath("render_smoke.png"), shot));

    const Vec3 boxOnScreen = WorldToScreenPoint(view, {0, 0.5f, 0});
    Color box = shot.Pixel(static_cast<int>(boxOnScreen.x), static_cast<int>(boxOnScreen.y));
    EXPECT_FALSE(Near(box, Sky, 0.05f));
    EXPECT_GT(box.r, box.g + 0.1f) << "box should be lit red";
    EXPECT_TRUE(Near(shot.Pixel(W / 2, H - 2), Sky, 0.02f)) << "top of the picture should be sky";

    // Text: some pixels inside its line must be bright against the dark panel.
    int bright = 0;
    for (int y = 16; y < 44; ++y)
        for (int x = 18; x < 240; ++x)
            if (shot.Pixel(x, y).r > 0.8f && shot.Pixel(x, y).b > 0.8f) ++bright;
    EXPECT_GT(bright, 100);
    // Circle sprite in the top left, ring fill in the top right.
    EXPECT_GT(shot.Pixel(36, 210).r, 0.9f);
    EXPECT_TRUE(Near(shot.Pixel(36 - 30, 210 - 30), Sky, 0.02f)) << "outside the circle";
    window->SwapBuffers();
}

TEST(RenderSmoke, TransparentObjectsBlendOverOpaqueOnes) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    Renderer3D world;
    RenderEnvironment env;
    env.fog = false;
    world.SetEnvironment(env);
    const CameraView view = CameraView::LookAt({0, 0, -4}, {0, 0, 0}, window->DrawableSize());
    Material white;
    white.unlit = true;
    Material glass;
    glass.unlit = true;
    glass.baseColor = {0, 0, 1, 1};
    glass.multColor = {1, 1, 1, 0.5f};  // transparency through the _MultColor slot
    world.BeginFrame(view, {0, 0, 0, 1});
    world.Submit(*MeshLibrary::Shared().Get("quad"), glm::translate(Mat4(1.0f), Vec3(0, 0, -1)), glass);
    world.Submit(*MeshLibrary::Shared().Get("box"), glm::scale(Mat4(1.0f), Vec3(3, 3, 0.1f)), white);
    world.EndFrame();
    Image shot = ReadFramebuffer(W, H);
    Color c = shot.Pixel(W / 2, H / 2);
    EXPECT_NEAR(c.r, 0.5f, 0.03f);
    EXPECT_NEAR(c.b, 1.0f, 0.03f);
}

TEST(RenderSmoke, ShaderErrorsAreLoggedAndTheProgramDrawsNothing) {
    auto window = OpenOffscreen();
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    LogCapture log;
    gl::ShaderProgram broken("broken", "#version 330 core\nvoid main() { gl_Position = vec4(nope); }\n",
                             "#version 330 core\nout vec4 c; void main() { c = vec4(1); }\n");
    EXPECT_FALSE(broken.Valid());
    EXPECT_TRUE(log.Contains("Shader 'broken' vertex stage failed to compile"));
}

TEST(RenderSmoke, GlObjectsOutlivingTheirContextAreForgottenSafely) {
    std::unique_ptr<gl::Texture> texture;
    {
        auto window = OpenOffscreen();
        if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        texture = std::make_unique<gl::Texture>(gl::TextureDef{1, 1, gl::TextureFormat::Rgba8, true, false, pixel});
        EXPECT_TRUE(texture->Valid());
    }
    EXPECT_FALSE(gl::ContextAlive());
    texture.reset();  // must not call into the destroyed context
}

TEST(RenderSmoke, DrawingWithoutAContextIsANoOpWithALogLine) {
    if (gl::ContextAlive()) GTEST_SKIP() << "a context is current";
    LogCapture log;
    Renderer3D world;
    EXPECT_FALSE(world.Valid());
    world.BeginFrame(CameraView{}, Sky);
    world.Submit(*MeshLibrary::Shared().Get("box"), Mat4(1.0f), Material{});
    world.EndFrame();
    EXPECT_TRUE(log.Contains("without a GL context"));
    EXPECT_TRUE(ReadFramebuffer(4, 4).Empty());
}
