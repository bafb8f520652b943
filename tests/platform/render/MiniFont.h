/*
 * Build() turns a list of editable glyph descriptions into the bytes of a font file. It first
 * encodes the outlines while recording where each starts, then fills the small fixed tables, and
 * last writes the directory followed by the table data. Change the public fields before calling
 * Build(); the recorded offsets describe the most recent build only. All numbers are written
 * big-endian, as the format requires.
 */
#pragma once
// Builds small TrueType fonts in memory, so tests (and the font fuzzer's seeds) can damage exactly the
// byte they mean to. The tables are laid out with 'glyf' last, so a reader that runs past a glyph runs
// past the buffer.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tk_test {

// With both lists empty the glyph takes no bytes. If both are filled, the components are written
// and the contours only widen the box.
struct MiniGlyph {
    // Outline points (x, y, on the curve); a glyph with components instead is a composite.
    struct Point {
        int x, y;
        // False makes the point a control point of a quadratic curve.
        bool on = true;
    };
    std::vector<std::vector<Point>> contours;
    struct Component {
        // Index into MiniFont::glyphs, used unchecked when the box is computed.
        int glyph;
        int dx, dy;
        // 16384 stands for 1.0, so 1 << 13 is a half.
        int scale14 = 0;  // 2.14 uniform scale when non-zero
    };
    std::vector<Component> components;
};

class MiniFont {
public:
    // Glyph 0 is the empty .notdef; glyph i (from 1) is mapped from codepoint first + i - 1.
    MiniFont() {
        glyphs.push_back({});
        MiniGlyph square;
        square.contours = {{{100, 0}, {100, 700}, {600, 700}, {600, 0}}};
        glyphs.push_back(square);
        MiniGlyph curve;
        // The second contour runs the opposite way round to the first, so it cuts a hole.
        curve.contours = {{{50, 0}, {50, 500, false}, {300, 700}, {550, 500, false}, {550, 0}},
                          {{200, 100}, {400, 100}, {300, 300, false}}};
        glyphs.push_back(curve);
        MiniGlyph composite;
        composite.components = {{1, 0, 0}, {2, 40, -20, 1 << 13}};
        glyphs.push_back(composite);
        MiniGlyph last;  // kept last in 'glyf' on purpose
        last.contours = {{{0, 0}, {0, 400}, {400, 400}, {400, 0}}};
        glyphs.push_back(last);
    }

    std::vector<MiniGlyph> glyphs;
    // The character map holds 16-bit codes, so the last glyph's codepoint must stay below U+FFFF.
    char32_t first = U'A';
    int unitsPerEm = 1000;

    // Where each glyph (and the last one) starts in the built file, for tests that damage them; 0 for
    // empty glyphs.
    std::vector<std::size_t> glyphOffsets;
    std::size_t lastGlyphOffset = 0;

    std::vector<unsigned char> Build() {
        std::vector<std::pair<std::string, Bytes>> tables;
        Bytes glyf, loca;
        std::vector<std::size_t> starts;
        for (const auto& g : glyphs) {
            // Written before the glyph's bytes, so an empty glyph gets the same offset as its
            // successor, which is how a reader knows it has no outline.
            Put32(loca, static_cast<std::uint32_t>(glyf.size()));
            starts.push_back(glyf.size());
            if (g.contours.empty() && g.components.empty()) {
                // 0 cannot mark an empty glyph here, because the first encoded glyph really starts
                // at 0.
                starts.back() = SIZE_MAX;
                continue;
            }
            lastGlyphStart = glyf.size();
            // Zeros then fill up to a multiple of four. The default last glyph encodes to 34 bytes
            // and so ends with two of them.
            EncodeGlyph(g, glyf);
            while (glyf.size() % 4) glyf.push_back(0);
        }
        // One entry more than there are glyphs: a glyph's length is the next offset minus its own,
        // and the last one needs a next.
        Put32(loca, static_cast<std::uint32_t>(glyf.size()));

        Bytes head(54, 0);
        Set32(head, 0, 0x00010000);
        Set32(head, 12, 0x5F0F3CF5);
        Set16(head, 18, static_cast<std::uint16_t>(unitsPerEm));
        Set16(head, 50, 1);  // long offsets in 'loca'
        Bytes hhea(36, 0);
        Set32(hhea, 0, 0x00010000);
        Set16(hhea, 4, 800);
        Set16(hhea, 6, static_cast<std::uint16_t>(-200));
        // As many metrics as glyphs, so each has its own advance and bearing pair in 'hmtx' below.
        Set16(hhea, 34, static_cast<std::uint16_t>(glyphs.size()));
        Bytes hmtx;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            Put16(hmtx, 700);
            Put16(hmtx, 50);
        }
        // Version 0.5 of this table is just the version and the glyph count.
        Bytes maxp(6, 0);
        Set32(maxp, 0, 0x00005000);
        Set16(maxp, 4, static_cast<std::uint16_t>(glyphs.size()));

        tables = {{"cmap", CharacterMap()}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx},
                  {"loca", loca},           {"maxp", maxp}, {"glyf", glyf}};
        Bytes out;
        Put32(out, 0x00010000);
        Put16(out, static_cast<std::uint16_t>(tables.size()));
        // These search fields follow from the table count: the largest power of two within 7 is 4,
        // giving 4 * 16 = 64, its exponent 2, and 7 * 16 - 64 = 48. The constants 64 and 2 fit
        // four to seven tables; an eighth would need 128 and 3.
        Put16(out, 64);
        Put16(out, 2);
        Put16(out, static_cast<std::uint16_t>(tables.size() * 16 - 64));
        std::size_t offset = 12 + 16 * tables.size();
        for (const auto& [tag, data] : tables) {
            for (char c : tag) out.push_back(static_cast<unsigned char>(c));
            // The checksum stays 0, so damaging a byte leaves no sum to update.
            Put32(out, 0);
            Put32(out, static_cast<std::uint32_t>(offset));
            Put32(out, static_cast<std::uint32_t>(data.size()));
            // The directory states the true length but steps by the padded one, 54 to 56 for
            // 'head'. This must match the padding written after each table below.
            offset += (data.size() + 3) / 4 * 4;
        }
        for (const auto& [tag, data] : tables) {
            if (tag == "glyf") {
                // Has to run before the table is appended: out.size() is still where 'glyf'
                // begins, which turns a start within the table into one within the file.
                lastGlyphOffset = out.size() + lastGlyphStart;
                glyphOffsets.clear();
                for (std::size_t st : starts) glyphOffsets.push_back(st == SIZE_MAX ? 0 : out.size() + st);
            }
            out.insert(out.end(), data.begin(), data.end());
            if (tag != "glyf")
                while (out.size() % 4) out.push_back(0);
        }
        return out;
    }

private:
    using Bytes = std::vector<unsigned char>;
    // Counted from the start of 'glyf', unlike the public lastGlyphOffset.
    std::size_t lastGlyphStart = 0;

    // Keeps the low 16 bits only; negative values arrive already cast to their two's complement
    // form.
    static void Put16(Bytes& b, std::uint32_t v) {
        b.push_back(static_cast<unsigned char>(v >> 8));
        b.push_back(static_cast<unsigned char>(v));
    }
    static void Put32(Bytes& b, std::uint32_t v) {
        Put16(b, v >> 16);
        Put16(b, v & 0xffff);
    }
    static void Set16(Bytes& b, std::size_t at, std::uint32_t v) {
        b[at] = static_cast<unsigned char>(v >> 8);
        b[at + 1] = static_cast<unsigned char>(v);
    }
    static void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
        Set16(b, at, v >> 16);
        Set16(b, at + 2, v & 0xffff);
    }

    void EncodeGlyph(const MiniGlyph& g, Bytes& out) const {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        auto extend = [&](int x, int y) {
            // The first point sets the box. Otherwise the initial zeros would pull the origin in,
            // and the square from x = 100 would start at 0.
            if (!any) x0 = x1 = x, y0 = y1 = y, any = true;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        };
        for (const auto& c : g.contours)
            for (const auto& p : c) extend(p.x, p.y);
        // Only a part's own contours are read, so a part that is itself a composite adds nothing
        // to the box.
        for (const auto& comp : g.components) {
            // Good enough for the shapes above: the part's own box, moved (and scaled about the origin).
            const auto& part = glyphs[static_cast<std::size_t>(comp.glyph)];
            const double s = comp.scale14 ? comp.scale14 / 16384.0 : 1.0;
            for (const auto& c : part.contours)
                for (const auto& p : c)
                    extend(static_cast<int>(s * (s * p.x + comp.dx)),
                           static_cast<int>(s * (s * p.y + comp.dy)));
        }
        const bool composite = !g.components.empty();
        // 0xFFFF reads as -1, the contour count that marks a composite.
        Put16(out, composite ? 0xFFFF : static_cast<std::uint32_t>(g.contours.size()));
        // The stated box is two units wider on each side: the square's x range 100..600 becomes
        // 98..602.
        for (int v : {x0 - 2, y0 - 2, x1 + 2, y1 + 2}) Put16(out, static_cast<std::uint16_t>(v));
        if (composite) {
            for (std::size_t i = 0; i < g.components.size(); ++i) {
                const auto& c = g.components[i];
                std::uint32_t flags = 1 | 2;  // 16-bit offsets, as x/y values
                if (c.scale14) flags |= 8;
                // Announces another component; the reader stops at the first one without it.
                if (i + 1 < g.components.size()) flags |= 32;
                Put16(out, flags);
                Put16(out, static_cast<std::uint32_t>(c.glyph));
                Put16(out, static_cast<std::uint16_t>(c.dx));
                Put16(out, static_cast<std::uint16_t>(c.dy));
                if (c.scale14) Put16(out, static_cast<std::uint32_t>(c.scale14));
            }
            return;
        }
        // Each contour is stored as the index of its last point, counted through the whole glyph:
        // contours of 5 and 3 points give 4 and 7.
        int end = -1;
        for (const auto& c : g.contours)
            Put16(out, static_cast<std::uint32_t>(end += static_cast<int>(c.size())));
        Put16(out, 0);  // no instructions
        // With only the on-curve bit used, each point has its own flag byte and full 16-bit
        // deltas.
        for (const auto& c : g.contours)
            for (const auto& p : c) out.push_back(p.on ? 1 : 0);
        // Each x is a step from the previous point, carried on across contours: the square's 100,
        // 100, 600, 600 becomes 100, 0, 500, 0.
        int last = 0;
        for (const auto& c : g.contours)
            for (const auto& p : c) Put16(out, static_cast<std::uint16_t>(p.x - last)), last = p.x;
        last = 0;
        for (const auto& c : g.contours)
            for (const auto& p : c) Put16(out, static_cast<std::uint16_t>(p.y - last)), last = p.y;
    }

    // Format 4: one segment for the glyphs, then the closing U+FFFF segment.
    Bytes CharacterMap() const {
        Bytes sub;
        const std::uint32_t segments = 2;
        const std::uint32_t firstCode = static_cast<std::uint32_t>(first);
        // Glyph 0 has no codepoint, hence the 2: five glyphs from 'A' (65) end at 68, 'D'.
        const std::uint32_t lastCode = firstCode + static_cast<std::uint32_t>(glyphs.size()) - 2;
        Put16(sub, 4);
        Put16(sub, 16 + 8 * segments);
        Put16(sub, 0);
        Put16(sub, 2 * segments);
        Put16(sub, 4);  // search range
        Put16(sub, 1);  // entry selector
        Put16(sub, 0);  // range shift
        Put16(sub, lastCode);
        Put16(sub, 0xFFFF);
        Put16(sub, 0);
        Put16(sub, firstCode);
        Put16(sub, 0xFFFF);
        // A reader adds this to the code, modulo 65536, to get the glyph: for 'A' it is 1 - 65, so
        // 65 yields glyph 1. The closing segment's delta of 1 takes 0xFFFF to glyph 0.
        Put16(sub, (1 - firstCode) & 0xFFFF);
        Put16(sub, 1);
        Put16(sub, 0);
        Put16(sub, 0);
        Bytes cmap;
        Put16(cmap, 0);
        Put16(cmap, 1);
        Put16(cmap, 3);
        Put16(cmap, 1);
        // The subtable follows the 4-byte header and this one 8-byte record.
        Put32(cmap, 12);
        cmap.insert(cmap.end(), sub.begin(), sub.end());
        return cmap;
    }
};

}  // namespace tk_test
