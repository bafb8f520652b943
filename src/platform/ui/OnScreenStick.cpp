#include "platform/ui/OnScreenStick.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void OnScreenStick::OnPointerDown(PointerEventData& data) {
    // A second finger on a held stick is ignored; the first one keeps steering.
    if (IsDragging()) return;
    auto* rt = GetComponent<RectTransform>();
    _pointer = data.pointerId;
    _restPosition = rt ? rt->anchoredPosition : Vec2(0, 0);
    _pressPosition = data.position;
}

void OnScreenStick::OnDrag(PointerEventData& data) {
    if (data.pointerId != _pointer) return;
    auto* rt = GetComponent<RectTransform>();
    // The knob moves in its parent's units; pointer positions are screen pixels.
    Vec2 scale{1, 1};
    if (rt) scale = rt->Layout().parentToScreen.scale;
    Vec2 offset = data.position - _pressPosition;
    offset.x = scale.x != 0 ? offset.x / scale.x : 0;
    offset.y = scale.y != 0 ? offset.y / scale.y : 0;
    const float range = movementRange > 0 ? movementRange : 0;
    const float length = glm::length(offset);
    if (length > range) offset = length > 0 ? offset * (range / length) : Vec2(0, 0);
    if (rt) rt->anchoredPosition = _restPosition + offset;
    _value = range > 0 ? offset / range : Vec2(0, 0);
    SendValueToControl(_value);
}

void OnScreenStick::OnPointerUp(PointerEventData& data) {
    if (data.pointerId == _pointer) Release();
}

void OnScreenStick::Disabled() {
    if (IsDragging()) Release();
}

void OnScreenStick::Release() {
    _pointer = NoPointer;
    if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = _restPosition;
    _value = {0, 0};
    SendValueToControl(_value);
}

}  // namespace platform
