/*
 * Setters store a value and mark cached results stale; parsing and layout wait for the next read.
 * Drawing asks for the layout at the element's local size, then turns its glyphs and icons into
 * screen-space draw items, outline copies first. The caches are mutable members filled from const
 * methods without a lock, so one label must not be read from two threads at once.
 */
#include "platform/ui/Label.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/MonospaceMetrics.h"

namespace platform {

namespace {
// Borrowed, not owned: the metrics must live as long as labels fall back on them.
const IFontMetrics* g_defaultMetrics = nullptr;
}  // namespace

void Label::SetDefaultMetrics(const IFontMetrics* metrics) {
    g_defaultMetrics = metrics;
}

const IFontMetrics& Label::DefaultMetrics() {
    if (g_defaultMetrics) return *g_defaultMetrics;
    static const MonospaceMetrics fallback;
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning(
            "Label has no font metrics (Label::SetDefaultMetrics not called); using fixed-width metrics");
    }
    return fallback;
}

void Label::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    // New text drops both caches; the other setters keep the parsed runs and redo the layout
    // alone.
    _parsed = false;
    _laidOut = false;
}

void Label::SetFontSize(float size) {
    // Written as a negation so that NaN is refused too.
    if (!(size >= 0)) {
        Log::Warning("Label '{}': font size {} is not valid; keeping {}", Object().Name(), size, _fontSize);
        return;
    }
    if (size == _fontSize) return;
    _fontSize = size;
    _laidOut = false;
}

void Label::SetAlignment(TextAlignX x, TextAlignY y) {
    if (x == _alignX && y == _alignY) return;
    _alignX = x;
    _alignY = y;
    _laidOut = false;
}

void Label::SetWrap(bool wrap) {
    if (wrap == _wrap) return;
    _wrap = wrap;
    _laidOut = false;
}

void Label::SetMetrics(const IFontMetrics* metrics) {
    _metrics = metrics;
    _laidOut = false;
}

const IFontMetrics& Label::Metrics() const {
    return _metrics ? *_metrics : DefaultMetrics();
}

const std::vector<RichTextRun>& Label::Runs() const {
    if (!_parsed) {
        _runs = ParseRichText(_text, Object().Name()).Runs;
        _parsed = true;
    }
    return _runs;
}

const TextLayout& Label::Layout() const {
    UiElementLayout l;
    const Vec2 box = ComputeUiLayout(Object(), l) ? l.Local.Size() : Vec2(0, 0);
    return LayoutFor(box);
}

const TextLayout& Label::LayoutFor(Vec2 box) const {
    const IFontMetrics& metrics = Metrics();
    // Metrics are compared by address, so installing another default object causes a new layout
    // without a setter call on this label. There is one cached layout: asking for a different box
    // overwrites what an earlier returned reference shows.
    if (_laidOut && box == _layoutBox && &metrics == _layoutMetrics) return _layout;
    TextLayoutDef def;
    def.FontSize = _fontSize;
    def.Box = box;
    def.AlignX = _alignX;
    def.AlignY = _alignY;
    def.Wrap = _wrap;
    LayoutRichText(Runs(), metrics, def, _layout);
    _layoutBox = box;
    _layoutMetrics = &metrics;
    _laidOut = true;
    ++_layoutCount;
    return _layout;
}

void Label::EmitDraw(const UiElementLayout& layout, float alpha, UiDrawList& out) const {
    const float baseAlpha = Color.A * alpha;
    if (baseAlpha <= 0) return;
    if (OutlineWidth > 0 && OutlineColor.A > 0) {
        // Eight neighbours give an even rim at the sizes text is drawn at; all of them go under
        // every glyph, so one letter's rim never covers the next letter.
        const float w = OutlineWidth, k = OutlineWidth * 0.7071f;
        const Vec2 offsets[] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
        for (const Vec2& offset : offsets) EmitGlyphs(layout, baseAlpha, offset, &OutlineColor, out);
    }
    EmitGlyphs(layout, baseAlpha, {0, 0}, nullptr, out);
}

void Label::EmitGlyphs(const UiElementLayout& layout, float baseAlpha, Vec2 offset,
                       const platform::Color* tint, UiDrawList& out) const {
    const TextLayout& text = LayoutFor(layout.Local.Size());
    // Pens count from the box's bottom left corner, local coordinates from the pivot. With a
    // centred pivot and width 100, pen x 0 becomes -50.
    const Vec2 origin = layout.Local.Min() + offset;
    const Vec2 scale = layout.ToScreen.Scale;
    for (const TextGlyph& g : text.Glyphs) {
        UiDrawItem item;
        item.Source = &Object();
        if (g.Kind == TextGlyphKind::Sprite) {
            if (tint) continue;  // icons keep their own look, without a rim
            // Icons keep their own colours; only fading reaches them.
            item.Kind = UiDrawItem::Kind::Sprite;
            item.Color = {1, 1, 1, baseAlpha * (g.Color ? g.Color->A : 1)};
            // The icon is a square standing on the baseline, as wide as the advance the layout
            // reserved for it.
            item.Rect = layout.ToScreen.Apply(
                UiRect{origin.x + g.Pen.x, origin.y + g.Pen.y, text.Ascent, text.Ascent});
            item.Sheet = _spriteSheet;
            item.Sprite = g.Sprite;
        } else {
            item.Kind = UiDrawItem::Kind::Glyph;
            platform::Color c = tint ? *tint : g.Color ? *g.Color : Color;
            // The label's own alpha is already in baseAlpha, so an untagged glyph uses 1 here;
            // using Color.A again would turn 0.5 into 0.25. A tag's alpha multiplies on top.
            c.A = (tint ? tint->A : g.Color ? g.Color->A : 1) * baseAlpha;
            item.Color = c;
            item.Codepoint = g.Codepoint;
            item.Baseline = layout.ToScreen.Apply(origin + g.Pen);
            // The vertical scale alone sets the size, and its absolute value keeps it positive on
            // a mirrored element.
            item.FontSize = _fontSize * std::fabs(scale.y);
            // The rect starts below the baseline to cover descenders: line height 43.2 with ascent
            // 28.8 leaves 14.4 units there.
            const float below = text.LineHeight - text.Ascent;
            item.Rect = layout.ToScreen.Apply(
                UiRect{origin.x + g.Pen.x, origin.y + g.Pen.y - below, g.Advance, text.LineHeight});
        }
        if (item.Color.A > 0) out.push_back(item);
    }
}

void Label::Describe(Description& d) const {
    d.Set("text", _text);
    d.Set("fontSize", _fontSize);
    d.Set("color", Color);
    if (OutlineWidth > 0) {
        d.Set("outlineColor", OutlineColor);
        d.Set("outlineWidth", OutlineWidth);
    }
}

}  // namespace platform
