#pragma once
// The graphic raycaster: which UI graphics lie under a screen point, topmost first (reverse draw
// order within a canvas; canvases by sort order, highest first). A graphic counts when its object
// is active, it is enabled, raycastTarget is set, every canvas group above it blocks raycasts and
// the point is inside its rect. Colour and alpha do not matter, so an invisible image still
// catches taps, as hit areas rely on.
//
// The component form lets scene configuration point at "the raycaster"; it searches every root
// canvas.

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class UiRaycaster : public Component {
public:
    // Append the hits to results (callers reuse the list and clear it first).
    void Raycast(Vec2 screenPoint, std::vector<UiHit>& results) const { RaycastAll(screenPoint, results); }
    void Raycast(const PointerEventData& data, std::vector<UiHit>& results) const {
        RaycastAll(data.Position, results);
    }

    static void RaycastAll(Vec2 screenPoint, std::vector<UiHit>& results);
};

}  // namespace platform
