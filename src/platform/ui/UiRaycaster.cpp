#include "platform/ui/UiRaycaster.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/AbstractGraphic.h"
#include "platform/ui/Canvas.h"

namespace platform {

void UiRaycaster::RaycastAll(Vec2 point, std::vector<UiHit>& results) {
    thread_local std::vector<Canvas*> canvases;
    thread_local std::vector<UiHit> canvasHits;
    Canvas::RootCanvases(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        canvasHits.clear();
        // One reference is all the walk's callback holds, so it fits std::function's own storage
        // and a raycast (several per pointer per frame) allocates nothing.
        struct WalkState {
            Canvas* canvas;
            Vec2 point;
            int depth;
        } state{*it, point, 0};
        state.canvas->Walk([&state](const UiVisit& v) {
            for (const auto& c : v.object.Components()) {
                auto* g = dynamic_cast<AbstractGraphic*>(c.get());
                if (!g) continue;
                const int d = state.depth++;
                if (!v.blocksRaycasts || !g->raycastTarget || !g->IsActiveAndEnabled()) continue;
                if (!g->HitTest(v.layout, state.point)) continue;
                canvasHits.push_back({&v.object, g, state.canvas, state.point, state.canvas->sortOrder, d});
            }
        });
        results.insert(results.end(), canvasHits.rbegin(), canvasHits.rend());
    }
}

}  // namespace platform
