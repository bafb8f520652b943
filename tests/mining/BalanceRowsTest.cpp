// Diggables take their health and their drop from the balance sheets; a bad row keeps what the
// diggable has and says so once.
#include <string>

#include "MiningFixture.h"
#include "economy/PurchaseController.h"
#include "mining/DropCurrency.h"
#include "mining/Drops.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"
#include "support/BalanceSheets.h"
#include "values/Currencies.h"
#include "values/CurrencyScriptable.h"
#include "values/Wallet.h"

using namespace mining_test;

namespace {

class BalanceRowsTest : public MiningFixture {
protected:
    BalanceRowsTest() {
        content::RegisterDrops();
        platform::SceneBatch batch(Scene());
        Scene().CreateObject("PurchaseController").AddComponent<PurchaseController>().PlayerCurrencies =
            content::Currencies().All();
    }
    // A stone asked to sync, as a zone's spawn or the scene's synchronizer does.
    MineObject& Stone(platform::Vec3 at = {0, 0, 0}) {
        MineObject& mine = content::BuildDiggable(Scene(), *content::FindDigableKind("stone"), at);
        mine.Sync();
        return mine;
    }
    // The pieces in the scene as "currency:amount" in creation order.
    std::string Pieces_() {
        std::string out;
        for (DropCurrency* piece : rt.GetEngine().FindComponents<DropCurrency>()) {
            if (!out.empty()) out += " ";
            out += piece->GetCurrency().Reference->Name + ":" +
                   std::to_string(static_cast<int>(piece->GetCurrency().Amount));
        }
        return out;
    }
    static std::size_t LinesNaming(const platform::LogCapture& log, const std::string& key) {
        std::size_t n = 0;
        for (const auto& line : log.Lines())
            if (line.Text.find(key) != std::string::npos && line.Level >= platform::LogLevel::Warning) ++n;
        return n;
    }
    tk_test::BalanceSheets sheets;
};

}  // namespace

TEST_F(BalanceRowsTest, ARockTakesItsHealthAndDropFromTheSheets) {
    Dependencies();
    sheets.ShipOnly("key,coins,diamonds\ndrop.stone,20,7\n", "key,value\nhp.stone,42\n");
    sheets.Read(Scene());
    MineObject& mine = Stone();
    Frames(2);
    EXPECT_EQ(mine.Hp.Value, 42);
    EXPECT_EQ(Coins(mine).MaxHp(), 42);
    mine.TakeDamage(2);
    EXPECT_EQ(Coins(mine).GetDigableUI()->GetDamageText()->Text(), "40/42");
    mine.TakeDamage(40);
    // 20 coins in 2 pieces and 7 diamonds in 1, each as its own currency's piece.
    EXPECT_EQ(Pieces_(), "Coins:10 Coins:10 Diamonds:7");
    for (DropCurrency* piece : rt.GetEngine().FindComponents<DropCurrency>())
        EXPECT_EQ(piece->Object().Name(), piece->GetCurrency().Reference->Name == "Coins"
                                              ? content::CoinPieceTemplate
                                              : content::DiamondPieceTemplate);
}

TEST_F(BalanceRowsTest, ABadRowIsLoggedOnceAndTheBuiltInValueStays) {
    struct Case {
        const char* purchases;
        const char* parameters;
        const char* key;  // named by the one line
        float hp;
        const char* pieces;
    };
    // Stone's own: 15 health, 10 coins in one piece.
    const Case cases[] = {
        {"", "key,value\nhp.stone,0\n", "hp.stone", 15, "Coins:10"},
        {"", "key,value\nhp.stone,-5\n", "hp.stone", 15, "Coins:10"},
        {"", "key,value\nhp.stone,nan\n", "hp.stone", 15, "Coins:10"},
        {"", "key,value\nhp.stone,inf\n", "hp.stone", 15, "Coins:10"},
        {"", "key,value\nhp.stone,1e13\n", "hp.stone", 15, "Coins:10"},
        // A cell that is no number leaves the whole table unread, named by sheet, line and cell.
        {"", "key,value\nhp.stone,lots\n", "'parameters', line 2, cell 2", 15, "Coins:10"},
        {"key,coins,diamonds\ndrop.stone,-30,2\n", "", "drop.stone", 15, "Coins:10"},
        {"key,coins,diamonds\ndrop.stone,30,nan\n", "", "drop.stone", 15, "Coins:10"},
        // 1e20 coins would burst one rock into 100 000 pieces.
        {"key,coins,diamonds\ndrop.stone,1e20,0\n", "", "drop.stone", 15, "Coins:10"},
        {"key,coins,diamonds\ndrop.stone,inf,0\n", "", "drop.stone", 15, "Coins:10"},
        {"key,coins,diamonds,gems\ndrop.stone,30,0,4\n", "", "drop.stone", 15, "Coins:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.purchases) + c.parameters);
        platform::SceneRegistry::Register("BalanceRows", [](platform::Scene&) {});
        ASSERT_TRUE(rt.GetEngine().LoadSceneNow("BalanceRows"));
        {
            platform::SceneBatch batch(Scene());
            Scene().CreateObject("PurchaseController").AddComponent<PurchaseController>().PlayerCurrencies =
                content::Currencies().All();
        }
        Dependencies();
        sheets.ShipOnly(c.purchases, c.parameters);
        platform::LogCapture log;
        DataUpdater& updater = sheets.Read(Scene());
        MineObject& mine = Stone();
        Frames(2);
        EXPECT_EQ(LinesNaming(log, c.key), 1u);
        EXPECT_EQ(mine.Hp.Value, c.hp);
        mine.TakeDamage(1000);
        EXPECT_EQ(Pieces_(), c.pieces);
        // The loader survives scene loads; the next case starts a fresh run of the table.
        updater.Object().GetScene().Destroy(updater.Object());
        Frames(1);
    }
}

// A table that arrives after the start (a slow balance server) sets the health of a rock nobody
// has hit yet, bar measure included; a rock already hit keeps the measure it started with.
TEST_F(BalanceRowsTest, HealthArrivingLateSetsTheMeasureOfAnUntouchedRockOnly) {
    Dependencies();
    MineObject& untouched = Stone({0, 0, 0});
    MineObject& hit = Stone({4, 0, 0});
    Frames(2);
    hit.TakeDamage(5);
    sheets.ShipOnly("", "key,value\nhp.stone,40\n");
    sheets.Read(Scene());
    EXPECT_EQ(untouched.Hp.Value, 40);
    EXPECT_EQ(Coins(untouched).MaxHp(), 40);
    untouched.TakeDamage(10);
    EXPECT_EQ(Coins(untouched).GetDigableUI()->GetDamageText()->Text(), "30/40");
    EXPECT_EQ(hit.Hp.Value, 40);
    EXPECT_EQ(Coins(hit).MaxHp(), 15);
}

// Every kind the game builds has both rows in the sheets the game ships, and takes them.
TEST_F(BalanceRowsTest, EveryKindHasItsRowsInTheShippedSheets) {
    Dependencies();
    sheets.ShipTheGames();
    sheets.Read(Scene());
    ASSERT_TRUE(DataUpdater::Synced());
    float x = 0;
    for (const content::DigableKind& kind : content::DigableKinds()) {
        SCOPED_TRACE(kind.id);
        const float hp = DataUpdater::GetValue(content::HpKey(kind.id));
        const std::vector<float>* drop = DataUpdater::GetData(content::DropKey(kind.id));
        ASSERT_GT(hp, 0);
        ASSERT_NE(drop, nullptr);
        MineObject& mine = content::BuildDiggable(Scene(), kind, {x += 5, 0, 0});
        mine.Sync();
        EXPECT_EQ(mine.Hp.Value, hp);
        const auto& entries = Coins(mine).DropCurrencies().Currencies();
        float sheetTotal = 0, total = 0;
        for (float amount : *drop) sheetTotal += amount;
        for (const auto& e : entries) total += e->Amount;
        EXPECT_EQ(total, sheetTotal);
    }
}
