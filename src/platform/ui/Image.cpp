/*
 * Turns an image's settings into at most one draw item in screen pixels, emitting nothing when it
 * is fully transparent or filled to zero.
 */
#include "platform/ui/Image.h"

#include "platform/core/SceneObject.h"

namespace platform {

UiRect Image::DrawRect(const UiRect& screen) const {
    // The negated comparisons also reject NaN, and a zero height never reaches the division below.
    if (!PreserveAspect || !(SpriteAspect > 0) || !(screen.Height > 0)) return screen;
    UiRect r = screen;
    // The box is wider than the sprite, so the height decides: a 200 by 100 box with aspect 1
    // gives a 100 by 100 rect moved right by 50.
    if (screen.Width / screen.Height > SpriteAspect) {
        r.Width = screen.Height * SpriteAspect;
        r.X += (screen.Width - r.Width) * 0.5f;
    } else {
        r.Height = screen.Width / SpriteAspect;
        r.Y += (screen.Height - r.Height) * 0.5f;
    }
    return r;
}

void Image::EmitDraw(const UiElementLayout& layout, float alpha, UiDrawList& out) const {
    platform::Color c = Color;
    c.A *= alpha;
    if (c.A <= 0) return;
    const float fill = Math::Clamp01(FillAmount);
    if (FillMethod != ImageFillMethod::None && fill <= 0) return;
    UiDrawItem item;
    item.Kind = Sprite >= 0 ? UiDrawItem::Kind::Sprite : UiDrawItem::Kind::Rect;
    item.Rect = DrawRect(layout.Screen);
    item.Color = c;
    item.Sheet = SpriteSheet;
    item.Sprite = Sprite;
    item.FillMethod = FillMethod;
    // Without a fill method the stored amount is ignored, so even 0 draws the full quad.
    item.FillAmount = FillMethod == ImageFillMethod::None ? 1 : fill;
    item.FillOrigin = FillOrigin;
    item.FillClockwise = FillClockwise;
    item.Source = &Object();
    out.push_back(item);
}

void Image::Describe(Description& d) const {
    d.Set("color", Color);
    d.Set("sprite", Sprite);
    d.Set("fillAmount", FillAmount);
    d.Set("raycastTarget", RaycastTarget);
}

}  // namespace platform
