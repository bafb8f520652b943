#pragma once
// A rich-text label (see RichText.h for the tags). The text is parsed when it changes and laid
// out again only when the text, size, alignment, wrapping, metrics or the rect's size change, so
// a label that is merely drawn every frame costs no layout.
//
// Font size and positions are in the element's layout units (reference pixels on a scaled
// canvas); the draw items carry screen pixels.

#include <cstdint>
#include <string>

#include "platform/ui/AbstractGraphic.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/RichText.h"

namespace platform {

class Label : public AbstractGraphic {
public:
    // Metrics for labels without their own: the app sets the real font once at start-up.
    static void SetDefaultMetrics(const IFontMetrics* metrics);
    static const IFontMetrics& DefaultMetrics();

    void SetText(std::string text);
    const std::string& Text() const { return _text; }
    void SetFontSize(float size);
    float FontSize() const { return _fontSize; }
    void SetAlignment(TextAlignX x, TextAlignY y);
    TextAlignX AlignX() const { return _alignX; }
    TextAlignY AlignY() const { return _alignY; }
    void SetWrap(bool wrap);
    bool Wrap() const { return _wrap; }
    // nullptr: the default metrics. The metrics must outlive the label.
    void SetMetrics(const IFontMetrics* metrics);
    const IFontMetrics& Metrics() const;
    // Sheet of the icons that <sprite=N> refers to.
    void SetSpriteSheet(std::string sheet) { _spriteSheet = std::move(sheet); }
    const std::string& SpriteSheet() const { return _spriteSheet; }

    const std::vector<RichTextRun>& Runs() const;
    // Layout for the label's current rect (or for a box of the given size).
    const TextLayout& Layout() const;
    const TextLayout& LayoutFor(Vec2 box) const;
    // Widest line by the height of all lines, laid out in the current rect.
    Vec2 PreferredSize() const { return Layout().Size; }
    // How many times a layout was computed; lets tests see that drawing reuses it.
    std::uint64_t LayoutCount() const { return _layoutCount; }

    void EmitDraw(const UiElementLayout& layout, float alpha, UiDrawList& out) const override;
    void Describe(Description& d) const override;

    // A rim around every glyph, so the text reads over a bright sky as over dark rock: the
    // glyphs drawn in OutlineColor this far (layout units) to eight sides, under the text.
    platform::Color OutlineColor{0, 0, 0, 0};
    float OutlineWidth = 0;

private:
    void EmitGlyphs(const UiElementLayout& layout, float baseAlpha, Vec2 offset, const platform::Color* tint,
                    UiDrawList& out) const;

    std::string _text;
    float _fontSize = 36;
    TextAlignX _alignX = TextAlignX::Left;
    TextAlignY _alignY = TextAlignY::Top;
    bool _wrap = false;
    const IFontMetrics* _metrics = nullptr;
    std::string _spriteSheet;

    mutable bool _parsed = false;
    mutable bool _laidOut = false;
    mutable std::vector<RichTextRun> _runs;
    mutable TextLayout _layout;
    mutable Vec2 _layoutBox{-1, -1};
    mutable const IFontMetrics* _layoutMetrics = nullptr;
    mutable std::uint64_t _layoutCount = 0;
};

}  // namespace platform
