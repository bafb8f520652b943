#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::StateOf(Object()).interactable;
}

void Button::OnPointerDown(PointerEventData& data) {
    if (IsInteractable()) _pressedBy = data.pointerId;
}

void Button::OnPointerUp(PointerEventData& data) {
    if (_pressedBy == data.pointerId) _pressedBy = NoPointer;
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Raise();
}

}  // namespace platform
