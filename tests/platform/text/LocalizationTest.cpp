/*
 * Checks how Localization reads a CSV table of texts, fills in arguments, falls back when a text
 * is missing and picks the language. Fixture tests load a small table into a Runtime's
 * Localization, change its language through texts(), then read through the static
 * Localization::Text, which answers from that same table and language. The stored language lives
 * in Settings, outside the Runtime, so it must be cleared around each test. The last test runs the
 * real texts.csv through the same reader and compares its two languages key by key.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/store/Folders.h"
#include "platform/store/Settings.h"
#include "platform/text/Localization.h"

using platform::Localization;

namespace {

// Each row exercises one reading rule: a comment line, commas inside quotes, arguments in swapped
// order, an empty Russian cell, and doubled quotes with a line break inside a cell.
constexpr const char* Table =
    "key,en,ru\n"
    "# a translator's note\n"
    "Hello,\"Hello, {0}!\",\"Привет, {0}!\"\n"
    "Pair,{0} and {1},{1} и {0}\n"
    "OnlyEnglish,Jump,\n"
    "Quoted,\"She said \"\"hi\"\"\nthen left\",\"Она сказала «привет»\"\n";

class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        platform::Log::SetQuiet(true);
        // A language left in Settings would otherwise decide what ChooseLanguage picks in the next
        // test.
        platform::Settings::DeleteKey(Localization::LanguageKey);
        EXPECT_TRUE(texts().Read(Table, "test table"));
    }
    ~LocalizationTest() override { platform::Settings::DeleteKey(Localization::LanguageKey); }
    Localization& texts() { return runtime.Get<Localization>(); }

    platform::Runtime runtime;
};

TEST_F(LocalizationTest, ArgumentsFillTheirPlacesInEachLanguage) {
    texts().SetLanguage("en");
    EXPECT_EQ(Localization::Text("Hello", {"Mia"}), "Hello, Mia!");
    EXPECT_EQ(Localization::Text("Pair", {"gold", "gems"}), "gold and gems");
    texts().SetLanguage("ru");
    EXPECT_EQ(Localization::Text("Hello", {"Мия"}), "Привет, Мия!");
    EXPECT_EQ(Localization::Text("Pair", {"gold", "gems"}), "gems и gold");
}

TEST(LocalizationFormatTest, PlacesWithoutAnArgumentAndDoubledBracesStayAsWritten) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* expected;
    };
    // Doubled braces come out single and their content is not filled in, so "{{0}} is {0}" with
    // "x" gives "{0} is x". The number may have several digits: "{12}" takes the thirteenth
    // argument, "m".
    const Case cases[] = {
        {"{0}/{1}", {"a"}, "a/{1}"},
        {"{{0}} is {0}", {"x"}, "{0} is x"},
        {"{x} {} {0", {"y"}, "{x} {} {0"},
        {"{12}", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}, "m"},
        {"no places", {"a"}, "no places"},
    };
    for (const Case& c : cases) EXPECT_EQ(Localization::FormatText(c.text, c.args), c.expected) << c.text;
}

TEST_F(LocalizationTest, QuotedCellsKeepCommasQuotesAndLineBreaks) {
    texts().SetLanguage("en");
    EXPECT_EQ(Localization::Text("Quoted"), "She said \"hi\"\nthen left");
    EXPECT_FALSE(texts().Has("# a translator's note"));
}

TEST_F(LocalizationTest, AnEmptyTranslationShowsTheEnglishText) {
    texts().SetLanguage("ru");
    EXPECT_EQ(Localization::Text("OnlyEnglish"), "Jump");
}

TEST_F(LocalizationTest, AMissingKeyShowsTheKeyAndIsLoggedOnce) {
    platform::LogCapture capture;
    EXPECT_EQ(Localization::Text("Hud.Nothing"), "Hud.Nothing");
    EXPECT_EQ(Localization::Text("Hud.Nothing", {"a"}), "Hud.Nothing");
    std::size_t lines = 0;
    // Each comparison adds 0 or 1, so other log lines do not disturb the count.
    for (const auto& line : capture.Lines()) lines += line.Text.find("Hud.Nothing") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

TEST_F(LocalizationTest, ChangingTheLanguageRaisesTheEventOnlyWhenItChanges) {
    texts().SetLanguage("en");
    int raised = 0;
    auto sub = Localization::OnLanguageChanged().Subscribe([&] { ++raised; });
    EXPECT_TRUE(texts().SetLanguage("ru"));
    // Choosing the current language again still returns true, because the table has it, but raises
    // nothing. "de" is not in the table, so it returns false and "ru" stays.
    EXPECT_TRUE(texts().SetLanguage("ru"));
    EXPECT_FALSE(texts().SetLanguage("de"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(texts().Language(), "ru");
}

TEST_F(LocalizationTest, ATableThatDoesNotReadLeavesTheOldOneInPlace) {
    // In turn: a quote that never closes, a first column not called "key", a header without any
    // language, and empty text.
    const char* bad[] = {"key,en\nA,\"never closed\n", "name,en,ru\nA,a,а\n", "key\n", ""};
    for (const char* text : bad) {
        platform::LogCapture capture;
        EXPECT_FALSE(texts().Read(text, "bad table")) << text;
        EXPECT_TRUE(capture.Contains("bad table"));
        EXPECT_TRUE(texts().Has("Hello"));
    }
}

TEST_F(LocalizationTest, TheLanguageComesFromTheOptionThenTheStoreThenTheSystemLocale) {
    texts().ChooseLanguage("ru");
    EXPECT_EQ(texts().Language(), "ru");
    EXPECT_FALSE(platform::Settings::HasKey(Localization::LanguageKey)) << "an option is for one run";

    platform::Settings::SetString(Localization::LanguageKey, "en");
    // Moves the current language away from the stored "en", so the result below can only come from
    // the store. It also shows that SetLanguage leaves the stored value alone, unlike
    // SetPlayerLanguage at the end.
    texts().SetLanguage("ru");
    texts().ChooseLanguage("");
    EXPECT_EQ(texts().Language(), "en");

    platform::Settings::SetString(Localization::LanguageKey, "xx");
    // The table has no "xx", so the choice falls through to the system's language, which then
    // replaces "xx" in the store. The expected value is asked for, since it depends on the
    // machine.
    texts().ChooseLanguage("");
    EXPECT_EQ(texts().Language(), Localization::SystemLanguage());
    EXPECT_EQ(platform::Settings::GetString(Localization::LanguageKey), texts().Language())
        << "the first choice is stored";

    EXPECT_TRUE(texts().SetPlayerLanguage("ru"));
    EXPECT_EQ(platform::Settings::GetString(Localization::LanguageKey), "ru");
}

TEST(LocalizationLocaleTest, RussianLocalesPickRussianAndEverythingElseEnglish) {
    EXPECT_EQ(Localization::LanguageOfLocale("ru_RU.UTF-8"), "ru");
    EXPECT_EQ(Localization::LanguageOfLocale("ru"), "ru");
    EXPECT_EQ(Localization::LanguageOfLocale("en_GB.UTF-8"), "en");
    EXPECT_EQ(Localization::LanguageOfLocale("C"), "en");
    EXPECT_EQ(Localization::LanguageOfLocale(""), "en");
}

TEST(ShippedTextsTest, EveryKeyHasItsEnglishAndRussianTextWithTheSameArguments) {
    platform::Log::SetQuiet(true);
    std::ifstream in(platform::Folders::ReadOnlyDataPath() / "resources" / "Texts" / "texts.csv");
    ASSERT_TRUE(in) << "assets/resources/Texts/texts.csv is missing";
    std::stringstream text;
    text << in.rdbuf();
    platform::Runtime runtime;
    Localization& texts = runtime.Get<Localization>();
    // Must exist before Read, or a message about a repeated key would be missed.
    platform::LogCapture capture;
    ASSERT_TRUE(texts.Read(text.str(), "texts.csv"));
    EXPECT_FALSE(capture.Contains("repeats the key")) << "a key appears twice";
    EXPECT_EQ(texts.Languages(), (std::vector<std::string>{"en", "ru"}));
    ASSERT_GT(texts.KeyCount(), 0u);
    // Every key's texts in both languages, and which of {0}..{3} they use.
    std::map<std::string, std::string> english;
    texts.SetLanguage("en");
    // Control characters serve as arguments because ordinary text does not contain them, so
    // finding one in a result proves that its place was filled.
    const std::vector<std::string> marks{"\x01", "\x02", "\x03", "\x04"};
    // Gives one digit per mark, whatever the order in the text: "{1} и {0}" and "{0} and {1}" both
    // give "1100".
    auto used = [&](const std::string& s) {
        std::string out;
        for (const auto& m : marks) out += s.find(m) != std::string::npos ? '1' : '0';
        return out;
    };
    // Keys are gathered by a plain line scan, not a CSV parser, so a line inside a quoted cell can
    // yield a false key. In the small table above, the second line of "Quoted" would give "then
    // left" plus a quote mark, which Has then rejects.
    std::vector<std::string> keys;
    std::stringstream rows(text.str());
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        const auto comma = row.find(',');
        if (row.empty() || row[0] == '#' || comma == std::string::npos || row[0] == '"') continue;
        keys.push_back(row.substr(0, comma));
    }
    for (const std::string& key : keys) {
        if (!texts.Has(key)) continue;  // a continuation line of a quoted cell
        texts.SetLanguage("en");
        const std::string en = Localization::Text(key, marks);
        texts.SetLanguage("ru");
        const std::string ru = Localization::Text(key, marks);
        EXPECT_FALSE(en.empty()) << key;
        // Names that read the same in every language: the game's, and each language's own.
        if (key != "Ad.Title" && !key.starts_with("Language.")) {
            // An empty Russian cell shows the English text, so equal texts are the sign of a
            // missing translation.
            EXPECT_NE(ru, en) << key << " has no Russian text";
        }
        EXPECT_EQ(used(en), used(ru)) << key << ": the languages use different arguments";
    }
}

}  // namespace
