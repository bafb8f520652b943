#include "platform/ui/PointerEvents.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenButton.h"
#include "platform/ui/OnScreenControl.h"

namespace platform {

bool UiHit::IsOnScreenControl() const {
    return object && object->GetComponent<OnScreenControl>();
}

bool UiHit::IsOnScreenButton() const {
    return object && object->GetComponent<OnScreenButton>();
}

bool UiHit::IsControl() const {
    for (const SceneNode* n = object ? &object->Node() : nullptr; n; n = n->Parent())
        if (n->Object().GetComponent<Button>() || n->Object().GetComponent<OnScreenControl>()) return true;
    return false;
}

void PointerEventData::ResetPress() {
    pointerPressRaycast = {};
    rawPointerPress = nullptr;
    pointerPress = nullptr;
    pointerDrag = nullptr;
    pressed = false;
    dragging = false;
    eligibleForClick = false;
}

}  // namespace platform
