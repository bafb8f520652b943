// Pet previews rendered by our renderer into 128 × 128 pictures, through the offscreen driver.
// Machines without any GL skip these.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "pets/ObjectRenderer.h"
#include "pets/PetData.h"
#include "pets/PetInventorySystem.h"
#include "pets/Pets.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Window.h"

namespace {

const platform::Color Backdrop{0.1f, 0.2f, 0.3f, 1};

class PreviewTest : public ::testing::Test {
protected:
    PreviewTest() {
        // The driver has to be chosen before the window starts SDL's video part.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform::Log::SetQuiet(true);
        window = std::make_unique<platform::Window>(
            platform::WindowDef{64, 64, "preview test", false, false, false});
        // The "Pet:" templates must be registered before a capture asks for one by name, such as
        // "Pet:8".
        content::RegisterPetTemplates();
    }

    // Builds the capture rig 100 units below the origin and hands its camera and light to the
    // renderer. Call it once per test, and before any inventory that needs pictures.
    ObjectRenderer& Studio() {
        auto& scene = rt.GetEngine().ActiveScene();
        auto& studio = scene.CreateObject("Studio");
        studio.Node().SetPosition({0, -100, 0});
        auto& renderer =
            studio.AddComponent<ObjectRenderer>(ObjectRendererDef{.ModelOffset = {0, -0.45f, 2.6f}});
        auto& camera = scene.CreateObject("Camera", &studio).AddComponent<platform::Camera>();
        camera.SetBackgroundColor(Backdrop);
        camera.SetFieldOfView(35);
        auto& light = scene.CreateObject("Light", &studio).AddComponent<platform::Light>();
        renderer.SetCaptureRig(&camera, &light);
        // Something on another layer in front of the camera must not show.
        auto& other = scene.CreateObject("Other");
        // The box stands at depth 1.2, in front of the model's 2.6, so it would hide the pet if
        // the camera drew every layer.
        other.Node().SetPosition({0, -100, 1.2f});
        other.AddComponent<platform::MeshRenderer>("box");
        return renderer;
    }

    // The margin of 0.02 is about 5 steps of an 8-bit channel, enough to absorb rounding in the
    // framebuffer. All three channels have to match.
    static bool IsBackdrop(platform::Color c) {
        return std::fabs(c.R - Backdrop.R) < 0.02f && std::fabs(c.G - Backdrop.G) < 0.02f &&
               std::fabs(c.B - Backdrop.B) < 0.02f;
    }

    // The window is declared first so that it is destroyed last, after the runtime whose objects
    // may use its GL context.
    std::unique_ptr<platform::Window> window;
    platform::Runtime rt{};
};

}  // namespace

TEST_F(PreviewTest, AModelIsCapturedAlone128PixelsSquareOverTheBackdrop) {
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    ObjectRenderer& renderer = Studio();
    // One frame lets the studio's components start before the first capture.
    rt.RunFrames(1);
    PetDataDef def;
    def.Template = "Pet:8";
    PetData model(std::move(def));
    auto picture = renderer.CaptureModel(model);
    // Everything below dereferences the picture, so a null one has to end the test here.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 128);
    EXPECT_EQ(picture->Height(), 128);
    EXPECT_EQ(picture->Pivot(), platform::Vec2(0.5f, 0.5f));
    EXPECT_EQ(picture->PixelsPerUnit(), 100);
    const auto& px = picture->Pixels();
    EXPECT_TRUE(IsBackdrop(px.Pixel(2, 2))) << "a corner shows the backdrop, not the box on another layer";
    // Every pixel that differs from the backdrop counts as part of the pet. The bound is 16384 /
    // 10 = 1638 in whole numbers, so an empty picture or a tiny speck fails.
    int model_pixels = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) model_pixels += IsBackdrop(px.Pixel(x, y)) ? 0 : 1;
    EXPECT_GT(model_pixels, 128 * 128 / 10) << "the pet fills a good part of the picture";
    // A frame passes before the objects are searched, so the instance need not vanish within the
    // capture call itself.
    rt.RunFrames(1);
    // With a start position of 0, rfind tests only the beginning of the name, so a "Pet:" further
    // inside would not count.
    for (const auto& o : rt.GetEngine().ActiveScene().Objects())
        EXPECT_EQ(o->Name().rfind("Pet:", 0), std::string::npos) << "the capture's instance is gone";
    EXPECT_FALSE(renderer.DirectionalLight()->IsEnabled()) << "the light is on only during a capture";
}

TEST_F(PreviewTest, EveryKindOfTheCatalogueGetsItsPictureAtStart) {
    if (!window->Valid()) GTEST_SKIP() << "no OpenGL 3.3 available, even offscreen";
    ObjectRenderer& renderer = Studio();
    PetInventorySystemDef def;
    def.ObjectRenderer = &renderer;
    // A kind's rarity is used as the index of its group, so it must lie from 0 to 4. A new rarity
    // needs a larger number here.
    def.PetGroups.resize(5);
    for (const content::PetKind& kind : content::PetKinds()) {
        PetDataDef modelDef;
        // The template name is the prefix plus the kind's id, so id 8 gives "Pet:8", the form the
        // capture test also uses.
        modelDef.Template = "Pet:" + kind.id;
        auto model = std::make_shared<PetData>(std::move(modelDef));
        def.PetGroups[static_cast<std::size_t>(kind.rarity)].DataArray.push_back(
            std::make_shared<PetItemData>(kind.id, model, kind.name,
                                          static_cast<PetItemData::ItemType>(kind.rarity)));
    }
    auto& inventory =
        rt.GetEngine().ActiveScene().CreateObject("Pets").AddComponent<PetInventorySystem>(std::move(def));
    // No capture is called by hand: the inventory has to make the pictures itself within its first
    // two frames.
    rt.RunFrames(2);
    for (const auto& group : inventory.PetGroups())
        for (const auto& data : group.DataArray) {
            // The kind's name is printed because the loop would not otherwise tell which pet has
            // no picture.
            ASSERT_NE(data->Sprite(), nullptr) << data->Name();
            EXPECT_EQ(data->Sprite()->Width(), 128);
        }
}
