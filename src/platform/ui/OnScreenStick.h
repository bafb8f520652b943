#pragma once
// On-screen stick: the knob (this element) follows the pointer from where it was pressed, at most
// movementRange layout units (reference pixels on a scaled canvas) from its rest position, and
// writes the offset divided by the range, so the value's length is at most 1. On release the knob
// returns to rest and writes (0, 0).

#include "platform/ui/OnScreenControl.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class OnScreenStick : public OnScreenControl,
                      public IPointerDownHandler,
                      public IDragHandler,
                      public IPointerUpHandler {
public:
    bool IsDragging() const { return _pointer != NoPointer; }
    Vec2 Value() const { return _value; }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void Disabled() override;

    float MovementRange = 50;

private:
    static constexpr int NoPointer = -1000000;
    void Release();

    int _pointer = NoPointer;
    Vec2 _restPosition{0, 0};
    Vec2 _pressPosition{0, 0};  // screen pixels
    Vec2 _value{0, 0};
};

}  // namespace platform
