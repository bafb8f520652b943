/*
 * Checks the exact text that Json writes, what its parser accepts and refuses, and how its readers
 * and setters treat values of another type. Two tables drive the parameterised tests: one pairs
 * values with their dump, the other pairs bad texts with a part of the expected error. The
 * remaining tests parse or build a record and compare its dump, so the exact output form is what
 * ties them together.
 */
#include "platform/serial/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using platform::Json;
using platform::JsonParsed;

// The name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
struct DumpCase {
    const char* name;
    Json value;
    const char* text;
};

class JsonDumpTest : public ::testing::TestWithParam<DumpCase> {};

TEST_P(JsonDumpTest, DumpsTheCompactRecordForm) {
    EXPECT_EQ(GetParam().value.Dump(), GetParam().text);
}

// --gtest_list_tests shows a case by its name, not by its bytes (which hold addresses).
[[maybe_unused]] void PrintTo(const DumpCase& param, std::ostream* os) {
    *os << param.name;
}

// Numbers keep their kind and precision. 9007199254740993 is 2^53 + 1, which a double cannot hold,
// so integers must be stored apart from doubles. A float dumps as 0.1 and not with the extra
// digits it gains as a double, and a whole float keeps its ".0" so that it reads back as
// fractional.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonDumpTest,
    ::testing::Values(
        DumpCase{"skin_entry", Json::MakeObject({{"Id", "a"}, {"IsOpen", true}}),
                 R"({"Id":"a","IsOpen":true})"},
        DumpCase{"pet_record",
                 Json::MakeObject({{"openedEggs", 3},
                                   {"equipedPets", Json::MakeArray()},
                                   {"petsInInventory", Json::MakeArray({Json::MakeObject(
                                                           {{"id", "7"}, {"Count", 2}, {"Equiped", 1}})})}}),
                 R"({"openedEggs":3,"equipedPets":[],"petsInInventory":[{"id":"7","Count":2,"Equiped":1}]})"},
        DumpCase{"keys_in_insertion_order", Json::MakeObject({{"z", 1}, {"a", 2}, {"m", nullptr}}),
                 R"({"z":1,"a":2,"m":null})"},
        DumpCase{"empty_object", Json::MakeObject(), "{}"}, DumpCase{"negative_integer", Json(-42), "-42"},
        DumpCase{"large_integer", Json(std::int64_t{9007199254740993}), "9007199254740993"},
        DumpCase{"float_shortest", Json(0.1f), "0.1"}, DumpCase{"float_fraction", Json(1.5f), "1.5"},
        DumpCase{"whole_float_stays_fractional", Json(1.0f), "1.0"},
        DumpCase{"double_shortest", Json(0.1), "0.1"}, DumpCase{"double_small", Json(1e-7), "1e-07"},
        DumpCase{"not_finite_is_null", Json(std::numeric_limits<double>::infinity()), "null"},
        DumpCase{"escapes", Json("a\"b\\c\n\t\x01"), R"("a\"b\\c\n\t\u0001")"},
        DumpCase{"utf8_passes", Json("Zwerg \xc3\xa4"), "\"Zwerg \xc3\xa4\""},
        DumpCase{"empty_string", Json(""), R"("")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonTest, ParsedRecordsDumpAsTheyWereWritten) {
    for (const char* text :
         {R"({"SkinsDataList":[{"Id":"a","IsOpen":true},{"Id":"b","IsOpen":false}],"SelectedSkin":""})",
          R"({"openedEggs":3,"equipedPets":[],"petsInInventory":[{"id":"7","Count":2,"Equiped":1}]})",
          R"([1,2.5,-0.25,"x",null,true,{}])", R"({"b":1,"a":{"d":[],"c":2.0}})"}) {
        const auto parsed = Json::Parse(text);
        ASSERT_TRUE(parsed) << text << ": " << parsed.Error;
        EXPECT_EQ(parsed.Value.Dump(), text);
        EXPECT_EQ(Json::Parse(parsed.Value.Dump()).Value, parsed.Value);
    }
}

TEST(JsonTest, ParseAcceptsWhitespaceAndKeepsNumberKinds) {
    // The big number is 2^64 - 1, too large for a signed 64-bit integer, so it is kept as a double
    // and dumps as 1.8446744073709552e+19.
    const auto parsed = Json::Parse(" {\n  \"Count\" : 2 ,\"Power\": 2.0, \"Big\": 18446744073709551615 }\n");
    ASSERT_TRUE(parsed) << parsed.Error;
    const Json& v = parsed.Value;
    EXPECT_TRUE(v.Get("Count").IsInteger());
    EXPECT_FALSE(v.Get("Power").IsInteger());
    EXPECT_TRUE(v.Get("Power").IsNumber());
    EXPECT_EQ(v.Dump(), R"({"Count":2,"Power":2.0,"Big":1.8446744073709552e+19})");
}

TEST(JsonTest, ReadersGiveTheFallbackForAnotherType) {
    const Json v = Json::Parse(R"({"n":2.0,"f":2.5,"s":"7","b":true,"i":3})").Value;
    EXPECT_EQ(v.Get("n").AsInt(-1), 2);  // a whole count written as fractional
    // Only a fractional number without a remainder counts as an integer: 2.0 gives 2 above, while
    // 2.5 gives the fallback. The string "7" is not converted either.
    EXPECT_EQ(v.Get("f").AsInt(-1), -1);
    EXPECT_EQ(v.Get("s").AsInt(-1), -1);
    EXPECT_EQ(v.Get("i").AsNumber(), 3.0);
    EXPECT_FLOAT_EQ(v.Get("f").AsFloat(), 2.5f);
    EXPECT_EQ(v.Get("s").AsString(), "7");
    EXPECT_EQ(v.Get("i").AsString("none"), "none");
    EXPECT_TRUE(v.Get("b").AsBool());
    EXPECT_TRUE(v.Get("i").AsBool(true));
    EXPECT_TRUE(v.Get("missing").IsNull());
    EXPECT_EQ(v.Find("missing"), nullptr);
    // Get returns a null value for a missing key or a value that is no object, so lookups can be
    // chained without checks; Find gives a null pointer for a missing key.
    EXPECT_TRUE(v.Get("s").Get("deeper").IsNull());
    EXPECT_TRUE(v.Get("i").Items().empty());
    EXPECT_EQ(v.Size(), 5u);
}

TEST(JsonTest, RepeatedKeyKeepsItsPlaceAndTakesTheLaterValue) {
    const auto parsed = Json::Parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(parsed) << parsed.Error;
    EXPECT_EQ(parsed.Value.Dump(), R"({"a":3,"b":2})");
}

TEST(JsonTest, SetReplacesInPlaceAndPushAppends) {
    // Starts as null: the first Set turns it into an object, and the first Push below turns the
    // null list into an array.
    Json record;
    record.Set("Id", "a");
    record.Set("IsOpen", false);
    record.Set("Id", "b");
    // Set returns a reference to the stored value, so the pushes change the record itself.
    Json& list = record.Set("List", Json());
    list.Push(1);
    list.Push(Json::MakeObject({{"x", 0.5f}}));
    EXPECT_EQ(record.Dump(), R"({"Id":"b","IsOpen":false,"List":[1,{"x":0.5}]})");
}

// The text is a std::string because one case builds 100000 brackets at run time; mentions is only
// a part of the message.
struct BadCase {
    const char* name;
    std::string text;
    const char* mentions;
};

class JsonBadTextTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(JsonBadTextTest, BadTextGivesAnErrorNamingThePlace) {
    JsonParsed parsed;
    // Bad input has to come back as an error and never as an exception, and the value stays null
    // with no half-read tree in it.
    ASSERT_NO_THROW(parsed = Json::Parse(GetParam().text));
    EXPECT_FALSE(parsed);
    EXPECT_TRUE(parsed.Value.IsNull());
    EXPECT_NE(parsed.Error.find(GetParam().mentions), std::string::npos) << parsed.Error;
}

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// one as BadCase.
[[maybe_unused]] void PrintTo(const BadCase& param, std::ostream* os) {
    *os << param.name;
}

// Lines and columns count from 1 and point at the character that cannot follow. In {"a":1,} the
// closing brace is character 8, and in [1 2] the 2 is character 4. The deep case must hit the
// nesting limit before the recursion can use up the stack.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonBadTextTest,
    ::testing::Values(BadCase{"empty", "", "line 1, column 1"}, BadCase{"unclosed", "{\"a\":1", "line 1"},
                      BadCase{"trailing_comma", R"({"a":1,})", "line 1, column 8"},
                      BadCase{"bad_literal", "tru", "invalid literal"},
                      BadCase{"second_line", "{\n  \"a\": }", "line 2"},
                      BadCase{"missing_separator", "[1 2]", "line 1, column 4"},
                      BadCase{"bad_escape", R"("\x")", "line 1"},
                      BadCase{"text_after_value", "{} x", "line 1, column 4"},
                      BadCase{"too_deep", std::string(100000, '['), "nested deeper than"},
                      BadCase{"invalid_utf8", "\"\xff\"", "line 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
