/*
 * Drives the real ads façade against a scripted provider. A test registers reward actions, asks
 * for an advert, then raises the provider's notices by hand, since the fake reports nothing by
 * itself. Reward actions append their names to one vector, so its contents show which of them ran
 * and in what order. The provider's list of shown formats and the façade's count of registered
 * actions tell apart an action that ran, one that was dropped and one that still waits.
 */
#include <stdexcept>

#include "ServicesFixture.h"

using namespace servicestest;

namespace {

class AdsInitTest : public ServicesTest {
protected:
    // Registers an action that notes its name, as a purchase point registers its delivery.
    void Register(const std::string& name) {
        // The name is captured by copy because the action may run long after the caller's string
        // is gone; the captured this ties the action to the fixture's lifetime.
        AdsInit::OnRewardedGet().Add([this, name] { granted.push_back(name); });
    }
    std::vector<std::string> granted;
};

TEST_F(AdsInitTest, WithAdsDisabledARewardIsGrantedAtOnceAndNoInterstitialIsRequested) {
    int interStarts = 0;
    // The counter is declared before the subscription, so it is destroyed after it and the
    // captured reference stays valid.
    auto counting = AdsInit::OnInterStart().Subscribe([&] { ++interStarts; });
    AdsInit::DemoDisableAds();
    Register("first");
    Register("second");

    ads->ShowRewarded();
    ads->ShowInterstitial();

    // No provider notice is raised in this test, so these grants come from the calls themselves.
    EXPECT_EQ(granted, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ads->RegisteredActions(), 0u);
    EXPECT_EQ(interStarts, 0);
    EXPECT_TRUE(provider->Shown.empty());
}

TEST_F(AdsInitTest, TwoRegistrationsRunInOrderOnOneRewardAndAClosingNoticeAfterFindsTheListEmpty) {
    Register("first");
    Register("second");
    ads->ShowRewarded();
    // Two registrations share one advert: the list holds a single Rewarded entry.
    ASSERT_EQ(provider->Shown, (std::vector<AdFormat>{AdFormat::Rewarded}));
    EXPECT_TRUE(granted.empty()) << "nothing is granted before the advert reports the reward";

    provider->RewardedCompleted.Raise();
    EXPECT_EQ(granted, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ads->RegisteredActions(), 0u);

    provider->RewardedClosed.Raise();
    EXPECT_EQ(granted.size(), 2u) << "the closing notice after the reward runs nothing again";
}

TEST_F(AdsInitTest, AnAdvertClosedEarlyOrFailingDropsEveryActionWithoutAReward) {
    struct Case {
        const char* name;
        std::function<void(ScriptedProvider&)> notice;
    };
    const Case cases[] = {
        {"closed", [](ScriptedProvider& p) { p.RewardedClosed.Raise(); }},
        {"failed to show", [](ScriptedProvider& p) { p.RewardedShowFailed.Raise("no fill"); }},
        {"failed to load", [](ScriptedProvider& p) { p.RewardedLoadFailed.Raise("timeout"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        granted.clear();
        Register("action");
        ads->ShowRewarded();
        c.notice(*provider);
        // An empty list could also mean that the action ran; the reward raised next and the still
        // empty vector show that it was dropped.
        EXPECT_EQ(ads->RegisteredActions(), 0u);
        provider->RewardedCompleted.Raise();  // a later reward of another advert
        EXPECT_TRUE(granted.empty());
    }
}

TEST_F(AdsInitTest, WithNoRewardedAdvertReadyTheActionsWaitForTheNextAdvert) {
    // The fake indexes Ready by whether the format is Rewarded: slot 1 is the rewarded advert,
    // slot 0 the interstitial.
    provider->Ready[1] = false;
    Register("early");
    ads->ShowRewarded();
    EXPECT_TRUE(provider->Shown.empty());
    EXPECT_EQ(ads->RegisteredActions(), 1u);

    provider->Ready[1] = true;
    Register("late");
    ads->ShowRewarded();
    provider->RewardedCompleted.Raise();
    EXPECT_EQ(granted, (std::vector<std::string>{"early", "late"}));
}

TEST_F(AdsInitTest, AnActionThatThrowsNeitherStopsTheOthersNorStaysRegistered) {
    platform::LogCapture capture;
    Register("before");
    // The throwing action sits between two recording ones, so a run cut short by the exception
    // would lack "after".
    AdsInit::OnRewardedGet().Add([] { throw std::runtime_error("the stand is gone"); });
    Register("after");
    ads->ShowRewarded();
    provider->RewardedCompleted.Raise();

    EXPECT_EQ(granted, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(ads->RegisteredActions(), 0u);
    EXPECT_TRUE(capture.Contains("the stand is gone"));

    Register("next");
    ads->ShowRewarded();
    provider->RewardedCompleted.Raise();
    EXPECT_EQ(granted.back(), "next");
    // Three names are "before" and "after" from the first reward plus "next" from the second, so
    // no earlier action ran twice.
    EXPECT_EQ(granted.size(), 3u) << "the throwing action did not run again";
}

TEST_F(AdsInitTest, AnInterstitialRequestRaisesOnInterStartWhetherOrNotOneWasReady) {
    int interStarts = 0;
    auto counting = AdsInit::OnInterStart().Subscribe([&] { ++interStarts; });
    ads->ShowInterstitial();
    provider->Ready[0] = false;
    ads->ShowInterstitial();
    // Both requests count although only the first, made while slot 0 was ready, reached the
    // provider.
    EXPECT_EQ(interStarts, 2);
    EXPECT_EQ(provider->Shown, (std::vector<AdFormat>{AdFormat::Interstitial}));
}

TEST_F(AdsInitTest, AnImpressionReportsItsRevenueToBothAnalyticsBackEnds) {
    provider->Impression.Raise(AdImpression{"Rewarded", "house", PriceAccuracy::Floor, 2.0});

    // An ASSERT, because indexing an empty vector below would be undefined behaviour.
    ASSERT_EQ(log->Revenue.size(), 1u);
    EXPECT_DOUBLE_EQ(log->Revenue[0].Revenue, 0.0018);
    EXPECT_EQ(log->Revenue[0].Currency, "USD");
    EXPECT_EQ(log->Revenue[0].AdType, AdRevenueType::Rewarded);
    EXPECT_EQ(log->Revenue[0].AdNetwork, "house");
    ASSERT_EQ(collector->Impressions.size(), 1u);
    EXPECT_EQ(collector->Impressions[0].Platform, "scripted");
    EXPECT_EQ(collector->Impressions[0].Format, "Rewarded");
    EXPECT_DOUBLE_EQ(collector->Impressions[0].Value, 0.0018);
}

TEST_F(AdsInitTest, AnImpressionWithAnUndisclosedPriceIsNotReported) {
    // The price is 5.0 and not zero, so it is the accuracy that keeps this impression out.
    provider->Impression.Raise(AdImpression{"Interstitial", "house", PriceAccuracy::Undisclosed, 5.0});
    EXPECT_TRUE(log->Revenue.empty());
    EXPECT_TRUE(collector->Impressions.empty());
}

TEST_F(AdsInitTest, TheDumpShowsTheFacadesState) {
    Register("waiting");
    // Set by hand and not through a request, so the dump must ask the provider what is on screen.
    provider->OnScreen = "Rewarded";
    platform::Description d;
    ads->Describe(d);
    // std::get throws when the entry holds another type, so each of these lines checks the type
    // along with the value.
    EXPECT_EQ(std::get<bool>(*d.Find("enabled")), true);
    EXPECT_EQ(std::get<bool>(*d.Find("rewardedReady")), true);
    EXPECT_EQ(std::get<long long>(*d.Find("registeredActions")), 1);
    EXPECT_EQ(std::get<std::string>(*d.Find("showing")), "Rewarded");
}

}  // namespace
