// The follower group: its formation, digging, re-targeting and relinking, in a real scene.
#include <cmath>
#include <utility>

#include "PetFixture.h"
#include "arena/Box.h"
#include "mining/MineObject.h"
#include "pets/PlayerPet.h"
#include "platform/core/Random.h"
#include "support/AllocationCounter.h"

using namespace pets_test;
using platform::Vec3;

namespace {
// Each test places a target, hangs a group of pets on it and either lets frames run or sends pets
// to rocks, then reads each pet's slot, link and mining target. A pet's Position is its slot
// relative to the target, not the place where the pet itself stands.
class PlayerPetTest : public PetFixture {
protected:
    PlayerPet& Group(Vec3 targetAt = {0, 0, 0}) {
        target = &Scene().CreateObject("Target");
        target->Node().SetPosition(targetAt);
        PlayerPet* group = PlayerPet::Initialize(target->Node());
        return *group;
    }
    std::shared_ptr<PetData> Model(int damage, float hitInterval = 1) {
        PetDataDef def;
        def.Damage = damage;
        def.HitInterval = hitInterval;
        auto model = std::make_shared<PetData>(std::move(def));
        // AddPet is given a bare reference, and the pointer returned here is often a temporary, so
        // the fixture holds on to the model until the test ends.
        models.push_back(model);
        return model;
    }
    // The default of 1000 hit points outlasts the digging in these tests, so a rock breaks when a
    // test deals the damage itself. The radius is the distance from which a pet can dig.
    MineObject& Rock(Vec3 at, float hp = 1000, float radius = 2) {
        auto& object = Scene().CreateObject("Rock");
        object.Node().SetPosition(at);
        MineObjectDef def;
        def.Hp = hp;
        def.DigRadius = radius;
        return object.AddComponent<MineObject>(def);
    }
    void Frames(int n) { rt.RunFrames(n, Step); }

    platform::SceneObject* target = nullptr;
    std::vector<std::shared_ptr<PetData>> models;
};
}  // namespace

TEST_F(PlayerPetTest, FormationRowsAreCentredOnTheOffsetAndGoBackwards) {
    PlayerPet& group = Group();
    PlayerPet::PetOffsetSettings settings = group.OffsetSettings();
    settings.ColumnsCount = 3;
    settings.Spacing = {1, 1};
    settings.OffsetOfTarget = {0, 0, -2};
    group.SetOffsetSettings(settings);
    // Five pets in three columns give a full row and a row of two.
    for (int i = 0; i < 5; ++i) group.AddPet(*Model(1));

    // Adding pets has already drawn random numbers, so the seed is set right before the layout
    // that is checked, and set again before the expected values are drawn.
    platform::Random::InitState(77);
    group.InitializePositions();
    // The same draws, in the same order (x, z, y per pet), give the jitter of each slot.
    platform::Random::InitState(77);
    // Rows are centred on their own pets: three stand at -1, 0 and 1, the remaining two at -0.5
    // and 0.5, one spacing further back.
    const float x[] = {-1, 0, 1, -0.5f, 0.5f};
    const float z[] = {-2, -2, -2, -3, -3};
    for (int i = 0; i < 5; ++i) {
        const float jx = platform::Random::Range(-0.5f, 0.5f);
        const float jz = platform::Random::Range(-0.5f, 0.5f);
        const float jy = platform::Random::Range(-0.2f, 0.2f);
        const auto& pet = group.Pets()[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(pet.Position.x, x[i] + jx) << i;
        EXPECT_FLOAT_EQ(pet.Position.z, z[i] + jz) << i;
        EXPECT_FLOAT_EQ(pet.Position.y, jy) << i;
        // Place is the row, counted from 1, and not the pet's index.
        EXPECT_EQ(pet.Place, i < 3 ? 1 : 2);
    }
}

TEST_F(PlayerPetTest, ColumnsCountIsClampedToOneThroughTen) {
    PlayerPet::PetOffsetSettings s;
    // The pairs take both limits, values inside them, and values beyond: 0 and -3 are raised to 1,
    // and 25 is lowered to 10.
    for (auto [given, used] : {std::pair{0, 1}, {1, 1}, {2, 2}, {10, 10}, {25, 10}, {-3, 1}}) {
        s.ColumnsCount = given;
        EXPECT_EQ(s.GetColumnsCount(), used) << given;
    }
}

TEST_F(PlayerPetTest, LinkedPetsTrailTheirSlotsBehindTheTarget) {
    PlayerPet& group = Group();
    for (int i = 0; i < 3; ++i) group.AddPet(*Model(1));
    target->Node().SetPosition({10, 0, 5});
    // 240 frames are four seconds, enough for the pets to cover the way and settle.
    Frames(240);
    for (const auto& pet : group.Pets()) {
        // The slot has to be turned with the target before it is added to the target's position;
        // without the rotation this would hold for an unturned target alone.
        const Vec3 slot = target->Node().Position() + target->Node().Rotation() * pet.Position;
        EXPECT_LT(platform::Math::Length(pet.petData->Node().Position() - slot), 0.1f);
        EXPECT_TRUE(pet.IsLinked);
    }
}

TEST_F(PlayerPetTest, TheFormationTurnsWithTheTarget) {
    PlayerPet& group = Group();
    for (int i = 0; i < 4; ++i) group.AddPet(*Model(1));
    target->Node().SetPosition({5, 0, 5});
    // A quarter turn: behind the target is now -x, not -z.
    target->Node().SetRotation(platform::Math::FromEuler(Vec3(0, 90, 0)));
    Frames(240);
    const platform::Quat turn = target->Node().Rotation();
    for (const auto& pet : group.Pets()) {
        const Vec3 slot = target->Node().Position() + turn * pet.Position;
        EXPECT_LT(platform::Math::Length(pet.petData->Node().Position() - slot), 0.1f);
        const Vec3 facing = pet.petData->Node().Rotation() * platform::Math::Forward;
        // A dot product above 0.95 between unit vectors means the two directions are less than
        // about 18 degrees apart.
        EXPECT_GT(platform::Math::Dot(facing, turn * platform::Math::Forward), 0.95f)
            << "faces as the target";
    }
    EXPECT_LT(group.Pets()[0].petData->Node().Position().x, 5.0f) << "the rows trail behind, toward -x";
}

TEST_F(PlayerPetTest, WithAllPetsBusyTheLeastRecentlySentPetGoes) {
    PlayerPet& group = Group();
    for (int i = 0; i < 3; ++i) group.AddPet(*Model(1));
    MineObject& a = Rock({20, 0, 0});
    MineObject& b = Rock({-20, 0, 0});
    MineObject& c = Rock({0, 0, 20});
    // With 10 hit points this rock breaks at the single blow below, which frees pet 1 in the
    // middle of the sequence.
    MineObject& d = Rock({0, 0, -20}, 10);
    MineObject& e = Rock({0, 0, -30});
    group.SendPetToMine(a);  // pet 0
    group.SendPetToMine(d);  // pet 1
    group.SendPetToMine(c);  // pet 2
    d.TakeDamage(10);        // pet 1 is free again
    group.SendPetToMine(b);  // from pet 0 on: pet 1, sent most recently now
    ASSERT_EQ(group.Pets()[1].MineTarget(), &b);
    // The pets were last sent in the order 0, 2, 1. Going by index would pick pet 2, the one after
    // pet 1, so this request shows that the age of the order decides.
    group.SendPetToMine(e);  // all busy: pet 0 has dug longest
    EXPECT_EQ(group.Pets()[0].MineTarget(), &e);
    EXPECT_EQ(group.Pets()[1].MineTarget(), &b);
    EXPECT_EQ(group.Pets()[2].MineTarget(), &c);
    EXPECT_EQ(group.LastSentPet(), 0);
}

TEST_F(PlayerPetTest, WithAllPetsBusyTheNextRequestRetargetsThePetAfterTheOneSentLast) {
    PlayerPet& group = Group();
    for (int i = 0; i < 3; ++i) group.AddPet(*Model(1));
    MineObject& a = Rock({20, 0, 0});
    MineObject& b = Rock({-20, 0, 0});
    MineObject& c = Rock({0, 0, 20});
    MineObject& d = Rock({0, 0, -20});
    // Each request finds a free pet, so they go out in index order and pet 2 is the last one sent.
    // The next request wraps round to pet 0.
    for (MineObject* m : {&a, &b, &c}) group.SendPetToMine(*m);
    EXPECT_EQ(group.Pets()[0].MineTarget(), &a);
    EXPECT_EQ(group.Pets()[1].MineTarget(), &b);
    EXPECT_EQ(group.Pets()[2].MineTarget(), &c);
    group.SendPetToMine(d);
    EXPECT_EQ(group.Pets()[0].MineTarget(), &d);
    EXPECT_EQ(group.LastSentPet(), 0);
    EXPECT_FALSE(group.Pets()[0].IsLinked);
    // The pet no longer listens to its old target.
    a.TakeDamage(5000);
    // Were the pet still subscribed to the first rock, its breaking would have cleared the new
    // target.
    EXPECT_EQ(group.Pets()[0].MineTarget(), &d);
}

TEST_F(PlayerPetTest, AFreePetIsPreferredFromTheNextIndexOnThenFromTheStart) {
    PlayerPet& group = Group();
    for (int i = 0; i < 3; ++i) group.AddPet(*Model(1));
    MineObject& a = Rock({20, 0, 0});
    MineObject& b = Rock({-20, 0, 0});
    group.SendPetToMine(a);  // pet 0
    group.SendPetToMine(a);  // pet 1
    group.SendPetToMine(b);  // pet 2
    // The damage exceeds the rock's 1000 hit points. Pets 0 and 1 dig at the other rock and stay
    // busy.
    b.TakeDamage(5000);      // pet 2 is free again
    Frames(1);
    group.SendPetToMine(a);  // i = 0: pets 0, 1 busy, 2 free
    EXPECT_EQ(group.Pets()[2].MineTarget(), &a);
}

TEST_F(PlayerPetTest, APetInReachHitsEveryHalfIntervalForHalfItsPower) {
    struct Case {
        int damage;
        int perHit;
    };
    // Half of 6 is 3. Half of 1 is rounded down to 0, and such a pet still strikes on time, with
    // blows that take nothing off.
    for (const Case& c : {Case{6, 3}, Case{1, 0}}) {
        SCOPED_TRACE(c.damage);
        PlayerPet& group = Group();
        group.AddPet(*Model(c.damage, 1));
        // A radius of 50 puts the pet in reach from where it starts, so the walk does not delay or
        // disturb the timing of the blows.
        MineObject& rock = Rock({0, 0, -2}, 1000, 50);
        std::vector<int> hits;
        std::vector<float> times;
        rock.OnDamageTaken.Add([&](int d) {
            hits.push_back(d);
            times.push_back(platform::Time::TimeSinceStartup());
        });
        group.SendPetToMine(rock);
        Frames(150);  // 2.5 s
        ASSERT_GE(hits.size(), 5u);
        for (int d : hits) EXPECT_EQ(d, c.perHit);
        // Blows fall on whole frames of 1/60 s, about 0.017 s, so a gap may miss the half second
        // by one frame.
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.5f, 0.02f);
        EXPECT_EQ(rock.Hp.Value, 1000 - c.perHit * static_cast<float>(hits.size()));
        // The next round measures a new group and a new rock; the old pair must be gone so that it
        // does not go on digging.
        Scene().Destroy(group.Object());
        Scene().Destroy(rock.Object());
        Frames(1);
    }
}

TEST_F(PlayerPetTest, APetWhoseTargetBreaksOnTheWayTurnsBackAndRelinksNearItsSlot) {
    PlayerPet& group = Group();
    group.AddPet(*Model(1));
    // The pet first settles into its slot, so the distance travelled later comes from the order to
    // mine.
    Frames(60);
    MineObject& rock = Rock({0, 0, 30}, 10, 1);
    group.SendPetToMine(rock);
    Frames(30);
    const auto& pet = group.Pets()[0];
    ASSERT_GT(pet.petData->Node().Position().z, 2.0f) << "on its way";
    rock.TakeDamage(10);
    // The break clears the target at once, but the link comes back later, when the pet has
    // returned far enough.
    EXPECT_EQ(pet.MineTarget(), nullptr);
    EXPECT_FALSE(pet.IsLinked);
    bool relinked = false;
    for (int i = 0; i < 240 && !relinked; ++i) {
        const Vec3 slot = target->Node().Position() + pet.Position;
        // Taken before the frame runs, because that frame may both link the pet and move it;
        // afterwards the distance would no longer be the one at which it linked.
        const float away = platform::Math::Length(slot - pet.petData->Node().Position());
        Frames(1);
        if (pet.IsLinked) {
            relinked = true;
            EXPECT_LT(away, 2.0f);
        }
    }
    EXPECT_TRUE(relinked);
}

TEST_F(PlayerPetTest, RemovingAPetLeavesTheGapUntilTheNextAddition) {
    PlayerPet& group = Group();
    for (int i = 0; i < 3; ++i) group.AddPet(*Model(1));
    // Jitter makes every slot's position its own, so an exact match later proves that the pet kept
    // its slot while its index dropped from 2 to 1.
    const Vec3 third = group.Pets()[2].Position;
    group.RemovePet(1);
    ASSERT_EQ(group.Pets().size(), 2u);
    EXPECT_EQ(group.Pets()[1].Position, third);
    group.AddPet(*Model(1));
    EXPECT_EQ(group.Pets()[1].Place, 1);
    // The addition lays out all three again: index 1 is now the middle column at x = 0, with at
    // most 0.5 of jitter.
    EXPECT_LT(std::fabs(group.Pets()[1].Position.x), 0.51f) << "laid out again: the middle slot";
}

TEST_F(PlayerPetTest, AFrameOfMovingAndDiggingPetsAllocatesNothing) {
    PlayerPet& group = Group();
    for (int i = 0; i < 5; ++i) group.AddPet(*Model(4, 0.2f));
    MineObject& rock = Rock({3, 0, 3}, 1e6f, 3);
    // Two pets are sent to the rock and three stay with the target, so both kinds of work fall
    // into the measured frames.
    group.SendPetToMine(rock);
    group.SendPetToMine(rock);
    // These frames come before the counting, so that whatever is set up on first use does not
    // count as a cost of every frame.
    Frames(30);
    target->Node().SetPosition({4, 0, -6});
    tk_test::AllocationScope scope;
    // The group's own step is called directly, which keeps allocations of the rest of the engine
    // out of the count.
    for (int i = 0; i < 30; ++i) group.Frame();
    EXPECT_EQ(scope.Count(), 0);
}

// A ground pet keeps to the ground under its slot, whatever height its target is at (a climber
// on a wall), and never walks into the wall; a flying pet keeps its slot's height.
TEST_F(PlayerPetTest, AGroundPetBesideAWallStandsOnTheGroundAndAFlyingPetFlies) {
    // The ground's top lies at y = 0. The wall fills x from -2 to 2, y from 0 to 6 and z from 9.5
    // to 10.5.
    content::BuildBox(Scene(), "Ground", {0, -0.5f, 0}, {40, 1, 40});
    content::BuildBox(Scene(), "Wall", {0, 3, 10}, {4, 6, 1});
    PlayerPet& group = Group({0.5f, 3.5f, 9.1f});  // on the wall's face, 2.5 m up
    group.AddPet(*Model(1), PlayerPet::PetType::onGround);
    group.AddPet(*Model(1), PlayerPet::PetType::onAir);
    Frames(240);
    const auto& walker = group.Pets()[0];
    const auto& flyer = group.Pets()[1];
    EXPECT_NEAR(walker.petData->Node().Position().y, 0.3f, 0.05f) << "on the ground, not beside the climber";
    const Vec3 flyerSlot = target->Node().Position() + flyer.Position;
    EXPECT_NEAR(flyer.petData->Node().Position().y, flyerSlot.y, 0.1f);

    // The target steps through to the far side of the wall: the walker is never inside it.
    target->Node().SetPosition({0.5f, 1, 12.5f});
    // The position is checked after every frame, since a pet that cut through the wall would be
    // inside it for a few frames and look right at the end.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const Vec3 p = walker.petData->Node().Position();
        const bool inside = std::fabs(p.x) < 2 && p.z > 9.5f && p.z < 10.5f && p.y < 6;
        ASSERT_FALSE(inside) << "frame " << i << " at " << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST_F(PlayerPetTest, AClearLaneKeepsEverySlotOutOfTheLineBehindTheTarget) {
    PlayerPet& group = Group();
    PlayerPet::PetOffsetSettings settings = group.OffsetSettings();
    settings.ColumnsCount = 3;
    settings.Spacing = {1, 1};
    settings.OffsetOfTarget = {0, 0, -1};
    settings.LaneHalfWidth = 0.8f;
    group.SetOffsetSettings(settings);
    // Seven pets in three columns leave one alone in the last row, whose centred slot would lie at
    // x = 0, right in the lane, if nothing moved it aside.
    for (int i = 0; i < 7; ++i) group.AddPet(*Model(1));
    for (const auto& pet : group.Pets())
        // Half a spacing out of the lane on either side, then at most 0.5 m of jitter back in.
        EXPECT_GT(std::fabs(pet.Position.x), 0.8f - 1e-4f) << pet.Place;
}
