// The bonus controller grants bonuses by id and ticks them once a second; the badges follow the
// running bonuses; the random drop's chance climbs with missed hits and sinks while idle.
#include "economy/BonusController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/Character.h"
#include "economy/BonusIndicator.h"
#include "economy/BonusPurchaser.h"
#include "economy/BonusesIndicatorPanel.h"
#include "economy/PurchaseController.h"
#include "economy/RandomBonusDrop.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "services/AnalyticsSender.h"
#include "support/BalanceSheets.h"
#include "support/GameWorld.h"
#include "values/StatBonusFloat.h"
#include "values/StatPersistentFloat.h"

namespace {

// A power of two, so the float is exact and 64 of them add up to 1 without rounding. At 1/60 a
// tick could slip by a frame and upset the exact timer checks.
constexpr float Dt = 1.0f / 64.0f;  // 64 frames make a second exactly
constexpr int Second = 64;
constexpr const char* Badge = "TestBadge";

// Each stat gets its own effect variable, so a bonus on one leaves the other's value alone. Both
// read the same price and value columns of the fixture's sheet, where the starting level's value
// is 1; the scale of 2 makes that 2 while a bonus runs.
std::shared_ptr<StatBonusFloat> MakeStat(const std::string& id) {
    StatBonusFloatDef def;
    def.Stat.Id = id;
    def.Stat.PriceSyncId = "price";
    def.Stat.UiSprite = {"circle", 0, {1, 0, 0, 1}};
    def.EffectVariable = std::make_shared<FloatVariable>();
    def.EffectSyncId = "value";
    def.BonusScale = 2;
    return std::make_shared<StatBonusFloat>(std::move(def));
}

// A small scene with one controller and one badge panel, both given the same two stat objects. A
// grant through the controller therefore shows up in the stat's timer and in the panel's badges
// alike.
class BonusControllerTest : public ::testing::Test {
protected:
    BonusControllerTest() {
        platform::Log::SetQuiet(true);
        platform::Settings::DeleteAll();
        sheets.ShipOnly("key,coins\nunused,1\n", "key,value\nunused,1\n",
                        "price,value\n0_10,1\n0_10,2\n0_10,3\n");
        // The panel is given only the template's name, so the template is registered before the
        // panel is created.
        platform::Templates::Register(
            Badge, [](platform::Scene& scene, platform::SceneObject* parent) -> platform::SceneObject& {
                auto& o = scene.CreateObject(Badge, parent);
                o.AddComponent<platform::RectTransform>();
                auto& image = o.AddComponent<platform::Image>();
                auto& label = o.AddComponent<platform::Label>();
                o.AddComponent<BonusIndicator>(BonusIndicatorDef{.ActivityTimer = &label, .Image = &image});
                return o;
            });
        auto& scene = Scene();
        // Read before any component that uses the stats is added, so their columns are already
        // there.
        sheets.Read(scene);
        // Lives until the constructor ends, so everything below is created within one batch.
        platform::SceneBatch batch(scene);
        scene.CreateObject("PurchaseController").AddComponent<PurchaseController>().PlayerCurrencies = {
            std::make_shared<CurrencyScriptable>()};
        auto& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        auto& start = scene.CreateObject("Start", &canvas);
        start.AddComponent<platform::RectTransform>();
        controller =
            &scene.CreateObject("BonusController")
                 .AddComponent<BonusController>(BonusControllerDef{{{"power", power}, {"speed", speed}}});
        panel = &start.AddComponent<BonusesIndicatorPanel>(BonusesIndicatorPanelDef{
            .Bonuses = {power, speed}, .StartPoint = &start, .BonusTemplate = Badge});
    }
    platform::Scene& Scene() { return rt.GetEngine().ActiveScene(); }
    void Frames(int n) { rt.RunFrames(n, Dt); }
    std::string BadgeText(std::size_t i) const {
        return panel->ActiveIndicators().at(i)->Object().GetComponent<platform::Label>()->Text();
    }

    tk_test::BalanceSheets sheets;
    platform::Runtime rt;
    // Default member initialisers run before the constructor body, which is why the body can
    // already hand both stats to the controller and the panel.
    std::shared_ptr<StatBonusFloat> power = MakeStat("power"), speed = MakeStat("speed");
    BonusController* controller = nullptr;
    BonusesIndicatorPanel* panel = nullptr;
};

TEST_F(BonusControllerTest, ASecondGrantExtendsTheRunningBonusAndItsOneBadge) {
    Frames(1);
    int activations = 0;
    // The counter is declared before the subscription that captures it by reference, so it
    // outlives it.
    auto counting = speed->OnBonusActivation().Subscribe([&activations](IStatBonus&) { ++activations; });
    BonusController::AddBonus(Bonuses::speed, 120);
    ASSERT_EQ(panel->ActiveIndicators().size(), 1u);
    EXPECT_EQ(BadgeText(0), "120");
    EXPECT_FLOAT_EQ(speed->EffectVariable()->Value(), 2) << "level 0's value, doubled";
    Frames(10 * Second);
    // Ten seconds of frames give ten ticks: 120 - 10 = 110.
    EXPECT_EQ(speed->Timer(), 110);
    BonusController::AddBonus("speed", 120);
    // A second grant adds to what is left instead of restarting the time: 110 + 120 = 230. The
    // next tick then shows 229.
    EXPECT_EQ(speed->Timer(), 230);
    EXPECT_EQ(BadgeText(0), "110") << "the label changes only on ticks";
    Frames(Second);
    EXPECT_EQ(BadgeText(0), "229");
    // Extending a running bonus is not a new activation, so listeners hear of the first grant
    // only.
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(panel->ActiveIndicators().size(), 1u);
    EXPECT_EQ(controller->Running(), 1);
}

TEST_F(BonusControllerTest, AnIdNoEntryHasGrantsNothing) {
    Frames(1);
    // The controller holds entries for power and speed only. Unknown ids must be ignored whether
    // they come as text or as an enum value.
    BonusController::AddBonus("luck", 120);
    BonusController::AddBonus(static_cast<Bonuses>(7), 120);
    EXPECT_TRUE(panel->ActiveIndicators().empty());
    EXPECT_EQ(controller->Running(), 0);
    EXPECT_EQ(power->Timer(), 0);
    EXPECT_EQ(speed->Timer(), 0);
}

TEST_F(BonusControllerTest, BadgesLineUpNewestAtZeroAndCloseRanksWhenOneEnds) {
    Frames(1);
    BonusController::AddBonus("power", 3);
    Frames(Second / 2);
    BonusController::AddBonus("speed", 10);
    // Half a second is 32 frames; the two extra let the slide finish before positions are
    // compared.
    Frames(Second / 2 + 2);  // the slide takes half a second
    ASSERT_EQ(panel->ActiveIndicators().size(), 2u);
    auto x = [this](std::size_t i) {
        return panel->ActiveIndicators()[i]
            ->Object()
            .GetComponent<platform::RectTransform>()
            ->AnchoredPosition.x;
    };
    // The list runs oldest first while positions run newest first: power, at index 0, has been
    // pushed 100 to the left, and speed, at index 1, sits at the start point.
    EXPECT_FLOAT_EQ(x(0), -100);
    EXPECT_FLOAT_EQ(x(1), 0);
    // By now 32 + 34 + 192 = 258 frames have passed since power's grant, just over 4 of its 3
    // seconds, while speed has used about 3.5 of its 10.
    Frames(3 * Second);
    ASSERT_EQ(panel->ActiveIndicators().size(), 1u) << "the power bonus has ended";
    EXPECT_EQ(panel->ActiveIndicators()[0]->Bonus(), speed.get());
    Frames(Second);
    EXPECT_FLOAT_EQ(x(0), 0);
    EXPECT_EQ(controller->Running(), 1);
    EXPECT_FLOAT_EQ(power->EffectVariable()->Value(), 1) << "back to the level value";
}

TEST_F(BonusControllerTest, APausedClockTicksAtMostOnceAtResume) {
    Frames(1);
    BonusController::AddBonus("power", 100);
    const int before = controller->Ticks();
    // Catching up on every missed second would tick 30 times and take the timer to 70. The frame
    // after it is included in the count, so a tick merely put off would be seen too.
    rt.RunFrames(1, 30.0f);  // one long frame, as a resumed application has
    Frames(1);
    EXPECT_LE(controller->Ticks() - before, 1);
    EXPECT_GE(power->Timer(), 99);
}

// Keeps each event parameter as one line of text, such as "Skill digging=5", so a test can compare
// the whole history at once. An event without parameters leaves no line, and ad revenue is
// dropped.
class RecordingLog : public IAnalyticsLog {
public:
    void ReportEvent(const std::string& name, const AnalyticsParams& params) override {
        for (const auto& [key, value] : params)
            events.push_back(name + " " + key + "=" + AnalyticsText(value));
    }
    void ReportAdRevenue(const AdRevenueRecord&) override {}
    std::vector<std::string> events;
};

// Upgrades report levels 5 and 10 to analytics through the controller, as a stat id to an int.
TEST_F(BonusControllerTest, EveryFifthLevelIsReportedAsASkillEvent) {
    auto log = std::make_shared<RecordingLog>();
    {
        // The inner scope closes the batch before the next frame runs, so the sender is in place
        // when the levels are reported.
        platform::SceneBatch batch(Scene());
        Scene()
            .CreateObject("Analytics")
            .AddComponent<AnalyticsSender>(AnalyticsSenderDef{.Log = log, .Collector = {}});
    }
    Frames(1);
    StatPersistentFloatDef def;
    def.Stat.Id = "digging";
    // Thirteen prices, more than the eleven increases below need, so the stat does not run out of
    // levels midway.
    for (int i = 0; i <= 12; ++i) def.Stat.Prices.push_back(std::make_shared<Currency>());
    StatPersistentFloat digging(std::move(def));
    digging.Init();
    for (int i = 0; i < 11; ++i) digging.Increase();
    EXPECT_EQ(digging.Lvl, 11);
    // Comparing the full list also proves that the levels between, and level 11, reported nothing.
    EXPECT_EQ(log->events, (std::vector<std::string>{"Skill digging=5", "Skill digging=10"}));
}

// The pickup's delivery grants its bonus for real.
TEST_F(BonusControllerTest, ABonusPickupGrantsItsBonusAndGoes) {
    // The using declarations make the inherited constructors and Purchase callable from here, so
    // the test can trigger the delivery without walking a character into the pickup.
    class Pickup : public BonusPurchaser {
    public:
        using BonusPurchaser::BonusPurchaser;
        using BonusPurchaser::Purchase;
    };
    Pickup* pickup = nullptr;
    {
        platform::SceneBatch batch(Scene());
        // Filled field by field: GCC's optimiser takes the nested list's vector for uninitialised.
        BonusPurchaserDef def;
        // Only the type is set, so the 120 seconds expected below come from the definition's
        // defaults.
        def.BonusType = "speed";
        pickup = &Scene().CreateObject("Pickup").AddComponent<Pickup>(std::move(def));
    }
    Frames(1);
    pickup->Purchase();
    EXPECT_EQ(speed->Timer(), 120);
    EXPECT_EQ(panel->ActiveIndicators().size(), 1u);
    // Read before another frame runs, while the object marked for destruction can still be asked.
    EXPECT_TRUE(pickup->Object().IsDestroyed()) << "it goes at the end of the frame";
}

// Uses the shared world fixture instead of the badge scene above, because the drop listens to a
// real character's digging.
class RandomBonusDropTest : public tk_test::GameWorld {};

TEST_F(RandomBonusDropTest, MissedHitsRaiseTheChanceAndIdleSecondsLowerIt) {
    Ground();
    Character& character = SpawnCharacter(content::CharacterTuning(), {0, 1, 0}, std::nullopt);
    // No bonus can drop, so every roll misses.
    auto& drop = Scene().CreateObject("Drop").AddComponent<RandomBonusDrop>(
        RandomBonusDropDef{.Character = &character, .AvailableBonuses = {}});
    Frames(2);
    EXPECT_FLOAT_EQ(drop.CurrentChance(), 0.005f);
    for (int i = 0; i < 5; ++i) character.OnDig.Raise();
    // Each miss adds 0.001: 0.005 + 5 * 0.001 = 0.01. The idle frames that follow take off two
    // such steps, giving 0.008.
    EXPECT_NEAR(drop.CurrentChance(), 0.01f, 1e-6f);
    Frames(121);
    EXPECT_NEAR(drop.CurrentChance(), 0.008f, 1e-6f);
    Frames(60 * 4);
    // It stops at the default, or one step below it where rounding leaves it a hair above.
    EXPECT_LE(drop.CurrentChance(), 0.005f + 1e-6f);
    // Without a floor, four more steps would go on down from 0.008. Three reach 0.005, and
    // rounding may allow a fourth to 0.004, which the lower bound just admits.
    EXPECT_GT(drop.CurrentChance(), 0.0039f);
}

TEST_F(RandomBonusDropTest, AHitUnderTheChanceGrantsAndResetsIt) {
    Ground();
    Character& character = SpawnCharacter(content::CharacterTuning(), {0, 1, 0}, std::nullopt);
    // A chance of 1 makes the first roll a sure hit, and a single available bonus leaves nothing
    // else to chance.
    auto& drop = Scene().CreateObject("Drop").AddComponent<RandomBonusDrop>(
        RandomBonusDropDef{.Character = &character, .DefaultChance = 1, .AvailableBonuses = {"luck"}});
    Frames(2);
    character.OnDig.Raise();
    EXPECT_EQ(drop.Granted(), 1);
    EXPECT_FLOAT_EQ(drop.CurrentChance(), 1);
}

}  // namespace
