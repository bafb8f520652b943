// Tapping a diggable: the pets are sent, and the character strikes only within its reach.
#include "MiningFixture.h"
#include "character/RaycastInteractionTarget.h"
#include "mining/IPetGroup.h"

using namespace mining_test;

namespace {
struct PetsProbe : IPetGroup {
    void SendPetToMine(MineObject& mine) override {
        ++sent;
        last = &mine;
    }
    int sent = 0;
    MineObject* last = nullptr;
};

struct FixedDamage : IDamageSource {
    int Damage() const override { return 7; }
};

using TapTest = MiningFixture;
}  // namespace

TEST_F(TapTest, ATapOutOfReachSendsThePetsWithoutAStrikeAndWithinReachStrikesToo) {
    struct Case {
        float distance;
        bool strikes;
    };
    for (const Case& c : {Case{10, false}, Case{2, true}}) {
        SCOPED_TRACE(c.distance);
        platform::SceneRegistry::Register("TapTest", [](platform::Scene&) {});
        ASSERT_TRUE(rt.GetEngine().LoadSceneNow("TapTest"));
        Character& character = SpawnMiner();
        FixedDamage damage;
        character.SetDamageSource(&damage);
        LocationDependencies& deps = Dependencies(&character);
        PetsProbe pets;
        deps.SetPlayerPets(&pets);
        // Height does not count: the rock stands higher up than the character's reach.
        MineObject& mine = Rock(100, 0, 0, {c.distance, 2.5f, 0});
        int selected = 0;
        mine.OnSelected.Add([&] { ++selected; });
        Frames(3);
        mine.GetComponent<RaycastInteractionTarget>()->Activate();
        EXPECT_EQ(pets.sent, 1);
        EXPECT_EQ(pets.last, &mine);
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(mine.Hp.Value, c.strikes ? 93 : 100);
        EXPECT_EQ(Coins(mine).GetDigableCircle()->Object().ActiveSelf(), true)
            << "a sent pet shows the circle";
        deps.SetPlayerPets(nullptr);
        character.SetDamageSource(nullptr);
    }
}
