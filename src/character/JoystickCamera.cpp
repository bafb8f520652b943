#include "character/JoystickCamera.h"

#include "character/ZoomControls.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

using platform::Vec2;

namespace {
// A UI handle's position is its pivot on screen; anything else uses its node's x and y.
platform::RectTransform* UiHandle(platform::SceneNode* handle) {
    return handle ? handle->Object().GetComponent<platform::RectTransform>() : nullptr;
}
}  // namespace

Vec2 JoystickCamera::HandlePosition() const {
    if (!_handle) return _virtualHandle;
    if (auto* rt = UiHandle(_handle)) {
        platform::UiElementLayout layout;
        if (platform::ComputeUiLayout(rt->Object(), layout)) return layout.ToScreen.Offset;
    }
    const platform::Vec3 p = _handle->Position();
    return {p.x, p.y};
}

void JoystickCamera::SetHandlePosition(Vec2 screen) {
    if (!_handle) {
        _virtualHandle = screen;
        return;
    }
    if (auto* rt = UiHandle(_handle)) {
        platform::UiElementLayout layout;
        if (platform::ComputeUiLayout(rt->Object(), layout)) {
            // anchoredPosition lives in the parent's units; the layout maps them linearly to pixels.
            const Vec2 scale = layout.ParentToScreen.Scale;
            const Vec2 delta = screen - layout.ToScreen.Offset;
            rt->AnchoredPosition +=
                Vec2(scale.x != 0 ? delta.x / scale.x : 0, scale.y != 0 ? delta.y / scale.y : 0);
            return;
        }
    }
    _handle->SetPosition({screen.x, screen.y, 0});
}

void JoystickCamera::OnPointerDown(platform::PointerEventData& data) {
    OnDrag(data);
    _pointer = HandlePosition();
}

void JoystickCamera::OnDrag(platform::PointerEventData& data) {
    SetHandlePosition(data.Position);
}

void JoystickCamera::Enabled() {
    Controls::Enabled();
    Subscribe(ZoomControls::OnZoomStart(), this, &JoystickCamera::Lock);
    Subscribe(ZoomControls::OnZoomEnd(), this, &JoystickCamera::Unlock);
}

void JoystickCamera::FirstFrame() {
    _pointer = HandlePosition();
}

void JoystickCamera::Follow(float& out, float handle, float& pointer, float dt) {
    // Sub-pixel jitter of a resting finger must not count as a drag.
    if (platform::Math::RoundHalfEven(handle) != platform::Math::RoundHalfEven(pointer)) {
        out = dt * (handle - pointer) * OutputGain;
        pointer = handle;
    } else {
        out += (0 - out) * platform::Math::Clamp(dt * DecayRate, 0, 1);
    }
}

void JoystickCamera::Frame() {
    if (_isLocked) {
        // Keep up with the finger meanwhile, or the first frame after the pinch would turn the
        // camera by everything the finger moved during it.
        _pointer = HandlePosition();
        _posX = 0;
        _posY = 0;
        return;
    }
    const float dt = platform::Time::DeltaTime();
    const Vec2 handle = HandlePosition();
    Follow(_posX, handle.x, _pointer.x, dt);
    Follow(_posY, handle.y, _pointer.y, dt);
}

void JoystickCamera::Describe(platform::Description& d) const {
    d.Set("position", GetPosition());
    d.Set("locked", _isLocked);
}
