/*
 * Examines a TrueType font before stb reads it and returns the first complaint as text. The checks
 * run in a fixed order, because each relies on ranges proved by those before it: the directory
 * gives table positions, the header gives the glyph count and offset format, and the glyph walk
 * trusts the location table. Character lookups are replayed for the code points the caller names,
 * while outlines are walked for the whole font. Results for each glyph are remembered, so
 * composites can reuse the bounds and vertex counts of their parts.
 */
#include "platform/render/TrueTypeCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

using Bytes = std::span<const unsigned char>;

struct Table {
    std::size_t Offset = 0;
    std::size_t Length = 0;
    bool Present = false;
};

// A box in whole font units. Any tells an empty box from one holding just the point (0, 0), so the
// first point sets all four edges instead of stretching them from zero.
struct Bounds {
    int MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Any = false;
    void Add(int x, int y) {
        if (!Any) {
            MinX = MaxX = x;
            MinY = MaxY = y;
            Any = true;
            return;
        }
        MinX = std::min(MinX, x);
        MaxX = std::max(MaxX, x);
        MinY = std::min(MinY, y);
        MaxY = std::max(MaxY, y);
    }
    void Add(const Bounds& b) {
        if (!b.Any) return;
        Add(b.MinX, b.MinY);
        Add(b.MaxX, b.MaxY);
    }
};

// Limits how far CheckGlyph may call itself through nested composites.
constexpr int MaxCompositeDepth = 8;
constexpr int MaxComponents = 256;
constexpr std::uint64_t MaxGlyphVertices = 1 << 20;  // composites may repeat parts; keep the total sane

class Checker {
public:
    Checker(Bytes d, std::span<const CodepointRange> used) : _d(d), _used(used) {}

    // An empty string means that every check passed. The 12 bytes asked for here cover the fixed
    // header, including the table count read by ReadDirectory.
    std::string Run() {
        if (_d.size() < 12) return "too short for a font";
        const std::uint32_t tag = U32(0);
        // Only TrueType outlines: CFF fonts and collections take other, unchecked paths in stb.
        if (tag != 0x00010000 && tag != 0x74727565)
            return fmt::format("not a TrueType font (tag {:08x})", tag);
        if (auto e = ReadDirectory()) return *e;
        // The order matters: CheckLocations needs _longOffsets and _numGlyphs from CheckHeader,
        // and CheckGlyphs needs the offsets that CheckLocations has proved to be ordered and
        // inside 'glyf'.
        for (auto check : {&Checker::CheckHeader, &Checker::CheckMetrics, &Checker::CheckLocations,
                           &Checker::CheckCharacterMap, &Checker::CheckGlyphs})
            if (auto e = (this->*check)()) return *e;
        return {};
    }

private:
    using Error = std::optional<std::string>;

    // Compares n with the bytes left rather than adding it to the position, so a huge value can't
    // wrap round. In 100 bytes, position 90 with n = 20 fails, as 20 exceeds 10.
    bool Has(std::size_t at, std::size_t n) const { return at <= _d.size() && n <= _d.size() - at; }
    // The plain readers take big-endian values and test nothing; the caller must already have
    // proved the range.
    std::uint32_t U8(std::size_t at) const { return _d[at]; }
    std::uint32_t U16(std::size_t at) const { return std::uint32_t(_d[at]) << 8 | _d[at + 1]; }
    int I16(std::size_t at) const { return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16(at))); }
    std::uint32_t U32(std::size_t at) const { return U16(at) << 16 | U16(at + 2); }

    Error ReadDirectory() {
        const std::size_t count = U16(4);
        // Entries are 16 bytes each after the 12-byte header, so 10 tables need 172 bytes.
        if (count == 0 || !Has(12, 16 * count)) return "table directory runs past the end";
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = 12 + 16 * i;
            const std::uint32_t tag = U32(entry);
            const std::size_t offset = U32(entry + 8), length = U32(entry + 12);
            Table* t = nullptr;
            // The list is a temporary, but its pointers lead to the member tables, so what is
            // stored through t remains.
            for (auto& [name, table] : TablesByTag())
                if (Tag(name) == tag) t = table;
            // stb takes the first table of a name, so the first is the one to check.
            if (!t || t->Present) continue;
            if (!Has(offset, length))
                return fmt::format("table '{}' lies outside the file", std::string_view(NameOf(tag), 4));
            *t = Table{offset, length, true};
        }
        // The later checks read all seven tables without asking whether they exist, so one missing
        // table ends the run here.
        for (auto& [name, table] : TablesByTag())
            if (!table->Present) return fmt::format("no '{}' table", name);
        return {};
    }

    static std::uint32_t Tag(std::string_view s) {
        return std::uint32_t(std::uint8_t(s[0])) << 24 | std::uint32_t(std::uint8_t(s[1])) << 16 |
               std::uint32_t(std::uint8_t(s[2])) << 8 | std::uint8_t(s[3]);
    }
    // Bytes that don't print become '?', so the message stays readable. The result is four
    // characters with no terminating zero, is overwritten by the next call, and must be used with
    // an explicit length.
    const char* NameOf(std::uint32_t tag) {
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>((tag >> (24 - 8 * i)) & 0xff);
            _tagName[i] = c >= 32 && c < 127 ? c : '?';
        }
        return _tagName;
    }

    std::vector<std::pair<std::string_view, Table*>> TablesByTag() {
        return {{"cmap", &_cmap}, {"head", &_head}, {"hhea", &_hhea}, {"hmtx", &_hmtx},
                {"loca", &_loca}, {"glyf", &_glyf}, {"maxp", &_maxp}};
    }

    Error CheckHeader() {
        // Covers the reads at 18 and 50 below; the tables' place in the file was already checked
        // in ReadDirectory.
        if (_head.Length < 54) return "'head' table too short";
        _unitsPerEm = static_cast<int>(U16(_head.Offset + 18));
        if (_unitsPerEm < 16 || _unitsPerEm > 16384)
            return fmt::format("units per em {} out of range", _unitsPerEm);
        // 0 means 2-byte location entries and 1 means 4-byte ones; GlyphStart and the size check
        // in CheckLocations both branch on it.
        _longOffsets = U16(_head.Offset + 50);
        if (_longOffsets > 1) return "unknown glyph location format";
        if (_maxp.Length < 6) return "'maxp' table too short";
        _numGlyphs = U16(_maxp.Offset + 4);
        // At least one glyph must exist, which also makes glyph 0, the answer for an unmapped
        // character, a valid index.
        if (_numGlyphs == 0) return "no glyphs";
        return {};
    }

    Error CheckMetrics() {
        if (_hhea.Length < 36) return "'hhea' table too short";
        // Descent is normally negative, so the difference is the full height: 800 and -200 give
        // 1000.
        const int ascent = I16(_hhea.Offset + 4), descent = I16(_hhea.Offset + 6);
        // The pixel scale divides by this height.
        if (ascent - descent < 16) return fmt::format("line height {} too small", ascent - descent);
        const std::size_t longMetrics = U16(_hhea.Offset + 34);
        if (longMetrics == 0) return "no horizontal metrics";
        // The first glyphs have 4-byte records and the remainder 2-byte ones. With 100 glyphs and
        // 40 long records, the table needs 160 + 120 = 280 bytes.
        const std::size_t shortMetrics = _numGlyphs > longMetrics ? _numGlyphs - longMetrics : 0;
        if (_hmtx.Length < 4 * longMetrics + 2 * shortMetrics) return "'hmtx' table too short";
        return {};
    }

    // Offset of a glyph's data inside 'glyf'. The short format stores half the offset, so an entry
    // of 50 means byte 100. Passing _numGlyphs is allowed and gives the end of the last glyph.
    std::size_t GlyphStart(std::size_t glyph) const {
        return _longOffsets ? U32(_loca.Offset + 4 * glyph) : std::size_t(U16(_loca.Offset + 2 * glyph)) * 2;
    }

    Error CheckLocations() {
        // One entry more than there are glyphs, since a glyph ends where the next one starts.
        if (_loca.Length < (_numGlyphs + 1) * (_longOffsets ? 4 : 2)) return "'loca' table too short";
        for (std::size_t g = 0; g < _numGlyphs; ++g) {
            const std::size_t start = GlyphStart(g), end = GlyphStart(g + 1);
            if (start > end || end > _glyf.Length) return fmt::format("glyph {} lies outside 'glyf'", g);
            // Equal offsets mean a glyph without an outline, such as a space. Any other needs the
            // 10 bytes of contour count and box that CheckGlyph reads at once.
            if (end != start && end - start < 10) return fmt::format("glyph {} too short", g);
        }
        return {};
    }

    // The character map stb picks (the last Unicode one), checked for every lookup it can make.
    Error CheckCharacterMap() {
        if (_cmap.Length < 4) return "'cmap' table too short";
        const std::size_t count = U16(_cmap.Offset + 2);
        if (4 + 8 * count > _cmap.Length) return "'cmap' records run past the table";
        std::optional<std::size_t> chosen;
        // Later matches overwrite earlier ones, so the last suitable record wins.
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t record = _cmap.Offset + 4 + 8 * i;
            const std::uint32_t platformId = U16(record), encoding = U16(record + 2);
            if (platformId == 0 || (platformId == 3 && (encoding == 1 || encoding == 10)))
                chosen = U32(record + 4);
        }
        if (!chosen) return "no Unicode character map";
        if (*chosen >= _cmap.Length) return "character map lies outside 'cmap'";
        const std::size_t map = _cmap.Offset + *chosen;
        const std::size_t room = _cmap.Length - *chosen;  // bytes from the map to the end of 'cmap'
        if (room < 4) return "character map too short";
        // The cases test that the arrays of each format fit between the map and the end of 'cmap'.
        // Lookup then tests its own reads against the whole file.
        switch (U16(map)) {
            case 0:
                if (room < 6 || U16(map + 2) > room) return "character map (format 0) too short";
                break;
            case 6:
                // The 10-byte header is followed by 2 bytes per character: a count of 5 needs 20
                // bytes.
                if (room < 10 || 10 + 2 * std::size_t(U16(map + 8)) > room)
                    return "character map (format 6) too short";
                break;
            case 4:
                if (auto e = CheckSegmentMap(map, room)) return e;
                break;
            case 12:
            case 13:
                // The product is taken in 64 bits, because a 32-bit group count times 12 could
                // wrap to a small number and pass.
                if (room < 16 || 16 + 12 * std::uint64_t(U32(map + 12)) > room)
                    return "character map (format 12) too short";
                break;
            default:
                return fmt::format("character map format {} is not supported", U16(map));
        }
        // Each lookup stb will make, made the way stb makes it but with every read checked. The glyph it
        // gives must exist: stb reads its metrics without checking.
        for (const CodepointRange& r : _used)
            for (char32_t cp = r.First; cp <= r.Last && cp >= r.First; ++cp) {
                // Glyph 0 stands for a character the map lacks. That isn't an error here: the font
                // may leave out some of the code points asked for.
                std::uint32_t glyph = 0;
                if (!Lookup(map, static_cast<std::uint32_t>(cp), glyph))
                    return fmt::format("character map lookup of U+{:04X} reads outside the file",
                                       std::uint32_t(cp));
                if (glyph >= _numGlyphs)
                    return fmt::format("U+{:04X} maps to glyph {} of {}", std::uint32_t(cp), glyph,
                                       _numGlyphs);
            }
        return {};
    }

    // R16 and R32 test the range before reading, for positions computed from values in the font.
    // False means the read would leave the file, and v is then untouched.
    bool R16(std::uint64_t at, std::uint32_t& v) const {
        if (!Has(at, 2)) return false;
        v = U16(static_cast<std::size_t>(at));
        return true;
    }
    bool R32(std::uint64_t at, std::uint32_t& v) const {
        if (!Has(at, 4)) return false;
        v = U32(static_cast<std::size_t>(at));
        return true;
    }

    // stbtt_FindGlyphIndex, line by line, with its integer widths.
    bool Lookup(std::size_t map, std::uint32_t cp, std::uint32_t& glyph) const {
        // The return value tells whether the reads stayed inside the file, not whether the
        // character was found; a missing character returns true with glyph 0.
        glyph = 0;
        std::uint32_t format = 0;
        if (!R16(map, format)) return false;
        if (format == 0) {
            std::uint32_t bytes = 0;
            if (!R16(map + 2, bytes)) return false;
            // Signed arithmetic keeps a length below 6 negative, so no character matches. A length
            // of 262 leaves 256 entries, for characters 0 to 255.
            if (static_cast<std::int64_t>(cp) < static_cast<std::int64_t>(bytes) - 6) {
                if (!Has(map + 6 + cp, 1)) return false;
                glyph = U8(map + 6 + cp);
            }
            return true;
        }
        if (format == 6) {
            std::uint32_t first = 0, count = 0;
            if (!R16(map + 6, first) || !R16(map + 8, count)) return false;
            if (cp >= first && cp < first + count)
                return R16(map + 10 + std::uint64_t(cp - first) * 2, glyph);
            return true;
        }
        if (format == 4) {
            // The X2 values are stored doubled, as byte distances over 2-byte entries, and are
            // halved before use.
            std::uint32_t segX2 = 0, rangeX2 = 0, selector = 0, shiftX2 = 0;
            if (!R16(map + 6, segX2) || !R16(map + 8, rangeX2) || !R16(map + 10, selector) ||
                !R16(map + 12, shiftX2))
                return false;
            const std::uint32_t segments = segX2 >> 1;
            std::uint32_t searchRange = rangeX2 >> 1, entrySelector = selector;
            const std::uint32_t rangeShift = shiftX2 >> 1;
            const std::uint64_t endCount = map + 14;
            std::uint64_t search = endCount;
            // This format maps 16-bit characters, so a higher one is simply not found.
            if (cp > 0xffff) return true;
            std::uint32_t v = 0;
            if (!R16(search + rangeShift * 2, v)) return false;
            // Looks for the first segment whose end is not below cp. With 5 segments and cp in
            // segment 3, the first probe at 1 moves the search there, and the step back leaves 0.
            // Probe 2 is below cp, so it moves to 2; probe 3 is not, so it stays, and the final
            // step forward gives 3.
            if (cp >= v) search += rangeShift * 2;
            search -= 2;
            while (entrySelector) {
                searchRange = (searchRange >> 1) & 0xffff;
                if (!R16(search + searchRange * 2, v)) return false;
                if (cp > v) search += searchRange * 2;
                entrySelector = (entrySelector - 1) & 0xffff;
            }
            search += 2;
            if (search < endCount) return false;
            // Turns the byte distance into a segment number, which indexes the four parallel
            // arrays of ends, starts, deltas and range offsets.
            const std::uint64_t item = ((search - endCount) >> 1) & 0xffff;
            std::uint32_t start = 0, last = 0, offset = 0;
            // Two padding bytes separate the ends from the starts, hence the extra 2 here and in
            // the later positions.
            if (!R16(map + 14 + std::uint64_t(segments) * 2 + 2 + 2 * item, start) ||
                !R16(endCount + 2 * item, last))
                return false;
            // The search looks at ends alone, so cp may still fall in the gap before this segment;
            // it then stays at glyph 0.
            if (cp < start || cp > last) return true;
            if (!R16(map + 14 + std::uint64_t(segments) * 6 + 2 + 2 * item, offset)) return false;
            if (offset == 0) {
                std::uint32_t delta = 0;
                if (!R16(map + 14 + std::uint64_t(segments) * 4 + 2 + 2 * item, delta)) return false;
                // The sum wraps at 16 bits, which lets a delta act as a negative step: 0x41 +
                // 0xFFE3 = 0x10024, which leaves glyph 0x24.
                glyph = (cp + delta) & 0xffff;
                return true;
            }
            // The offset counts from its own place in the range-offset array, so that place is
            // added back, plus 2 bytes for each character past the segment's start.
            return R16(offset + std::uint64_t(cp - start) * 2 + map + 14 + std::uint64_t(segments) * 6 + 2 +
                           2 * item,
                       glyph);
        }
        if (format == 12 || format == 13) {
            std::uint32_t groups = 0;
            if (!R32(map + 12, groups)) return false;
            // A count of 2^31 or more turns negative in this conversion; the loop then doesn't run
            // and the character counts as not found.
            std::int64_t low = 0, high = static_cast<std::int32_t>(groups);
            while (low < high) {
                const std::int64_t mid = low + ((high - low) >> 1);
                std::uint32_t startChar = 0, endChar = 0;
                if (!R32(map + 16 + std::uint64_t(mid) * 12, startChar) ||
                    !R32(map + 16 + std::uint64_t(mid) * 12 + 4, endChar))
                    return false;
                if (cp < startChar) {
                    high = mid;
                } else if (cp > endChar) {
                    low = mid + 1;
                } else {
                    std::uint32_t startGlyph = 0;
                    if (!R32(map + 16 + std::uint64_t(mid) * 12 + 8, startGlyph)) return false;
                    // Format 12 numbers glyphs along the group: one starting at 0x41 with glyph 10
                    // gives 12 for 0x43. Format 13 gives the same glyph to the whole group.
                    glyph = format == 12 ? startGlyph + cp - startChar : startGlyph;
                    return true;
                }
            }
            return true;
        }
        return false;
    }

    // Proves the segment arrays consistent before Lookup walks them, so a damaged map is reported
    // by its cause rather than by a failed character.
    Error CheckSegmentMap(std::size_t map, std::size_t room) {
        if (room < 14) return "character map (format 4) too short";
        const std::uint32_t segCountX2 = U16(map + 6);
        const std::size_t segments = segCountX2 / 2;
        if (segments == 0 || segCountX2 % 2) return "character map (format 4) has no segments";
        // 14 header bytes, 2 of padding and four 2-byte arrays: 5 segments need 56 bytes.
        if (16 + 8 * segments > room) return "character map (format 4) segments run past the table";
        // stb's binary search trusts these three fields; only their exact values keep it inside the arrays.
        std::uint32_t power = 1, log = 0;
        while (power * 2 <= segments) power *= 2, ++log;
        // For 5 segments the largest power of two is 4 and its log is 2, so the fields must be 8,
        // 2 and 10 - 8 = 2.
        if (U16(map + 8) != 2 * power || U16(map + 10) != log || U16(map + 12) != segCountX2 - 2 * power)
            return "character map (format 4) search fields are inconsistent";
        const std::size_t ends = map + 14, starts = ends + 2 * segments + 2,
                          rangeOffsets = starts + 4 * segments;
        // With a last end of 0xFFFF, no 16-bit character lies above every segment, so the search
        // has a place to stop.
        if (U16(ends + 2 * (segments - 1)) != 0xFFFF)
            return "character map (format 4) does not end at U+FFFF";
        for (std::size_t i = 0; i < segments; ++i) {
            const std::size_t end = U16(ends + 2 * i), start = U16(starts + 2 * i);
            const std::size_t rangeOffset = U16(rangeOffsets + 2 * i);
            // A zero offset means the glyph comes from the delta, and an inverted segment matches
            // no character; neither reads the glyph array.
            if (rangeOffset == 0 || start > end) continue;
            // The byte just past the segment's last glyph entry. Offset 4 with characters 10 to 12
            // reads at 4, 6 and 8 from the offset's own place, so last lies 10 bytes from it.
            const std::size_t last = rangeOffsets + 2 * i + rangeOffset + (end - start) * 2 + 2;
            if (last > map + room)
                return fmt::format("character map (format 4) segment {} points outside", i);
        }
        return {};
    }

    // What is known of one glyph, filled in by CheckSimple or CheckComposite and read by the
    // composites that use it.
    struct GlyphFacts {
        int State = 0;  // 0 unchecked, 1 being checked (a composite cycle), 2 done
        Bounds Points;  // where stb's vertices for this glyph can lie
        std::uint64_t Vertices = 0;
    };

    Error CheckGlyphs() {
        // Sized once and not resized during the walk, so references into it stay valid while
        // CheckGlyph calls itself.
        _facts.assign(_numGlyphs, GlyphFacts{});
        for (std::size_t g = 0; g < _numGlyphs; ++g)
            if (auto e = CheckGlyph(g, 0)) return e;
        return {};
    }

    // Checks one glyph after the parts it is built from. A finished glyph returns at once, so one
    // shared by many composites is walked a single time.
    Error CheckGlyph(std::size_t g, int depth) {
        GlyphFacts& facts = _facts[g];
        if (facts.State == 2) return {};
        // State 1 is set before going down into the parts, so meeting it again means the path has
        // come back to a glyph still in progress.
        if (facts.State == 1) return fmt::format("glyph {} contains itself", g);
        if (depth > MaxCompositeDepth) return fmt::format("glyph {} nests too deep", g);
        facts.State = 1;
        const std::size_t start = GlyphStart(g), end = GlyphStart(g + 1);
        // A glyph without data has no points and no vertices, and goes straight to done.
        if (end > start) {
            const std::size_t at = _glyf.Offset + start, length = end - start;
            // The sign picks the kind: positive is a count of contours, negative a composite. Zero
            // has no outline, but its box is still tested.
            const int contours = I16(at);
            Error e;
            if (contours > 0)
                e = CheckSimple(g, at, length, contours);
            else if (contours < 0)
                e = CheckComposite(g, at, length, depth);
            if (e) return e;
            const int x0 = I16(at + 2), y0 = I16(at + 4), x1 = I16(at + 6), y1 = I16(at + 8);
            if (x0 > x1 || y0 > y1) return fmt::format("glyph {} has an inverted box", g);
            const Bounds& p = _facts[g].Points;
            // The bitmap is sized from the box, so every vertex must lie in it (composites get a unit of
            // slack for stb's rounding).
            const int slack = contours < 0 ? 2 : 0;
            // For a composite whose box spans 0 to 500, points from -2 to 502 pass; a simple glyph
            // must stay within 0 to 500.
            if (p.Any &&
                (p.MinX < x0 - slack || p.MaxX > x1 + slack || p.MinY < y0 - slack || p.MaxY > y1 + slack))
                return fmt::format("glyph {} has points outside its box", g);
        }
        _facts[g].State = 2;
        return {};
    }

    // Walks the glyph in stored order with pos relative to its start: contour ends, instructions,
    // flags, all x values, then all y values. Each part's length is known only after reading the
    // one before, so the steps can't be reordered.
    Error CheckSimple(std::size_t g, std::size_t at, std::size_t length, int contours) {
        auto fail = [&](std::string_view why) { return fmt::format("glyph {}: {}", g, why); };
        std::size_t pos = 10 + 2 * std::size_t(contours);
        // The extra 2 bytes are the instruction length that follows the ends: 3 contours put pos
        // at 16, so the glyph needs at least 18 bytes.
        if (pos + 2 > length) return fail("contour ends run past the glyph");
        int previous = -1;
        std::vector<int> ends(static_cast<std::size_t>(contours));
        for (int c = 0; c < contours; ++c) {
            const int endPoint = static_cast<int>(U16(at + 10 + 2 * std::size_t(c)));
            // Strictly rising ends give each contour at least one point and make the last end the
            // highest point index, from which the point count follows.
            if (endPoint <= previous) return fail("contour ends out of order");
            ends[static_cast<std::size_t>(c)] = previous = endPoint;
        }
        const std::size_t points = static_cast<std::size_t>(previous) + 1;
        // Skips the instruction length and the instructions themselves. The sum may pass the
        // glyph's end; the flag loop catches that before its first read.
        pos += 2 + U16(at + 10 + 2 * std::size_t(contours));
        std::vector<std::uint8_t> flags(points);
        for (std::size_t i = 0; i < points;) {
            if (pos >= length) return fail("flags run past the glyph");
            const std::uint8_t f = static_cast<std::uint8_t>(U8(at + pos++));
            std::size_t repeat = 1;
            // Bit 8 adds a byte that counts further copies of the flag: 3 there covers four
            // points. Copies beyond the last point are dropped.
            if (f & 8) {
                if (pos >= length) return fail("flags run past the glyph");
                repeat += U8(at + pos++);
            }
            for (std::size_t r = 0; r < repeat && i < points; ++r) flags[i++] = f;
        }
        std::vector<std::int16_t> xs(points), ys(points);
        for (int axis = 0; axis < 2; ++axis) {
            // Each axis has its own pair of flag bits, which lets one loop read both coordinate
            // lists.
            const std::uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
            std::int64_t v = 0;
            for (std::size_t i = 0; i < points; ++i) {
                // Coordinates are steps from the previous point. A short step is one byte whose
                // sign comes from sameBit; without shortBit, sameBit means no step and no bytes,
                // and otherwise a signed 16-bit step follows.
                if (flags[i] & shortBit) {
                    if (pos + 1 > length) return fail("coordinates run past the glyph");
                    const std::int64_t delta = U8(at + pos++);
                    v += (flags[i] & sameBit) ? delta : -delta;
                } else if (!(flags[i] & sameBit)) {
                    if (pos + 2 > length) return fail("coordinates run past the glyph");
                    v += I16(at + pos);
                    pos += 2;
                }
                // stb sums in 32 bits (which must not overflow) and keeps each point in 16, wrapping.
                if (v > (1 << 30) || v < -(1 << 30)) return fail("coordinates run out of range");
                (axis == 0 ? xs : ys)[i] = static_cast<std::int16_t>(v);
            }
        }
        int first = 0;
        for (int c = 0; c < contours; ++c) {
            const int last = ends[static_cast<std::size_t>(c)];
            // stb looks one point ahead from a contour that starts off the curve.
            if (first == last && !(flags[static_cast<std::size_t>(first)] & 1))
                return fail("a contour of one point off the curve");
            first = last + 1;
        }
        GlyphFacts& facts = _facts[g];
        // Control points off the curve count too, so the box test covers more than the visible
        // outline.
        for (std::size_t i = 0; i < points; ++i) facts.Points.Add(xs[i], ys[i]);
        // Allows two extra vertices for each contour: 10 points in 2 contours count as 14.
        facts.Vertices = points + 2 * std::uint64_t(contours);
        return {};
    }

    // Reads component records one after another, checks each child glyph, and joins the children's
    // boxes as they land after scaling and shifting. The result is stored as this glyph's own
    // points, so an outer composite treats it like a simple glyph.
    Error CheckComposite(std::size_t g, std::size_t at, std::size_t length, int depth) {
        auto fail = [&](std::string_view why) { return fmt::format("glyph {}: {}", g, why); };
        std::size_t pos = 10;
        Bounds bounds;
        std::uint64_t vertices = 0;
        for (int component = 0;; ++component) {
            // Stops a glyph with more than 256 records, each of which costs a child check and four
            // corner placements.
            if (component >= MaxComponents) return fail("too many components");
            if (pos + 4 > length) return fail("component runs past the glyph");
            const std::uint32_t flags = U16(at + pos);
            const std::size_t child = U16(at + pos + 2);
            pos += 4;
            // Starts as the identity with no shift; the first four values scale or rotate, the
            // last two move. The flags below say which of them the record holds.
            float mtx[6] = {1, 0, 0, 1, 0, 0};
            // Components placed by matching points are not handled by stb (it asserts).
            if (!(flags & 2)) return fail("component placed by point numbers");
            // Bit 0 chooses between two signed 16-bit shifts and two signed bytes.
            if (flags & 1) {
                if (pos + 4 > length) return fail("component runs past the glyph");
                mtx[4] = static_cast<float>(I16(at + pos));
                mtx[5] = static_cast<float>(I16(at + pos + 2));
                pos += 4;
            } else {
                if (pos + 2 > length) return fail("component runs past the glyph");
                mtx[4] = static_cast<float>(static_cast<std::int8_t>(U8(at + pos)));
                mtx[5] = static_cast<float>(static_cast<std::int8_t>(U8(at + pos + 1)));
                pos += 2;
            }
            // Converts a signed fixed-point number with 14 fraction bits: 8192 gives 0.5. It reads
            // relative to the current pos, so it must be called before pos moves on.
            auto scale = [&](std::size_t k) { return static_cast<float>(I16(at + pos + 2 * k)) / 16384.0f; };
            // At most one of the three forms is read, tested in this order: one scale for both
            // axes, one for each, or a full 2x2 matrix.
            if (flags & (1 << 3)) {
                if (pos + 2 > length) return fail("component runs past the glyph");
                mtx[0] = mtx[3] = scale(0);
                pos += 2;
            } else if (flags & (1 << 6)) {
                if (pos + 4 > length) return fail("component runs past the glyph");
                mtx[0] = scale(0);
                mtx[3] = scale(1);
                pos += 4;
            } else if (flags & (1 << 7)) {
                if (pos + 8 > length) return fail("component runs past the glyph");
                mtx[0] = scale(0);
                mtx[1] = scale(1);
                mtx[2] = scale(2);
                mtx[3] = scale(3);
                pos += 8;
            }
            // A child number beyond the last glyph adds neither points nor vertices, and the walk
            // goes on to the next record.
            if (child < _numGlyphs) {
                if (auto e = CheckGlyph(child, depth + 1)) return e;
                const GlyphFacts& part = _facts[child];
                if (part.Points.Any) {
                    // stb transforms every vertex and control point, the unused (0, 0) ones too, and
                    // stores them in 16 bits: all must fit before the conversion.
                    const float m = std::sqrt(mtx[0] * mtx[0] + mtx[1] * mtx[1]);
                    const float n = std::sqrt(mtx[2] * mtx[2] + mtx[3] * mtx[3]);
                    Bounds withOrigin = part.Points;
                    withOrigin.Add(0, 0);
                    Bounds placed;
                    // A linear map takes a box to a parallelogram whose extremes are its corners,
                    // so four placements bound every point inside. Bit 0 of corner picks the x
                    // edge and bit 1 the y edge: corner 1 is MaxX with MinY.
                    for (int corner = 0; corner < 4; ++corner) {
                        auto place = [&](const Bounds& box, float& px, float& py) {
                            const float x = static_cast<float>(corner & 1 ? box.MaxX : box.MinX);
                            const float y = static_cast<float>(corner & 2 ? box.MaxY : box.MinY);
                            // The shift is multiplied by m as well. With a scale of 0.5 and a
                            // shift of 100, x = 200 lands at 0.5 * (100 + 100) = 100.
                            px = m * (mtx[0] * x + mtx[2] * y + mtx[4]);
                            py = n * (mtx[1] * x + mtx[3] * y + mtx[5]);
                            return px > -32768.f && px < 32768.f && py > -32768.f && py < 32768.f;
                        };
                        float px = 0, py = 0;
                        // The second call overwrites px and py, so this order leaves the corner of
                        // the real points for placed, while the box with the origin is merely
                        // range-tested.
                        if (!place(withOrigin, px, py) || !place(part.Points, px, py))
                            return fail("a component is placed beyond the coordinate range");
                        // Only the real points bound where the outline goes.
                        placed.Add(static_cast<int>(px), static_cast<int>(py));
                    }
                    bounds.Add(placed);
                }
                // A child used twice counts twice, because its vertices are copied each time.
                // Testing after each addition stops nested repeats before the total can grow out
                // of hand.
                vertices += part.Vertices;
                if (vertices > MaxGlyphVertices) return fail("too many points");
            }
            // Bit 5 says that another component follows.
            if (!(flags & (1 << 5))) break;
        }
        _facts[g].Points = bounds;
        _facts[g].Vertices = vertices;
        return {};
    }

    // Both spans refer to the caller's memory, which must outlive the checker.
    Bytes _d;
    std::span<const CodepointRange> _used;
    Table _cmap, _head, _hhea, _hmtx, _loca, _glyf, _maxp;
    char _tagName[4] = {};
    int _unitsPerEm = 0;
    std::uint32_t _longOffsets = 0;
    std::size_t _numGlyphs = 0;
    std::vector<GlyphFacts> _facts;
};

}  // namespace

// The checker lives for this one call, and the text it returns owns its characters, so nothing
// refers to the font afterwards.
std::string CheckTrueType(std::span<const unsigned char> font, std::span<const CodepointRange> used) {
    return Checker(font, used).Run();
}

}  // namespace platform
