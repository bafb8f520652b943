// The game's stats in the game scene: each reads its columns of the shipped stats sheet and
// writes what it changes; the upgrade panel's buttons upgrade them; the first power level is
// cheap and makes rocks break in fewer strikes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Content.h"
#include "character/Character.h"
#include "economy/BonusController.h"
#include "economy/TutorialProgress.h"
#include "hud/UpgradePanel.h"
#include "mining/CoinDigable.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "presentation/ShortcutKeys.h"
#include "support/BalanceSheets.h"
#include "values/Currencies.h"
#include "values/DataUpdater.h"
#include "values/StatBonusFloat.h"
#include "values/StatProgressDisplay.h"
#include "values/Stats.h"

namespace {

// Runs the whole game scene on the shipped sheets with a cleared settings store. Fatal gtest
// assertions can't be used in a constructor, so the result of the load is kept in loaded and each
// test asserts it first.
class StatsContentTest : public ::testing::Test {
protected:
    StatsContentTest() {
        platform::Log::SetQuiet(true);
        platform::Settings::DeleteAll();
        platform::Screen::SetSize({1280, 720});
        platform::Canvas::SetScreenSize({1280, 720});
        content::RegisterContent();
        // Shipped before the scene loads, so the sheets are in place when the scene's objects
        // start.
        sheets.ShipTheGames();
        TutorialProgress::MarkComplete();  // a returning player: no starter pet replaces the record
        loaded = runtime.GetEngine().LoadSceneNow("GameScene");
        runtime.RunFrames(3);
    }
    // Matches the full path exactly and finds inactive objects too, which the keyboard test relies
    // on to get the closed panel. Null when nothing matches; the scene keeps ownership.
    platform::SceneObject* Find(const std::string& path) {
        for (auto& o : runtime.GetEngine().ActiveScene().Objects())
            if (o->Path() == path && !o->IsDestroyed()) return o.get();
        return nullptr;
    }
    // Strikes needed for a rock of hp at the character's damage now.
    int Strikes(int hp) const {
        const int damage = Character::Instance()->Damage();
        // Integer division rounded up: a rock of 10 hp at damage 4 gives (10 + 3) / 4 = 3 strikes.
        // Damage of zero or less gives -1, which keeps the division valid and fails the caller's
        // check for a positive count.
        return damage > 0 ? (hp + damage - 1) / damage : -1;
    }

    // Declared before the runtime, so it is built first and destroyed after it.
    tk_test::BalanceSheets sheets;
    platform::Runtime runtime;
    bool loaded = false;
};

TEST_F(StatsContentTest, EachStatReadsItsColumnsAndWritesWhatItChanges) {
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(DataUpdater::Synced());
    const content::GameStats stats = content::Stats();
    const content::StatEffects effects = content::Effects();
    BonusController* controller = BonusController::Instance();
    ASSERT_NE(controller, nullptr);
    for (const char* id : {"power", "speed", "luck"}) {
        SCOPED_TRACE(id);
        const Stat* stat = controller->Find(id);
        ASSERT_NE(stat, nullptr);
        EXPECT_EQ(stat->MaxLvl(), 50);
        EXPECT_EQ(stat->Lvl, 0);
        ASSERT_NE(stat->NextLvlPrice(), nullptr);
    }
    // Compares identity, not value: the character must hold the very variable that the speed stat
    // writes, or upgrades would not reach its movement.
    EXPECT_EQ(Character::Instance()->SpeedModifier(), effects.speed);
    EXPECT_FLOAT_EQ(effects.speed->Value(), 1);
    EXPECT_FLOAT_EQ(effects.power->Value(), 1);
    EXPECT_FLOAT_EQ(effects.luckChance->Value(), 0) << "a new player is never lucky";
    EXPECT_FLOAT_EQ(effects.luckMultiplier->Value(), DataUpdater::GetValue("luck.multiplier"));
    EXPECT_FLOAT_EQ(stats.power->BonusScale(), DataUpdater::GetValue("bonus.power"));
    EXPECT_EQ(stats.power->NextLvlPrice()->Reference, content::Currencies().coins);
    EXPECT_EQ(stats.luck->NextLvlPrice()->Reference, content::Currencies().diamonds);

    stats.speed->Upgrade();
    stats.luck->Upgrade();
    // The table is indexed by level, with the starting level at 0, so one upgrade must land on
    // element 1.
    EXPECT_FLOAT_EQ(effects.speed->Value(), stats.speed->EffectValueByLvl()[1]);
    EXPECT_GT(effects.luckChance->Value(), 0);
}

TEST_F(StatsContentTest, TheFirstPowerLevelIsCheapAndBreaksRocksInFewerStrikes) {
    ASSERT_TRUE(loaded);
    const content::GameStats stats = content::Stats();
    // Paid, it costs what a handful of stones pay; a new player has it free besides.
    const Currency* price = stats.power->NextLvlPrice();
    ASSERT_NE(price, nullptr);
    EXPECT_LE(price->Amount, 10 * DataUpdater::GetData("drop.stone")->at(0));
    const int pebble = static_cast<int>(DataUpdater::GetValue("hp.pebble"));
    const int stone = static_cast<int>(DataUpdater::GetValue("hp.stone"));
    const int pebbleBefore = Strikes(pebble), stoneBefore = Strikes(stone);
    // Also rules out the -1 of a character without damage, which would make the comparisons below
    // meaningless.
    ASSERT_GT(pebbleBefore, 0) << "the starter pet strikes";

    auto* open = Find("Hud/Upgrades/UpgradesButton");
    ASSERT_NE(open, nullptr);
    // Raises the click event directly, so no pointer position or layout is involved. The panel
    // gets a frame to open before its row button is looked up.
    open->GetComponent<platform::Button>()->OnClick.Raise();
    runtime.RunFrames(1);
    auto* button = Find("Hud/Upgrades/UpgradePanel/Row:power/UpgradeButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<platform::Button>()->OnClick.Raise();
    EXPECT_EQ(stats.power->Lvl, 1);
    // One level taken leaves nine, so this click used up a free upgrade.
    EXPECT_EQ(Stat::FreeUpgrades(), 9);
    EXPECT_LT(Strikes(pebble), pebbleBefore);
    // The bound rounds down: 10 strikes before allow at most 20 / 3 = 6 now.
    EXPECT_LE(Strikes(stone), stoneBefore * 2 / 3) << "a third fewer strikes at least";
}

TEST_F(StatsContentTest, TheKeyboardOpensThePanelAndUpgradesOnlyWhileItIsOpen) {
    ASSERT_TRUE(loaded);
    auto* panel = Find("Hud/Upgrades/UpgradePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    // Holds the key for one frame and releases it for another, so that two taps of the same key
    // count as two presses.
    auto tap = [this](const char* key) {
        runtime.Input().SetControl(std::string("<Keyboard>/") + key, 1.0f);
        runtime.RunFrames(1);
        runtime.Input().SetControl(std::string("<Keyboard>/") + key, 0.0f);
        runtime.RunFrames(1);
    };
    tap("2");
    EXPECT_EQ(content::Stats().speed->Lvl, 0) << "closed: the keys do nothing";
    tap("u");
    EXPECT_TRUE(panel->ActiveSelf());
    tap("2");
    tap("3");
    EXPECT_EQ(content::Stats().speed->Lvl, 1);
    EXPECT_EQ(content::Stats().luck->Lvl, 1);
    tap("u");
    EXPECT_FALSE(panel->ActiveSelf()) << "its own key closes it; Escape is the pause menu's";
}

}  // namespace
