// The camera keeps the miner in view: pulled in front of the climbing wall when it turns behind
// it, and looking through a crystal that stands between it and the miner.
#include <cmath>
#include <functional>
#include <vector>

#include "CharacterFixture.h"
#include "arena/ClimbWall.h"
#include "arena/Decor.h"
#include "camera/CameraRig.h"
#include "character/CameraFader.h"
#include "character/CameraObstruction.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OrbitCameraRig.h"
#include "support/ParamNames.h"

namespace character_test {
namespace {

using platform::Vec3;

class CameraObstructionTest : public tk_test::GameWorld {
protected:
    // The game's character and camera rig (after the character, which then moves along the
    // world axes; nothing here walks).
    Character& Miner(Vec3 at) {
        Ground();
        Character& c = content::BuildCharacter(Scene(), at);
        auto& camera = content::BuildCameraRig(Scene(), &c.Object());
        rig = camera.GetComponent<platform::OrbitCameraRig>();
        view = camera.GetComponent<CameraObstruction>();
        return c;
    }
    platform::OrbitCameraRig* rig = nullptr;
    CameraObstruction* view = nullptr;
};

TEST_F(CameraObstructionTest, TurnedBehindTheClimbingWallTheCameraStaysInFrontOfIt) {
    Character& c = Miner({0, 1, 8});
    content::BuildClimbWall(Scene(), {0, 0, 10}, {4, 6, 1});
    ASSERT_NE(view, nullptr);
    Frames(30);
    const float full = rig->Distance();
    EXPECT_FALSE(view->Occluded());

    // Half a turn puts the orbit behind the wall, whose face is at z = 10 (it is 1 m thick).
    rig->SetHorizontalValue(180);
    ASSERT_GT(rig->DesiredPosition().z, 11.0f) << "the orbit itself lies behind the wall";
    Frames(60);
    EXPECT_LT(rig->Node().Position().z, 10.0f);
    EXPECT_LT(rig->Distance(), full - 3);
    EXPECT_FALSE(view->Occluded());
    EXPECT_LT(view->LongestOccluded(), 0.5f);

    // Turned away from the wall again, the camera eases back out to its orbit.
    rig->SetHorizontalValue(0);
    Frames(120);
    EXPECT_NEAR(rig->Distance(), full, 0.05f);
    EXPECT_FALSE(view->Occluded());
    (void)c;
}

TEST_F(CameraObstructionTest, ACrystalBetweenTheCameraAndTheMinerFadesAndComesBack) {
    Miner({0, 1, 0});
    auto& crystal = content::BuildCrystal(Scene(), {0, 0, -1.8f}, 1.5f, false);
    auto* fader = crystal.GetComponent<CameraFader>();
    ASSERT_NE(fader, nullptr);
    Frames(5);
    const float full = rig->Distance();
    Frames(40);
    EXPECT_TRUE(fader->InTheWay());
    EXPECT_NEAR(fader->Alpha(), 0.3f, 1e-4f);
    EXPECT_NEAR(rig->Distance(), full, 0.01f) << "a small thing does not pull the camera in";
    EXPECT_FALSE(view->Occluded()) << "the miner shows through it";

    crystal.Node().SetPosition({6, 0, -1.8f});
    Frames(40);
    EXPECT_FALSE(fader->InTheWay());
    EXPECT_EQ(fader->Alpha(), 1.0f);
}

// The fader keeps the box around its meshes while nothing below or above its model changes; a
// shard that moves, goes or comes on its own, the crystal itself standing still, still counts.
struct ShardChange {
    const char* name;
    float crystalX;  // 0: on the sight line; 6: beside it
    std::function<void(platform::Scene&, platform::SceneObject& crystal)> change;
};

std::string ShardChangeName(const testing::TestParamInfo<ShardChange>& info) {
    return tk_test::ParamName(info.param.name);
}

std::vector<platform::SceneObject*> Shards(platform::SceneObject& crystal) {
    std::vector<platform::SceneObject*> out;
    for (platform::SceneNode* child : crystal.Node().Children()) out.push_back(&child->Object());
    return out;
}

class CameraFaderShardTest : public CameraObstructionTest, public testing::WithParamInterface<ShardChange> {};

TEST_P(CameraFaderShardTest, WhatTheShardsDoDecidesWhetherItIsInTheWay) {
    const ShardChange& c = GetParam();
    Miner({0, 1, 0});
    auto& crystal = content::BuildCrystal(Scene(), {c.crystalX, 0, -1.8f}, 1.5f, false);
    auto* fader = crystal.GetComponent<CameraFader>();
    ASSERT_NE(fader, nullptr);
    const bool before = c.crystalX == 0;
    Frames(45);
    ASSERT_EQ(fader->InTheWay(), before);
    const platform::Vec3 at = crystal.Node().Position();

    c.change(Scene(), crystal);
    Frames(45);
    EXPECT_EQ(fader->InTheWay(), !before);
    EXPECT_NEAR(fader->Alpha(), before ? 1.0f : 0.3f, 1e-4f);
    EXPECT_EQ(crystal.Node().Position(), at) << "only what lies below it changed";
}

const ShardChange shardChanges[] = {
    {"shards move out of the line", 0,
     [](auto&, auto& crystal) {
         for (auto* shard : Shards(crystal)) shard->Node().Translate({6, 0, 0});
     }},
    {"shards move into the line", 6,
     [](auto&, auto& crystal) {
         for (auto* shard : Shards(crystal)) shard->Node().Translate({-6, 0, 0});
     }},
    {"shards are switched off", 0,
     [](auto&, auto& crystal) {
         for (auto* shard : Shards(crystal)) shard->SetActive(false);
     }},
    {"a shard grows onto the line", 6,
     [](auto& scene, auto& crystal) {
         auto& shard = scene.CreateObject("Shard", &crystal);
         shard.Node().SetPosition({0, 0.6f, -1.8f});
         shard.template AddComponent<platform::MeshRenderer>("box");
     }},
};

INSTANTIATE_TEST_SUITE_P(Shards, CameraFaderShardTest, testing::ValuesIn(shardChanges), ShardChangeName);

}  // namespace
}  // namespace character_test
