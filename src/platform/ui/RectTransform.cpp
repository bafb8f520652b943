#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"

namespace platform {

UiRect RectTransform::ScreenRect() const {
    return Layout().screen;
}

void RectTransform::Describe(Description& d) const {
    d.Set("anchorMin", anchorMin);
    d.Set("anchorMax", anchorMax);
    d.Set("pivot", pivot);
    d.Set("sizeDelta", sizeDelta);
    d.Set("anchoredPosition", anchoredPosition);
    const UiRect rect = ScreenRect();
    d.Set("screenMin", rect.Min());
    d.Set("screenMax", Vec2(rect.XMax(), rect.YMax()));
    d.Set("screenCenter", rect.Center());
}

UiElementLayout RectTransform::Layout() const {
    UiElementLayout l;
    ComputeUiLayout(Object(), l);
    return l;
}

UiElementLayout RectTransform::LayoutIn(const UiElementLayout& parent) const {
    const UiRect& p = parent.local;
    const Vec2 span = anchorMax - anchorMin;
    const Vec2 size = p.Size() * span + sizeDelta;
    // The anchor reference point sits between the anchors where the pivot sits in the rect.
    const Vec2 reference = p.Min() + p.Size() * (anchorMin + span * pivot);
    const Vec2 pivotInParent = reference + anchoredPosition;
    const Vec3& s = Node().LocalScale();

    UiElementLayout l;
    l.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    l.parentToScreen = parent.toScreen;
    l.toScreen = {parent.toScreen.Apply(pivotInParent), parent.toScreen.scale * Vec2(s.x, s.y)};
    l.screen = l.toScreen.Apply(l.local);
    return l;
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

}  // namespace platform
