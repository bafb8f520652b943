#pragma once
// Glyph measurements for laying out text, without any GPU resources. Sizes are in pixels
// (the font's em-to-pixel size, as in a label's font size).

namespace platform {

class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    // Horizontal pen advance of one codepoint, including its side bearings.
    virtual float Advance(char32_t codepoint, float size) const = 0;
    // Baseline-to-baseline distance.
    virtual float LineHeight(float size) const = 0;
    // Height above the baseline of the tallest glyphs.
    virtual float Ascent(float size) const = 0;
};

}  // namespace platform
