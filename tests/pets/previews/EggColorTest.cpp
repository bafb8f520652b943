// An egg's "_MultColor" and "_AddColor", set by name through its material and tweened by its
// painter, change the drawn picture, not only the numbers the dump shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "pets/EggMaterial.h"
#include "pets/EggPainter.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

namespace {

constexpr int Size = 64;
using platform::Color;

class EggColorTest : public ::testing::Test {
protected:
    EggColorTest() {
        // SDL reads the driver name when its video part starts, so the variable must be set before
        // the window is made.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform::Log::SetQuiet(true);
        window = std::make_unique<platform::Window>(
            platform::WindowDef{Size, Size, "egg colour test", false, false, false});
        // After the window: the renderer needs its GL context.
        renderer = std::make_unique<platform::SceneRenderer>(rt.GetEngine());
    }

    // A lit egg filling the middle of the picture.
    platform::SceneObject& Egg() {
        // The camera stands 3 units back from the origin, where the egg is left, so the middle
        // pixel falls on the egg. The background is bluish and not black, so a missed egg would
        // not pass for a dark one.
        auto& scene = rt.GetEngine().ActiveScene();
        auto& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.Node().SetPosition({0, 0, -3});
        camera.AddComponent<platform::Camera>().SetBackgroundColor({0.1f, 0.2f, 0.3f, 1});
        auto& sun = scene.CreateObject("Sun");
        sun.Node().SetEulerAngles({30, 20, 0});
        sun.AddComponent<platform::Light>();
        auto& egg = scene.CreateObject("Egg");
        platform::Material look;
        look.BaseColor = {0.9f, 0.75f, 0.3f, 1};
        egg.AddComponent<platform::MeshRenderer>("sphere", look);
        return egg;
    }

    // A frame is run before drawing, so colour changes and tweens made since the last picture have
    // a chance to take effect. Egg() must have been called before, as it creates the camera.
    Color Centre() {
        rt.RunFrames(1);
        renderer->RenderFrame({Size, Size});
        return platform::ReadFramebuffer(Size, Size).Pixel(Size / 2, Size / 2);
    }

    // Members are destroyed in reverse order: the renderer goes first, then the runtime, and the
    // window with its GL context last. Keep this order when adding members.
    std::unique_ptr<platform::Window> window;
    platform::Runtime rt{};
    std::unique_ptr<platform::SceneRenderer> renderer;
};

// The plain mean of the three channels, with alpha left out.
float Brightness(Color c) {
    return (c.R + c.G + c.B) / 3;
}

}  // namespace

TEST_F(EggColorTest, LockedIsBlackUnlockedShowsTheEggAndTheFlashTurnsItWhite) {
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    platform::SceneObject& egg = Egg();
    const EggMaterial material(&egg);
    auto& painter = egg.AddComponent<EggPainter>(EggPainterDef{.Material = &egg});

    // Taken before any colour is set, this picture is the reference for both the flash and the
    // return to normal.
    const Color plain = Centre();
    EXPECT_GT(plain.R, plain.B + 0.2f) << "the egg's own yellow";

    // Multiplying by black removes the egg's own colour, and adding black puts nothing back.
    material.SetColor("_MultColor", {0, 0, 0, 1});
    material.SetColor("_AddColor", {0, 0, 0, 1});
    EXPECT_LT(Brightness(Centre()), 0.03f) << "a locked egg is dark";

    painter.SetAdditiveColor({1, 1, 1, 1}, 0.1f);
    // Twelve frames give the 0.1 s tween time to finish before the picture is taken.
    rt.RunFrames(12);
    const Color flashed = Centre();
    EXPECT_GT(Brightness(flashed), Brightness(plain) + 0.1f) << "white added over the black";
    // The multiplier is still black, so only the added white is visible. If the egg's yellow came
    // through, red would stand well above blue.
    EXPECT_NEAR(flashed.R, flashed.B, 0.05f) << "the flash is white, whatever the egg's colour";

    // A duration of 0 sets the colours without a visible tween. White as multiplier and black as
    // addend are the neutral pair, so the picture must match the reference again.
    painter.SetMultiplyColor({1, 1, 1, 1}, 0);
    painter.SetAdditiveColor({0, 0, 0, 1}, 0);
    rt.RunFrames(2);
    const Color back = Centre();
    EXPECT_NEAR(back.R, plain.R, 0.02f);
    EXPECT_NEAR(back.B, plain.B, 0.02f);
}
