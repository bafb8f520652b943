/*
 * Follows tagged text through its stages: UTF-8 is decoded to code points, the parser splits the
 * text into text, sprite and line-break runs with an optional colour, and the layout turns runs
 * into glyphs with pen positions. Parser tests compare whole run lists from a table; layout tests
 * go through Lay, which parses first, and check positions in a monospace font. In the layout Y
 * grows upwards, so later lines have lower baselines.
 */
#include "platform/ui/RichText.h"

#include "platform/core/Log.h"
#include "platform/ui/MonospaceMetrics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using Kind = RichTextRunKind;

constexpr Color Red{1, 0, 0, 1};
constexpr Color Green{0, 1, 0, 1};
constexpr Color Yellow{1, 1, 0, 1};

// An expected run. The sprite index stays -1 for anything but a sprite, and an empty color means
// no tag applies, which leaves the choice to the label.
struct Run {
    Kind kind;
    std::string text;  // UTF-8
    int sprite = -1;
    std::optional<Color> color{};
};

struct ParseCase {
    const char* name;
    std::string input;
    std::vector<Run> runs;
    // Counts tags with a known name and a bad value; unknown or unterminated tags are plain text
    // and do not count.
    int malformed = 0;
};

// The ASSERT leaves only this helper, not the calling test. After it both colours are present or
// both absent, so one check is enough before reading them.
void ExpectColorNear(const std::optional<Color>& actual, const std::optional<Color>& expected,
                     const char* name) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
    if (!expected) return;
    EXPECT_NEAR(actual->R, expected->R, 1e-3f) << name;
    EXPECT_NEAR(actual->G, expected->G, 1e-3f) << name;
    EXPECT_NEAR(actual->B, expected->B, 1e-3f) << name;
    EXPECT_NEAR(actual->A, expected->A, 1e-3f) << name;
}

TEST(RichTextParse, RunsColoursSpritesAndMalformedTags) {
    // A rejected tag keeps its characters and joins the text around it, so "a<sprite=-1>" is one
    // run. Colour is a state that sprites and line breaks carry too, until another colour tag or a
    // closing tag changes it.
    const std::vector<ParseCase> cases = {
        {"plain", "plain", {{Kind::Text, "plain"}}},
        {"amount text",
         "<color=#FFFF00FF>150 <sprite=2>\n",
         {{Kind::Text, "150 ", -1, Yellow},
          {Kind::Sprite, "", 2, Yellow},
          {Kind::LineBreak, "", -1, Yellow}}},
        {"never closed colour lasts to the next tag",
         "<color=#FF0000FF>1 <sprite=0>\n<color=#00FF00FF>2 <sprite=1>",
         {{Kind::Text, "1 ", -1, Red},
          {Kind::Sprite, "", 0, Red},
          {Kind::LineBreak, "", -1, Red},
          {Kind::Text, "2 ", -1, Green},
          {Kind::Sprite, "", 1, Green}}},
        {"six digits are opaque", "<color=#00FF00>g", {{Kind::Text, "g", -1, Green}}},
        {"eight digits carry alpha",
         "<color=#FF000080>r",
         {{Kind::Text, "r", -1, Color{1, 0, 0, 128 / 255.0f}}}},
        {"close tag returns to the label colour",
         "a<color=#FF0000>r</color>b",
         {{Kind::Text, "a"}, {Kind::Text, "r", -1, Red}, {Kind::Text, "b"}}},
        {"tag names ignore case",
         "<COLOR=#ff0000>x<Sprite=4>",
         {{Kind::Text, "x", -1, Red}, {Kind::Sprite, "", 4, Red}}},
        {"sprite index form", "<sprite index=5>", {{Kind::Sprite, "", 5}}},
        {"quoted colour", "<color=\"#00FF00\">g", {{Kind::Text, "g", -1, Green}}},
        {"line breaks split runs", "a\nb", {{Kind::Text, "a"}, {Kind::LineBreak, ""}, {Kind::Text, "b"}}},
        {"bad hex digits stay text", "<color=#GG0000>x", {{Kind::Text, "<color=#GG0000>x"}}, 1},
        {"wrong hex length stays text", "<color=#FF00F>x", {{Kind::Text, "<color=#FF00F>x"}}, 1},
        {"sprite without number stays text", "<sprite=abc>", {{Kind::Text, "<sprite=abc>"}}, 1},
        {"negative sprite stays text", "a<sprite=-1>", {{Kind::Text, "a<sprite=-1>"}}, 1},
        {"unterminated tag is text", "<color=#FF0000", {{Kind::Text, "<color=#FF0000"}}},
        {"unknown tags are text", "<b>bold</b>", {{Kind::Text, "<b>bold</b>"}}},
        {"lone bracket before a tag", "a < b<<sprite=3>", {{Kind::Text, "a < b<"}, {Kind::Sprite, "", 3}}},
        {"cyrillic", "Монеты: <color=#FF0000>5", {{Kind::Text, "Монеты: "}, {Kind::Text, "5", -1, Red}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        RichTextParse parse = ParseRichText(c.input);
        EXPECT_EQ(parse.MalformedTags, c.malformed) << c.name;
        // Ends the whole test on a mismatch, which keeps the index below within both lists.
        ASSERT_EQ(parse.Runs.size(), c.runs.size()) << c.name;
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            const auto& actual = parse.Runs[i];
            const auto& expected = c.runs[i];
            EXPECT_EQ(actual.Kind, expected.kind) << c.name << " run " << i;
            EXPECT_EQ(actual.Text, DecodeUtf8(expected.text)) << c.name << " run " << i;
            EXPECT_EQ(actual.Sprite, expected.sprite) << c.name << " run " << i;
            ExpectColorNear(actual.Color, expected.color, c.name);
        }
    }
}

TEST(RichTextParse, MalformedTagLogsOneLineNamingIt) {
    LogCapture capture;
    Log::SetQuiet(true);
    ParseRichText("<color=#XYZ>a<sprite=q>", "Price");
    // Both tags are malformed, yet one warning covers the whole text; it quotes the first tag and
    // the name passed as second argument.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Level, LogLevel::Warning);
    EXPECT_NE(capture.Lines()[0].Text.find("<color=#XYZ>"), std::string::npos);
    EXPECT_NE(capture.Lines()[0].Text.find("Price"), std::string::npos);
}

TEST(Utf8, DecodesCyrillicAndReplacesBadBytes) {
    EXPECT_EQ(DecodeUtf8("Привет"), U"Привет");
    EXPECT_EQ(DecodeUtf8("Ёж ok"), U"Ёж ok");
    // Truncated two-byte sequence, a stray continuation byte, an overlong '/', a surrogate.
    EXPECT_EQ(DecodeUtf8("a\xD0"), U"a\uFFFD");
    EXPECT_EQ(DecodeUtf8("\x80z"), U"\uFFFDz");
    // C0 AF would decode to 0x2F; the pair gives one replacement character, not one for each byte.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD");
    // ED A0 80 would decode to U+D800, and again the whole sequence gives a single replacement.
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
}

// Monospace at size 10: advance 5, line height 12, ascent 8.
class RichTextLayout : public ::testing::Test {
protected:
    // Sets size 10 when def still has the default size, so a test cannot ask for that default
    // itself. Taking def by value keeps the caller's copy unchanged for reuse.
    TextLayout Lay(std::string_view text, TextLayoutDef def = {}) {
        if (def.FontSize == TextLayoutDef{}.FontSize) def.FontSize = 10;
        TextLayout out;
        LayoutRichText(ParseRichText(text).Runs, _metrics, def, out);
        return out;
    }
    MonospaceMetrics _metrics;
};

TEST_F(RichTextLayout, CyrillicCountsOneGlyphPerLetterAndSpacesTakeRoomOnly) {
    TextLayout l = Lay("Привет мир");
    EXPECT_EQ(l.Glyphs.size(), 9u);
    EXPECT_EQ(l.Glyphs[6].Codepoint, U'м');
    // Seven characters come before it, the space included: 7 * 5 = 35.
    EXPECT_FLOAT_EQ(l.Glyphs[6].Pen.x, 35);
    EXPECT_FLOAT_EQ(l.LineWidths[0], 50);
}

TEST_F(RichTextLayout, SpriteSitsInlineAsASquareAtTextHeight) {
    TextLayoutDef def;
    def.Box = {200, 100};
    TextLayout l = Lay("ab<sprite=1>c", def);
    ASSERT_EQ(l.Glyphs.size(), 4u);
    const TextGlyph& sprite = l.Glyphs[2];
    EXPECT_EQ(sprite.Kind, TextGlyphKind::Sprite);
    EXPECT_EQ(sprite.Sprite, 1);
    EXPECT_FLOAT_EQ(sprite.Pen.x, 10);
    EXPECT_FLOAT_EQ(sprite.Pen.y, l.Glyphs[0].Pen.y);  // same baseline as the letters
    EXPECT_FLOAT_EQ(sprite.Advance, l.Ascent);
    EXPECT_FLOAT_EQ(l.Ascent, 8);
    // The sprite advances by its height, so 'c' starts at 10 + 8 = 18.
    EXPECT_FLOAT_EQ(l.Glyphs[3].Pen.x, 18);
}

TEST_F(RichTextLayout, LineBreaksStackLinesDownFromTheTop) {
    TextLayoutDef def;
    def.Box = {200, 100};
    TextLayout l = Lay("ab\nc\n", def);
    EXPECT_EQ(l.LineCount(), 3);  // a closing break still opens an empty line
    // The first baseline is 100 - 8 = 92, and the next is one line height lower at 80.
    EXPECT_FLOAT_EQ(l.Glyphs[0].Pen.y, 92);
    EXPECT_FLOAT_EQ(l.Glyphs[2].Pen.y, 80);
    EXPECT_EQ(l.Glyphs[2].Line, 1);
    EXPECT_FLOAT_EQ(l.Size.y, 36);
    EXPECT_FLOAT_EQ(l.Size.x, 10);
}

TEST_F(RichTextLayout, AlignmentPlacesLinesInTheBox) {
    struct Case {
        TextAlignX x;
        TextAlignY y;
        // Expected pen of the first glyph. Middle puts the line's top at (100 + 12) / 2 = 56 and
        // so the baseline at 56 - 8 = 48; Bottom puts the top at 12, hence 4.
        float penX, baseline;
    };
    // "ab" is 10 wide, one line is 12 high with the baseline 8 below its top, in a 100×100 box.
    const Case cases[] = {
        {TextAlignX::Left, TextAlignY::Top, 0, 92},
        {TextAlignX::Center, TextAlignY::Middle, 45, 48},
        {TextAlignX::Right, TextAlignY::Bottom, 90, 4},
    };
    for (const auto& c : cases) {
        TextLayoutDef def;
        def.Box = {100, 100};
        def.AlignX = c.x;
        def.AlignY = c.y;
        TextLayout l = Lay("ab", def);
        EXPECT_FLOAT_EQ(l.Glyphs[0].Pen.x, c.penX);
        EXPECT_FLOAT_EQ(l.Glyphs[0].Pen.y, c.baseline);
    }
}

TEST_F(RichTextLayout, WrapBreaksAtSpacesAndInsideOverlongWords) {
    TextLayoutDef def;
    def.Box = {30, 100};  // six letters
    def.Wrap = true;
    TextLayout words = Lay("hello world", def);
    ASSERT_EQ(words.LineCount(), 2);
    // The space at the break is left out of the width: five letters, 25.
    EXPECT_FLOAT_EQ(words.LineWidths[0], 25);
    EXPECT_FLOAT_EQ(words.Glyphs[5].Pen.x, 0);  // 'w' starts the second line
    EXPECT_EQ(words.Glyphs[5].Line, 1);

    // With no space to break at, the word is cut after six letters: 6 * 5 = 30, then 4 * 5 = 20.
    TextLayout longWord = Lay("abcdefghij", def);
    ASSERT_EQ(longWord.LineCount(), 2);
    EXPECT_FLOAT_EQ(longWord.LineWidths[0], 30);
    EXPECT_FLOAT_EQ(longWord.LineWidths[1], 20);

    def.Wrap = false;
    EXPECT_EQ(Lay("hello world", def).LineCount(), 1);
}

TEST_F(RichTextLayout, ColoursFollowTheRunsAndUntaggedTextUsesTheLabelColour) {
    TextLayout l = Lay("a<color=#FF0000>b</color>c");
    ASSERT_EQ(l.Glyphs.size(), 3u);
    // An empty colour defers to the label, so the layout does not depend on the label's colour.
    EXPECT_FALSE(l.Glyphs[0].Color.has_value());
    ASSERT_TRUE(l.Glyphs[1].Color.has_value());
    EXPECT_EQ(*l.Glyphs[1].Color, Red);
    EXPECT_FALSE(l.Glyphs[2].Color.has_value());
}

}  // namespace
}  // namespace platform
