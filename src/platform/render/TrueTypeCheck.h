#pragma once
// stb_truetype reads a font without checking a single offset, so a damaged file (one changed byte in
// the glyph data is enough) makes it read and write outside its buffers. Every table it will touch
// is checked here first, with the same reading rules, so a font that passes cannot lead it astray.

#include <cstddef>
#include <span>
#include <string>

namespace platform {

struct CodepointRange {
    char32_t First, Last;
};

// Empty when `font` is a TrueType font stb_truetype can bake safely for the codepoints in `used`;
// otherwise what is wrong. Glyph outlines and metrics are checked for every glyph, the character
// map for every lookup of a used codepoint.
std::string CheckTrueType(std::span<const unsigned char> font, std::span<const CodepointRange> used);

}  // namespace platform
