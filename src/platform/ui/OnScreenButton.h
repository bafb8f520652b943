#pragma once
// On-screen button: writes 1 to its control while a pointer holds it down and 0 when released
// (or when the button is disabled while held).

#include "platform/ui/OnScreenControl.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class OnScreenButton : public OnScreenControl, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool IsHeld() const { return _held; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void Disabled() override;

private:
    bool _held = false;
};

}  // namespace platform
