// The tutorial's guide on its real body, animator and pets: walking a path, arriving, the swing
// that sends the pet or ends the egg visit, facing the player; its pet's work on a diggable.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "mining/MineObject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameWorld.h"
#include "support/ParamNames.h"
#include "tutorial/Guide.h"
#include "tutorial/TutorialGid.h"
#include "tutorial/TutorialGidEventListener.h"
#include "tutorial/TutorialGidPet.h"

using platform::SceneNode;
using platform::Vec3;
using State = TutorialGid::State;

namespace tk_test {
namespace {

// The guide's node rides this high; every point below is at that height so distances are flat.
constexpr float H = content::GuideNodeHeight;

// Puts a guide at the origin, facing +Z, with the miner 20 m behind it. That is beyond the twelve
// metres within which the guide keeps turning towards him, so he has no effect until a test brings
// him closer.
class GuideTest : public GameWorld {
protected:
    GuideTest() {
        miner = &MiningWorld({0, 1, -20});
        content::GuideLayout layout;
        layout.Ground = {0, 0, 0};
        layout.Yaw = 0;
        guide.emplace(content::BuildGuide(Scene(), layout));
        Frames(2);
    }

    TutorialGid& Gid() { return guide->Gid; }
    platform::Rigidbody& Body() { return *guide->Object.GetComponent<platform::Rigidbody>(); }
    // Puts the guide's node at (x, H, z) at rest, so the next physics step measures from there.
    void PlaceGuide(float x, float z) {
        guide->Object.Node().SetPosition({x, H, z});
        Body().SetVelocity(Vec3(0));
    }
    // Waypoints at the guide's height.
    std::vector<SceneNode*> Path(std::vector<Vec3> points) {
        // Heights given by a test are dropped; the points go to the builder at ground level.
        for (Vec3& p : points) p.y = 0;
        // The running number keeps the names of several paths in one test apart.
        auto path = content::BuildGuidePath(Scene(), "Path" + std::to_string(++paths), points);
        // This frame also moves the guide on if it is already walking, which is why tests that
        // need an exact distance call PlaceGuide after this.
        Frames(1);
        return path;
    }
    float Movement() const { return guide->Animator.GetFloat(TutorialGid::MovementParameter); }
    // Frames until pred holds, at most `limit`; the number run, or -1.
    template <class P>
    int FramesUntil(P pred, int limit) {
        // The condition is tested only after a frame has run, so one that already holds still
        // costs a frame and returns 1. Callers can therefore treat anything above 0 as success.
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (pred()) return i;
        }
        return -1;
    }
    MineObject& Rock(Vec3 at, float hp) {
        // The batch closes as the function returns, so the rock comes into the scene together with
        // its MineObject.
        platform::SceneBatch batch(Scene());
        auto& o = Scene().CreateObject("GidRock" + std::to_string(++rocks));
        o.Node().SetPosition(at);
        return o.AddComponent<MineObject>(MineObjectDef{.HpSyncId = "", .Hp = hp});
    }

    Character* miner = nullptr;
    std::optional<content::GuideParts> guide;
    int paths = 0;
    int rocks = 0;
};

// ---- walking ----

struct WaypointCase {
    const char* name;
    float toWaypoint;  // metres from the guide to the first waypoint, along +X
    // The path index expected after a single step that begins at index 0.
    int indexAfterStep;
};
void PrintTo(const WaypointCase& c, std::ostream* os) {
    *os << c.name;
}

class GuideWaypointTest : public GuideTest, public ::testing::WithParamInterface<WaypointCase> {};

TEST_P(GuideWaypointTest, AdvancesWithinReachInTheSameStepAndStillHeadsForTheReachedOne) {
    const WaypointCase& c = GetParam();
    // The second waypoint lies 10 m to the side, along +Z, so the direction of the push tells the
    // two apart: heading for the first gives speed along X, heading for the second almost all of
    // it along Z.
    auto path = Path({{c.toWaypoint, 0, 0}, {c.toWaypoint, 0, 10}});
    Gid().SetEggBuy(path);
    PlaceGuide(0, 0);
    Frame();
    EXPECT_EQ(Gid().CurrentPathIndex(), c.indexAfterStep);
    // The push of this step still points at the waypoint it measured, even after advancing.
    const Vec3 v = Gid().Velocity();
    EXPECT_NEAR(v.x, TutorialGid::Speed, 0.3f);
    EXPECT_NEAR(v.z, 0, 0.3f);
    EXPECT_EQ(Gid().GetState(), State::EggBuy);
}

// The reach includes its limit. 0.75 has an exact binary value, so the first case really tests
// equality and not a rounded neighbour.
INSTANTIATE_TEST_SUITE_P(Cases, GuideWaypointTest,
                         ::testing::Values(WaypointCase{"exactly_0p75", 0.75f, 1},
                                           WaypointCase{"just_inside", 0.7f, 1},
                                           WaypointCase{"just_beyond", 0.76f, 0}),
                         [](const auto& info) { return ParamName(info.param.name); });

// The legs are 6 + 8 + 6 = 20 m. The goal itself is only 8 m from the start, so a guide that went
// straight there would need little more than a second and fail the lower bound of two.
TEST_F(GuideTest, WalksAnLShapedPathOnItsBodyAndArrivesAtTheGoal) {
    auto path = Path({{6, 0, 0}, {6, 0, 8}, {0, 0, 8}});
    Gid().SetEggBuy(path);
    // 20 m of path at 6.5 m/s: about three seconds.
    const int frames = FramesUntil([&] { return Gid().GetState() == State::EggPurchase; }, 6 * 60);
    ASSERT_GT(frames, 0) << "never arrived; at index " << Gid().CurrentPathIndex();
    EXPECT_GT(frames, 2 * 60);
    // The index stays on the last waypoint after arriving instead of running past the end.
    EXPECT_EQ(Gid().CurrentPathIndex(), 2);
    EXPECT_LE(platform::Math::Distance(guide->Object.Node().Position(), path.back()->Position()),
              TutorialGid::ArrivalDistance);
    // Upright all the way.
    EXPECT_NEAR(guide->Object.Node().Up().y, 1, 1e-4f);
    EXPECT_NEAR(guide->Object.Node().Position().y, H, 0.1f);
}

// ---- arriving ----

struct ArrivalCase {
    const char* name;
    bool upgradeRun;  // else the egg walk
    float toGoal;
    State after;
    // Whether the single step is expected to end the walk; if not, the guide must still be at full
    // speed.
    bool stopped;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) {
    *os << c.name;
}

class GuideArrivalTest : public GuideTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(GuideArrivalTest, ArrivesAtOneAndAHalfMetresAndStops) {
    const ArrivalCase& c = GetParam();
    // With one waypoint the goal is also the next point to reach, so toGoal is the only distance
    // that matters.
    auto path = Path({{c.toGoal, 0, 0}});
    int shows = 0;
    auto showSub = Gid().OnUpgradeShow.Subscribe([&] { ++shows; });
    // Both walks share the arrival distance but end differently: the egg walk goes over to
    // EggPurchase and starts the swing, the upgrade run raises OnUpgradeShow and waits.
    if (c.upgradeRun)
        Gid().SetUpgradeRun(path);
    else
        Gid().SetEggBuy(path);
    PlaceGuide(0, 0);
    Frame();
    EXPECT_EQ(Gid().GetState(), c.after);
    const Vec3 v = Gid().Velocity();
    if (c.stopped) {
        // Only the horizontal part counts, so vertical movement of the body does not disturb the
        // check.
        EXPECT_NEAR(platform::Math::Length(Vec3(v.x, 0, v.z)), 0, 0.05f);
        EXPECT_EQ(Movement(), 0);
    } else {
        // One centimetre short of arriving there is no slowing down yet.
        EXPECT_NEAR(v.x, TutorialGid::Speed, 0.3f);
    }
    // The condition groups as (upgradeRun && stopped) ? 1 : 0, so the egg walk must not raise the
    // event even when it arrives.
    EXPECT_EQ(shows, c.upgradeRun && c.stopped ? 1 : 0);
    // The attack has to begin in the very frame of the arrival, not one later.
    EXPECT_EQ(guide->Animator.CurrentStateName(), !c.upgradeRun && c.stopped ? "Attack" : "Locomotion");
}

// Arrival at exactly 1.5 m counts; that number too is exact in binary, so the limit itself is
// tested.
INSTANTIATE_TEST_SUITE_P(Cases, GuideArrivalTest,
                         ::testing::Values(ArrivalCase{"eggs_at_1p5", false, 1.5f, State::EggPurchase, true},
                                           ArrivalCase{"eggs_at_1p51", false, 1.51f, State::EggBuy, false},
                                           ArrivalCase{"upgrade_at_1p5", true, 1.5f, State::Wait, true},
                                           ArrivalCase{"upgrade_at_1p51", true, 1.51f, State::UpgradeRun,
                                                       false}),
                         [](const auto& info) { return ParamName(info.param.name); });

struct MovementCase {
    const char* name;
    float toGoal;
    float movement;
};
void PrintTo(const MovementCase& c, std::ostream* os) {
    *os << c.name;
}

class GuideMovementTest : public GuideTest, public ::testing::WithParamInterface<MovementCase> {};

// Walking gives clamp(distance - 1, 0, 1); arriving (in any state) stands still.
TEST_P(GuideMovementTest, MovementFollowsTheDistanceToTheGoal) {
    const MovementCase& c = GetParam();
    auto path = Path({{c.toGoal, 0, 0}});
    // The upgrade run ends in Wait without a swing, so the parameter can be read on its own.
    Gid().SetUpgradeRun(path);
    // A starting value that none of the cases expects, so a guide that does not write the
    // parameter fails each of them.
    guide->Animator.SetFloat(TutorialGid::MovementParameter, 0.5f);
    PlaceGuide(0, 0);
    Frame();
    EXPECT_NEAR(Movement(), c.movement, 1e-5f);
}

// At 1.75 m the result is 0.75, at 2 m just 1, and at 5 m the 4 is clamped to 1. The cases at 1 m
// and 0.5 m lie within the arrival distance, and the formula gives 0 there as well.
INSTANTIATE_TEST_SUITE_P(Cases, GuideMovementTest,
                         ::testing::Values(MovementCase{"at_1", 1, 0}, MovementCase{"at_0p5", 0.5f, 0},
                                           MovementCase{"at_1p75", 1.75f, 0.75f}, MovementCase{"at_2", 2, 1},
                                           MovementCase{"at_5", 5, 1}),
                         [](const auto& info) { return ParamName(info.param.name); });

// A guide waiting at its goal that was pushed off walks back, and stops there rather than
// sliding on at walking speed.
TEST_F(GuideTest, AWaitingGuidePushedAwayWalksBackAndStopsAtItsGoal) {
    // The goal is where the guide already stands, so the first frame arrives and leaves it waiting
    // with a goal to return to.
    auto path = Path({{0, 0, 0}});
    Gid().SetUpgradeRun(path);
    Frame();
    ASSERT_EQ(Gid().GetState(), State::Wait);
    PlaceGuide(4, 0);
    Frame();
    // Moved to +X, it must come back along -X at full walking speed, with 0.3 m/s of tolerance.
    EXPECT_LT(Gid().Velocity().x, -TutorialGid::Speed + 0.3f);
    ASSERT_GT(FramesUntil(
                  [&] {
                      return platform::Math::Distance(guide->Object.Node().Position(), path[0]->Position()) <=
                             TutorialGid::ArrivalDistance;
                  },
                  120),
              0);
    // Half a second at walking speed would carry it more than 3 m on, far beyond the 0.2 m allowed
    // below.
    Frames(30);
    const Vec3 v = Gid().Velocity();
    EXPECT_LT(platform::Math::Length(Vec3(v.x, 0, v.z)), 0.05f);
    EXPECT_LE(platform::Math::Distance(guide->Object.Node().Position(), path[0]->Position()),
              TutorialGid::ArrivalDistance + 0.2f);
    EXPECT_EQ(Gid().GetState(), State::Wait);
    EXPECT_EQ(Movement(), 0);
}

TEST_F(GuideTest, APathWithoutAGoalOrWithAHoleLeavesTheGuideAsItWas) {
    auto path = Path({{5, 0, 0}});
    Gid().SetEggBuy(path);
    // One path has no point at all, the other begins with a good point and ends in a null one. The
    // second shows that a path is checked as a whole before any of it is taken over.
    for (std::vector<SceneNode*> bad :
         {std::vector<SceneNode*>{}, std::vector<SceneNode*>{path[0], nullptr}}) {
        Gid().SetUpgradeRun(bad);
        EXPECT_EQ(Gid().GetState(), State::EggBuy);
        EXPECT_EQ(Gid().Target(), path[0]);
        EXPECT_EQ(Gid().TargetPath().size(), 1u);
    }
    // One more frame shows that the guide still walks its old path and has not kept a null
    // waypoint to trip over.
    Frame();
    EXPECT_EQ(Gid().GetState(), State::EggBuy);
}

// A tutorial builder may hand the guide its first walk while the scene is still being built.
TEST_F(GuideTest, APathGivenBeforeTheGuideIsCreatedIsKept) {
    // Declared outside the block, because the guide is examined after the batch has closed.
    std::optional<content::GuideParts> early;
    {
        platform::SceneBatch batch(Scene());
        content::GuideLayout layout;
        layout.Ground = {20, 0, 0};
        early.emplace(content::BuildGuide(Scene(), layout));
        // The span refers to this local variable, which only has to live until the path is built.
        const Vec3 goal{20, 0, 8};
        early->Gid.SetEggBuy(content::BuildGuidePath(Scene(), "EarlyPath", std::span(&goal, 1)));
    }
    Frames(2);
    EXPECT_EQ(early->Gid.GetState(), State::EggBuy);
    // The goal is 8 m along +Z, so speed in that direction proves the early path survived the
    // start of the guide.
    EXPECT_GT(early->Gid.Velocity().z, TutorialGid::Speed - 0.3f);
}

TEST_F(GuideTest, WithNoPathTheGuideStaysPut) {
    PlaceGuide(0, 0);
    // Half a second in which any leftover push would show as drift.
    Frames(30);
    EXPECT_EQ(Gid().GetState(), State::Wait);
    EXPECT_NEAR(guide->Object.Node().Position().x, 0, 1e-3f);
    EXPECT_NEAR(guide->Object.Node().Position().z, 0, 1e-3f);
}

// ---- the swing ----

TEST_F(GuideTest, TheEggVisitEndsAtTheSwingWithTheEventRaisedBeforeTheGuideWaits) {
    // One metre is within the arrival distance, so a single frame is enough to start the purchase.
    auto path = Path({{1, 0, 0}});
    std::vector<State> seen;
    // Records the guide's state at the moment of the event. Seeing EggPurchase proves the order:
    // listeners run first, then the guide changes to Wait, so a listener that gave a new path
    // would do so before that change.
    auto sub = Gid().OnEggPurchaseEnd.Subscribe([&] { seen.push_back(Gid().GetState()); });
    Gid().SetEggBuy(path);
    Frame();
    ASSERT_EQ(Gid().GetState(), State::EggPurchase);
    EXPECT_TRUE(seen.empty()) << "raised before the swing landed";
    // The event comes from the attack clip, some frames after the swing has begun.
    ASSERT_GT(FramesUntil([&] { return !seen.empty(); }, 60), 0) << "the attack clip's event never came";
    EXPECT_EQ(seen, std::vector<State>{State::EggPurchase});
    EXPECT_EQ(Gid().GetState(), State::Wait);
    EXPECT_EQ(Movement(), 0);
    Frames(2);
    EXPECT_EQ(guide->Animator.CurrentStateName(), "Locomotion");
    // A later swing in Wait does nothing more.
    guide->EventListener.EventAttack();
    EXPECT_EQ(seen.size(), 1u);
    platform::Description d;
    Gid().Describe(d);
    EXPECT_EQ(std::get<std::string>(*d.Find("state")), "Wait");
}

TEST_F(GuideTest, SendingThePetStopsTheGuideAndAtTheSwingThePetLeavesWhereItIsForTheRock) {
    // Turned by a quarter so that local and world axes differ; a pet set down without regard to
    // the guide's rotation would land in the wrong place.
    guide->Object.Node().SetEulerAngles({0, 90, 0});
    MineObject& rock = Rock({6, 0.5f, 4}, 50);
    // Given some speed first, so that the stop below is visible. It must take effect inside the
    // call, before a frame runs.
    Body().SetVelocity({3, 0, 0});
    Gid().SendPetToDig(rock);
    EXPECT_EQ(Gid().GetState(), State::PetSend);
    EXPECT_EQ(platform::Math::Length(Gid().Velocity()), 0);

    // The expectations sit in the handler to see the pet before it takes its first step. This flag
    // shows that the handler ran at all; without it a missing swing would pass unnoticed.
    bool checked = false;
    // Subscribed after the guide was built; the checks inside expect the guide's own reaction to
    // the same event to be done already.
    auto sub = guide->EventListener.OnAttack.Subscribe([&] {
        checked = true;
        EXPECT_EQ(guide->PetObject.Node().Parent(), nullptr);
        const Vec3 home = guide->Object.Node().TransformPoint(content::GuidePetHome);
        EXPECT_NEAR(platform::Math::Distance(guide->PetObject.Node().Position(), home), 0, 1e-4f);
        EXPECT_EQ(guide->Pet.Target(), &rock);
        EXPECT_EQ(Gid().GetState(), State::Wait);
    });
    ASSERT_GT(FramesUntil([&] { return checked; }, 60), 0);
    EXPECT_EQ(guide->Object.GetComponent<TutorialGid>(), &Gid());
    // The guide stays where it stopped, the pet goes.
    const Vec3 guideAt = guide->Object.Node().Position();
    Frames(120);
    EXPECT_LT(platform::Math::Distance(guide->Object.Node().Position(), guideAt), 0.05f);
    EXPECT_LT(platform::Math::Distance(guide->PetObject.Node().Position(), rock.Node().Position()), 1.0f);
}

// The tutorial's whole use of the guide, one call after another, each waiting for the last.
TEST_F(GuideTest, RunsTheTutorialsSequenceFromSendingThePetToShowingTheUpgrades) {
    // At one point of damage per second the pet cannot break a rock of 1000 in this test, so the
    // target is still there for the last check.
    MineObject& rock = Rock({-3, 0.5f, -3}, 1000);
    // Both events write into one list, which therefore also shows their order.
    std::vector<std::string> log;
    auto eggs = Gid().OnEggPurchaseEnd.Subscribe([&] { log.push_back("eggs"); });
    auto upgrades = Gid().OnUpgradeShow.Subscribe([&] { log.push_back("upgrades"); });

    Gid().SendPetToDig(rock);
    // The pet leaves at the swing, so the next call has to wait until the guide is back in Wait.
    ASSERT_GT(FramesUntil([&] { return Gid().GetState() == State::Wait; }, 60), 0);
    EXPECT_EQ(guide->Pet.Target(), &rock);

    auto eggPath = Path({{0, 0, 6}, {6, 0, 6}});
    Gid().SetEggBuy(eggPath);
    // The walk is 6 + 6 = 12 m, a little under two seconds, and the swing comes on top; five
    // seconds leave room for both.
    ASSERT_GT(FramesUntil([&] { return !log.empty(); }, 5 * 60), 0);
    EXPECT_EQ(Gid().GetState(), State::Wait);
    Gid().ShowSecondPet();

    auto upgradePath = Path({{6, 0, 14}, {0, 0, 14}});
    Gid().SetUpgradeRun(upgradePath);
    ASSERT_GT(FramesUntil([&] { return log.size() == 2; }, 5 * 60), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"eggs", "upgrades"}));
    EXPECT_EQ(Gid().GetState(), State::Wait);
    // Turning to the player must not set the guide walking or start another clip, as the checks
    // after half a second confirm.
    Gid().LookAtPlayer();
    Frames(30);
    EXPECT_EQ(guide->Animator.CurrentStateName(), "Locomotion");
    EXPECT_EQ(Movement(), 0);
    EXPECT_LT(platform::Math::Distance(guide->Object.Node().Position(), upgradePath.back()->Position()),
              TutorialGid::ArrivalDistance + 0.2f);
    // Still the pet's target far behind: the guide never called it back.
    EXPECT_EQ(guide->Pet.Target(), &rock);
}

TEST_F(GuideTest, ARockGoneBeforeTheSwingSendsThePetNowhere) {
    MineObject& rock = Rock({4, 0.5f, 0}, 5);
    Gid().SendPetToDig(rock);
    // Destroyed between the order and the swing, while the guide still has the rock as the pet's
    // errand.
    Scene().Destroy(rock.Object());
    // The guide has to finish the swing and go on to Wait even though there is nothing left to
    // dig; the pet is let go without a target.
    ASSERT_GT(FramesUntil([&] { return Gid().GetState() == State::Wait; }, 60), 0);
    EXPECT_EQ(guide->Pet.Target(), nullptr);
    EXPECT_EQ(guide->PetObject.Node().Parent(), nullptr);
}

TEST_F(GuideTest, SecondPetAndZoneCircleShowOnRequest) {
    // The starting state matters for the rest: the second pet begins hidden and the circle begins
    // shown, so each call below changes something.
    EXPECT_FALSE(guide->SecondPet.ActiveSelf());
    EXPECT_TRUE(guide->ZoneCircle.ActiveSelf());
    Gid().ShowSecondPet();
    Gid().SetZoneActive(false);
    EXPECT_TRUE(guide->SecondPet.ActiveSelf());
    EXPECT_FALSE(guide->ZoneCircle.ActiveSelf());
    Gid().SetZoneActive(true);
    EXPECT_TRUE(guide->ZoneCircle.ActiveSelf());
}

// ---- facing the player ----

struct FacingCase {
    const char* name;
    float playerDistance;  // along -X after the first look
    bool turns;
};
void PrintTo(const FacingCase& c, std::ostream* os) {
    *os << c.name;
}

class GuideFacingTest : public GuideTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(GuideFacingTest, KeepsFacingThePlayerOnlyWhileCloserThanTwelveMetres) {
    const FacingCase& c = GetParam();
    // The guide starts facing +Z, so looking at a player on +X needs a real quarter turn.
    miner->Node().SetPosition({5, 1, 0});
    Frame();
    Gid().LookAtPlayer();
    // Turned at once, level.
    EXPECT_NEAR(guide->Object.Node().Forward().x, 1, 1e-3f);
    // He moves to the opposite side, so a guide that follows flips its forward x from 1 to -1, and
    // one that ignores him keeps 1.
    miner->Node().SetPosition({-c.playerDistance, 1, 0});
    Frame();
    const Vec3 f = guide->Object.Node().Forward();
    EXPECT_NEAR(f.x, c.turns ? -1 : 1, 1e-2f);
    EXPECT_NEAR(f.y, 0, 1e-4f);
}

// The two cases sit 0.1 m on either side of the twelve metres; the limit itself is not tested.
INSTANTIATE_TEST_SUITE_P(Cases, GuideFacingTest,
                         ::testing::Values(FacingCase{"at_11p9", 11.9f, true},
                                           FacingCase{"at_12p1", 12.1f, false}),
                         [](const auto& info) { return ParamName(info.param.name); });

// ---- the pet's work ----

class GuidePetTest : public GuideTest {
protected:
    // The pet off the guide, at `at`, turned by yaw degrees.
    TutorialGidPet& LoosePet(Vec3 at, float yaw = 0) {
        // Detached, so the guide's own movement no longer carries the pet along.
        guide->PetObject.Node().SetParent(nullptr);
        guide->PetObject.Node().SetPosition(at);
        guide->PetObject.Node().SetEulerAngles({0, yaw, 0});
        return guide->Pet;
    }
};

TEST_F(GuidePetTest, HitsOncePerSecondWithinOneMetre) {
    MineObject& rock = Rock({10, 0.5f, 10}, 5);
    std::vector<int> hits;
    auto sub = rock.OnDamageTaken.Subscribe([&](int damage) { hits.push_back(damage); });
    TutorialGidPet& pet = LoosePet({10.5f, 0.5f, 10});
    pet.SetTarget(rock);
    // 59 frames are just under a second at 60 a second, and two more go just past it. The spare
    // frame absorbs rounding in the summed time steps.
    Frames(59);
    EXPECT_TRUE(hits.empty());
    Frames(2);
    EXPECT_EQ(hits, std::vector<int>{1});
    // The count starts over after a hit instead of running on.
    EXPECT_LT(pet.Tick(), 0.05f);
    // Now 119 frames in all, still short of the second hit; the three after that make 122 and pass
    // it.
    Frames(58);
    EXPECT_EQ(hits.size(), 1u);
    Frames(3);
    EXPECT_EQ(hits, (std::vector<int>{1, 1}));
}

TEST_F(GuidePetTest, CountsNothingWhileFartherThanOneMetreButClosesInAlongWorldAxes) {
    MineObject& rock = Rock({14, 0.5f, 10}, 5);
    // Turned a quarter: moving along its own axes would carry it off sideways.
    TutorialGidPet& pet = LoosePet({10, 0.5f, 10}, 90);
    pet.SetTarget(rock);
    Frame();
    const Vec3 p = guide->PetObject.Node().Position();
    // Each step covers 2 * Step of the remaining distance, so the first one from 4 m moves 4 * 2 *
    // Step, about 0.13 m at 60 frames a second.
    EXPECT_NEAR(p.x, 10 + 4 * 2 * Step, 1e-4f);
    EXPECT_NEAR(p.z, 10, 1e-4f);
    Frames(10);
    // After 11 frames about 2.8 m are still left, so the count must not have begun.
    EXPECT_EQ(pet.Tick(), 0);
    // From 4 m it closes to 1 m in ln(4) / 2 s, then starts counting.
    Frames(60);
    // The metre is reached after roughly 41 frames and 71 have run, so about half a second is
    // counted: above 0 and not yet reset by a hit.
    EXPECT_GT(pet.Tick(), 0);
    EXPECT_LT(platform::Math::Distance(guide->PetObject.Node().Position(), rock.Node().Position()), 1.0f);
}

TEST_F(GuidePetTest, ABrokenTargetLeavesThePetIdleWhereItIs) {
    // One point of health, so the first hit after a second breaks it.
    MineObject& rock = Rock({10, 0.5f, 10}, 1);
    bool broken = false;
    auto sub = rock.OnDestroy.Subscribe([&] { broken = true; });
    TutorialGidPet& pet = LoosePet({10.5f, 0.5f, 10});
    pet.SetTarget(rock);
    // The rock leaves the scene at the end of the frame it breaks in.
    ASSERT_GT(FramesUntil([&] { return broken; }, 70), 0);
    // The pet lets go of the rock by itself; nothing in the test clears the target.
    EXPECT_EQ(pet.Target(), nullptr);
    const Vec3 at = guide->PetObject.Node().Position();
    Frames(10);
    // Compared exactly, because an idle pet must not move even slightly.
    EXPECT_EQ(guide->PetObject.Node().Position(), at);
    // A target cleared by hand, too.
    MineObject& next = Rock({12, 0.5f, 10}, 5);
    pet.SetTarget(next);
    // Cleared before a frame runs. The second rock is about 2 m away and would draw the pet at
    // once if the target were still set.
    pet.CleanTarget();
    Frames(5);
    EXPECT_EQ(guide->PetObject.Node().Position(), at);
    EXPECT_EQ(pet.Target(), nullptr);
}

}  // namespace
}  // namespace tk_test
