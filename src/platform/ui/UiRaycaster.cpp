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
        Canvas* canvas = *it;
        canvasHits.clear();
        int depth = 0;
        canvas->Walk([&](const UiVisit& v) {
            for (const auto& c : v.object.Components()) {
                auto* g = dynamic_cast<AbstractGraphic*>(c.get());
                if (!g) continue;
                const int d = depth++;
                if (!v.blocksRaycasts || !g->raycastTarget || !g->IsActiveAndEnabled()) continue;
                if (!g->HitTest(v.layout, point)) continue;
                canvasHits.push_back({&v.object, g, canvas, point, canvas->sortOrder, d});
            }
        });
        results.insert(results.end(), canvasHits.rbegin(), canvasHits.rend());
    }
}

}  // namespace platform
