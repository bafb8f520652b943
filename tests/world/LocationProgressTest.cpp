// Location progress: the paywall it follows, the bar and the availability indicators, the egg
// stands behind the paywalls (locked, ready, unlocked, remembered per location), the tutorial's
// hold on all of it, and the portal that moves the character.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "economy/EconomyFixture.h"
#include "economy/PayWall.h"
#include "economy/PurchaseAvailableColor.h"
#include "economy/TutorialProgress.h"
#include "pets/EggStand.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "presentation/ProgressBar.h"
#include "support/BalanceSheets.h"
#include "world/LocationProgress.h"
#include "world/Portal.h"

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Settings;

constexpr Color Ready{0.9f, 0.75f, 0.2f, 1};

// Prices of the sheet: the walls of location "t" cost 100 and 300 coins, then 5 diamonds.
constexpr const char* Sheet = "key,coins,diamonds\nt.wall.0,100,0\nt.wall.1,300,0\nt.wall.2,0,5\n";

struct Location {
    LocationProgress* progress = nullptr;
    std::vector<PayWall*> walls;
    std::vector<EggStand*> stands;
    std::vector<PurchaseAvailableColor*> indicators;
    PurchaseAvailableColor* shared = nullptr;  // on every paywall, as a bar on the screen is
    platform::Image* subFill = nullptr;
    SceneObject* root = nullptr;
    SceneObject* bar = nullptr;
};

class LocationProgressTest : public economy_test::EconomyFixture {
protected:
    ~LocationProgressTest() override {
        if (updater) {
            Scene().Destroy(updater->Object());
            Frame();
        }
    }

    void Table() { updater = &(sheets.ShipOnly(Sheet, ""), sheets.Read(Scene())); }
    static void TutorialDone() { TutorialProgress::MarkComplete(); }

    // A location of `count` paywalls with a stand and an indicator each; the price rows are
    // id + ".wall." + i. Built as a scene load builds it, then run to its Init (two frames).
    // The stands start locked, as stands behind a paywall are configured, unless told otherwise.
    Location Build(const std::string& id, int count, bool run = true, bool standsLocked = true) {
        Location l;
        platform::Scene& scene = Scene();
        {
            platform::SceneBatch batch(scene);
            l.root = &scene.CreateObject("Location:" + id);
            LocationProgressDef def{.LocationId = id, .ReadyColor = Ready};
            l.shared = &l.root->AddComponent<PurchaseAvailableColor>();
            for (int i = 0; i < count; ++i) {
                const std::string n = std::to_string(i);
                auto& wallObject = scene.CreateObject("Wall" + n, l.root);
                l.walls.push_back(&wallObject.AddComponent<PayWall>(
                    PayWallDef{.Purchaser = {.PriceSyncId = id + ".wall." + n}}));
                auto& standObject = scene.CreateObject("Stand" + n, l.root);
                auto& egg = scene.CreateObject("Egg", &standObject);
                egg.AddComponent<platform::MeshRenderer>("sphere");
                EggStand::Def stand;
                stand.PriceSyncId = id + ".egg." + n;
                stand.Egg = &egg;
                stand.IsLocked = standsLocked;
                l.stands.push_back(&standObject.AddComponent<EggStand>(std::move(stand)));
                l.indicators.push_back(&wallObject.AddComponent<PurchaseAvailableColor>());
                def.Walls.push_back({.PayWall = l.walls.back(),
                                     .AvailableIndicators = {l.indicators.back(), l.shared},
                                     .AttachedEgg = l.stands.back()});
            }
            l.bar = &scene.CreateObject("Bar", l.root);
            l.subFill = &scene.CreateObject("SubFill", l.bar).AddComponent<platform::Image>();
            def.ProgressBar = &l.bar->AddComponent<ProgressBar>(ProgressBarDef{.BarSubFill = l.subFill});
            auto& progressObject = scene.CreateObject("Progress", l.root);
            l.progress = &progressObject.AddComponent<LocationProgress>(std::move(def));
        }
        if (run) Frames(2);
        return l;
    }
    // The next start of the game: the location goes and comes back from the store.
    Location Restart(Location& old, const std::string& id, int count) {
        Scene().Destroy(*old.root);
        Frame();
        return Build(id, count);
    }
    static std::string State(const Location& l, int i) { return l.progress->Walls()[i].StandState(); }
    static PayWall* Followed(const Location& l) {
        return l.progress->NextWall() ? l.progress->NextWall()->PayWall : nullptr;
    }
    static float Price(const Location& l) {
        return l.progress->Currencies().empty() ? -1 : l.progress->Currencies()[0]->Amount;
    }
    void Buy(PayWall& wall) {
        static_cast<IPurchaserBase&>(wall).Purchase(false);  // as the prompt calls it once paid
        Frame();
    }
    // Past the progress update's 0.1 s.
    void Update() { Frames(7); }

    tk_test::BalanceSheets sheets;
    DataUpdater* updater = nullptr;
};

TEST_F(LocationProgressTest, StartsAFrameAfterItsFirstAndOnlyOnceTheTableIsRead) {
    TutorialDone();
    Location l = Build("t", 2);
    EXPECT_FALSE(l.progress->Initialised()) << "no table yet";
    Table();
    Frame();
    ASSERT_TRUE(l.progress->Initialised());
    EXPECT_EQ(Followed(l), l.walls[0]);
    EXPECT_EQ(Price(l), 100) << "the price comes from the table";

    Location early = Build("e", 1, false);
    Frame();
    EXPECT_FALSE(early.progress->Initialised()) << "the paywalls restore themselves in this frame";
    Frame();
    EXPECT_TRUE(early.progress->Initialised());
}

// First run: the tutorial holds every stand locked, a paywall bought meanwhile included, and
// nothing is followed until its end.
TEST_F(LocationProgressTest, BeforeTheTutorialEndsEveryStandIsLockedAndNothingIsFollowed) {
    Table();
    Settings::SetInt("t.wall.0", 1);  // bought before
    Location l = Build("t", 3, true, false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(l.stands[i]->IsLocked()) << i;
        EXPECT_EQ(State(l, i), "locked") << i;
    }
    EXPECT_EQ(Followed(l), nullptr);
    int updates = 0;
    auto counted = l.progress->OnCurrenciesUpdated().Subscribe([&updates] { ++updates; });

    TutorialProgress::OnTutorialEnd().Raise();
    EXPECT_EQ(Followed(l), l.walls[1]) << "the first closed paywall";
    EXPECT_EQ(Price(l), 300);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(State(l, 0), "locked") << "opened during the tutorial: locked until the next start";
    TutorialDone();  // written by the tutorial as it ends
    Location next = Restart(l, "t", 3);
    EXPECT_EQ(State(next, 0), "ready");
}

TEST_F(LocationProgressTest, TheBarAndIndicatorsFollowTheBalanceOneDelayedUpdateAtATime) {
    Table();
    TutorialDone();
    SetBalance(100, 0);
    Location l = Build("t", 2);
    Update();
    EXPECT_FLOAT_EQ(l.progress->Fill(), 1);
    EXPECT_FLOAT_EQ(l.subFill->FillAmount, 1);
    EXPECT_TRUE(l.progress->NextAvailable());
    EXPECT_TRUE(l.indicators[0]->Available());
    EXPECT_FALSE(l.indicators[1]->Available()) << "only the followed paywall's";

    // Coins spent elsewhere, three times within the delay: one update, 0.1 s after the first.
    for (float coins : {80.0f, 60.0f, 40.0f}) SetBalance(coins, 0);
    Frames(3);
    EXPECT_TRUE(l.progress->Updating());
    EXPECT_TRUE(l.indicators[0]->Available()) << "not before the delay";
    EXPECT_FLOAT_EQ(l.progress->Fill(), 1);
    Frames(4);
    EXPECT_FALSE(l.progress->Updating());
    EXPECT_FLOAT_EQ(l.progress->Fill(), 0.4f);
    EXPECT_FALSE(l.progress->NextAvailable());
    EXPECT_FALSE(l.indicators[0]->Available());
}

TEST_F(LocationProgressTest, BuyingTheFollowedPaywallReadiesItsStandAndFollowsTheNext) {
    Table();
    TutorialDone();
    SetBalance(250, 0);
    Location l = Build("t", 3);
    Update();
    ASSERT_TRUE(l.shared->Available());
    Buy(*l.walls[0]);
    EXPECT_FALSE(l.shared->Available()) << "the next price is not affordable";
    EXPECT_EQ(State(l, 0), "ready");
    EXPECT_TRUE(l.stands[0]->IsLocked()) << "ready is not yet unlocked";
    EXPECT_EQ(l.stands[0]->Material().GetColor("_MultColor"), Color(0, 0, 0, 1));
    EXPECT_EQ(l.stands[0]->Material().GetColor("_AddColor"), Ready);
    EXPECT_EQ(State(l, 1), "locked");
    EXPECT_EQ(Followed(l), l.walls[1]);
    EXPECT_EQ(Price(l), 300);
    Update();
    EXPECT_NEAR(l.progress->Fill(), 250.0f / 300, 1e-5);

    // The last paywall is priced in diamonds; once it is bought too the display goes.
    Buy(*l.walls[1]);
    EXPECT_EQ(Followed(l), l.walls[2]);
    Update();
    EXPECT_FLOAT_EQ(l.progress->Fill(), 0);
    SetBalance(250, 5);
    Update();
    EXPECT_TRUE(l.indicators[2]->Available());
    Buy(*l.walls[2]);
    EXPECT_EQ(Followed(l), nullptr);
    EXPECT_FALSE(l.progress->Object().ActiveSelf());
    EXPECT_FALSE(l.bar->ActiveSelf());
    // The last stand still answers once the display is gone.
    l.stands[2]->RequestEgg();
    EXPECT_EQ(l.progress->EggsOpenData(), 1 << 2);
}

TEST_F(LocationProgressTest, AskingAReadyStandUnlocksItForGoodAndEachLocationKeepsItsOwnMask) {
    Table();
    TutorialDone();
    Settings::SetInt("t.wall.0", 1);
    Settings::SetInt("u.wall.0", 1);
    Location t = Build("t", 2);
    Location u = Build("u", 1);
    ASSERT_EQ(State(t, 0), "ready");
    ASSERT_EQ(State(u, 0), "ready");

    t.stands[0]->RequestEgg();  // a locked stand reports the attempt instead of selling
    EXPECT_EQ(Settings::GetInt("tEggs"), 1);
    EXPECT_FALSE(Settings::HasKey("uEggs"));
    EXPECT_EQ(State(t, 0), "unlocked");
    EXPECT_TRUE(t.stands[0]->IsLocked()) << "the unlock animation runs first";
    Frames(55);
    EXPECT_FALSE(t.stands[0]->IsLocked());
    t.stands[0]->OnTryUnlock.Raise();
    EXPECT_EQ(Settings::GetInt("tEggs"), 1) << "asked once";

    Location t2 = Restart(t, "t", 2);
    EXPECT_FALSE(t2.stands[0]->IsLocked()) << "unlocked at once on the next start";
    EXPECT_EQ(State(t2, 0), "unlocked");
    EXPECT_TRUE(t2.stands[1]->IsLocked());
    Location u2 = Restart(u, "u", 1);
    EXPECT_EQ(State(u2, 0), "ready") << "the other location's stand is still to be asked";
}

// A closed paywall's stand never unlocks, whatever the mask says.
TEST_F(LocationProgressTest, AStandBehindAClosedPaywallStaysLockedWhateverTheMaskHolds) {
    Table();
    TutorialDone();
    Settings::SetInt("tEggs", 0b11);
    Location l = Build("t", 2);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(l.stands[i]->IsLocked()) << i;
    l.stands[1]->RequestEgg();
    EXPECT_EQ(State(l, 1), "locked");
}

TEST_F(LocationProgressTest, APaywallWithoutAPriceShowsAnEmptyBarNotNaN) {
    Table();
    TutorialDone();
    platform::LogCapture log;
    Location l = Build("free", 1);  // no row in the table, no authored price
    Update();
    EXPECT_EQ(Followed(l), l.walls[0]);
    EXPECT_FALSE(std::isnan(l.progress->Fill()));
    EXPECT_EQ(l.progress->Fill(), 0);
    EXPECT_EQ(l.subFill->FillAmount, 0);
    EXPECT_TRUE(log.Contains("has no price; its bar shows 0"));
}

// Bit 31 is the sign of the stored int: a 32nd paywall has no bit of its own.
TEST_F(LocationProgressTest, MoreThanThirtyOnePaywallsAreRefusedWithALogLine) {
    Table();
    TutorialDone();
    platform::LogCapture log;
    for (int i = 0; i < 32; ++i) Settings::SetInt("m.wall." + std::to_string(i), 1);
    Settings::SetInt("mEggs", 1 << 30);
    Location l = Build("m", 32);
    EXPECT_EQ(l.progress->Walls().size(), 31u);
    EXPECT_TRUE(log.Contains("32 paywalls where a location holds at most 31"));
    EXPECT_FALSE(l.stands[30]->IsLocked()) << "the 31st keeps its bit";
    EXPECT_EQ(State(l, 29), "ready");
    l.stands[29]->RequestEgg();
    EXPECT_EQ(Settings::GetInt("mEggs"), (1 << 30) | (1 << 29));
    l.stands[31]->RequestEgg();
    EXPECT_EQ(Settings::GetInt("mEggs"), (1 << 30) | (1 << 29)) << "the refused one touches no bit";
}

class PortalTest : public economy_test::EconomyFixture {};

TEST_F(PortalTest, ABoughtPortalMovesTheKinematicBodyTwoFramesLaterAndFreesItTwoAfter) {
    Ground();
    Character& miner = SpawnMiner({0, 1, 0});
    Frames(30);
    auto& target = Scene().CreateObject("Target");
    target.Node().SetPosition({12, 3, -7});  // above the ground: it drops from there
    auto& portalObject = Scene().CreateObject("Portal");
    Portal& portal = portalObject.AddComponent<Portal>(PortalDef{
        .Purchaser = {.PriceSyncId = "portal.t", .Price = Price(50)}, .TargetPoint = &target.Node()});
    int flashes = 0;
    auto flash = portal.OnExecute().Subscribe([&flashes] { ++flashes; });
    Frame();
    SetBalance(80, 0);
    portal.Interact();
    ASSERT_TRUE(Prompt().IsOpen());
    Prompt().Purchase();
    EXPECT_EQ(Balance(0), 30);
    platform::Rigidbody& body = *miner.Body();
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_FALSE(portal.CanDeliver()) << "one jump at a time";
    const platform::Vec3 before = miner.Node().Position();
    Frame();
    EXPECT_EQ(flashes, 0);
    EXPECT_NEAR(platform::Math::Distance(miner.Node().Position(), before), 0, 0.01f);
    Frame();
    EXPECT_EQ(flashes, 1);
    EXPECT_NEAR(platform::Math::Distance(miner.Node().Position(), target.Node().Position()), 0, 0.01f);
    EXPECT_TRUE(body.IsKinematic());
    Frame();
    EXPECT_TRUE(body.IsKinematic());
    Frame();
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_TRUE(portal.CanDeliver());
    Frames(90);
    EXPECT_NEAR(miner.Node().Position().x, 12, 0.3f) << "it drops straight down, keeping none of the jump";
    EXPECT_NEAR(miner.Node().Position().z, -7, 0.3f);
    EXPECT_LT(miner.Node().Position().y, 2);
}

}  // namespace
