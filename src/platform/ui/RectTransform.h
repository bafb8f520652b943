#pragma once
// The rectangle of a UI element, placed in its parent's rectangle by anchors and a pivot. The x/y
// of the node's local scale scale the element (and its children) about its pivot; the node's
// position and rotation play no part. An object below a canvas without a RectTransform takes its
// parent's rectangle.

#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"

namespace platform {

class RectTransform : public Component {
public:
    // Screen rect in pixels; empty when the object is not below a canvas.
    UiRect ScreenRect() const;
    UiElementLayout Layout() const;
    // Placement of this element inside a parent whose layout is known.
    UiElementLayout LayoutIn(const UiElementLayout& parent) const;

    // Layout fields, and the screen rectangle in pixels with the origin bottom left (screenMin,
    // screenMax, screenCenter), so scripts can touch an element wherever the layout puts it.
    void Describe(Description& d) const override;

    // Convenience for builders: stretch over the whole parent with the given insets.
    void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Fractions of the parent's rect; equal min and max fix the size to sizeDelta.
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};  // fraction of this rect
    // Size beyond the anchored span, in the parent's units.
    Vec2 SizeDelta{100, 100};
    // Pivot position relative to the anchor point, in the parent's units.
    Vec2 AnchoredPosition{0, 0};
};

}  // namespace platform
