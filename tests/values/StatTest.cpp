// Stats level up against their price column with the shared free stock, report every fifth
// level, and bonus stats boost their value while a timer runs.
#include "values/Stat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BalanceFixture.h"
#include "economy/PurchaseController.h"
#include "platform/core/Component.h"
#include "values/IStatReporter.h"
#include "values/StatBonusFloat.h"
#include "values/StatPersistentFloat.h"
#include "values/StatPersistentInt.h"
#include "values/StatTexts.h"

namespace tk_test {
namespace {

// Stands in for the analytics and the alerts the bonus controller reaches.
class FakeReporter : public platform::Component, public IStatReporter {
public:
    // Publishes the fake under the interface type, which is how the reports and alerts of the
    // stats end up in the two lists below.
    void Created() override { Publish<IStatReporter>(*this); }
    void ReportSkill(const std::string& statId, int lvl) override {
        skills.push_back(statId + "=" + std::to_string(lvl));
    }
    void ShowAlert(const std::string& text) override { alerts.push_back(text); }
    std::vector<std::string> skills;
    std::vector<std::string> alerts;
};

// "price" has 51 levels of 100 coins each; "value" 0.5 per level.
std::string StatsSheet() {
    // Gives the text of a column sheet with one row for each i from 0 to 50. The row index is the
    // level, so level 6 reads 6 x 0.5 = 3 and level 50 reads 25.
    std::string sheet = "price,value\n";
    for (int i = 0; i <= 50; ++i) sheet += "0_100," + std::to_string(i * 0.5) + "\n";
    return sheet;
}

class StatTest : public BalanceFixture {
protected:
    // Ships the three sheets and builds the scene, but does not start the game; each test calls
    // StartGame itself, so one can create a stat before the table is there.
    StatTest() {
        Ship("purchases", "key,coins\nunused,1\n");
        Ship("parameters", "key,value\nbonus.scale,2\n");
        Ship("stats", StatsSheet());
        runtime = std::make_unique<platform::Runtime>();
        auto& scene = runtime->GetEngine().ActiveScene();
        platform::SceneBatch batch(scene);
        // The coins sit at index 0, the currency that the "0_" in front of each price selects.
        scene.CreateObject("PurchaseController").AddComponent<PurchaseController>().PlayerCurrencies = {
            coins};
        reporter = &scene.CreateObject("Reporter").AddComponent<FakeReporter>();
    }

    // Builds a new stat on each call, with its own effect variable. Two stats made with the same
    // id therefore share only what is stored in the settings, which is how a restart is imitated.
    // The authored scale of 5 differs from the 2 in the parameters sheet, so a test can tell
    // whether the sheet was applied.
    std::shared_ptr<StatBonusFloat> Bonus(const std::string& id) {
        StatBonusFloatDef def;
        def.Stat.Id = id;
        def.Stat.PriceSyncId = "price";
        def.EffectVariable = std::make_shared<FloatVariable>();
        def.EffectSyncId = "value";
        def.BonusScaleSyncId = "bonus.scale";
        def.BonusScale = 5;
        return std::make_shared<StatBonusFloat>(std::move(def));
    }
    void Coins(float amount) { coins->Amount->SetValue(amount); }

    // Initialised here rather than in the constructor body, so the pointer already exists when the
    // body hands it to the PurchaseController.
    std::shared_ptr<CurrencyScriptable> coins = std::make_shared<CurrencyScriptable>();
    FakeReporter* reporter = nullptr;
};

// Both stats draw on one free stock: ten upgrades in turn use it up, and only the eleventh is paid
// for. 150 coins cover one level of 100 but not two.
TEST_F(StatTest, ANewPlayersFirstTenUpgradesAreFreeThenPricesApply) {
    StartGame("");
    auto power = Bonus("power"), speed = Bonus("speed");
    power->Init();
    speed->Init();
    Coins(150);
    EXPECT_EQ(Stat::FreeUpgrades(), 10);
    EXPECT_EQ(power->NextLvlPriceStr(), StatTexts::Get(StatTexts::SimpleFree));
    // While free upgrades remain, the first text is the number left and the second the word for
    // free; later they become the currency's sprite tag and the price.
    EXPECT_EQ(power->NextLvlPriceData(),
              (std::pair<std::string, std::string>{"10", StatTexts::Get(StatTexts::SimpleFree)}));
    int updates = 0;
    auto counting = Stat::OnStatsDataUpdated().Subscribe([&updates] { ++updates; });
    // Even turns go to power and odd ones to speed, five each.
    for (int i = 0; i < 10; ++i) (i % 2 ? speed : power)->Upgrade();
    EXPECT_EQ(power->Lvl, 5);
    EXPECT_EQ(speed->Lvl, 5);
    EXPECT_FLOAT_EQ(coins->Amount->Value(), 150) << "free upgrades cost nothing";
    EXPECT_EQ(Stat::FreeUpgrades(), 0);
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(platform::Settings::GetInt(Stat::FreeUpgradesKey, -1), 0);
    EXPECT_EQ(power->NextLvlPriceStr(), "100");
    EXPECT_EQ(power->NextLvlPriceData(), (std::pair<std::string, std::string>{"<sprite=0>", "100"}));

    power->Upgrade();
    EXPECT_EQ(power->Lvl, 6);
    EXPECT_FLOAT_EQ(coins->Amount->Value(), 50);
    EXPECT_FALSE(power->IsPurchasable());
    // Refused: the level and the coins stay, an alert is shown, and the update event is not
    // raised. That leaves 10 free and 1 paid upgrade, so 11 updates.
    power->Upgrade();
    EXPECT_EQ(power->Lvl, 6) << "50 coins do not buy a level of 100";
    EXPECT_FLOAT_EQ(coins->Amount->Value(), 50);
    EXPECT_EQ(reporter->alerts, std::vector<std::string>{StatTexts::Get(StatTexts::NoRes)});
    EXPECT_EQ(updates, 11) << "raised after every successful upgrade only";
    EXPECT_EQ(platform::Settings::GetInt("power", -1), 6);

    // A restart reads the stock and the levels back.
    auto again = Bonus("power");
    // A second object with the same id has to take level 6 from the settings, since it shares no
    // memory with the first.
    again->Init();
    EXPECT_EQ(again->Lvl, 6);
    EXPECT_EQ(Stat::FreeUpgrades(), 0);
}

TEST_F(StatTest, FiftyOneEntriesMakeFiftyLevelsAndTheLastShowsMax) {
    StartGame("");
    // The level must be stored before Init, which is where the stat reads it.
    platform::Settings::SetInt("power", 50);
    auto power = Bonus("power");
    power->Init();
    EXPECT_EQ(power->MaxLvl(), 50);
    EXPECT_EQ(power->ProgressStr(), "50/50");
    EXPECT_EQ(power->NextLvlPriceData(),
              (std::pair<std::string, std::string>{"10", StatTexts::Get(StatTexts::SimpleFree)}))
        << "the free stock is shown even at the highest level";
    // Clearing the stored stock takes effect only through the Init below, which reads it again;
    // until then the free text would hide "MAX".
    platform::Settings::SetInt(Stat::FreeUpgradesKey, 0);
    power->Init();
    EXPECT_EQ(power->NextLvlPriceStr(), "MAX");
    EXPECT_EQ(power->NextLvlPriceData(), (std::pair<std::string, std::string>{"", "MAX"}));
    EXPECT_TRUE(power->IsPurchasable()) << "the highest level reports true";
    // Enough money for ten levels, so the unchanged level and balance come from the cap and not
    // from a lack of coins.
    Coins(1000);
    power->Upgrade();
    EXPECT_EQ(power->Lvl, 50);
    EXPECT_FLOAT_EQ(coins->Amount->Value(), 1000);
    EXPECT_TRUE(reporter->alerts.empty()) << "the highest level does nothing and shows nothing";
    EXPECT_FLOAT_EQ(power->EffectVariable()->Value(), 25);
}

TEST_F(StatTest, AStoredLevelOutsideTheColumnIsReadSafely) {
    StartGame("");
    struct Case {
        int stored;
        int lvl;
        float value;
        const char* progress;
    };
    // A negative level becomes 0, while a level past the end is kept as it is. Level 80 still
    // shows "80/50", but its value comes from the last entry, 50 x 0.5 = 25.
    const Case cases[] = {{-3, 0, 0, "0/50"}, {80, 80, 25, "80/50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        platform::Settings::SetInt("power", c.stored);
        // With free upgrades left, the price text would be the free one instead of "MAX".
        platform::Settings::SetInt(Stat::FreeUpgradesKey, 0);
        auto power = Bonus("power");
        power->Init();
        EXPECT_EQ(power->Lvl, c.lvl);
        EXPECT_FLOAT_EQ(power->EffectVariable()->Value(), c.value);
        EXPECT_EQ(power->ProgressStr(), c.progress);
        if (c.stored > 50) {
            EXPECT_EQ(power->NextLvlPriceStr(), "MAX") << "no price past the column";
        }
    }
}

TEST_F(StatTest, AStoredFreeStockOutsideItsRangeGivesNoFreeUpgrades) {
    StartGame("");
    // 11 is just above the starting stock of 10. It counts as 0 and is not cut down to 10, so the
    // normal price of 100 applies; 3 lies in the range and is kept.
    for (int stored : {-4, 11, 1000}) {
        SCOPED_TRACE(stored);
        platform::Settings::SetInt(Stat::FreeUpgradesKey, stored);
        auto power = Bonus("power");
        power->Init();
        EXPECT_EQ(Stat::FreeUpgrades(), 0);
        EXPECT_EQ(power->NextLvlPriceStr(), "100");
    }
    platform::Settings::SetInt(Stat::FreeUpgradesKey, 3);
    Bonus("power")->Init();
    EXPECT_EQ(Stat::FreeUpgrades(), 3);
}

// Every kind raises its level on an upgrade, stores it and reports levels 5, 10, ... only.
TEST_F(StatTest, EveryKindRisesStoresAndReportsEveryFifthLevel) {
    StartGame("");
    std::vector<float> floats;
    std::vector<std::int32_t> ints;
    // Both lists have 51 entries, to match the prices. Level 11 gives 11 x 2 = 22 for the float
    // and 11 x 3 = 33 for the int.
    for (int i = 0; i <= 50; ++i) {
        floats.push_back(static_cast<float>(i) * 2);
        ints.push_back(i * 3);
    }
    auto f = std::make_shared<FloatVariable>();
    auto n = std::make_shared<IntVariable>();
    CurrencyList prices;
    // These prices are given directly as entries of 1 coin, without a sheet column; both stats
    // below share the same entries.
    for (int i = 0; i <= 50; ++i) prices.push_back(std::make_shared<Currency>(coins, 1.0f));
    StatPersistentFloatDef floatDef{{}, f, floats};
    floatDef.Stat.Id = "float";
    floatDef.Stat.Prices = prices;
    StatPersistentIntDef intDef{{}, n, ints};
    intDef.Stat.Id = "int";
    intDef.Stat.Prices = prices;
    std::vector<std::shared_ptr<Stat>> stats = {Bonus("bonus"),
                                                std::make_shared<StatPersistentFloat>(floatDef),
                                                std::make_shared<StatPersistentInt>(intDef)};
    // The first stat uses up the ten free upgrades and pays 100 for its eleventh. The other two
    // pay 11 x 1 each, so 122 of the 1000 coins are spent in all.
    Coins(1000);
    for (auto& stat : stats) {
        SCOPED_TRACE(stat->Id);
        // The reporter is shared by the three stats, so the reports of the one before must be
        // dropped first.
        reporter->skills.clear();
        stat->Init();
        // Eleven steps pass levels 5 and 10 and go one further, which also shows that level 11 is
        // not reported.
        for (int i = 0; i < 11; ++i) stat->Upgrade();
        EXPECT_EQ(stat->Lvl, 11);
        EXPECT_EQ(platform::Settings::GetInt(stat->Id, -1), 11);
        EXPECT_EQ(reporter->skills, (std::vector<std::string>{stat->Id + "=5", stat->Id + "=10"}));
    }
    EXPECT_FLOAT_EQ(f->Value(), 22);
    EXPECT_EQ(n->Value(), 33);
}

// The second grant adds its seconds to the running timer, 10 + 30 = 40, and raises no activation
// event because the bonus is already active.
TEST_F(StatTest, ABonusGrantedWhileOneRunsExtendsItWithoutASecondActivation) {
    StartGame("");
    auto speed = Bonus("speed");
    speed->Init();
    int activations = 0;
    auto counting = speed->OnBonusActivation().Subscribe([&activations](IStatBonus&) { ++activations; });
    speed->ActivateBonus(10);
    speed->ActivateBonus(30);
    EXPECT_EQ(speed->Timer(), 40);
    EXPECT_EQ(activations, 1);
    speed->ActivateBonus(0);
    speed->ActivateBonus(-5);
    EXPECT_EQ(speed->Timer(), 40) << "a grant of no time grants nothing";
}

TEST_F(StatTest, ABonusScalesTheValueUntilTheTickThatEndsIt) {
    StartGame("");
    // Level 6 makes the plain value 6 x 0.5 = 3, and the bonus scale of 2 makes it 6.
    platform::Settings::SetInt("luck", 6);
    auto luck = Bonus("luck");
    luck->Init();
    EXPECT_FLOAT_EQ(luck->BonusScale(), 2) << "synced from the parameters";
    EXPECT_FLOAT_EQ(luck->EffectVariable()->Value(), 3);
    std::vector<int> ticks;
    int ends = 0;
    auto t = luck->OnTimerTick().Subscribe([&ticks](int left) { ticks.push_back(left); });
    auto e = luck->OnBonusEnd().Subscribe([&ends](IStatBonus&) { ++ends; });
    luck->ActivateBonus(2);
    EXPECT_FLOAT_EQ(luck->EffectVariable()->Value(), 6);
    // Each tick reports the time left after it: 1, then 0. The tick that reaches 0 also puts back
    // the plain value and raises the end event.
    luck->TickTimer();
    EXPECT_FLOAT_EQ(luck->EffectVariable()->Value(), 6);
    luck->TickTimer();
    EXPECT_FLOAT_EQ(luck->EffectVariable()->Value(), 3);
    EXPECT_EQ(ticks, (std::vector<int>{1, 0}));
    EXPECT_EQ(ends, 1);

    // The add is not scaled: 0.5 + 3 x 2 = 6.5, whereas scaling the sum would give 7.
    luck->SetBonusAdd(0.5f);
    luck->ActivateBonus(1);
    EXPECT_FLOAT_EQ(luck->EffectVariable()->Value(), 6.5f) << "add + value x scale";
}

// Init runs before the table exists, so the stat must finish its setup when StartGame reads the
// sheets, without a second Init. The -1 is a value the column cannot give, so any early write
// would show.
TEST_F(StatTest, ABonusStatWaitsForTheTableBeforeWritingItsValue) {
    auto power = Bonus("power");
    power->EffectVariable()->SetValue(-1);
    power->Init();
    EXPECT_FLOAT_EQ(power->EffectVariable()->Value(), -1) << "no column yet: the authored value stays";
    EXPECT_EQ(power->MaxLvl(), 0);
    StartGame("");
    EXPECT_EQ(power->MaxLvl(), 50);
    EXPECT_FLOAT_EQ(power->EffectVariable()->Value(), 0);
    EXPECT_FLOAT_EQ(power->BonusScale(), 2);
}

}  // namespace
}  // namespace tk_test
