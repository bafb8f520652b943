#pragma once
// Base of the on-screen action buttons. Scenes hang their reactions on OnPressed; subclasses
// decide which input action presses the button.

#include "character/Controls.h"
#include "platform/core/Event.h"
#include "platform/input/InputAction.h"

class ButtonControls : public Controls {
public:
    // Whether the button's action is held right now (drives the pressed look).
    virtual bool IsHolded() const { return false; }
    // Called for every press of the button's action; runs OnPressed.
    virtual void Action(const platform::input::CallbackContext& context);

    // Scene configuration: what a press does.
    platform::Event<> OnPressed;
};
