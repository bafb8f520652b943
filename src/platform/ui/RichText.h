#pragma once
// Rich text of labels: UTF-8 with the two tags amount texts use.
//
//   <color=#RRGGBBAA>, <color=#RRGGBB> (also #RGB, #RGBA, a few names, optional quotes): the colour
//       of what follows, up to the next colour tag or the end; it is never required to be closed.
//   </color>: back to the label's own colour.
//   <sprite=N>, <sprite index=N>: icon N of the label's sprite sheet, a square at text height.
//   '\n' breaks the line.
//
// Tag names ignore case. A known tag with a bad value is shown as plain text (and logged once per
// parse); anything else between angle brackets is plain text too.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/FontMetrics.h"

namespace platform {

// Malformed bytes become U+FFFD, one per bad sequence.
std::u32string DecodeUtf8(std::string_view utf8);

enum class RichTextRunKind { Text, Sprite, LineBreak };
struct RichTextRun {
    RichTextRunKind Kind = RichTextRunKind::Text;
    std::u32string Text;  // Text only
    int Sprite = -1;      // Sprite only
    // nullopt: the label's own colour, so recolouring a label needs no new layout.
    std::optional<platform::Color> Color;
};

struct RichTextParse {
    std::vector<RichTextRun> Runs;
    int MalformedTags = 0;
};

// Consecutive characters of one colour form one run. `context` names the text in the log line.
RichTextParse ParseRichText(std::string_view utf8, std::string_view context = {});

// Parses a colour value as tags write it; nullopt when it is not one.
std::optional<Color> ParseTagColor(std::string_view value);

enum class TextAlignX { Left, Center, Right };
enum class TextAlignY { Top, Middle, Bottom };

struct TextLayoutDef {
    float FontSize = 36;
    Vec2 Box{0, 0};  // width and height of the area, in the same units as fontSize
    TextAlignX AlignX = TextAlignX::Left;
    TextAlignY AlignY = TextAlignY::Top;
    bool Wrap = false;  // break at spaces (or inside over-long words) to stay within box.x
};

enum class TextGlyphKind { Glyph, Sprite };
struct TextGlyph {
    TextGlyphKind Kind = TextGlyphKind::Glyph;
    char32_t Codepoint = 0;
    int Sprite = -1;
    Vec2 Pen{0, 0};  // on the baseline, relative to the box's bottom-left corner
    float Advance = 0;
    std::optional<platform::Color> Color;
    int Line = 0;
};

struct TextLayout {
    // Visible glyphs and sprites in reading order; spaces and line breaks take room but are not here.
    std::vector<TextGlyph> Glyphs;
    std::vector<float> LineWidths;  // without trailing spaces
    float LineHeight = 0;
    float Ascent = 0;  // also the side of a sprite
    Vec2 Size{0, 0};   // widest line by the height of all lines

    int LineCount() const { return static_cast<int>(LineWidths.size()); }
    void Clear();
};

// Reuses out's storage, so relaying a label of similar text allocates nothing.
void LayoutRichText(const std::vector<RichTextRun>& runs, const IFontMetrics& metrics,
                    const TextLayoutDef& def, TextLayout& out);

}  // namespace platform
