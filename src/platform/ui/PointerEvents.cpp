/*
 * Tells what kind of control a UI hit landed on, and clears the press-related part of a pointer
 * record.
 */
#include "platform/ui/PointerEvents.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenButton.h"
#include "platform/ui/OnScreenControl.h"

namespace platform {

bool UiHit::IsOnScreenControl() const {
    return Object && Object->GetComponent<OnScreenControl>();
}

bool UiHit::IsOnScreenButton() const {
    return Object && Object->GetComponent<OnScreenButton>();
}

bool UiHit::IsControl() const {
    // The walk starts at the hit object itself, so a label inside a button counts as a control;
    // without an object it ends at once.
    for (const SceneNode* n = Object ? &Object->Node() : nullptr; n; n = n->Parent())
        if (n->Object().GetComponent<Button>() || n->Object().GetComponent<OnScreenControl>()) return true;
    return false;
}

void PointerEventData::ResetPress() {
    // The positions, the delta and the current raycast keep their values.
    PointerPressRaycast = {};
    RawPointerPress = nullptr;
    PointerPress = nullptr;
    PointerDrag = nullptr;
    Pressed = false;
    Dragging = false;
    EligibleForClick = false;
}

}  // namespace platform
