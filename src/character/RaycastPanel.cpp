/*
 * Turns mouse clicks and short touches into activations of world targets. Each frame counts down
 * the tap gap, handles the mouse, then looks for an ended touch; both inputs share that gap and
 * end in OnClick. Hovering and tapping use the same TargetAt lookup, UI first and then a physics
 * ray, so the hand cursor and the click agree on what is a target.
 */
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

// A gap of 4 set in one frame reads 3, 2 and 1 in the next three, so the fourth frame after a tap
// is the first to accept another. A click taken by MouseFrame sets the gap too, which keeps the
// touch pass below from running in the same frame.
void RaycastPanel::Frame() {
    // Kept at 0 rather than running on downwards, so the count never wraps.
    if (_touchFramesInterval > 0) --_touchFramesInterval;
    auto* input = platform::input::InputSystem::Current();
    if (input) MouseFrame(*input);
    if (_touchFramesInterval > 0) return;

    auto* touchscreen = input ? input->Touchscreen() : nullptr;
    if (!touchscreen || !touchscreen->WasUpdatedThisFrame()) return;

    const double now = platform::Time::State().UnscaledTime;
    for (const platform::input::Touch& touch : touchscreen->Touches()) {
        if (touch.Phase != TouchPhase::Ended) continue;
        // A touch begun at 10.00 s and released at 10.15 s counts; one released at 10.25 s is
        // passed over and the next touch is tried.
        if (now - touch.StartTime > TapTime) continue;  // a hold, not a tap
        _touchFramesInterval = TapFrameGap;
        OnClick(touch.Position);
        return;
    }
}

void RaycastPanel::MouseFrame(platform::input::InputSystem& input) {
    platform::input::Mouse& mouse = input.Mouse();
    const Vec2 pointer = mouse.Position().ReadVec2();
    const bool down = mouse.LeftButton().IsPressed();
    const double now = platform::Time::State().UnscaledTime;
    // Press and release are tracked even during the tap gap, so the button state never goes stale;
    // only the click itself waits for the gap to end.
    if (down && !_mouseDown) {
        _mouseDown = true;
        _mouseDownAt = pointer;
        _mouseDownTime = now;
    } else if (!down && _mouseDown) {
        _mouseDown = false;
        // Only the end points are compared: a release 6 pixels across and 8 up from the press is
        // 10 away and passes, while 9 and 12 make 15 and fail.
        const bool still = platform::Math::Length(pointer - _mouseDownAt) <= ClickSlop;
        if (still && now - _mouseDownTime <= ClickTime && _touchFramesInterval == 0) {
            _touchFramesInterval = TapFrameGap;
            ++_clicks;
            OnClick(pointer);
        }
    }
    // Only a pointer that has been moved asks: a touch player never sees a cursor.
    if (pointer == _lastPointer && !_hovering) return;
    _lastPointer = pointer;
    // While the hand shows, this runs for a resting pointer too, so the arrow returns when the
    // target moves away or a button covers it.
    const bool hovering = TargetAt(pointer) != nullptr;
    if (hovering != _hovering)
        input.SetCursorShape(hovering ? platform::input::CursorShape::Hand
                                      : platform::input::CursorShape::Arrow);
    _hovering = hovering;
}

// Clearing the flag as well as the cursor lets a later re-enable detect the change and show the
// hand again.
void RaycastPanel::Disabled() {
    if (!_hovering) return;
    _hovering = false;
    if (auto* input = platform::input::InputSystem::Current())
        input->SetCursorShape(platform::input::CursorShape::Arrow);
}

void RaycastPanel::Describe(platform::Description& d) const {
    d.Set("hovering", _hovering);
    d.Set("clicks", _clicks);
}

// Applies no gap or timing check of its own; Frame and MouseFrame do that before calling.
void RaycastPanel::OnClick(Vec2 position) {
    if (RaycastInteractionTarget* target = TargetAt(position)) target->Activate();
}

RaycastInteractionTarget* RaycastPanel::TargetAt(Vec2 position) {
    _clickData.Position = position;
    _raycastResults.clear();
    if (_graphicRaycaster)
        _graphicRaycaster->Raycast(_clickData, _raycastResults);
    else
        platform::UiRaycaster::RaycastAll(position, _raycastResults);
    // Only the front hit decides, so a button listed behind another graphic does not block the
    // world.
    if (!_raycastResults.empty() && _raycastResults.front().IsOnScreenButton()) return nullptr;

    // Retried on each lookup, so a main camera that appears late is still picked up.
    if (!_camera) _camera = platform::Camera::Main();
    if (!_camera) {
        if (!_warnedNoCamera) {
            _warnedNoCamera = true;
            platform::Log::Warning("RaycastPanel '{}': no main camera; taps on the world are ignored",
                                   Object().Name());
        }
        return nullptr;
    }
    const platform::Ray ray = _camera->ScreenPointToRay(position);
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(ray.Origin, ray.Direction, _raycastDistance, _layerMask, hit))
        return nullptr;
    if (!hit.Collider) return nullptr;
    return hit.Collider->Object().GetComponent<RaycastInteractionTarget>();
}
