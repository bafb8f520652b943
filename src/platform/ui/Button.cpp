/*
 * Turns pointer events into a pressed state and clicks: pointer down stores the pointer's id, the
 * matching up clears it, and a click raises OnClick without looking at that id.
 */
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

bool Button::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && CanvasGroup::StateOf(Object()).Interactable;
}

void Button::OnPointerDown(PointerEventData& data) {
    if (IsInteractable()) _pressedBy = data.PointerId;
}

void Button::OnPointerUp(PointerEventData& data) {
    // The release of another pointer, such as a second finger, leaves the press in place.
    if (_pressedBy == data.PointerId) _pressedBy = NoPointer;
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) OnClick.Raise();
}

}  // namespace platform
