#include "character/JumpButton.h"

bool JumpButton::IsHolded() const {
    return HasGameControls() && GameControls().Player.Jump().IsPressed();
}

void JumpButton::Enabled() {
    Controls::Enabled();
    if (!HasGameControls()) return;
    GameControls().Player.Jump().performed.Add(static_cast<ButtonControls*>(this), &ButtonControls::Action);
}

void JumpButton::Disabled() {
    // The map goes away with its input system; then there is nothing left to unsubscribe from.
    if (!HasGameControls()) return;
    GameControls().Player.Jump().performed.Remove(static_cast<ButtonControls*>(this),
                                                  &ButtonControls::Action);
}
