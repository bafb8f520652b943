/*
 * Runs the built-in advert provider behind the real ads façade and moves time on in fixed frames.
 * Build puts the provider, the analytics sender and the façade on one object, and has to come
 * before anything that uses the house or ads pointers. Tests ask for adverts through the façade,
 * end them through the provider, and read the outcome from a reward counter, the façade's state
 * and the recorded revenue.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "platform/app/Runtime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "services/AdsInit.h"
#include "services/AnalyticsSender.h"
#include "services/HouseAds.h"
#include "support/ParamNames.h"

using namespace servicestest;

namespace {

class HouseAdsTest : public ::testing::Test {
protected:
    // 1/64 is exact in binary, so the steps add up without rounding error: 64 frames are exactly
    // one second.
    static constexpr float Dt = 1.0f / 64;

    HouseAdsTest() { platform::Log::SetQuiet(true); }

    void Build(HouseAdsDef def = {}) {
        platform::Scene& scene = runtime.GetEngine().ActiveScene();
        scene.BeginBatch();
        auto& o = scene.CreateObject("Ads");
        // Replaces whatever Cpm the caller passed, and must come before def is moved into the
        // component. The impression test relies on the 2.0 for rewarded adverts.
        def.Cpm = [](AdFormat f) { return f == AdFormat::Rewarded ? 2.0 : 1.0; };
        house = &o.AddComponent<HouseAds>(std::move(def));
        o.AddComponent<AnalyticsSender>(AnalyticsSenderDef{log, std::make_shared<RecordingCollector>()});
        ads = &o.AddComponent<AdsInit>();
        scene.EndBatch();
        Frames(1);
        AdsInit::OnRewardedGet();
    }
    // Adding 0.5 before the cast rounds to the nearest frame instead of dropping the fraction; 3 s
    // is 192 frames.
    void Seconds(double s) { Frames(static_cast<int>(s / Dt + 0.5)); }
    void Frames(int n) { runtime.RunFrames(n, Dt); }
    void Register() {
        AdsInit::OnRewardedGet().Add([this] { ++rewards; });
    }

    platform::Runtime runtime;
    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    HouseAds* house = nullptr;
    AdsInit* ads = nullptr;
    int rewards = 0;
};

TEST_F(HouseAdsTest, AnAdvertBecomesReadyAFewSecondsAfterTheStartAndAfterEachShowing) {
    Build(HouseAdsDef{.ReadySeconds = 3});
    EXPECT_FALSE(ads->IsRewardedReady());
    Register();
    ads->ShowRewarded();
    EXPECT_EQ(ads->Showing(), "") << "not ready: nothing shows";
    EXPECT_EQ(ads->RegisteredActions(), 1u);

    Seconds(3);
    EXPECT_TRUE(ads->IsRewardedReady());
    EXPECT_TRUE(ads->IsInterstitialReady());
    ads->ShowInterstitial();
    EXPECT_EQ(ads->Showing(), "Interstitial");
    EXPECT_FALSE(ads->IsRewardedReady()) << "one advert at a time";
    EXPECT_TRUE(house->CloseAdvert());
    // Each format waits on its own: the interstitial just shown starts its 3 s again, while the
    // rewarded advert, never shown, is ready as soon as the screen is free.
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_TRUE(ads->IsRewardedReady());
    Seconds(3);
    EXPECT_TRUE(ads->IsInterstitialReady());
}

TEST_F(HouseAdsTest, ARewardedAdvertGrantsOnlyWhenWatchedToTheEnd) {
    Build(HouseAdsDef{.ReadySeconds = 0, .RewardedSeconds = 5});
    Register();
    ads->ShowRewarded();
    ASSERT_EQ(ads->Showing(), "Rewarded");
    // 4.9 s rounds to 314 frames, or 4.906 s, just short of 5; the 13 frames of the next step
    // bring it to 5.109 s.
    Seconds(4.9);
    EXPECT_EQ(rewards, 0);
    Seconds(0.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ads->RegisteredActions(), 0u);
    EXPECT_EQ(ads->Showing(), "Rewarded") << "the card waits for its close control";
    house->CloseAdvert();
    EXPECT_EQ(ads->Showing(), "");
    EXPECT_EQ(rewards, 1);
}

TEST_F(HouseAdsTest, EndingTheCardEarlyGrantsNothingAndCompletingItGrantsOnce) {
    struct Case {
        const char* name;
        std::function<bool(HouseAds&)> end;
        int rewards;
    };
    const Case cases[] = {{"close", [](HouseAds& h) { return h.CloseAdvert(); }, 0},
                          {"fail", [](HouseAds& h) { return h.Fail(); }, 0},
                          {"complete", [](HouseAds& h) { return h.Complete(); }, 1}};
    // One build serves every row; with ReadySeconds at 0 the next row can show its advert without
    // waiting.
    Build(HouseAdsDef{.ReadySeconds = 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rewards = 0;
        Register();
        ads->ShowRewarded();
        // Too short for the advert to finish by itself, so a reward in the last row comes from
        // Complete.
        Seconds(1);
        ASSERT_TRUE(c.end(*house));
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(ads->RegisteredActions(), 0u);
        EXPECT_FALSE(c.end(*house)) << "nothing is on screen any more";
    }
}

class HouseAdsLengthTest : public HouseAdsTest,
                           public ::testing::WithParamInterface<std::pair<float, double>> {
protected:
    // The setting is stored outside the fixture, so it would outlast this test and could change
    // the length in later ones. A destructor removes it even when an assertion fails.
    ~HouseAdsLengthTest() override { platform::Settings::DeleteKey(HouseAdsDef::RewardedSecondsKey); }
};

TEST_P(HouseAdsLengthTest, TheRewardedLengthComesFromTheSettingWithinItsRange) {
    // Written before Build, so the value is in place when the component is created.
    platform::Settings::SetFloat(HouseAdsDef::RewardedSecondsKey, GetParam().first);
    Build(HouseAdsDef{.ReadySeconds = 0});
    EXPECT_DOUBLE_EQ(house->RewardedSeconds(), GetParam().second);
}

// 2 and 60 are accepted as they are. 0.5 and 1000 lie outside the range and both give 5, so a bad
// value is replaced and not clamped to the nearer limit.
INSTANTIATE_TEST_SUITE_P(Settings, HouseAdsLengthTest,
                         ::testing::Values(std::pair{2.f, 2.0}, std::pair{60.f, 60.0}, std::pair{0.5f, 5.0},
                                           std::pair{1000.f, 5.0}),
                         [](const auto& info) { return tk_test::ParamNames("seconds", info.param.first); });

TEST_F(HouseAdsTest, EachShowingIsAnImpressionOfTheHouseNetworkWithTheSheetsCpm) {
    Build(HouseAdsDef{.ReadySeconds = 0});
    ads->ShowRewarded();
    // The test raises no notice: showing the advert is enough to report the impression.
    ASSERT_EQ(log->Revenue.size(), 1u);
    EXPECT_EQ(log->Revenue[0].AdType, AdRevenueType::Rewarded);
    EXPECT_EQ(log->Revenue[0].AdNetwork, "house");
    EXPECT_DOUBLE_EQ(log->Revenue[0].Revenue, 0.0018);
}

}  // namespace
