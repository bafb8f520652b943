/*
 * Drives the tutorial's step process through its steps and checks what each change of step does. A
 * test changes the world (miner position, gold, vein, pets) or raises an event by hand, runs
 * frames, then reads the step from Part(), the stages sent from Stages(), and the state of the
 * guide, path and scene objects. Step and stage numbers differ: meeting the gold goal sends stage
 * 3 and leaves the process in step 4. Saved pets and the completion mark have to be set before
 * Process().
 */
#include <string>
#include <vector>

#include "platform/store/Settings.h"
#include "tutorial/TutorialFixture.h"
#include "tutorial/TutorialGidPet.h"

using platform::Settings;
using platform::Vec3;

namespace tutorial_test {
namespace {

using Strings = std::vector<std::string>;

class TutorialProcessTest : public TutorialFixture {
protected:
    TutorialProcessTest() { World(); }

    // In step 2: the miner stood by the guide.
    void AtTheGuide() {
        // Three metres is well inside the six-metre limit, so one frame is enough to enter step 2.
        // A failed ASSERT returns from this helper only, and the calling test carries on.
        Started();
        const Vec3 g = guide->Gid.Node().Position();
        HoldMinerAt({g.x - 3, g.y, g.z});
        Frame();
        ASSERT_EQ(process->Part(), 2);
    }

    bool Shown(const char* name) { return objects[name]->ActiveSelf(); }
};

struct DistanceCase {
    const char* name;
    float distance;
    int part;
};

class TutorialDistanceTest : public TutorialProcessTest,
                             public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(TutorialDistanceTest, TheDiggingStartsWithinSixMetresOfTheGuide) {
    Started();
    const Vec3 g = guide->Gid.Node().Position();
    HoldMinerAt({g.x - GetParam().distance, g.y, g.z});
    Frame();
    // Measured again after the frame, since the case at exactly 6 m means nothing if either of
    // them shifted.
    ASSERT_FLOAT_EQ(platform::Math::Distance(guide->Gid.Node().Position(), miner->Node().Position()),
                    GetParam().distance)
        << "something moved the miner or the guide";
    EXPECT_EQ(process->Part(), GetParam().part);
    if (GetParam().part == 2) {
        EXPECT_EQ(Stages(), (Strings{"1", "2"}));
        EXPECT_TRUE(Shown("MultyGoldHero"));
        EXPECT_FALSE(Shown("GoToGuideExplain"));
        EXPECT_FALSE(path->Object().ActiveSelf());
        EXPECT_EQ(guide->Gid.GetState(), TutorialGid::State::PetSend);
        EXPECT_FALSE(guide->ZoneCircle.ActiveSelf());
    } else {
        EXPECT_EQ(Stages(), (Strings{"1"}));
        EXPECT_TRUE(path->Object().ActiveSelf());
        EXPECT_EQ(process->PathDestination(), &guide->Gid.Node());
    }
}

// The limit is inclusive: 6.0 m enters step 2, while 6.01 m stays in step 1 with the path still
// shown.
INSTANTIATE_TEST_SUITE_P(Distances, TutorialDistanceTest,
                         ::testing::Values(DistanceCase{"Exactly6m", 6.0f, 2},
                                           DistanceCase{"At6_01m", 6.01f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GoalCase {
    const char* name;
    float coins;
    int part;
};

class TutorialGoalTest : public TutorialProcessTest, public ::testing::WithParamInterface<GoalCase> {};

// Met while the pet still digs, the goal runs steps 2, 3 and 4 in one frame.
TEST_P(TutorialGoalTest, TheGoldGoalIsMetAt1300) {
    AtTheGuide();
    coins->SetValue(GetParam().coins);
    Frame();
    EXPECT_EQ(process->Part(), GetParam().part);
    if (GetParam().part == 4) {
        // Stage 3_1 is absent because it belongs to breaking the vein, which did not happen here.
        EXPECT_EQ(Stages(), (Strings{"1", "2", "3"}));
        EXPECT_FALSE(Shown("EggsWall"));
        EXPECT_FALSE(Shown("MultyGoldHero"));
        EXPECT_TRUE(Shown("GidPetsBuy"));
        EXPECT_EQ(guide->Gid.GetState(), TutorialGid::State::EggBuy);
        EXPECT_EQ(guide->Gid.Target(), eggGoal);
        EXPECT_EQ(process->PathDestination(), eggGoal);
        EXPECT_EQ(guide->Pet.Target(), nullptr) << "the guide's pet is called home";
        EXPECT_EQ(guide->PetObject.Node().Parent(), &guide->Gid.Node());
        EXPECT_FALSE(vein->Object().ActiveSelf());
    } else {
        EXPECT_EQ(Stages(), (Strings{"1", "2"}));
        EXPECT_TRUE(Shown("EggsWall"));
    }
}

// 1300 goes straight to step 4 and 1299.99 stays in step 2, so the amount must not be rounded
// before the comparison.
INSTANTIATE_TEST_SUITE_P(Coins, TutorialGoalTest,
                         ::testing::Values(GoalCase{"Exactly1300", 1300, 4},
                                           GoalCase{"Below1300", 1299.99f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialProcessTest, TheVeinBrokenFirstLeavesTheGoldGoalToStepThree) {
    // Here the vein breaks while the goal is unmet, so the process stops at step 3 and sends 3_1.
    // The gold arrives in a later frame, and stage 3 then follows 3_1 instead of replacing it.
    AtTheGuide();
    vein->TakeDamage(100000);
    Frame();
    EXPECT_EQ(process->Part(), 3);
    EXPECT_EQ(Stages(), (Strings{"1", "2", "3_1"}));
    coins->SetValue(1300);
    Frame();
    EXPECT_EQ(process->Part(), 4);
    EXPECT_EQ(Stages(), (Strings{"1", "2", "3_1", "3"}));
}

TEST_F(TutorialProcessTest, AWholeRunSendsEveryStageInOrderAndEndsOnce) {
    int ends = 0;
    auto end = TutorialProgress::OnTutorialEnd().Subscribe([&] { ++ends; });
    AtTheGuide();
    coins->SetValue(1300);
    Frame();
    guide->Gid.OnEggPurchaseEnd.Raise();
    EXPECT_TRUE(Shown("PetPurchaseWait"));
    EXPECT_TRUE(guide->SecondPet.ActiveSelf());
    inventory->AddPet("strong");
    // No frame has run since AddPet, so these changes must come from the call itself, not from the
    // next update.
    EXPECT_FALSE(Shown("PetPurchaseWait"));
    EXPECT_FALSE(Shown("EggPointer"));
    EXPECT_FALSE(path->Object().ActiveSelf());
    // Brackets the 3 s delay after the purchase: still step 4 after 2.9 s, step 5 by 3.1 s. The
    // casts round down to whole frames, so the bounds leave 0.1 s on each side.
    Frames(static_cast<int>(2.9f / tk_test::Step));
    EXPECT_EQ(process->Part(), 4);
    Frames(static_cast<int>(0.2f / tk_test::Step));
    EXPECT_EQ(process->Part(), 5);
    EXPECT_FALSE(Shown("Edges"));
    EXPECT_TRUE(Shown("GidUpgradeRun"));
    EXPECT_EQ(guide->Gid.GetState(), TutorialGid::State::UpgradeRun);
    EXPECT_TRUE(TutorialProgress::IsComplete());
    EXPECT_EQ(ends, 0) << "the end waits for the guide's arrival";
    guide->Gid.OnUpgradeShow.Raise();
    // The second raise must change nothing: the step stays at 6 and the end is announced once.
    guide->Gid.OnUpgradeShow.Raise();
    EXPECT_EQ(process->Part(), 6);
    EXPECT_FALSE(Shown("GidUpgradeRun"));
    EXPECT_TRUE(guide->Gid.IsLookingToPlayer());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Stages(), (Strings{"1", "2", "3", "4", "5"}));
}

// A purchase before the eggs (a pet from elsewhere) is reported, but does not end the tutorial.
TEST_F(TutorialProcessTest, APurchaseInStepTwoSendsItsStageButNotTheUpgradeRun) {
    AtTheGuide();
    inventory->AddPet("strong");
    EXPECT_EQ(Stages(), (Strings{"1", "2", "4"}));
    EXPECT_FALSE(Shown("PetPurchaseWait"));
    // 3.5 s outlasts the 3 s delay between purchase and step 5, so an upgrade run scheduled by
    // this purchase would show up here.
    Frames(static_cast<int>(3.5f / tk_test::Step));
    EXPECT_EQ(process->Part(), 2);
    EXPECT_EQ(Stages(), (Strings{"1", "2", "4"}));
    EXPECT_NE(guide->Gid.GetState(), TutorialGid::State::UpgradeRun);
}

// The pet bought must still be there at the next launch, even when the game ends before the
// guide's run; that launch then skips the tutorial instead of wiping the pets.
TEST_F(TutorialProcessTest, APetBoughtJustBeforeQuittingIsKept) {
    AtTheGuide();
    coins->SetValue(1300);
    Frame();
    inventory->AddPet("strong");
    // One frame is far short of the 3 s before the guide's run, so neither the completion mark nor
    // the saved pet can depend on that run.
    Frame();
    EXPECT_TRUE(TutorialProgress::IsComplete()) << "recorded with the purchase, not 3 s later";
    EXPECT_NE(Settings::GetString(PetInventorySystem::SaveKey).find("\"strong\""), std::string::npos);
}

TEST_F(TutorialProcessTest, TheStarterGrantIsNoPurchaseOfThePlayers) {
    // The first frame runs with the hint still open. Empty stages show that the starter pet did
    // not send stage 4 as a purchase does, and that stage 1 waits for the close, which counts once
    // however often it is raised.
    Process();
    Frame();
    EXPECT_TRUE(Stages().empty());
    help->OnClosed.Raise();
    help->OnClosed.Raise();
    EXPECT_EQ(Stages(), (Strings{"1"}));
    EXPECT_EQ(process->Part(), 1);
}

struct LaunchCase {
    const char* name;
    bool loadedBeforeTheTutorial;  // the pet system's first frame ran first
};

class TutorialLaunchTest : public TutorialProcessTest, public ::testing::WithParamInterface<LaunchCase> {};

// Whatever order the first-frame hooks run in, an unfinished launch holds one starter pet.
TEST_P(TutorialLaunchTest, AnUnfinishedLaunchHoldsExactlyTheStarterPet) {
    // The saved text lists four pets under three ids and three opened eggs, so anything left over
    // from it would show in the counts below.
    Settings::SetString(
        PetInventorySystem::SaveKey,
        R"({"openedEggs":3,"equipedPets":[],"petsInInventory":[{"id":"strong","Count":2,"Equiped":2},)"
        R"({"id":"starter","Count":1,"Equiped":1},{"id":"gone","Count":1,"Equiped":0}]})");
    Settings::SetInt(PetInventorySystem::VersionKey, 1);
    // Exactly one of the two InitializePlayer calls runs in each case, so the reset has to work
    // both on pets already loaded and on a record not yet read.
    if (GetParam().loadedBeforeTheTutorial) inventory->InitializePlayer(*miner->Body());
    Process();
    Frame();
    if (!GetParam().loadedBeforeTheTutorial) inventory->InitializePlayer(*miner->Body());
    Frame();
    ASSERT_EQ(inventory->Inventory().size(), 1u);
    EXPECT_EQ(inventory->Inventory()[0]->id, "starter");
    EXPECT_EQ(inventory->Inventory()[0]->Count, 1);
    EXPECT_EQ(inventory->TotalPets(), 1);
    EXPECT_EQ(inventory->EquippedPetsCount(), 1);
    EXPECT_EQ(inventory->GetOpenedEggs(), 0);
    // Compares the whole text, so key order and the spelling equipedPets count too: a change to
    // the saved format fails here even when the pets are right.
    EXPECT_EQ(
        Settings::GetString(PetInventorySystem::SaveKey),
        R"({"openedEggs":0,"equipedPets":[],"petsInInventory":[{"id":"starter","Count":1,"Equiped":1}]})");
    EXPECT_TRUE(Stages().empty());
}

INSTANTIATE_TEST_SUITE_P(HookOrders, TutorialLaunchTest,
                         ::testing::Values(LaunchCase{"PetsLoadedFirst", true},
                                           LaunchCase{"TutorialFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialProcessTest, ACompletedTutorialSendsNothingKeepsThePetsAndLeavesWithTheHint) {
    const std::string record =
        R"({"openedEggs":1,"equipedPets":[],"petsInInventory":[{"id":"strong","Count":1,"Equiped":1}]})";
    Settings::SetString(PetInventorySystem::SaveKey, record);
    Settings::SetInt(PetInventorySystem::VersionKey, 1);
    TutorialProgress::MarkComplete();
    inventory->InitializePlayer(*miner->Body());
    Process();
    Frames(10);
    EXPECT_EQ(Settings::GetString(PetInventorySystem::SaveKey), record);
    ASSERT_EQ(inventory->Inventory().size(), 1u);
    EXPECT_EQ(inventory->Inventory()[0]->id, "strong");
    EXPECT_FALSE(Shown("EggsWall"));
    // Passes if the guide is hidden or the step is still 0; it fails only for a visible guide
    // together with a started step.
    EXPECT_FALSE(guide->Object.ActiveSelf() && process->Part() != 0);
    help->OnClosed.Raise();
    EXPECT_FALSE(process->Object().ActiveSelf());
    EXPECT_EQ(process->Part(), 0);
    EXPECT_TRUE(log->Events.empty());
}

TEST_F(TutorialProcessTest, ASkipEndsTheTutorialForItsListenersOnce) {
    int ends = 0;
    auto end = TutorialProgress::OnTutorialEnd().Subscribe([&] { ++ends; });
    Started();
    process->SkipTutorial();
    process->SkipTutorial();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(process->Part(), TutorialProcess::Skipped);
    EXPECT_TRUE(TutorialProgress::IsComplete());
    EXPECT_FALSE(guide->Object.ActiveSelf());
    EXPECT_FALSE(Shown("Edges"));
    EXPECT_FALSE(Shown("EggsWall")) << "nothing else would ever open the eggs";
    EXPECT_EQ(process->PathDestination(), upgradeGoal);
    EXPECT_TRUE(path->Object().ActiveSelf());
    // The steps are over: neither the guide nor the gold moves them on.
    const Vec3 g = guide->Gid.Node().Position();
    // One metre and 5000 gold meet both the six-metre limit and the 1300 goal, so a step check
    // still running would react within this frame.
    HoldMinerAt({g.x - 1, g.y, g.z});
    coins->SetValue(5000);
    Frame();
    EXPECT_EQ(process->Part(), TutorialProcess::Skipped);
    EXPECT_EQ(Stages(), (Strings{"1"}));
}

}  // namespace
}  // namespace tutorial_test
