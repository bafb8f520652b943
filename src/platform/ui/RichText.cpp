/*
 * Rich text goes through two stages. Parsing scans for tags, decodes the text between them from
 * UTF-8 and yields runs of text, icons and line breaks, each with its colour. Layout flattens the
 * runs into atoms, splits those into lines, then gives every visible atom a pen position, with y
 * growing upward from the bottom of the box. Bad input does not stop either stage: a malformed tag
 * stays in the text and a broken byte sequence becomes a replacement character.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Folds ASCII letters only, independent of the locale; other bytes must match exactly.
bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IStartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && IEquals(s.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    // Quotes go only as a matching pair, one layer deep, and spaces inside them stay.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<int> ParseIndex(std::string_view s) {
    s = Unquote(s);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check refuses trailing characters such as "3x", and ec covers empty and overflowing
    // input. Negative numbers are refused because -1 means no icon.
    if (ec != std::errc{} || end != s.data() + s.size() || value < 0) return std::nullopt;
    return value;
}

// NotATag and Malformed both leave the bracket in the text, but only Malformed is counted and
// reported.
enum class TagResult { NotATag, Color, CloseColor, Sprite, Malformed };

struct Tag {
    TagResult Result = TagResult::NotATag;
    platform::Color Color;
    int Sprite = -1;
};

// The body is what stands between the brackets. A bare "sprite" is ordinary text, since trimming
// removes the space the second form needs, while "sprite 3" is malformed for lack of "index=".
Tag ReadTag(std::string_view body) {
    Tag tag;
    std::string_view b = Trim(body);
    if (IEquals(b, "/color")) {
        tag.Result = TagResult::CloseColor;
        return tag;
    }
    if (IStartsWith(b, "color=")) {
        if (auto c = ParseTagColor(b.substr(6))) {
            tag.Result = TagResult::Color;
            tag.Color = *c;
        } else {
            tag.Result = TagResult::Malformed;
        }
        return tag;
    }
    std::string_view value;
    if (IStartsWith(b, "sprite=")) {
        value = b.substr(7);
    } else if (IStartsWith(b, "sprite ")) {
        std::string_view rest = Trim(b.substr(7));
        if (!IStartsWith(rest, "index=")) {
            tag.Result = TagResult::Malformed;
            return tag;
        }
        value = rest.substr(6);
    } else {
        return tag;  // some other bracketed text: shown as it is, not a mistake
    }
    if (auto index = ParseIndex(value)) {
        tag.Result = TagResult::Sprite;
        tag.Sprite = *index;
    } else {
        tag.Result = TagResult::Malformed;
    }
    return tag;
}

// Appends the codepoints of bytes [from, to) to the current text run, starting one if needed.
class RunBuilder {
public:
    explicit RunBuilder(std::vector<RichTextRun>& runs) : _runs(runs) {}

    void SetColor(std::optional<Color> c) { _color = c; }

    void AppendText(std::string_view bytes) {
        if (bytes.empty()) return;
        std::u32string decoded = DecodeUtf8(bytes);
        std::size_t start = 0;
        // Runs one step past the end so that the last piece is flushed like one before a newline:
        // "a\nb" becomes text, break, text.
        for (std::size_t i = 0; i <= decoded.size(); ++i) {
            if (i < decoded.size() && decoded[i] != U'\n') continue;
            if (i > start) TextRun().Text.append(decoded, start, i - start);
            if (i < decoded.size()) _runs.push_back({RichTextRunKind::LineBreak, {}, -1, _color});
            start = i + 1;
        }
    }

    void AppendSprite(int index) { _runs.push_back({RichTextRunKind::Sprite, {}, index, _color}); }

private:
    RichTextRun& TextRun() {
        // Text of an unchanged colour extends the last run, so tags that change nothing do not
        // split it. The returned reference holds until the next push_back.
        if (_runs.empty() || _runs.back().Kind != RichTextRunKind::Text || _runs.back().Color != _color)
            _runs.push_back({RichTextRunKind::Text, {}, -1, _color});
        return _runs.back();
    }

    std::vector<RichTextRun>& _runs;
    std::optional<Color> _color;
};

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Enough for any input, as each round consumes at least one byte and appends one codepoint.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        // Smallest codepoint that needs this length. It exposes overlong forms: C0 80 decodes to
        // 0, which is below 0x80.
        char32_t min = 0;
        if ((b0 & 0xE0) == 0xC0) {
            length = 2, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, cp = b0 & 0x07, min = 0x10000;
        } else {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        int got = 1;
        // Stops at the first byte that is not a continuation and leaves it for the next round, so
        // E2 41 yields a replacement character and then 'A'.
        while (got < length && i + got < s.size() &&
               (static_cast<unsigned char>(s[i + got]) & 0xC0) == 0x80) {
            // Each continuation byte adds six bits: C3 A9 gives 3 shifted to 0xC0, plus 0x29,
            // which is 0xE9.
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + got]) & 0x3F);
            ++got;
        }
        i += got;
        // Truncated, overlong, out-of-range and surrogate values are all replaced, one character
        // per sequence.
        const bool bad = got < length || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(bad ? Replacement : cp);
    }
    return out;
}

std::optional<Color> ParseTagColor(std::string_view value) {
    std::string_view v = Unquote(value);
    if (!v.empty() && v.front() == '#') {
        std::string_view hex = v.substr(1);
        std::array<int, 8> d{};
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        for (std::size_t i = 0; i < hex.size(); ++i)
            if ((d[i] = HexDigit(hex[i])) < 0) return std::nullopt;
        // Alpha stays 1 for the three- and six-digit forms, which carry no alpha digits.
        std::array<float, 4> ch{1, 1, 1, 1};
        if (hex.size() <= 4) {
            // Multiplying by 17 repeats the digit: 8 becomes 136, the same as 88 in the long form.
            for (std::size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<float>(d[i] * 17) / 255.0f;
        } else {
            for (std::size_t i = 0; i < hex.size() / 2; ++i)
                ch[i] = static_cast<float>(d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    struct Named {
        std::string_view Name;
        platform::Color Color;
    };
    static constexpr Named names[] = {
        {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},      {"yellow", {1, 235.0f / 255, 4.0f / 255, 1}},
        {"orange", {1, 0.5f, 0, 1}}, {"purple", {160.0f / 255, 32.0f / 255, 240.0f / 255, 1}},
    };
    for (const auto& n : names)
        if (IEquals(v, n.Name)) return n.Color;
    return std::nullopt;
}

RichTextParse ParseRichText(std::string_view s, std::string_view context) {
    RichTextParse parse;
    RunBuilder builder(parse.Runs);
    std::string_view firstBad;
    // Start of the text not yet handed to the builder; it moves only past accepted tags.
    std::size_t textStart = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = s.find('>', i + 1);
        const std::size_t nextOpen = s.find('<', i + 1);
        // Another '<' before the '>' means this one opens nothing: in "a < b <color=red>" the
        // first is text and the second starts the tag.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;  // a lone '<' is text
            continue;
        }
        Tag tag = ReadTag(s.substr(i + 1, close - i - 1));
        if (tag.Result == TagResult::NotATag || tag.Result == TagResult::Malformed) {
            if (tag.Result == TagResult::Malformed) {
                // Keeps the first bad tag for the single warning at the end, while the count goes
                // on.
                if (parse.MalformedTags++ == 0) firstBad = s.substr(i, close - i + 1);
            }
            i = close + 1;  // the whole bracket stays in the text
            continue;
        }
        // Pending text must go out before the tag takes effect, or it would get the new colour or
        // land behind the icon.
        builder.AppendText(s.substr(textStart, i - textStart));
        switch (tag.Result) {
            case TagResult::Color:
                builder.SetColor(tag.Color);
                break;
            case TagResult::CloseColor:
                // There is no stack of colours: closing an inner tag drops back to no tag colour,
                // not to that of an outer tag.
                builder.SetColor(std::nullopt);
                break;
            case TagResult::Sprite:
                builder.AppendSprite(tag.Sprite);
                break;
            default:
                break;
        }
        i = close + 1;
        textStart = i;
    }
    builder.AppendText(s.substr(textStart));
    if (parse.MalformedTags > 0) {
        Log::Warning("Rich text{}{}: malformed tag \"{}\" shown as text", context.empty() ? "" : " of ",
                     context, firstBad);
    }
    return parse;
}

void TextLayout::Clear() {
    Glyphs.clear();
    LineWidths.clear();
    LineHeight = 0;
    Ascent = 0;
    Size = {0, 0};
}

namespace {

// Smallest unit of line breaking. Breaks have no advance, and spaces have one but produce no
// glyph.
struct Atom {
    enum class Kind { Glyph, Sprite, Space, Break };
    Kind Kind;
    char32_t Codepoint;
    int Sprite;
    float Advance;
    std::optional<platform::Color> Color;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0;
}

}  // namespace

// Wrapping and horizontal alignment use the box's width, vertical alignment its height; nothing is
// clipped to either. Earlier contents of `out` are discarded.
void LayoutRichText(const std::vector<RichTextRun>& runs, const IFontMetrics& metrics,
                    const TextLayoutDef& def, TextLayout& out) {
    out.Clear();
    // Negative and NaN sizes both end up as 0.
    const float size = def.FontSize > 0 ? def.FontSize : 0;
    out.LineHeight = metrics.LineHeight(size);
    out.Ascent = metrics.Ascent(size);

    // Kept per thread so that its memory is reused between calls; it must be cleared first, as it
    // still holds the previous text.
    thread_local std::vector<Atom> atoms;
    atoms.clear();
    for (const auto& run : runs) {
        switch (run.Kind) {
            case RichTextRunKind::LineBreak:
                atoms.push_back({Atom::Kind::Break, U'\n', -1, 0, run.Color});
                break;
            case RichTextRunKind::Sprite:
                // An icon advances by the ascent, which makes room for a square as tall as the
                // tallest glyphs.
                atoms.push_back({Atom::Kind::Sprite, 0, run.Sprite, out.Ascent, run.Color});
                break;
            case RichTextRunKind::Text:
                for (char32_t c : run.Text) {
                    if (c == U'\r') continue;
                    atoms.push_back({IsSpace(c) ? Atom::Kind::Space : Atom::Kind::Glyph, c, -1,
                                     metrics.Advance(c, size), run.Color});
                }
                break;
        }
    }

    // Line ranges [begin, end) of atoms; a break atom or the space a wrap consumed is outside both.
    thread_local std::vector<std::pair<std::size_t, std::size_t>> lines;
    lines.clear();
    // The small slack keeps rounding errors from wrapping a line that fits exactly.
    const float limit = def.Box.x + 0.001f;
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string::npos;
    float width = 0;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const Atom& a = atoms[i];
        if (a.Kind == Atom::Kind::Break) {
            lines.emplace_back(lineStart, i);
            lineStart = i + 1;
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (a.Kind == Atom::Kind::Space) {
            // Spaces do not start a wrap themselves and may hang over the edge; the next visible
            // atom decides.
            lastSpace = i;
            width += a.Advance;
            continue;
        }
        // The first atom of a line stays on it even when wider than the box; otherwise an empty
        // line would come before it.
        if (def.Wrap && i > lineStart && width + a.Advance > limit) {
            if (lastSpace != std::string::npos && lastSpace >= lineStart) {
                lines.emplace_back(lineStart, lastSpace);
                lineStart = lastSpace + 1;
                width = 0;
                // Atoms after the space move to the new line and are measured again. With advance
                // 10 and width 40, "aa bb" overflows at the second b; the line ends after "aa" and
                // the new one starts with width 10.
                for (std::size_t k = lineStart; k < i; ++k) width += atoms[k].Advance;
                lastSpace = std::string::npos;
            }
            // Tested again because a break at a space may already have made room; without such a
            // space the width is unchanged and the word is split here.
            if (width + a.Advance > limit && i > lineStart) {
                // A word wider than the box breaks inside.
                lines.emplace_back(lineStart, i);
                lineStart = i;
                width = 0;
            }
        }
        width += a.Advance;
    }
    // Added even when empty, so empty text still has one line and a trailing newline adds a blank
    // one.
    lines.emplace_back(lineStart, atoms.size());

    const float totalHeight = out.LineHeight * static_cast<float>(lines.size());
    float top = def.Box.y;
    switch (def.AlignY) {
        case TextAlignY::Top:
            top = def.Box.y;
            break;
        case TextAlignY::Middle:
            // Half the free height goes above the text: a box of 100 with 40 of text puts the top
            // at 70. Taller text sticks out equally at both ends.
            top = def.Box.y - (def.Box.y - totalHeight) * 0.5f;
            break;
        case TextAlignY::Bottom:
            top = totalHeight;
            break;
    }

    float widest = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        auto [begin, end] = lines[l];
        float lineWidth = 0, pen = 0;
        for (std::size_t k = begin; k < end; ++k) {
            pen += atoms[k].Advance;
            // Trailing spaces do not count, so they do not push centred or right-aligned text to
            // the left.
            if (atoms[k].Kind != Atom::Kind::Space) lineWidth = pen;
        }
        out.LineWidths.push_back(lineWidth);
        widest = std::fmax(widest, lineWidth);
        float x = 0;
        if (def.AlignX == TextAlignX::Center) x = (def.Box.x - lineWidth) * 0.5f;
        if (def.AlignX == TextAlignX::Right) x = def.Box.x - lineWidth;
        // With top 70, ascent 8 and line height 20, the first baseline is at 62 and the second at
        // 42.
        const float baseline = top - out.Ascent - out.LineHeight * static_cast<float>(l);
        for (std::size_t k = begin; k < end; ++k) {
            const Atom& a = atoms[k];
            if (a.Kind == Atom::Kind::Glyph || a.Kind == Atom::Kind::Sprite) {
                out.Glyphs.push_back(
                    {a.Kind == Atom::Kind::Sprite ? TextGlyphKind::Sprite : TextGlyphKind::Glyph,
                     a.Codepoint,
                     a.Sprite,
                     {x, baseline},
                     a.Advance,
                     a.Color,
                     static_cast<int>(l)});
            }
            // Spaces move the pen too, though they add no glyph.
            x += a.Advance;
        }
    }
    out.Size = {widest, totalHeight};
}

}  // namespace platform
