/*
 * Checks the path of balance numbers from sheet text to the game's values. Ship supplies the
 * texts, StartGame has them read into one table of number rows looked up by key, and each sync
 * object copies its row or cell on Sync. A Sync made before the table is ready waits for it, and a
 * later one acts at once, so several tests depend on the order of Sync and StartGame. Rejected or
 * missing cells leave the value as it was. The last tests work on BalanceSheet directly, without a
 * running game.
 */
#include "values/SyncVariable.h"

#include <gtest/gtest.h>

#include "BalanceFixture.h"
#include "economy/PurchaseController.h"
#include "values/BalanceSheet.h"
#include "values/ISyncable.h"
#include "values/Synchronizer.h"

namespace tk_test {
namespace {

using Row = std::vector<float>;

// Copies the row for a key. GetData gives null for an unknown key, which becomes an empty row
// here, so a plain comparison can be used without a null check.
Row RowOf(const char* key) {
    const Row* row = DataUpdater::GetData(key);
    return row ? *row : Row{};
}

// Ships one set of sheets made for the reading rules; a test that needs other cells ships its own
// before StartGame. The currency list has five places with only the first two filled, so indexes 2
// and 4 name currencies the player lacks.
class SyncVariableTest : public BalanceFixture {
protected:
    SyncVariableTest() {
        // In this sheet a line is one key with its numbers. The line "sparse" has an empty middle
        // cell, "a,b" is a quoted key, and "shared" appears again in the parameters.
        Ship("purchases",
             "key,coins,diamonds,gems\n"
             "price.one,0,25\n"
             "price.none,0,0\n"
             "price.both,100,3\n"
             "sparse,5,,7\n"
             "\"a,b\",1\n"
             "shared,1,2\n"
             "int.value,7.9,-3.9\n"
             "int.huge,3000000000,-1e12\n");
        // In this sheet the header names the keys and each column below becomes a row of the
        // table. The data lines differ in length from the header on purpose.
        Ship("stats", "cost,value,cost2,value2\n0_100,1.5,4_100,9,ignored,1\n1_250,2.5,0_2.5,10\n");
        Ship("parameters", "key,value\nshared,9\nonly.parameters,4\n");
        coins = std::make_shared<CurrencyScriptable>();
        diamonds = std::make_shared<CurrencyScriptable>();
        runtime = std::make_unique<platform::Runtime>();
        auto& scene = runtime->GetEngine().ActiveScene();
        platform::SceneBatch batch(scene);
        scene.CreateObject("PurchaseController").AddComponent<PurchaseController>().PlayerCurrencies = {
            coins, diamonds, nullptr, nullptr, nullptr};
    }
    std::shared_ptr<CurrencyScriptable> coins, diamonds;
};

TEST_F(SyncVariableTest, ReadingRules) {
    StartGame("");
    ASSERT_TRUE(DataUpdater::Synced());
    EXPECT_EQ(RowOf("sparse"), (Row{5, 0, 7}));
    EXPECT_EQ(RowOf("shared"), (Row{1, 2})) << "the first row with a key wins, also across sheets";
    EXPECT_FLOAT_EQ(DataUpdater::GetValue("only.parameters"), 4);
    // The comma inside the quoted key is replaced by a token when the sheet is read, so a lookup
    // must use the replaced form.
    EXPECT_EQ(RowOf("a[_comma_]b"), (Row{1}));
    // A price cell is packed into one number, amount x 10 + currency index: 0_100 gives 1000,
    // 1_250 gives 2501, and in the next column 0_2.5 gives 25.
    EXPECT_EQ(RowOf("cost"), (Row{1000, 2501}));
    EXPECT_EQ(RowOf("cost2"), (Row{1004, 25}));
    EXPECT_EQ(RowOf("value"), (Row{1.5f, 2.5f}));
    EXPECT_EQ(DataUpdater::GetData("ignored"), nullptr) << "cells past the header are ignored";
    EXPECT_EQ(DataUpdater::GetValue("missing"), DataUpdater::NoValue);
}

// Covers each kind of sync object asked too early. They keep their authored values until
// StartGame, then take the cell; a missing key leaves 42 in place.
TEST_F(SyncVariableTest, ValuesAskedBeforeTheTableWaitAndKeepSubscriptionOrder) {
    FloatSync early("price.both", -1);
    IntSync truncated("int.value", 0);
    IntFromArraySync fromArray("int.value", 1, 0);
    FloatArraySync array;
    array.SyncId = "sparse";
    FloatSync missing("missing", 42);
    std::vector<std::string> order;
    early.Sync();
    // The address of the local list serves as the owner key, by which the handler is removed
    // further down.
    DataUpdater::OnSynced().Add(&order, [&order] { order.push_back("after early"); });
    truncated.Sync();
    // Index 1 picks the second cell. Fractions are cut off toward zero, so 7.9 gives 7 and -3.9
    // gives -3, not -4.
    fromArray.Sync();
    array.Sync();
    missing.Sync();
    EXPECT_FLOAT_EQ(early.Value, -1) << "authored value until the table is read";

    StartGame("");
    // The event is static and outlives this test, while the handler refers to a local list; left
    // in place, it would write to a destroyed object on a later read.
    DataUpdater::OnSynced().RemoveOwner(&order);
    EXPECT_FLOAT_EQ(early.Value, 100);
    EXPECT_EQ(order, std::vector<std::string>{"after early"});
    EXPECT_EQ(truncated.Value, 7);
    EXPECT_EQ(fromArray.Value, -3);
    EXPECT_EQ(array.data, (Row{5, 0, 7}));
    EXPECT_FLOAT_EQ(missing.Value, 42);

    // Asked after the table is ready: at once.
    FloatSync late("only.parameters", 0);
    late.Sync();
    EXPECT_FLOAT_EQ(late.Value, 4);
}

// 3000000000 is above the largest 32-bit int, 2147483647, and converting such a float to int is
// undefined in C++. The old value is kept instead and a line names the key, the cell and the value
// kept.
TEST_F(SyncVariableTest, WholeNumbersBeyondAnIntKeepTheirValue) {
    StartGame("");
    platform::LogCapture log;
    IntSync huge("int.huge", 5);
    IntFromArraySync hugeNegative("int.huge", 1, 6);
    huge.Sync();
    hugeNegative.Sync();
    EXPECT_EQ(huge.Value, 5);
    EXPECT_EQ(hugeNegative.Value, 6);
    EXPECT_TRUE(
        log.Contains("'int.huge' holds 3000000000, which is beyond a whole number's range; keeping 5"));
}

// A cell that is no finite number, or lies outside the record's range, is never taken: the value
// stays and one line names the key. (Should the sheet reader come to refuse such cells itself, the
// rows are missing and the values stay all the same.)
TEST_F(SyncVariableTest, CellsThatAreNoNumberOrOutOfRangeKeepTheValue) {
    // Takes the place of the fixture's sheet of the same name, so it has to come before StartGame.
    Ship("purchases",
         "key,coins,diamonds\n"
         "float.nan,nan\n"
         "float.inf,inf\n"
         "float.big,50\n"
         "row.inf,1,-inf\n"
         "price.negative,-5,3\n"
         "price.nan,5,nan\n"
         "price.huge,2e12\n");
    Ship("stats", "cost,value,negative,nanValue,nanCost,v\n0_100,1,0_-100,nan,0_nan,1\n");
    StartGame("");
    ASSERT_TRUE(DataUpdater::Synced());
    // Opened after the game has started, so lines logged while the sheets were read are not
    // counted.
    platform::LogCapture log;
    auto expectOneLine = [&log](const char* key) {
        // A key that has no row has no cell to complain about, so the count of one would not hold
        // for it.
        if (!DataUpdater::GetData(key)) return;
        // The search includes the quotes around the key; without them "negative" would also match
        // a line about "price.negative".
        std::size_t lines = 0;
        for (const auto& line : log.Lines())
            if (line.Text.find(std::string("'") + key + "'") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1u) << key;
    };

    for (const char* key : {"float.nan", "float.inf", "nanValue"}) {
        log.Clear();
        FloatSync f(key, 3);
        IntSync i(key, 4);
        f.Sync();
        EXPECT_FLOAT_EQ(f.Value, 3) << key;
        expectOneLine(key);
        // Runs after the count above, so a line from the int record cannot change the count for
        // the float.
        i.Sync();
        EXPECT_EQ(i.Value, 4) << key;
        // A second record of the same key and value (another rock of the kind) reads the same cell
        // in silence.
        log.Clear();
        FloatSync again(key, 3);
        again.Sync();
        EXPECT_FLOAT_EQ(again.Value, 3) << key;
        EXPECT_FALSE(log.Contains(std::string("'") + key + "' holds")) << key;
    }
    log.Clear();
    // 50 lies outside 0 to 10, and the value stays 1; it is not moved to the nearest limit, 10.
    FloatSync bounded("float.big", 1);
    bounded.Min = 0;
    bounded.Max = 10;
    bounded.Sync();
    EXPECT_FLOAT_EQ(bounded.Value, 1);
    expectOneLine("float.big");
    log.Clear();
    IntFromArraySync boundedInt("float.big", 0, 2);
    boundedInt.Max = 10;
    boundedInt.Sync();
    EXPECT_EQ(boundedInt.Value, 2);
    expectOneLine("float.big");

    log.Clear();
    // One bad cell rejects the whole row: the 1 in front of -inf is not taken either, and the old
    // content {9} remains.
    FloatArraySync array("row.inf");
    array.data = {9};
    array.Sync();
    EXPECT_EQ(array.data, (Row{9}));
    expectOneLine("row.inf");

    // The same holds for prices. In "price.nan" the coin amount 5 is fine, yet the list keeps its
    // old entry of 10 and no update is raised.
    for (const char* key : {"price.negative", "price.nan", "price.huge"}) {
        log.Clear();
        CurrencyArraySync<Currency> sync(key);
        sync.SetCurrencies({std::make_shared<Currency>(coins, 10)});
        int updates = 0;
        sync.OnCurrenciesUpdated().Add([&updates] { ++updates; });
        sync.Sync();
        EXPECT_EQ(updates, 0) << key;
        ASSERT_EQ(sync.Currencies().size(), 1u) << key;
        EXPECT_FLOAT_EQ(sync.Currencies()[0]->Amount, 10) << key;
        expectOneLine(key);
    }

    // The packed cells 0_-100 and 0_nan have a valid currency index but an amount that is refused,
    // so the table stays empty.
    for (const char* key : {"negative", "nanCost"}) {
        log.Clear();
        CurrencyTableArraySync table(key);
        table.Sync();
        EXPECT_TRUE(table.Currencies.empty()) << key;
        expectOneLine(key);
    }
}

// The first object waits twice and is destroyed before the table is read. Both waiting calls must
// end with it, or StartGame would write into a dead object; another object with the same key must
// still be served.
TEST_F(SyncVariableTest, ValueGoneBeforeTheTableIsReadIsNotCalled) {
    {
        FloatSync gone("price.both", 0);
        gone.Sync();
        gone.Sync();
    }
    FloatSync kept("price.both", 0);
    kept.Sync();
    StartGame("");
    EXPECT_FLOAT_EQ(kept.Value, 100);
}

TEST_F(SyncVariableTest, CurrencyArrays) {
    StartGame("");
    struct Case {
        const char* key;
        std::vector<std::pair<CurrencyScriptable*, float>> entries;
    };
    // The position of a number selects the currency, and zero amounts make no entry: 0,25 gives a
    // single entry of 25 diamonds.
    const Case cases[] = {
        {"price.one", {{diamonds.get(), 25}}},
        {"price.none", {}},
        {"price.both", {{coins.get(), 100}, {diamonds.get(), 3}}},
        // The third number names a currency the player does not have: left out.
        {"sparse", {{coins.get(), 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CurrencyArraySync<Currency> sync(c.key);
        int updates = 0;
        sync.OnCurrenciesUpdated().Add([&updates] { ++updates; });
        sync.Sync();
        // Raised once even for "price.none", whose list ends up empty; a price of nothing is still
        // a price that was read.
        EXPECT_EQ(updates, 1);
        ASSERT_EQ(sync.Currencies().size(), c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(sync.Currencies()[i]->Reference.get(), c.entries[i].first);
            EXPECT_FLOAT_EQ(sync.Currencies()[i]->Amount, c.entries[i].second);
        }
    }
    // Unlike a row of zeros, a key that is not in the table raises no update.
    CurrencyArraySync<Currency> absent("missing");
    int updates = 0;
    absent.OnCurrenciesUpdated().Add([&updates] { ++updates; });
    absent.Sync();
    EXPECT_EQ(updates, 0);
}

// Derived entries keep their kind and are set up after filling; entries that fit are reused.
struct CountedEntry : Currency {
    // Counts the calls, so the test can see that an entry is set up once per Sync, whether it was
    // reused or newly made.
    void Setup() override { ++setups; }
    int setups = 0;
};

TEST_F(SyncVariableTest, DerivedEntriesAreMadeReusedAndSetUp) {
    StartGame("");
    CurrencyArraySync<CountedEntry> sync("price.both");
    // Starts with one entry where "price.both" needs two: the first is refilled in place and keeps
    // its address, and the second is made as a CountedEntry.
    sync.SetCurrencies({std::make_shared<CountedEntry>()});
    const Currency* first = sync.Currencies()[0].get();
    sync.Sync();
    ASSERT_EQ(sync.Currencies().size(), 2u);
    EXPECT_EQ(sync.Currencies()[0].get(), first);
    ASSERT_NE(sync.At(1), nullptr);
    EXPECT_EQ(sync.At(0)->setups, 1);
    EXPECT_EQ(sync.At(1)->setups, 1);
}

// Unpacks the columns again: 2501 splits into currency 1 and amount 250. Here an unknown currency
// keeps its entry with a null reference, where CurrencyArraySync leaves it out, so entry i still
// belongs to line i of the column.
TEST_F(SyncVariableTest, PackedPriceTables) {
    StartGame("");
    CurrencyTableArraySync first("cost"), second("cost2");
    first.Sync();
    second.Sync();
    ASSERT_EQ(first.Currencies.size(), 2u);
    EXPECT_EQ(first.Currencies[0]->Reference, coins);  // 0_100
    EXPECT_FLOAT_EQ(first.Currencies[0]->Amount, 100);
    EXPECT_EQ(first.Currencies[1]->Reference, diamonds);  // 1_250
    EXPECT_FLOAT_EQ(first.Currencies[1]->Amount, 250);
    EXPECT_EQ(second.Currencies[0]->Reference, nullptr);  // 4_100: currency 4, not in this game
    EXPECT_FLOAT_EQ(second.Currencies[0]->Amount, 100);
    // The cell 0_2.5 is packed as 25, and 25 / 10 = 2.5 lies exactly between 2 and 3.
    EXPECT_FLOAT_EQ(second.Currencies[1]->Amount, 2) << "2.5 rounds to the even neighbour";

    platform::LogCapture log;
    CurrencyTableArraySync missing("missing");
    missing.Sync();
    EXPECT_EQ(log.Count("missing can't get purchase data"), 1u);
}

// The amount is the packed number over ten rounded to the nearest whole: 27 gives 3, not 2, and
// 34 gives 3, not 4.
TEST_F(SyncVariableTest, PackedPriceAmountIsRoundedNotTruncated) {
    Ship("stats", "cost,value\n0_2.7,1\n0_3.4,2\n");
    StartGame("");
    CurrencyTableArraySync prices("cost");
    prices.Sync();
    ASSERT_EQ(prices.Currencies.size(), 2u);
    EXPECT_FLOAT_EQ(prices.Currencies[0]->Amount, 3);
    EXPECT_FLOAT_EQ(prices.Currencies[1]->Amount, 3);
}

// Starts at 1, so reading 4 later proves that the Synchronizer called Sync.
class Syncable : public platform::Component, public ISyncable {
public:
    void Sync() override { hp.Sync(); }
    FloatSync hp{"only.parameters", 1};
};

TEST_F(SyncVariableTest, SynchronizerSyncsItsListBeforeItsFirstFrame) {
    auto& scene = runtime->GetEngine().ActiveScene();
    Syncable* target = nullptr;
    {
        platform::SceneBatch batch(scene);
        auto& o = scene.CreateObject("Rock");
        target = &o.AddComponent<Syncable>();
        // The list holds objects, not components, so the Synchronizer has to find the ISyncable on
        // each; the null element must not stop it.
        scene.CreateObject("Synchronizer")
            .AddComponent<Synchronizer>(SynchronizerDef{.Syncables = {&o, nullptr}});
    }
    StartGame("");
    runtime->RunFrames(1);
    EXPECT_FLOAT_EQ(target->hp.Value, 4);
}

TEST(BalanceSheetTest, Normalisation) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Commas, line breaks and doubled quotes inside quoted cells become tokens, so the text can
    // later be split at every plain comma and line break. Line ends become a single \n and blank
    // space at both ends goes. Full-width marks get a space after them, but the opening bracket
    // gets it in front.
    const Case cases[] = {
        {"a,b\r\nc,d\r\n", "a,b\nc,d"},
        {"key,\"x,y\"\n", "key,x[_comma_]y"},
        {"key,\"two\nlines\"", "key,two[_newline_]lines"},
        {"key,\"say \"\"hi\"\"\"", "key,say [_quote_]hi[_quote_]"},
        {"\"k\",1\n\"k\",2", "k,1\nk,2"},
        {"a。b、c：d！e（f）g", "a。 b、 c： d！ e （f） g"},
        {"  \n\nkey,1 \n ", "key,1"},
        // Each quoted cell is unquoted where it stands; an unpaired last quote stays as written.
        {"\"a,b\",\"c\nd\",\"e\"", "a[_comma_]b,c[_newline_]d,e"},
        {"k,\"x\"\nk2,\"open", "k,x\nk2,\"open"},
        {"k,\"\"\"q\"\"\"", "k,[_quote_]q[_quote_]"},
        {"\"a\",\"b\"\n\"a\",1", "a,b\na,1"},
    };
    for (const Case& c : cases) EXPECT_EQ(BalanceSheet::Normalize(c.in).text, c.out) << c.in;
    // Two blank lines are dropped, and the first line kept is remembered as number 3, so that
    // errors can name the line in the original text.
    EXPECT_EQ(BalanceSheet::Normalize("\n\nkey,1").firstLine, 3);
}

TEST(BalanceSheetTest, BadCellsAreReportedWithTheirPlace) {
    struct Case {
        const char* text;
        bool columns;
        int line, cell;
    };
    const Case cases[] = {
        {"h\nok,1\nbad,1,x\n", false, 3, 3},
        {"h\nk,\"1,5\"\n", false, 2, 2},      // a quoted number keeps its escaped comma
        {"p,v\n0_1,2\n100,3\n", true, 3, 1},  // price without "_"
        {"p,v\n0_1,\n", true, 2, 2},          // empty cell of the stats sheet
        {"p,v,p2\n0_1,2\n", true, 2, 3},      // row shorter than the header
    };
    for (const Case& c : cases) {
        BalanceTable table;
        const auto sheet = BalanceSheet::Normalize(c.text);
        auto error = c.columns ? BalanceSheet::ReadColumns(sheet, "s", table)
                               : BalanceSheet::ReadRows(sheet, "s", table);
        // Stops the test if no error came back, since the lines below read through it.
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_EQ(error->cell, c.cell) << c.text;
    }
    // A packed price stays exact up to 2^24.
    EXPECT_EQ(BalanceSheet::ParsePackedPrice("1_1677721"), 16777211.0f);
    // Text after a second underscore is ignored, so this is 12 x 10 + 3.
    EXPECT_EQ(BalanceSheet::ParsePackedPrice("3_12_note"), 123.0f);
}

}  // namespace
}  // namespace tk_test
