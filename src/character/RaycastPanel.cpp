#include "character/RaycastPanel.h"

#include "character/RaycastInteractionTarget.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiRaycaster.h"

using platform::Vec2;
using platform::input::TouchPhase;

void RaycastPanel::FirstFrame() {
    if (!_camera) _camera = platform::Camera::Main();
    _clickData = platform::PointerEventData(platform::UiEventSystem::Current());
    // A tap rarely lands on more than a few stacked graphics; reserving keeps taps allocation-free.
    _raycastResults.reserve(16);
}

void RaycastPanel::Frame() {
    // Kept at 0 rather than running on downwards, so the count never wraps.
    if (_touchFramesInterval > 0) --_touchFramesInterval;
    if (_touchFramesInterval > 0) return;

    auto* input = platform::input::InputSystem::Current();
    auto* touchscreen = input ? input->Touchscreen() : nullptr;
    if (!touchscreen || !touchscreen->WasUpdatedThisFrame()) return;

    const double now = platform::Time::State().UnscaledTime;
    for (const platform::input::Touch& touch : touchscreen->Touches()) {
        if (touch.Phase != TouchPhase::Ended) continue;
        if (now - touch.StartTime > TapTime) continue;  // a hold, not a tap
        _touchFramesInterval = TapFrameGap;
        OnClick(touch.Position);
        return;
    }
}

void RaycastPanel::OnClick(Vec2 position) {
    _clickData.Position = position;
    _raycastResults.clear();
    if (_graphicRaycaster)
        _graphicRaycaster->Raycast(_clickData, _raycastResults);
    else
        platform::UiRaycaster::RaycastAll(position, _raycastResults);
    if (!_raycastResults.empty() && _raycastResults.front().IsOnScreenButton()) return;

    if (!_camera) _camera = platform::Camera::Main();
    if (!_camera) {
        if (!_warnedNoCamera) {
            _warnedNoCamera = true;
            platform::Log::Warning("RaycastPanel '{}': no main camera; taps on the world are ignored",
                                   Object().Name());
        }
        return;
    }
    const platform::Ray ray = _camera->ScreenPointToRay(position);
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(ray.Origin, ray.Direction, _raycastDistance, _layerMask, hit)) return;
    if (!hit.Collider) return;
    if (auto* target = hit.Collider->Object().GetComponent<RaycastInteractionTarget>()) target->Activate();
}
