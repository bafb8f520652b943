#pragma once
// Tap-to-interact: a short touch (down and up within TapTime) or a left click (down and up within
// ClickTime, the pointer still) on the world activates the RaycastInteractionTarget under it,
// and the mouse pointer turns into a hand while it is over one. Taps on on-screen buttons stay with the
// buttons; taps on other UI (the movement stick, plain panels, labels) still reach the world. After a tap the
// next few frames are ignored so that one finger lift is never read twice.

#include <vector>

#include "character/Controls.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class Camera;
class UiRaycaster;
namespace input {
class InputSystem;
}
}  // namespace platform
class RaycastInteractionTarget;

struct RaycastPanelDef {
    float RaycastDistance = 50;                           // metres the tap ray reaches into the world
    platform::LayerMask LayerMask = platform::AllLayers;  // what the tap ray hits
    // Unset: every root canvas is tested, as the scene's one raycaster would.
    platform::UiRaycaster* GraphicRaycaster = nullptr;
    platform::Camera* Camera = nullptr;  // unset: the main camera, taken before the first frame
};

class RaycastPanel : public Controls {
public:
    static constexpr float TapTime = 0.2f;     // seconds from touch start to release, at most
    static constexpr int TapFrameGap = 4;      // frames ignored after a tap
    static constexpr float ClickTime = 0.35f;  // seconds from mouse press to release, at most
    static constexpr float ClickSlop = 12;     // pixels the pointer may move during a click

    explicit RaycastPanel(RaycastPanelDef def = {})
        : _raycastDistance(def.RaycastDistance),
          _layerMask(def.LayerMask),
          _graphicRaycaster(def.GraphicRaycaster),
          _camera(def.Camera) {}

    // For a canvas built after the panel; nullptr tests every root canvas.
    void SetGraphicRaycaster(platform::UiRaycaster* raycaster) { _graphicRaycaster = raycaster; }
    // nullptr: the main camera again, taken at the next tap.
    void SetCamera(platform::Camera* camera) { _camera = camera; }

    // Acts on a tap at a screen position (pixels, origin bottom left).
    void OnClick(platform::Vec2 position);

    // The tap target under a screen position, or nullptr (also behind an on-screen button).
    RaycastInteractionTarget* TargetAt(platform::Vec2 position);
    bool Hovering() const { return _hovering; }

    void FirstFrame() override;
    void Frame() override;
    void Disabled() override;
    void Describe(platform::Description& d) const override;

private:
    void MouseFrame(platform::input::InputSystem& input);

    float _raycastDistance;
    platform::LayerMask _layerMask;
    platform::UiRaycaster* _graphicRaycaster;
    platform::Camera* _camera;

    // Frames left before the next tap is accepted (also three frames skipped at start).
    int _touchFramesInterval = TapFrameGap;
    std::vector<platform::UiHit> _raycastResults;
    platform::PointerEventData _clickData;
    bool _warnedNoCamera = false;
    bool _mouseDown = false;
    platform::Vec2 _mouseDownAt{0, 0};
    double _mouseDownTime = 0;
    platform::Vec2 _lastPointer{-1, -1};
    bool _hovering = false;
    int _clicks = 0;
};
