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
            platform::Canvas* Canvas;
            Vec2 Point;
            int Depth;
        } state{*it, point, 0};
        state.Canvas->Walk([&state](const UiVisit& v) {
            for (const auto& c : v.Object.Components()) {
                auto* g = dynamic_cast<AbstractGraphic*>(c.get());
                if (!g) continue;
                const int d = state.Depth++;
                if (!v.BlocksRaycasts || !g->RaycastTarget || !g->IsActiveAndEnabled()) continue;
                if (!g->HitTest(v.Layout, state.Point)) continue;
                canvasHits.push_back({&v.Object, g, state.Canvas, state.Point, state.Canvas->SortOrder, d});
            }
        });
        results.insert(results.end(), canvasHits.rbegin(), canvasHits.rend());
    }
}

}  // namespace platform
