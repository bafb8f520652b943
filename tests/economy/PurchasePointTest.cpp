// Purchase points: offers, cooldowns kept across restarts by the wall clock, analytics, the
// paywall and the advert-only pickup.

#include "EconomyFixture.h"
#include "economy/AbstractPurchaser.h"
#include "economy/BonusPurchaser.h"
#include "economy/PayWall.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace economy_test {
namespace {

using platform::Settings;

// A concrete point that counts instead of delivering: the base class calls Purchase() for a
// delivery and PurchaseReseted() when a cooldown ends, and each only bumps a counter. CanDeliver()
// answers from Deliverable, so a test can change the answer while a prompt is already open.
class TestPoint : public AbstractPurchaser {
public:
    using AbstractPurchaser::AbstractPurchaser;
    bool CanDeliver() const override { return Deliverable; }
    int Deliveries = 0;
    int Resets = 0;
    bool Deliverable = true;

protected:
    void Purchase() override { ++Deliveries; }
    void PurchaseReseted() override { ++Resets; }
};

class PurchasePointTest : public EconomyFixture {
protected:
    // A new object each time, as a restart (or a reload) makes it.
    TestPoint& Point(AbstractPurchaserDef def) {
        // The scene owns the object and the point on it, so the returned reference is good only
        // until Gone() destroys the object.
        auto& o = Scene().CreateObject("Point");
        TestPoint& p = o.AddComponent<TestPoint>(std::move(def));
        Frame();  // its first frame restores the cooldowns
        return p;
    }
    // A rewardDelay of 0 also withdraws the advert offer, since IsRewardPurchasable is derived
    // from it: Cooled(60) sells for currency alone, Cooled(60, 60) offers both. The fixed ids make
    // every point built from here read the Settings keys an earlier one left.
    static AbstractPurchaserDef Cooled(int currencyDelay, int rewardDelay = 0) {
        return {.PriceSyncId = "test.point",
                .Price = Price(10),
                .TimersId = "testPoint",
                .CurrencyPurchasableDelay = currencyDelay,
                .IsRewardPurchasable = rewardDelay > 0,
                .RewardPurchasableDelay = rewardDelay};
    }
    // The frame after Destroy() completes the removal, so the next Point() starts with the old one
    // really gone.
    void Gone(TestPoint& p) {
        Scene().Destroy(p.Object());
        Frame();
    }
};

TEST_F(PurchasePointTest, ACurrencySaleCoolsDownTicksAndReportsItsBuy) {
    SetBalance(100, 0);
    TestPoint& p = Point(Cooled(3));
    p.Interact();
    ASSERT_TRUE(Prompt().IsOpen());
    Prompt().Purchase();
    EXPECT_EQ(p.Deliveries, 1);
    EXPECT_EQ(Balance(0), 90);
    EXPECT_EQ(BuyEvents(), std::vector<std::string>{"test.point"});
    EXPECT_FALSE(p.CurrencyPurchaseAvailable());
    // The cooldown's start is stored with the sale, not a second later.
    EXPECT_EQ(Settings::GetInt("testPointc"), 3);
    EXPECT_EQ(Settings::GetInt("testPointd"), AbstractPurchaser::Stamp());
    Seconds(1.05f);
    // The extra 0.05 s puts the check just past a tick, so rounding of frame times can't decide
    // it: one tick took 3 down to 2, and the next 2.1 s bring the last two.
    EXPECT_EQ(p.CurrencyPurchasableTimer(), 2);
    EXPECT_EQ(Settings::GetInt("testPointc"), 2);
    Seconds(2.1f);
    EXPECT_TRUE(p.CurrencyPurchaseAvailable());
    // Three ticks ran, but the reset is reported once, when the cooldown reaches its end.
    EXPECT_EQ(p.Resets, 1);
}

TEST_F(PurchasePointTest, WithoutCooldownsNoKeyIsWrittenAndItSellsAgainAtOnce) {
    SetBalance(100, 0);
    TestPoint& p = Point({.PriceSyncId = "test.point", .Price = Price(10), .TimersId = "testPoint"});
    // The second round only delivers if the first sale left the point free, which the single
    // Frame() between them could not achieve with any cooldown running.
    for (int i = 0; i < 2; ++i) {
        p.Interact();
        Prompt().Purchase();
        Frame();
    }
    EXPECT_EQ(p.Deliveries, 2);
    for (const char* key : {"testPointc", "testPointr", "testPointd"})
        EXPECT_FALSE(Settings::HasKey(key)) << key;
}

// 60 s cooldown, the game closed after 10 s and started again 20 s later: 30 s are left.
TEST_F(PurchasePointTest, ACooldownCountsTheTimeTheGameWasClosed) {
    SetBalance(100, 0);
    TestPoint* p = &Point(Cooled(60));
    p->Interact();
    Prompt().Purchase();
    // The clock moves before the ticks run, so the last stamp already includes these 10 s. Moved
    // after them, the 10 s would count once as ticks and again as closed time. Only the later 20 s
    // are closed time: 50 - 20 = 30.
    clock().Advance(10);  // the ticks of these 10 s stamp the clock's time
    Seconds(10.02f);
    ASSERT_EQ(p->CurrencyPurchasableTimer(), 50);
    Gone(*p);
    clock().Advance(20);
    p = &Point(Cooled(60));
    EXPECT_FALSE(p->CurrencyPurchaseAvailable());
    EXPECT_EQ(p->CurrencyPurchasableTimer(), 30);
    // 29.5 s leave the restored 30 s unfinished and one more second passes them, which brackets
    // the end from both sides.
    Seconds(29.5f);
    EXPECT_FALSE(p->CurrencyPurchaseAvailable());
    Seconds(1);
    EXPECT_TRUE(p->CurrencyPurchaseAvailable());
}

struct ClockCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    double move;   // seconds the clock moves between the close and the start
    int expected;  // seconds of cooldown left at the start; 0: free
};
class RestoredCooldownTest : public PurchasePointTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(RestoredCooldownTest, TheClockBetweenTwoRunsDecidesWhatIsLeft) {
    // Writes the store as a closed run would leave it, 40 s to go and stamped now, so that only
    // the restore is tested. 40 is below the delay of 60, which keeps the cut to the delay out of
    // these cases. Moving forward 15 s gives 40 - 15 = 25.
    Settings::SetInt("testPointc", 40);
    Settings::SetInt("testPointd", AbstractPurchaser::Stamp());
    clock().Advance(GetParam().move);
    TestPoint& p = Point(Cooled(60));
    // A free point's timer need not be exactly 0, so anything at or below zero is folded to 0
    // before the comparison.
    EXPECT_EQ(p.CurrencyPurchasableTimer() > 0 ? p.CurrencyPurchasableTimer() : 0, GetParam().expected);
    EXPECT_EQ(p.CurrencyPurchaseAvailable(), GetParam().expected == 0);
}

INSTANTIATE_TEST_SUITE_P(Clocks, RestoredCooldownTest,
                         ::testing::Values(ClockCase{"unchanged", 0, 40}, ClockCase{"forward_15", 15, 25},
                                           ClockCase{"forward_past_the_end", 500, 0},
                                           // A clock set back never adds to what was stored.
                                           ClockCase{"set_back_an_hour", -3600, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurchasePointTest, AStoredCooldownLongerThanTheDelayIsCutToIt) {
    Settings::SetInt("testPointc", 99999);
    Settings::SetInt("testPointd", AbstractPurchaser::Stamp());
    // The stamp is the current time, so nothing has elapsed and the result shows the cut alone:
    // 99999 becomes 60, and a damaged value can't lock the point for longer than its delay.
    EXPECT_EQ(Point(Cooled(60)).CurrencyPurchasableTimer(), 60);
}

TEST_F(PurchasePointTest, CoolingDownOffersTheAdvertThenNothingButStillRaisesOnInteract) {
    SetBalance(100, 0);
    TestPoint& p = Point(Cooled(60, 60));
    int interactions = 0;
    p.OnInteract.Add([&] { ++interactions; });
    p.Interact();
    Prompt().Purchase();
    ASSERT_FALSE(p.CurrencyPurchaseAvailable());

    p.Interact();  // the currency sale cools down: the advert only
    EXPECT_FALSE(Prompt().IsOpen());
    ASSERT_TRUE(AdPrompt().IsOpen());
    AdPrompt().Agree();
    // Stands for the advert provider reporting a finished advert; the delivery hangs on this
    // event, not on agreeing to the prompt.
    provider->RewardedCompleted.Raise();
    EXPECT_EQ(p.Deliveries, 2);
    EXPECT_FALSE(p.RewardAvailable());
    // A sale paid by advert is reported under the same id with a "reward_" prefix, which keeps the
    // two kinds of sale apart in the analytics.
    EXPECT_EQ(BuyEvents(), (std::vector<std::string>{"test.point", "reward_test.point"}));

    p.Interact();  // both cool down
    EXPECT_FALSE(Prompt().IsOpen());
    EXPECT_FALSE(AdPrompt().IsOpen());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(interactions, 3);
}

TEST_F(PurchasePointTest, APointThatCannotDeliverTakesNoPaymentAndStartsNoCooldown) {
    SetBalance(100, 0);
    TestPoint& p = Point(Cooled(60));
    p.Interact();
    // Switched off after the prompt opened, so the refusal has to come at the moment of purchase
    // and not only when the offer is made.
    p.Deliverable = false;
    Prompt().Purchase();
    // The cast is needed because TestPoint's own Purchase() hides the base's Purchase(bool) by
    // name.
    static_cast<IPurchaserBase&>(p).Purchase(false);  // a prompt calling back regardless is refused too
    EXPECT_EQ(p.Deliveries, 0);
    EXPECT_EQ(Balance(0), 100);
    EXPECT_TRUE(p.CurrencyPurchaseAvailable());
    EXPECT_TRUE(BuyEvents().empty());
    EXPECT_FALSE(Settings::HasKey("testPointd"));
}

// A point destroyed while its prompt is open (a reload after a death) is never called back.
TEST_F(PurchasePointTest, APointGoneWhileItsAdvertRunsIsNotCalledBack) {
    TestPoint& p = Point(Cooled(0, 60));
    p.Interact();
    ASSERT_TRUE(AdPrompt().IsOpen());
    AdPrompt().Agree();
    Gone(p);
    EXPECT_FALSE(AdPrompt().IsOpen());
    // The provider still raises its event after the point is gone. A subscription left behind
    // would reach a destroyed object, so the empty event list shows that none took part.
    provider->RewardedCompleted.Raise();
    EXPECT_TRUE(BuyEvents().empty());
}

class PayWallTest : public EconomyFixture {
protected:
    // Each call builds a wall with the same PriceSyncId, which is also the Settings key holding
    // the bought flag, so a second wall after a destroyed one behaves as the same wall after a
    // restart.
    PayWall& Wall() {
        auto& o = Scene().CreateObject("Wall");
        auto& block = o.AddComponent<platform::BoxCollider>();
        auto& look = Scene().CreateObject("Look", &o);
        PayWall& wall = o.AddComponent<PayWall>(
            PayWallDef{.Purchaser = {.PriceSyncId = "paywall.test", .Price = Price(50)},
                       .DisableArray = {&look},
                       .Collider = &block});
        Frame();
        return wall;
    }
};

TEST_F(PayWallTest, ABoughtWallOpensStaysOpenAfterARestartAndIsNotSoldTwice) {
    SetBalance(120, 0);
    PayWall* wall = &Wall();
    int purchased = 0;
    wall->OnPurchased.Add([&] { ++purchased; });
    ASSERT_FALSE(wall->IsOpen());
    wall->Interact();
    Prompt().Purchase();
    EXPECT_TRUE(wall->IsOpen());
    EXPECT_EQ(purchased, 1);
    EXPECT_FALSE(wall->Object().GetComponent<platform::BoxCollider>()->IsEnabled());
    EXPECT_FALSE(Scene().Find("Wall/Look")->ActiveSelf());
    EXPECT_EQ(Settings::GetInt("paywall.test"), 1);
    EXPECT_EQ(Balance(0), 70);
    EXPECT_EQ(BuyEvents(), std::vector<std::string>{"paywall.test"});

    // The 70 coins left would pay for another 50, so the prompt staying closed is due to the open
    // wall and not to an empty purse.
    wall->Interact();  // open: nothing more to sell
    EXPECT_FALSE(Prompt().IsOpen());

    Scene().Destroy(wall->Object());
    Frame();
    wall = &Wall();
    EXPECT_TRUE(wall->IsOpen());
    EXPECT_FALSE(wall->Object().GetComponent<platform::BoxCollider>()->IsEnabled());
    // Still 120 - 50: restoring the bought state takes no second payment.
    EXPECT_EQ(Balance(0), 70);
}

TEST_F(PayWallTest, TheAdvertBonusWakesAfterItsDelayAndAsksForTheAdvertOnce) {
    auto& o = Scene().CreateObject("Bonus");
    auto& zone = o.AddComponent<platform::SphereCollider>();
    zone.SetTrigger(true);
    BonusPurchaserDef def;  // field by field: GCC's optimiser misreads the nested list's vector
    def.Pickup.Collider = &zone;
    // The zone stays disabled for this 1 s, so it can't be entered before the bonus is ready.
    def.Pickup.InteractionDelayMS = 1000;
    def.BonusType = "speed";
    auto& bonus = o.AddComponent<BonusPurchaser>(std::move(def));
    Frame();
    EXPECT_FALSE(zone.IsEnabled());
    Seconds(1.05f);
    EXPECT_TRUE(zone.IsEnabled());
    EXPECT_TRUE(bonus.IsReady());
    bonus.Interact();
    ASSERT_EQ(provider->Shown.size(), 1u);
    provider->RewardedClosed.Raise();  // closed early: no bonus
    EXPECT_FALSE(o.IsDestroyed());
    // The early close left the object in place and usable, so the same bonus can ask for another
    // advert; a completed one uses it up.
    bonus.Interact();
    provider->RewardedCompleted.Raise();
    EXPECT_TRUE(o.IsDestroyed());
}

}  // namespace
}  // namespace economy_test
