// Damaged fonts: every one is refused (or baked) without reading outside the file, with one log line,
// and the text falls back to boxes.
#include "MiniFont.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/TrueTypeCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace platform {
namespace {
using Bytes = std::vector<unsigned char>;
// Printable ASCII, then U+00A0 to U+017F. The control codes 0x7F to 0x9F between the two ranges
// are left out, so a font needs no glyphs for them.
constexpr CodepointRange Latin[] = {{0x20, 0x7E}, {0xA0, 0x17F}};

// A file that can't be opened gives an empty result: reading from the failed stream ends at once.
// The caller takes empty to mean "not installed".
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// TrueType numbers are big-endian, so the high byte goes first: 0xFFF0 is stored as FF F0. There
// is no range check, so both `at` and `at + 1` must lie inside the buffer.
void Set16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}

// Offset of a table by tag in a built font.
std::size_t TableOffset(const Bytes& b, const char* tag) {
    // The table count sits at byte 4. The directory starts at byte 12 with 16 bytes per entry:
    // tag, checksum, offset (at +8) and length. A tag that isn't found gives 0.
    const std::size_t count = std::size_t(b[4]) << 8 | b[5];
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 12 + 16 * i;
        if (std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(e)))
            return std::size_t(b[e + 8]) << 24 | std::size_t(b[e + 9]) << 16 | std::size_t(b[e + 10]) << 8 |
                   b[e + 11];
    }
    return 0;
}

class FontFile : public ::testing::Test {
protected:
    // Quiet logging still reaches a LogCapture, which the tests below rely on to count lines.
    void SetUp() override { Log::SetQuiet(true); }
};

TEST_F(FontFile, TheShippedFontsAndAWellFormedSmallFontPass) {
    for (const char* path : {Font::RegularPath, Font::BoldPath}) {
        const Bytes bytes = ReadFile(path);
        if (bytes.empty()) GTEST_SKIP() << path << " is not installed";
        EXPECT_EQ(CheckTrueType(bytes, Latin), "") << path;
    }
    tk_test::MiniFont mini;
    const Bytes bytes = mini.Build();
    EXPECT_EQ(CheckTrueType(bytes, Latin), "");
    Font font(bytes, "mini", 16);
    EXPECT_TRUE(font.Loaded());
    EXPECT_NE(font.Find(U'A'), nullptr);
    EXPECT_NE(font.Find(U'C'), nullptr) << "the composite glyph is baked";
}

// One changed byte in the glyph data used to send the reader past the end of the buffer.
TEST_F(FontFile, DamagedFontsAreRefusedWithALogLineAndDrawAsBoxes) {
    struct Case {
        const char* name;
        std::function<void(Bytes&, tk_test::MiniFont&)> damage;
    };
    // Each case breaks one field at a fixed place in its table. A glyph starts with a 10-byte
    // header, so +10 is its first contour end and +6 its xMax. In 'cmap', 12 bytes of header and
    // encoding record come before the format 4 subtable, so +12 + 8 is its search range and +12 +
    // 24 the first segment's delta.
    const Case cases[] = {
        {"contour end far past the points",
         [](Bytes& b, tk_test::MiniFont& f) { b[f.lastGlyphOffset + 10] = 0xFF; }},
        {"instruction length past the glyph",
         [](Bytes& b, tk_test::MiniFont& f) { Set16(b, f.lastGlyphOffset + 12, 0xFFF0); }},
        {"contour ends out of order",
         [](Bytes& b, tk_test::MiniFont& f) {
             // Contour ends must rise. With 7 followed by 4, the point count taken from the last
             // end is 5, yet the first contour claims points 0 to 7.
             Set16(b, f.glyphOffsets[2] + 10, 7);
             Set16(b, f.glyphOffsets[2] + 12, 4);
         }},
        {"a point outside the glyph's box",
         [](Bytes& b, tk_test::MiniFont& f) { Set16(b, f.lastGlyphOffset + 6, 10); }},
        {"glyph location beyond 'glyf'",
         [](Bytes& b, tk_test::MiniFont&) { Set16(b, TableOffset(b, "loca") + 8, 0x7FFF); }},
        {"table lies outside the file", [](Bytes& b, tk_test::MiniFont&) { b[12 + 16 * 6 + 8] = 0x7F; }},
        {"character map search fields",
         [](Bytes& b, tk_test::MiniFont&) { Set16(b, TableOffset(b, "cmap") + 12 + 8, 0x7FF0); }},
        {"character map segment points outside",
         [](Bytes& b, tk_test::MiniFont&) {
             // This is the first segment's range offset. After the 14-byte subtable header come
             // three arrays of two 16-bit values (12 bytes) and 2 bytes of padding. A value of
             // 0x7FF0 sends the glyph lookup 32752 bytes further on.
             Set16(b, TableOffset(b, "cmap") + 12 + 14 + 2 * 2 * 3 + 2, 0x7FF0);
         }},
        {"zero line height",
         [](Bytes& b, tk_test::MiniFont&) { Set16(b, TableOffset(b, "hhea") + 4, 0xFF38); }},
        {"metrics for fewer glyphs than there are",
         [](Bytes& b, tk_test::MiniFont&) { Set16(b, TableOffset(b, "maxp") + 4, 0x4000); }},
        {"composite that contains itself",
         [](Bytes& b, tk_test::MiniFont& f) {
             // This damage is made in the font's description and then rebuilt, because it concerns
             // what the glyph refers to. A reader that followed the reference without a limit
             // would never finish.
             f.glyphs[3].components[0].glyph = 3;
             b = f.Build();
         }},
        {"truncated", [](Bytes& b, tk_test::MiniFont& f) { b.resize(f.lastGlyphOffset + 12); }},
        {"collection header",
         [](Bytes& b, tk_test::MiniFont&) { b[0] = 't', b[1] = 't', b[2] = 'c', b[3] = 'f'; }},
        {"empty", [](Bytes& b, tk_test::MiniFont&) { b.clear(); }},
        {"a character mapped to a glyph that does not exist",
         [](Bytes& b, tk_test::MiniFont&) { Set16(b, TableOffset(b, "cmap") + 12 + 24, 0x1000); }},
    };
    // Every case starts from a newly built font, so damage doesn't add up. The builder goes along
    // with the bytes because the cases need its glyph offsets.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tk_test::MiniFont mini;
        Bytes bytes = mini.Build();
        c.damage(bytes, mini);
        EXPECT_NE(CheckTrueType(bytes, Latin), "");
        // An exact-size copy, so a read past the end is a sanitizer report, not luck.
        LogCapture log;
        // The capture must exist before this line, since the font is checked and its refusal
        // logged during construction.
        Font font(std::span<const unsigned char>(bytes), "damaged", 16);
        EXPECT_FALSE(font.Loaded());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("'damaged'"));
        // Without a usable font a character advances 0.6 of the text size, so size 10 gives 6. The
        // baking size of 16 plays no part.
        EXPECT_FLOAT_EQ(font.Advance(U'A', 10), 6.f) << "fallback metrics";
    }
}

// Any single changed byte anywhere in a real font: baked or refused, never a read out of bounds.
TEST_F(FontFile, RandomOneByteDamageNeverBreaksTheReader) {
    tk_test::MiniFont mini;
    const Bytes good = mini.Build();
    // The fixed seed gives the same 600 changes on every run, so a failure can be repeated.
    std::mt19937 random(8);
    int refused = 0;
    for (int round = 0; round < 600; ++round) {
        Bytes bytes = good;
        // The new value may equal the old one, so a round can leave the font intact and loading it
        // is then right.
        bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        Font font(std::span<const unsigned char>(bytes), "fuzzed", 8);
        refused += font.Loaded() ? 0 : 1;
    }
    // Many changes are harmless, so only some refusals are required. A bad read shows itself as a
    // crash or a sanitizer report, not through this check.
    EXPECT_GT(refused, 0);
}

TEST_F(FontFile, FilesThatAreNotFontsAreRefused) {
    // /dev/zero never reaches an end, so a loader that reads until end of file would hang. The
    // other two are a missing file and a directory.
    for (const char* path : {"/dev/zero", "/nonexistent/font.ttf", "/"}) {
        LogCapture log;
        Font font(path);
        EXPECT_FALSE(font.Loaded()) << path;
        EXPECT_EQ(log.Lines().size(), 1u) << path;
    }
}

}  // namespace
}  // namespace platform
