#include "platform/ui/Label.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/MonospaceMetrics.h"

namespace platform {

namespace {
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
    _parsed = false;
    _laidOut = false;
}

void Label::SetFontSize(float size) {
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
        _runs = ParseRichText(_text, Object().Name()).runs;
        _parsed = true;
    }
    return _runs;
}

const TextLayout& Label::Layout() const {
    UiElementLayout l;
    const Vec2 box = ComputeUiLayout(Object(), l) ? l.local.Size() : Vec2(0, 0);
    return LayoutFor(box);
}

const TextLayout& Label::LayoutFor(Vec2 box) const {
    const IFontMetrics& metrics = Metrics();
    if (_laidOut && box == _layoutBox && &metrics == _layoutMetrics) return _layout;
    TextLayoutDef def;
    def.fontSize = _fontSize;
    def.box = box;
    def.alignX = _alignX;
    def.alignY = _alignY;
    def.wrap = _wrap;
    LayoutRichText(Runs(), metrics, def, _layout);
    _layoutBox = box;
    _layoutMetrics = &metrics;
    _laidOut = true;
    ++_layoutCount;
    return _layout;
}

void Label::EmitDraw(const UiElementLayout& layout, float alpha, UiDrawList& out) const {
    const float baseAlpha = color.a * alpha;
    if (baseAlpha <= 0) return;
    const TextLayout& text = LayoutFor(layout.local.Size());
    const Vec2 origin = layout.local.Min();
    const Vec2 scale = layout.toScreen.scale;
    for (const TextGlyph& g : text.glyphs) {
        UiDrawItem item;
        item.source = &Object();
        if (g.kind == TextGlyph::Kind::Sprite) {
            // Icons keep their own colours; only fading reaches them.
            item.kind = UiDrawItem::Kind::Sprite;
            item.color = {1, 1, 1, baseAlpha * (g.color ? g.color->a : 1)};
            item.rect = layout.toScreen.Apply(
                UiRect{origin.x + g.pen.x, origin.y + g.pen.y, text.ascent, text.ascent});
            item.sheet = _spriteSheet;
            item.sprite = g.sprite;
        } else {
            item.kind = UiDrawItem::Kind::Glyph;
            Color c = g.color ? *g.color : color;
            c.a = (g.color ? g.color->a : 1) * baseAlpha;
            item.color = c;
            item.codepoint = g.codepoint;
            item.baseline = layout.toScreen.Apply(origin + g.pen);
            item.fontSize = _fontSize * std::fabs(scale.y);
            const float below = text.lineHeight - text.ascent;
            item.rect = layout.toScreen.Apply(
                UiRect{origin.x + g.pen.x, origin.y + g.pen.y - below, g.advance, text.lineHeight});
        }
        if (item.color.a > 0) out.push_back(item);
    }
}

void Label::Describe(Description& d) const {
    d.Set("text", _text);
    d.Set("fontSize", _fontSize);
    d.Set("color", color);
}

}  // namespace platform
