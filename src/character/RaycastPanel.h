#pragma once
// Tap-to-interact: a short touch (down and up within TapTime) on the world activates the
// RaycastInteractionTarget under it. Taps on on-screen buttons stay with the buttons; taps on
// other UI (the movement stick, plain panels, labels) still reach the world. After a tap the next few frames
// are ignored so that one finger lift is never read twice.

#include <vector>

#include "character/Controls.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class Camera;
class UiRaycaster;
}  // namespace platform

class RaycastPanel : public Controls {
public:
    static constexpr float TapTime = 0.2f;  // seconds from touch start to release, at most
    static constexpr int TapFrameGap = 4;   // touchFramesInterval after a tap

    // Acts on a tap at a screen position (pixels, origin bottom left).
    void OnClick(platform::Vec2 position);

    void FirstFrame() override;
    void Frame() override;

    // Scene configuration.
    float _raycastDistance = 50;
    platform::LayerMask _layerMask = platform::AllLayers;
    // Unset: every root canvas is tested, as the scene's one raycaster would.
    platform::UiRaycaster* _graphicRaycaster = nullptr;
    // Taken from the main camera before the first frame; may be set by the scene instead.
    platform::Camera* _camera = nullptr;

    // Frames left before the next tap is accepted (also three frames skipped at start).
    int touchFramesInterval = TapFrameGap;

private:
    std::vector<platform::UiHit> _raycastResults;
    platform::PointerEventData _clickData;
    bool _warnedNoCamera = false;
};
