#pragma once
// Fixed-advance font metrics: every codepoint advances the same, so layouts are easy to predict
// in tests and benchmarks without a font file.

#include "platform/ui/FontMetrics.h"

namespace platform {

class MonospaceMetrics : public IFontMetrics {
public:
    // Factors of the font size.
    explicit MonospaceMetrics(float advance = 0.5f, float lineHeight = 1.2f, float ascent = 0.8f)
        : _advance(advance), _lineHeight(lineHeight), _ascent(ascent) {}

    float Advance(char32_t, float size) const override { return _advance * size; }
    float LineHeight(float size) const override { return _lineHeight * size; }
    float Ascent(float size) const override { return _ascent * size; }

private:
    float _advance;
    float _lineHeight;
    float _ascent;
};

}  // namespace platform
