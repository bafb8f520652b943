#include "platform/ui/OnScreenButton.h"

namespace platform {

void OnScreenButton::OnPointerDown(PointerEventData&) {
    _held = true;
    SendValueToControl(1.0f);
}

void OnScreenButton::OnPointerUp(PointerEventData&) {
    _held = false;
    SendValueToControl(0.0f);
}

void OnScreenButton::Disabled() {
    // A button hidden under a finger must not leave its control pressed.
    if (!_held) return;
    _held = false;
    SendValueToControl(0.0f);
}

}  // namespace platform
