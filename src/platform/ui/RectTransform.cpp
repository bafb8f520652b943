/*
 * Places an element from its anchors, pivot and size in the parent's units, then maps the result
 * to screen pixels. LayoutIn() does one step from a known parent, while Layout() asks for the
 * whole chain above the object.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"

namespace platform {

UiRect RectTransform::ScreenRect() const {
    return Layout().Screen;
}

void RectTransform::Describe(Description& d) const {
    d.Set("anchorMin", AnchorMin);
    d.Set("anchorMax", AnchorMax);
    d.Set("pivot", Pivot);
    d.Set("sizeDelta", SizeDelta);
    d.Set("anchoredPosition", AnchoredPosition);
    const UiRect rect = ScreenRect();
    d.Set("screenMin", rect.Min());
    d.Set("screenMax", Vec2(rect.XMax(), rect.YMax()));
    d.Set("screenCenter", rect.Center());
}

UiElementLayout RectTransform::Layout() const {
    UiElementLayout l;
    // Without a canvas above, l keeps its initial state and is returned like that.
    ComputeUiLayout(Object(), l);
    return l;
}

UiElementLayout RectTransform::LayoutIn(const UiElementLayout& parent) const {
    const UiRect& p = parent.Local;
    const Vec2 span = AnchorMax - AnchorMin;
    const Vec2 size = p.Size() * span + SizeDelta;
    // The anchor reference point sits between the anchors where the pivot sits in the rect.
    const Vec2 reference = p.Min() + p.Size() * (AnchorMin + span * Pivot);
    const Vec2 pivotInParent = reference + AnchoredPosition;
    const Vec3& s = Node().LocalScale();

    UiElementLayout l;
    l.Local = {-Pivot.x * size.x, -Pivot.y * size.y, size.x, size.y};
    l.ParentToScreen = parent.ToScreen;
    // The local scale enters here but not ParentToScreen, so it resizes the element and its
    // children without moving its pivot.
    l.ToScreen = {parent.ToScreen.Apply(pivotInParent), parent.ToScreen.Scale * Vec2(s.x, s.y)};
    l.Screen = l.ToScreen.Apply(l.Local);
    return l;
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    SizeDelta = {-(left + right), -(bottom + top)};
    // With a centred pivot, insets of 10 left and 30 right shrink the width by 40 and shift the
    // pivot by -10.
    AnchoredPosition = {left * (1 - Pivot.x) - right * Pivot.x, bottom * (1 - Pivot.y) - top * Pivot.y};
}

}  // namespace platform
