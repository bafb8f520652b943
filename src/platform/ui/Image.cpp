#include "platform/ui/Image.h"

#include "platform/core/SceneObject.h"

namespace platform {

UiRect Image::DrawRect(const UiRect& screen) const {
    if (!preserveAspect || !(spriteAspect > 0) || !(screen.height > 0)) return screen;
    UiRect r = screen;
    if (screen.width / screen.height > spriteAspect) {
        r.width = screen.height * spriteAspect;
        r.x += (screen.width - r.width) * 0.5f;
    } else {
        r.height = screen.width / spriteAspect;
        r.y += (screen.height - r.height) * 0.5f;
    }
    return r;
}

void Image::EmitDraw(const UiElementLayout& layout, float alpha, UiDrawList& out) const {
    Color c = color;
    c.a *= alpha;
    if (c.a <= 0) return;
    const float fill = Math::Clamp01(fillAmount);
    if (fillMethod != FillMethod::None && fill <= 0) return;
    UiDrawItem item;
    item.kind = sprite >= 0 ? UiDrawItem::Kind::Sprite : UiDrawItem::Kind::Rect;
    item.rect = DrawRect(layout.screen);
    item.color = c;
    item.sheet = spriteSheet;
    item.sprite = sprite;
    item.fillMethod = fillMethod;
    item.fillAmount = fillMethod == FillMethod::None ? 1 : fill;
    item.fillOrigin = fillOrigin;
    item.fillClockwise = fillClockwise;
    item.source = &Object();
    out.push_back(item);
}

void Image::Describe(Description& d) const {
    d.Set("color", color);
    d.Set("sprite", sprite);
    d.Set("fillAmount", fillAmount);
    d.Set("raycastTarget", raycastTarget);
}

}  // namespace platform
