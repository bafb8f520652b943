// Tapping a diggable: the pets are sent, and the character strikes only within its reach.
#include "MiningFixture.h"
#include "character/RaycastInteractionTarget.h"
#include "character/RaycastPanel.h"
#include "mining/IPetGroup.h"
#include "platform/render/Camera.h"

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

class TapTest : public MiningFixture {
protected:
    Character& Player(platform::Vec3 at) {
        auto& camera = content::BuildMainCamera(Scene(), at);
        (void)camera;
        return content::BuildCharacter(Scene(), at);
    }
};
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
        Character& character = Player({0, 1, 0});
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

// On a desktop the mouse does it: a left click on the rock sends the pets and strikes it, exactly
// as the tap does.
TEST_F(TapTest, ALeftClickOnARockSendsThePetsAsATapDoes) {
    Character& character = Player({0, 1, 0});
    FixedDamage damage;
    character.SetDamageSource(&damage);
    LocationDependencies& deps = Dependencies(&character);
    PetsProbe pets;
    deps.SetPlayerPets(&pets);
    MineObject& mine = Rock(100, 0, 0, {0, 0, 2});
    auto& eye = Scene().CreateObject("Eye");
    eye.Node().SetPosition({5, 3, 2});  // from the side: the ray passes beside the miner
    eye.Node().LookAt({0, 0.3f, 2});
    auto& camera = eye.AddComponent<platform::Camera>();
    auto& panel =
        Scene().CreateObject("TapPanel").AddComponent<RaycastPanel>(RaycastPanelDef{.Camera = &camera});
    Frames(5);
    platform::input::Mouse& mouse = rt.Input().Mouse();
    mouse.SetPosition({640, 360});
    Frames(2);
    EXPECT_TRUE(panel.Hovering());
    mouse.SetButton(platform::input::MouseButton::Left, true);
    Frames(3);
    mouse.SetButton(platform::input::MouseButton::Left, false);
    Frames(1);
    EXPECT_EQ(pets.sent, 1);
    EXPECT_EQ(pets.last, &mine);
    EXPECT_EQ(mine.Hp.Value, 93);
    deps.SetPlayerPets(nullptr);
    character.SetDamageSource(nullptr);
}
