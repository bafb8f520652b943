#pragma once
// Screen elements placed at one point of their parent, as every screen builder does.

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace content {

// Anchored at anchor (fractions of the parent), pivot at the given point of the element.
inline platform::RectTransform& Place(platform::SceneObject& o, platform::Vec2 anchor, platform::Vec2 pivot,
                                      platform::Vec2 position, platform::Vec2 size) {
    auto& rt = o.AddComponent<platform::RectTransform>();
    rt.AnchorMin = rt.AnchorMax = anchor;
    rt.Pivot = pivot;
    rt.AnchoredPosition = position;
    rt.SizeDelta = size;
    return rt;
}

// The same with the pivot at the element's centre.
inline platform::RectTransform& Place(platform::SceneObject& o, platform::Vec2 anchor,
                                      platform::Vec2 position, platform::Vec2 size) {
    return Place(o, anchor, {0.5f, 0.5f}, position, size);
}

}  // namespace content
