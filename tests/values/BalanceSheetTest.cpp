#include "values/BalanceSheet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tk_test {
namespace {

using Row = std::vector<float>;

std::optional<SheetReadError> Read(const std::string& text, bool columns, BalanceTable& table) {
    const auto sheet = BalanceSheet::Normalize(text);
    return columns ? BalanceSheet::ReadColumns(sheet, "s", table) : BalanceSheet::ReadRows(sheet, "s", table);
}

// Errors name the line of the file a designer opens, also after cells that span lines.
TEST(BalanceSheetTest, ErrorsNameTheLineOfTheFile) {
    struct Case {
        std::string text;
        bool columns;
        int line, cell;
        const char* reason;
    };
    const Case cases[] = {
        {"h\n\"note\non two lines\",1\nbad,x\n", false, 4, 2, "not a number"},
        {"h\r\n\"a\r\nb\r\nc\",1\r\n\r\nbad,1,x\r\n", false, 6, 3, "not a number"},
        {"\n\n\xEF\xBB\xBFh\nk,1\nbad,x\n", false, 5, 2, "not a number"},  // mark past the start stays
        {"p,v\n\"0_1\nx\",2\n0_1,y\n", true, 2, 1, "not a price written currency_amount"},
        {"p,v\n0_1,2\n\n0_1,z\n", true, 4, 2, "not a number"},
        {"h\nk,1e999\n", false, 2, 2, "not a number"},
        {"p,v\n0_1e38,1\n", true, 2, 1, "not a price written currency_amount"},  // beyond a float once packed
        {"h\nok\xC3\xA9,1\nk\xC3(,1\n", false, 3, 1, "not UTF-8 text"},
        {"p,v\xED\xA0\x80\n0_1,1\n", true, 1, 2, "not UTF-8 text"},  // a surrogate half
    };
    for (const Case& c : cases) {
        BalanceTable table;
        const auto error = Read(c.text, c.columns, table);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_EQ(error->cell, c.cell) << c.text;
        EXPECT_EQ(error->reason, c.reason) << c.text;
    }
}

TEST(BalanceSheetTest, LeadingByteOrderMarkIsDropped) {
    const std::string mark = "\xEF\xBB\xBF";
    BalanceTable table;
    ASSERT_FALSE(Read(mark + "power,powerValue\n0_10,1\n", true, table));
    EXPECT_EQ(table.at("power"), (Row{100}));
    EXPECT_EQ(BalanceSheet::Normalize(mark + "key,1").text, "key,1");
    EXPECT_EQ(BalanceSheet::StripByteOrderMark(mark + "7"), "7");
    const std::string cut = mark.substr(0, 2) + "7";  // not a whole mark
    EXPECT_EQ(BalanceSheet::StripByteOrderMark(cut), cut);
}

// Many distinct quoted cells, each read whole (they once cost a pass over the text each).
TEST(BalanceSheetTest, ManyQuotedCells) {
    std::string text = "key,coins\n";
    for (int i = 0; i < 3000; ++i) text += "\"note, " + std::to_string(i) + "\"," + std::to_string(i) + "\n";
    BalanceTable table;
    ASSERT_FALSE(Read(text, false, table));
    ASSERT_EQ(table.size(), 3000u);
    EXPECT_EQ(table.at("note[_comma_] 2999"), (Row{2999}));
}

// A key a row sheet already gave keeps its array: the stats sheet fills it in place, within its
// length, and never swaps in a new one.
TEST(BalanceSheetTest, ColumnSheetKeepsTheArrayOfAKeyAlreadyRead) {
    BalanceTable table;
    ASSERT_FALSE(Read("key,a,b,c\npower,7,8,9\nshort,5\n", false, table));
    const float* power = table.at("power").data();
    ASSERT_FALSE(Read("power,v,short,v2\n0_1,1,0_2,2\n0_3,3,0_4,4\n", true, table));
    EXPECT_EQ(table.at("power"), (Row{10, 30, 9}));
    EXPECT_EQ(table.at("power").data(), power);
    EXPECT_EQ(table.at("short"), (Row{20}));
    EXPECT_EQ(table.at("v"), (Row{1, 3}));
}

}  // namespace
// The table finds every key among many that share slots, keeps the first row of a key, and a row
// that turns out unreadable leaves no trace: its key is absent and later keys go in as usual.
TEST(BalanceSheetTest, TheTableKeepsEveryKeyAndDropsAnUnreadableRow) {
    std::string text = "key,a,b\n";
    for (int i = 0; i < 5000; ++i) text += "k" + std::to_string(i) + "," + std::to_string(i) + ",+2\n";
    text += "k7,99,99\n";  // a later row of a key read before: ignored
    BalanceTable table;
    ASSERT_FALSE(Read(text, false, table));
    ASSERT_EQ(table.size(), 5000u);
    for (int i = 0; i < 5000; i += 7)
        EXPECT_EQ(table.at("k" + std::to_string(i)), (Row{static_cast<float>(i), 2}));
    EXPECT_EQ(table.find("k5000"), table.end());
    EXPECT_THROW(table.at("nope"), std::out_of_range);

    const auto error = Read("key,a\nfresh,1\nbroken,1x\nlater,3\n", false, table);
    ASSERT_TRUE(error);
    EXPECT_EQ(table.at("fresh"), (Row{1}));
    EXPECT_EQ(table.find("broken"), table.end()) << "the unreadable row is not kept";
    EXPECT_EQ(table.size(), 5001u);
    // Its slot is free again: the table goes on finding and adding keys.
    EXPECT_TRUE(table.emplace("broken", Row{4}).second);
    EXPECT_EQ(table.at("broken"), (Row{4}));
    for (int i = 0; i < 5000; i += 499) EXPECT_NE(table.find("k" + std::to_string(i)), table.end());
}

}  // namespace tk_test
