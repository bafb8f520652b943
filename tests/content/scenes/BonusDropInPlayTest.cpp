// A bonus that drops while digging is felt without stopping play: its badge pops and a short alert
// goes by itself, where a bonus from a pickup still opens the reveal screen. The reveal is drawn
// over the world by a camera of its own, with the egg signs hidden under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Content.h"
#include "economy/BonusController.h"
#include "economy/BonusIndicator.h"
#include "economy/BonusesIndicatorPanel.h"
#include "economy/PurchaseAppliedUI.h"
#include "economy/PurchaseController.h"
#include "economy/RandomBonusDrop.h"
#include "economy/TextAlert.h"
#include "economy/TutorialProgress.h"
#include "pets/Pets.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/store/Folders.h"
#include "platform/store/Settings.h"
#include "platform/text/Localization.h"
#include "platform/ui/Canvas.h"
#include "values/StatBonusFloat.h"
#include "values/Stats.h"

namespace {

class BonusDropInPlayTest : public ::testing::Test {
protected:
    BonusDropInPlayTest() {
        platform::Log::SetQuiet(true);
        platform::Screen::SetSize({1280, 720});
        platform::Canvas::SetScreenSize({1280, 720});
        // The shipped texts and sheets, as the game reads them.
        platform::TextResources::SetRoot((platform::Folders::ReadOnlyDataPath() / "resources").string());
        content::RegisterContent();
        platform::Settings::DeleteAll();
        platform::Settings::SetInt(TutorialProgress::CompleteKey, 1);
        platform::Localization& texts = runtime.Get<platform::Localization>();
        texts.ReadShipped();
        texts.ChooseLanguage("en");
        loaded = runtime.GetEngine().LoadSceneNow("GameScene");
        runtime.RunFrames(30);
    }
    ~BonusDropInPlayTest() override { platform::TextResources::SetRoot(""); }
    platform::Scene& Scene() { return runtime.GetEngine().ActiveScene(); }
    PurchaseAppliedUI* Reveal() { return Scene().FindComponent<PurchaseAppliedUI>(true); }
    int Alerts() { return static_cast<int>(Scene().FindComponents<TextAlert>().size()); }
    BonusIndicator* Badge(const IStatBonus& bonus) {
        for (BonusIndicator* badge : Scene().FindComponent<BonusesIndicatorPanel>()->ActiveIndicators())
            if (badge->Bonus() == &bonus) return badge;
        return nullptr;
    }

    platform::Runtime runtime;
    bool loaded = false;
};

TEST_F(BonusDropInPlayTest, ADugUpBonusPopsItsBadgeAndAlertsWithoutTheRevealScreen) {
    ASSERT_TRUE(loaded);
    auto* drop = Scene().FindComponent<RandomBonusDrop>();
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(Reveal(), nullptr);
    const content::GameStats stats = content::Stats();
    const int alertsBefore = Alerts();

    drop->ApplyBonus(0);  // power
    EXPECT_FALSE(Reveal()->IsShown()) << "play goes on";
    EXPECT_EQ(stats.power->Timer(), BonusDuration);
    BonusIndicator* badge = Badge(*stats.power);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->Pops(), 1);
    ASSERT_EQ(Alerts(), alertsBefore + 1);
    const std::string text = Scene().FindComponents<TextAlert>().back()->Text();
    EXPECT_NE(text.find("Power"), std::string::npos) << text;
    EXPECT_NE(text.find("120"), std::string::npos) << text;

    // The swell settles back to the badge's size, and the alert goes by itself.
    runtime.RunFrames(10);
    EXPECT_GT(badge->Node().LocalScale().x, 1.05f);
    runtime.RunFrames(30);
    EXPECT_FLOAT_EQ(badge->Node().LocalScale().x, 1);
    runtime.RunFrames(4 * 60);
    EXPECT_EQ(Alerts(), alertsBefore);

    // A second drop of the same bonus extends it and pops the same badge again.
    drop->ApplyBonus(0);
    EXPECT_EQ(Badge(*stats.power), badge);
    EXPECT_EQ(badge->Pops(), 2);
    EXPECT_GT(stats.power->Timer(), BonusDuration);
    EXPECT_FALSE(Reveal()->IsShown());
}

TEST_F(BonusDropInPlayTest, ABonusFromAPickupStillOpensTheReveal) {
    ASSERT_TRUE(loaded);
    const int alertsBefore = Alerts();
    BonusController::AddBonus(Bonuses::speed, BonusDuration);
    EXPECT_TRUE(Reveal()->IsShown());
    EXPECT_EQ(Alerts(), alertsBefore) << "the reveal says it already";
    ASSERT_NE(Badge(*content::Stats().speed), nullptr);
    EXPECT_EQ(Badge(*content::Stats().speed)->Pops(), 1);
}

TEST_F(BonusDropInPlayTest, TheRevealIsDrawnOverTheWorldAtTheEyeAndHidesTheEggSigns) {
    ASSERT_TRUE(loaded);
    platform::Camera* main = platform::Camera::Main();
    ASSERT_NE(main, nullptr);
    platform::SceneObject* signs = Scene().Find("EggSigns");
    ASSERT_NE(signs, nullptr);
    auto* signCanvas = signs->GetComponent<platform::Canvas>();
    ASSERT_NE(signCanvas, nullptr);
    platform::SceneObject* rigCamera = Scene().Find("RevealRig/RevealCamera");
    ASSERT_NE(rigCamera, nullptr);

    BonusController::AddBonus(Bonuses::luck, 10);
    runtime.RunFrames(2);
    ASSERT_TRUE(Reveal()->IsShown());
    EXPECT_FALSE(signCanvas->IsEnabled()) << "no egg sign over the reveal";
    EXPECT_FALSE(main->SeesLayer(PurchaseAppliedUI::RigLayer)) << "the world's camera leaves the rig alone";
    auto* camera = rigCamera->GetComponent<platform::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(rigCamera->ActiveInHierarchy());
    EXPECT_TRUE(camera->SeesLayer(PurchaseAppliedUI::RigLayer));
    EXPECT_FALSE(camera->SeesLayer(0));
    EXPECT_EQ(camera->GetClearMode(), platform::ClearMode::DepthOnly);
    EXPECT_LT(glm::length(rigCamera->Node().Position() - main->Node().Position()), 1e-3f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), main->FieldOfView());
    for (const char* part : {"RevealRig/Glow", "RevealRig/Bounds/ModelCenter/BonusModel/Orb"}) {
        SCOPED_TRACE(part);
        ASSERT_NE(Scene().Find(part), nullptr);
        EXPECT_EQ(Scene().Find(part)->Layer(), PurchaseAppliedUI::RigLayer);
    }

    Reveal()->Close();
    runtime.RunFrames(1);
    EXPECT_TRUE(signCanvas->IsEnabled());
    EXPECT_FALSE(rigCamera->ActiveInHierarchy());
}

// A hatched pet stands in the reveal right on the sight line from the camera to the miner, where
// pets in the world fade to let the miner be seen; in the reveal it stays whole.
TEST_F(BonusDropInPlayTest, APetInTheRevealDoesNotFadeOnTheSightLine) {
    ASSERT_TRUE(loaded);
    PurchaseController::ShowPurchasedModel("Pet:" + content::PetKinds()[0].id, 0.45f, -0.75f);
    runtime.RunFrames(60);
    ASSERT_TRUE(Reveal()->IsShown());
    ASSERT_NE(Reveal()->Instance3d(), nullptr);
    std::vector<platform::MeshRenderer*> meshes;
    Reveal()->Instance3d()->GetComponentsInChildren<platform::MeshRenderer>(meshes);
    ASSERT_FALSE(meshes.empty());
    for (const platform::MeshRenderer* mesh : meshes) EXPECT_FLOAT_EQ(mesh->GetMaterial().BaseColor.A, 1);
}

}  // namespace
