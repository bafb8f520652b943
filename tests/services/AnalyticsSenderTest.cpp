/*
 * Checks how one analytics call fans out to two back ends: a log that keeps typed parameters and a
 * collector that receives text. The fixture builds the sender and runs a frame, in which the
 * collector answers its check; that answer decides whether the collector receives anything later.
 * Tests then call the sender's static functions and compare what each recording back end stored.
 */
#include "ServicesFixture.h"

using namespace servicestest;

namespace {

class AnalyticsSenderTest : public ServicesTest {};

TEST_F(AnalyticsSenderTest, AReadyCollectorIsSwitchedOnWithAFiveMinuteSession) {
    // The fixture's constructor has already run the first frame, and the fake answers inside the
    // call, so the result is settled here.
    EXPECT_EQ(collector->Checks, 1);
    EXPECT_TRUE(collector->CollectionEnabled);
    EXPECT_DOUBLE_EQ(collector->SessionTimeout, 300);
    EXPECT_TRUE(AnalyticsSender::IsAnalyticsInitialized());
}

TEST_F(AnalyticsSenderTest, ATutorialStageReachesBothBackEnds) {
    AnalyticsSender::SendEvent(AnalyticsEventType::Tutorial, "stage", "3_1");

    ASSERT_EQ(log->Events.size(), 1u);
    EXPECT_EQ(log->Events[0].Name, "Tutorial");
    // Log parameters are variants, so the expected value names the string alternative; the
    // collector's are plain strings.
    EXPECT_EQ(log->Events[0].Params, (AnalyticsParams{{"stage", std::string("3_1")}}));
    ASSERT_EQ(collector->Events.size(), 1u);
    EXPECT_EQ(collector->Events[0].Name, "Tutorial");
    EXPECT_EQ(collector->Events[0].Params, (AnalyticsTextParams{{"stage", "3_1"}}));
}

TEST_F(AnalyticsSenderTest, ASpaceNamedEventKeepsItsSpacesInTheLogAndGetsUnderscoresForTheCollector) {
    AnalyticsSender::SendEvent("level up  now");
    ASSERT_EQ(log->Events.size(), 1u);
    EXPECT_EQ(log->Events[0].Name, "level up  now");
    ASSERT_EQ(collector->Events.size(), 1u);
    // Two spaces give two underscores: spaces are replaced one by one and not collapsed.
    EXPECT_EQ(collector->Events[0].Name, "level_up__now");
}

TEST_F(AnalyticsSenderTest, ASkillLevelIsANumberInTheLogAndTextForTheCollectorInTheGivenOrder) {
    // The LL suffix picks the long long alternative that std::get reads below; 0.5 must turn into
    // "0.5", without trailing zeros.
    AnalyticsSender::SendEvent(AnalyticsEventType::Skill, AnalyticsParams{{"power", 10LL}, {"bonus", 0.5}});
    ASSERT_EQ(log->Events.size(), 1u);
    EXPECT_EQ(std::get<long long>(log->Events[0].Params[0].second), 10);
    ASSERT_EQ(collector->Events.size(), 1u);
    EXPECT_EQ(collector->Events[0].Params, (AnalyticsTextParams{{"power", "10"}, {"bonus", "0.5"}}));
}

TEST_F(AnalyticsSenderTest, AdFormatsMapToTheLogsAdTypesAndAnUnknownOneIsLoggedAsOther) {
    struct Case {
        const char* format;
        AdRevenueType type;
    };
    // The lower-case "rewarded" row shows that the match is case-sensitive.
    const Case cases[] = {
        {"Banner", AdRevenueType::Banner},     {"Interstitial", AdRevenueType::Interstitial},
        {"Rewarded", AdRevenueType::Rewarded}, {"AppReturn", AdRevenueType::MediumRectangle},
        {"Native", AdRevenueType::Other},      {"rewarded", AdRevenueType::Other}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // A new capture for each row, so the count below sees this row's messages alone.
        platform::LogCapture capture;
        log->Revenue.clear();
        AnalyticsSender::HandleAdRevenueEvent(AdRevenueEvent("p", c.format, "net", "USD", "floor", 0.1));
        ASSERT_EQ(log->Revenue.size(), 1u);
        EXPECT_EQ(log->Revenue[0].AdType, c.type);
        EXPECT_TRUE(capture.Contains("Anal report"));
        // Works both ways: a format logged as Other must be named exactly once, and for a mapped
        // one a count of exactly one fails the row.
        EXPECT_EQ(capture.Count(c.format) == 1, c.type == AdRevenueType::Other);
    }
}

// The status goes through the constructor because the base class runs the check there, before a
// test body could change it.
class UnreadyCollectorTest : public ServicesTest {
protected:
    UnreadyCollectorTest() : ServicesTest(CollectorStatus::Unreachable) {}
};

TEST_F(UnreadyCollectorTest, AFailedCheckSendsEverythingToTheLogAloneForTheRestOfTheRun) {
    EXPECT_FALSE(AnalyticsSender::IsAnalyticsInitialized());
    EXPECT_FALSE(collector->CollectionEnabled);
    AnalyticsSender::SendEvent(AnalyticsEventType::Buy, "obj", "wall_1");
    AnalyticsSender::HandleAdRevenueEvent(AdRevenueEvent("p", "Rewarded", "house", "USD", "floor", 0.1));
    EXPECT_EQ(log->Events.size(), 1u);
    EXPECT_EQ(log->Revenue.size(), 1u);
    EXPECT_TRUE(collector->Events.empty());
    EXPECT_TRUE(collector->Impressions.empty());
}

// Built by hand because the capture must exist before the frame that runs the check; the fixture
// would already have run it.
TEST(AnalyticsSenderCheckTest, AFailedCheckIsLoggedWithItsStatusName) {
    platform::Log::SetQuiet(true);
    platform::LogCapture capture;
    platform::Runtime runtime;
    platform::Scene& scene = runtime.GetEngine().ActiveScene();
    scene.BeginBatch();
    auto& o = scene.CreateObject("Analytics");
    o.AddComponent<AnalyticsSender>(
        AnalyticsSenderDef{std::make_shared<RecordingLog>(),
                           std::make_shared<RecordingCollector>(CollectorStatus::NotConfigured)});
    scene.EndBatch();
    runtime.RunFrames(1);
    EXPECT_TRUE(capture.Contains("Analytics initialization failed: NotConfigured"));
}

}  // namespace
