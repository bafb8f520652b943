#pragma once
// A clickable control: a click is a pointer going down and coming up on the same button. The
// button reacts only while it and every canvas group above it are interactable.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool IsInteractable() const;
    // Held down by a pointer right now.
    bool IsPressed() const { return _pressedBy != NoPointer; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void Disabled() override { _pressedBy = NoPointer; }
    void Describe(Description& d) const override {
        d.Set("interactable", Interactable);
        d.Set("pressed", IsPressed());
    }

    bool Interactable = true;
    Event<> OnClick;

private:
    static constexpr int NoPointer = -1000000;
    int _pressedBy = NoPointer;
};

}  // namespace platform
