#pragma once
// A UI element that draws something and can be hit by UI raycasts.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDrawItem.h"

namespace platform {

class AbstractGraphic : public Component {
public:
    // Appends this element's quads and glyphs; `alpha` is the canvas groups' product.
    virtual void EmitDraw(const UiElementLayout& layout, float alpha, UiDrawList& out) const = 0;
    // Whether a screen point is on the element; the default is its whole rect.
    virtual bool HitTest(const UiElementLayout& layout, Vec2 screenPoint) const {
        return layout.Screen.Contains(screenPoint);
    }

    platform::Color Color{1, 1, 1, 1};
    // Off: raycasts pass through (decorations over buttons).
    bool RaycastTarget = true;
};

}  // namespace platform
