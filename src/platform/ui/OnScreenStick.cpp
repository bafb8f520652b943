/*
 * One pointer at a time owns the stick. A press records the pointer, the knob's rest position and
 * the press point; drags measure from that point, so errors do not add up over events; release
 * restores the rest position.
 */
#include "platform/ui/OnScreenStick.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void OnScreenStick::OnPointerDown(PointerEventData& data) {
    // A second finger on a held stick is ignored; the first one keeps steering.
    if (IsDragging()) return;
    auto* rt = GetComponent<RectTransform>();
    _pointer = data.PointerId;
    _restPosition = rt ? rt->AnchoredPosition : Vec2(0, 0);
    _pressPosition = data.Position;
}

void OnScreenStick::OnDrag(PointerEventData& data) {
    if (data.PointerId != _pointer) return;
    auto* rt = GetComponent<RectTransform>();
    // The knob moves in its parent's units; pointer positions are screen pixels.
    Vec2 scale{1, 1};
    if (rt) scale = rt->Layout().ParentToScreen.Scale;
    Vec2 offset = data.Position - _pressPosition;
    // A flattened axis gives 0 instead of dividing by zero. At scale 2, a drag of 30 pixels is 15
    // units.
    offset.x = scale.x != 0 ? offset.x / scale.x : 0;
    offset.y = scale.y != 0 ? offset.y / scale.y : 0;
    const float range = MovementRange > 0 ? MovementRange : 0;
    const float length = glm::length(offset);
    // With range 50, an offset of (60, 80) has length 100 and shrinks to (30, 40), giving the
    // value (0.6, 0.8).
    if (length > range) offset = length > 0 ? offset * (range / length) : Vec2(0, 0);
    if (rt) rt->AnchoredPosition = _restPosition + offset;
    _value = range > 0 ? offset / range : Vec2(0, 0);
    SendValueToControl(_value);
}

void OnScreenStick::OnPointerUp(PointerEventData& data) {
    if (data.PointerId == _pointer) Release();
}

void OnScreenStick::Disabled() {
    // An idle stick is left alone, because its recorded rest position may be outdated.
    if (IsDragging()) Release();
}

void OnScreenStick::Release() {
    _pointer = NoPointer;
    if (auto* rt = GetComponent<RectTransform>()) rt->AnchoredPosition = _restPosition;
    _value = {0, 0};
    SendValueToControl(_value);
}

}  // namespace platform
