// The character's plugs for the subsystems above it: the damage source and the skin applier.

#include "CharacterFixture.h"
#include "character/ISkinApplier.h"
#include "platform/core/Engine.h"

namespace character_test {
namespace {

using platform::Vec3;

// Every test here plugs in a pointer the character keeps and uses later, so a probe local to a
// test body has to be unplugged before that body ends.
class CharacterContractsTest : public CharacterFixture {
protected:
    HittableProbe& Target(Vec3 position) {
        auto& target = content::BuildBox(Scene(), "Target", position, {0.4f, 0.4f, 0.4f});
        return target.AddComponent<HittableProbe>();
    }
    // Lands one blow and ends the swing by hand through AnimationExit instead of waiting for the
    // clip. The state check skips that call if the action state is already over, and the five
    // frames let the character settle before the next strike.
    void StrikeAndFinish(Character& c) {
        Tap("leftCtrl");
        if (c.IsIn<Character::ActionState>()) c.SAction().AnimationExit();
        Frames(5);
    }
};

// Records whom it dressed.
struct SkinProbe final : ISkinApplier {
    void ApplySelectedSkin(Character& c) override {
        ++applied;
        dressed = &c;
    }
    int applied = 0;
    Character* dressed = nullptr;
};

TEST_F(CharacterContractsTest, StrikeReadsThePluggedSourceAtStrikeTime) {
    Ground();
    Character& c = Spawn();
    auto& target = Target({0, 1, 1});
    Frames(5);
    damage.value = 4;
    c.SetDamageSource(&damage);
    StrikeAndFinish(c);
    ASSERT_EQ(target.hits, 1);
    EXPECT_EQ(target.lastDamage, 4);

    // The source is not plugged in again: seeing 9 instead of 4 proves the strike asks it for the
    // value at the moment of the blow.
    damage.value = 9;  // a stronger pet equipped after plugging in
    StrikeAndFinish(c);
    ASSERT_EQ(target.hits, 2);
    EXPECT_EQ(target.lastDamage, 9);

    // Without a source the blow still lands, but with damage 0. The probe held 9 before, so the 0
    // was really delivered.
    c.SetDamageSource(nullptr);
    StrikeAndFinish(c);
    ASSERT_EQ(target.hits, 3);
    EXPECT_EQ(target.lastDamage, 0);
}

TEST_F(CharacterContractsTest, ApplierPluggedWhileTheSceneIsBuiltDressesTheCharacterAtSetUpOnce) {
    SkinProbe skins;
    Character* built = nullptr;
    platform::SceneRegistry::Register("CharacterContractsTest.Scene", [&](platform::Scene& s) {
        tk_test::BuildGround(s);
        built = &tk_test::BuildCameraAndCharacter(s, {0, 1, 0});
        built->SetSkinApplier(&skins);
        EXPECT_EQ(skins.applied, 0) << "not set up yet: the character applies it at set-up";
    });
    ASSERT_TRUE(rt.GetEngine().LoadSceneNow("CharacterContractsTest.Scene"));
    EXPECT_EQ(skins.applied, 1);
    EXPECT_EQ(skins.dressed, built);
    Frames(3);
    EXPECT_EQ(skins.applied, 1);
    // The scene and its character outlive this function while skins does not, so the pointer is
    // cleared first.
    built->SetSkinApplier(nullptr);
}

TEST_F(CharacterContractsTest, ApplierPluggedIntoACharacterAlreadySetUpDressesItAtOnce) {
    Ground();
    Character& c = Spawn();
    Frames(2);
    SkinProbe skins;
    // Set-up is already over here, so the call itself has to do the dressing; no frame runs before
    // the check.
    c.SetSkinApplier(&skins);
    EXPECT_EQ(skins.applied, 1);
    EXPECT_EQ(skins.dressed, &c);
    c.SetSkinApplier(nullptr);
    Frames(2);
    EXPECT_EQ(skins.applied, 1);
}

}  // namespace
}  // namespace character_test
