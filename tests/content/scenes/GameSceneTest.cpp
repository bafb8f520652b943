#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Content.h"
#include "character/Character.h"
#include "character/CharacterItems.h"
#include "character/Controls.h"
#include "character/InputLockObject.h"
#include "character/JoystickMovement.h"
#include "character/ZoomControls.h"
#include "economy/BonusController.h"
#include "economy/PurchaseController.h"
#include "economy/TutorialProgress.h"
#include "mining/CoinDigable.h"
#include "mining/DropPool.h"
#include "mining/DropToUI.h"
#include "mining/LocationDependencies.h"
#include "mining/MineObject.h"
#include "pets/PetInventorySystem.h"
#include "pets/PetSystemSettings.h"
#include "pets/PlayerPet.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OrbitCameraRig.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "skins/SkinsMetaData.h"
#include "support/BalanceSheets.h"
#include "values/DataUpdater.h"
#include "values/StatBonusFloat.h"
#include "values/Stats.h"
#include "values/WalletUI.h"

namespace tk_test {
namespace {

using platform::Vec3;

// The arena as the game loads it, without a window: no GL, so only logic and layout run.
class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() {
        platform::Log::SetQuiet(true);
        platform::Screen::SetSize({1280, 720});
        platform::Canvas::SetScreenSize({1280, 720});
        content::RegisterContent();
        // A returning player's scene: the new player's tutorial would fence the start in.
        TutorialProgress::MarkComplete();
        loaded = runtime.GetEngine().LoadSceneNow("GameScene");
    }

    Character* Miner() const { return Character::Instance(); }
    void Warp(Vec3 to) {
        Miner()->Node().SetPosition(to);
        Miner()->Body()->SetVelocity(Vec3(0));
    }
    static Vec3 Flat(Vec3 v) {
        v.y = 0;
        return glm::length(v) > 1e-4f ? glm::normalize(v) : v;
    }

    bool InLiveScenes(const platform::Component& c) {
        auto& engine = runtime.GetEngine();
        const platform::Scene* scene = &c.Object().GetScene();
        return !c.IsDestroyed() && (scene == &engine.ActiveScene() || scene == &engine.PersistentScene());
    }

    platform::Runtime runtime;
    bool loaded = false;
};

TEST_F(GameSceneTest, BuildsWithTheRigCameraTheHudAndAGroundedCharacter) {
    ASSERT_TRUE(loaded);
    runtime.RunFrames(60);

    platform::Camera* camera = platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(Miner(), nullptr);
    // Created before the camera in the builder, the character still picks it up.
    EXPECT_EQ(Miner()->CameraTransform(), &camera->Node());
    EXPECT_NE(camera->GetComponent<platform::OrbitCameraRig>(), nullptr);
    EXPECT_NE(platform::Light::Main(), nullptr);

    auto& scene = runtime.GetEngine().ActiveScene();
    platform::SceneObject* hud = scene.Find("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->GetComponent<platform::Canvas>(), nullptr);
    EXPECT_NE(scene.FindComponent<JoystickMovement>(), nullptr);

    // Hovering 1 m over the ground's top (y = 0), not falling through it.
    const Vec3 at = Miner()->Node().Position();
    EXPECT_TRUE(Miner()->IsGrounded());
    EXPECT_NEAR(at.y, 1.0f, 0.25f);
    EXPECT_NEAR(at.x, 0.0f, 0.1f);
    EXPECT_NEAR(at.z, 0.0f, 0.1f);
}

TEST_F(GameSceneTest, ForwardFollowsTheCameraWhereverItLooks) {
    ASSERT_TRUE(loaded);
    runtime.RunFrames(10);
    auto* rig = platform::Camera::Main()->GetComponent<platform::OrbitCameraRig>();
    ASSERT_NE(rig, nullptr);
    // Swing the camera round to the character's side, so world forward and camera forward differ.
    rig->SetHorizontalValue(rig->HorizontalValue() + 90);
    rig->Snap();
    runtime.RunFrames(2);
    const Vec3 cameraForward = Flat(platform::Camera::Main()->Node().Forward());
    const Vec3 from = Miner()->Node().Position();

    ASSERT_TRUE(runtime.Input().SetControl("<Keyboard>/w", 1.0f));
    runtime.RunFrames(30);
    ASSERT_TRUE(runtime.Input().SetControl("<Keyboard>/w", 0.0f));

    const Vec3 moved = Miner()->Node().Position() - from;
    EXPECT_GT(std::hypot(moved.x, moved.z), 1.0f);
    EXPECT_GT(glm::dot(Flat(moved), cameraForward), 0.9f);
}

TEST_F(GameSceneTest, TheFenceKeepsAWalkingMinerOnTheArena) {
    ASSERT_TRUE(loaded);
    runtime.RunFrames(10);
    // Toward the camera over open ground to the fence, and on against it for seconds.
    Warp({-5, 1, -20});
    runtime.RunFrames(10);
    ASSERT_TRUE(runtime.Input().SetControl("<Keyboard>/s", 1.0f));
    float lowest = 10;
    for (int i = 0; i < 5 * 60; ++i) {
        runtime.Tick(1.0f / 60);
        lowest = std::min(lowest, Miner()->Node().Position().y);
    }
    ASSERT_TRUE(runtime.Input().SetControl("<Keyboard>/s", 0.0f));
    const Vec3 at = Miner()->Node().Position();
    EXPECT_LT(at.z, -25.0f);  // it did get to the edge
    EXPECT_GT(at.z, -29.5f);  // and stopped at the fence
    EXPECT_GT(lowest, 0.7f);
    EXPECT_TRUE(Miner()->IsGrounded());
}

TEST_F(GameSceneTest, AMinerOffTheArenaFallsIntoTheFailsafeAndIsBackAtTheStart) {
    ASSERT_TRUE(loaded);
    runtime.RunFrames(10);
    Warp({5, 3, 40});  // beyond the fence, over nothing
    bool fell = false;
    for (int i = 0; i < 6 * 60 && !(fell && Miner()->IsGrounded()); ++i) {
        runtime.Tick(1.0f / 60);
        fell = fell || Miner()->Node().Position().y < -5;
    }
    runtime.RunFrames(30);
    const Vec3 at = Miner()->Node().Position();
    EXPECT_TRUE(fell);
    EXPECT_TRUE(Miner()->IsGrounded());
    EXPECT_NEAR(at.x, 0.0f, 0.3f);
    EXPECT_NEAR(at.z, 0.0f, 0.3f);
    EXPECT_NEAR(at.y, 1.0f, 0.15f);
}

// A balloon is for reaching the ledge or the top of the wall, not the clouds.
TEST_F(GameSceneTest, ABalloonLiftsToAUsableHeightAndTheFlightComesDownToLand) {
    ASSERT_TRUE(loaded);
    runtime.RunFrames(10);
    Warp({-5, 1, 5});  // onto the balloon pickup
    runtime.RunFrames(3);
    ASSERT_TRUE(Miner()->Items()->HaveItemBalloon());
    ASSERT_TRUE(runtime.Input().SetControl("<Keyboard>/space", 1.0f));
    float peak = 0;
    for (int i = 0; i < 150; ++i) {  // 2.5 s: longer than the balloon lasts
        runtime.Tick(1.0f / 60);
        peak = std::max(peak, Miner()->Node().Position().y);
    }
    ASSERT_TRUE(runtime.Input().SetControl("<Keyboard>/space", 0.0f));
    EXPECT_FALSE(Miner()->Items()->HaveItemBalloon());
    int frames = 0;
    for (; frames < 6 * 60 && !(Miner()->IsGrounded() && Miner()->Body()->Velocity().y > -0.5f); ++frames) {
        runtime.Tick(1.0f / 60);
        peak = std::max(peak, Miner()->Node().Position().y);
    }
    EXPECT_GT(peak, 4.0f);      // above the ledge
    EXPECT_LT(peak, 10.0f);     // and within sight
    EXPECT_LT(frames, 3 * 60);  // down again soon after
    EXPECT_TRUE(Miner()->IsGrounded());
    runtime.RunFrames(30);
    EXPECT_NEAR(Miner()->Node().Position().y, 1.0f, 0.15f);
}

// Dressing is drawn only: a collider on a shape would change what the character touches.
TEST_F(GameSceneTest, DrawnShapesCarryNoColliders) {
    ASSERT_TRUE(loaded);
    const auto shapes = runtime.GetEngine().FindComponents<platform::MeshRenderer>();
    ASSERT_GT(shapes.size(), 50u);
    for (const platform::MeshRenderer* shape : shapes) {
        EXPECT_EQ(shape->GetComponent<platform::Collider>(), nullptr) << shape->Object().Path();
        EXPECT_NE(shape->GetMesh(), nullptr) << shape->Object().Path();
    }
    std::vector<platform::Collider*> characterColliders;
    Miner()->Object().GetComponentsInChildren(characterColliders, true);
    EXPECT_EQ(characterColliders.size(), 1u);  // the capsule alone
}

}  // namespace
}  // namespace tk_test

namespace tk_test {
namespace {

// The quarry as the game loads it takes its health and drops from the shipped sheets, and every
// rock drops currencies the player has (the drops are filled only once the wallet's currencies
// exist).
TEST(GameSceneQuarryTest, EveryRockTakesItsShippedRowsAndDropsTheWalletsCurrencies) {
    platform::Log::SetQuiet(true);
    platform::Screen::SetSize({1280, 720});
    platform::Canvas::SetScreenSize({1280, 720});
    BalanceSheets sheets;
    sheets.ShipTheGames();
    platform::LogCapture log;
    platform::Runtime runtime;
    content::RegisterContent();
    TutorialProgress::MarkComplete();
    ASSERT_TRUE(runtime.GetEngine().LoadSceneNow("GameScene"));
    runtime.RunFrames(3);
    for (const auto& line : log.Lines()) {
        if (line.Level >= platform::LogLevel::Warning) {
            EXPECT_EQ(line.Text.find("currency"), std::string::npos) << line.Text;
        }
    }
    const auto rocks = runtime.GetEngine().FindComponents<CoinDigable>();
    ASSERT_GE(rocks.size(), 12u);
    std::set<std::string> paths;
    for (CoinDigable* rock : rocks) {
        SCOPED_TRACE(rock->Object().Name());
        // A QA script aims at each rock by its path, so no two share one.
        EXPECT_TRUE(paths.insert(rock->Object().Path()).second) << "a second rock at this path";
        const MineObject& mine = *rock->GetMineObject();
        EXPECT_EQ(mine.Hp.Value, DataUpdater::GetValue(mine.Hp.SyncId));
        EXPECT_EQ(rock->MaxHp(), mine.Hp.Value);
        ASSERT_FALSE(rock->DropCurrencies().Currencies().empty());
        for (const auto& entry : rock->DropCurrencies().Currencies()) {
            EXPECT_NE(entry->Reference, nullptr);
            EXPECT_GT(std::static_pointer_cast<SplittedCurrency>(entry)->SplitAmount, 0);
        }
    }
}

}  // namespace
}  // namespace tk_test
