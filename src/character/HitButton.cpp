#include "character/HitButton.h"

bool HitButton::IsHolded() const {
    return HasGameControls() && GameControls().Player.Hit().IsPressed();
}

void HitButton::Enabled() {
    Controls::Enabled();
    if (!HasGameControls()) return;
    GameControls().Player.Hit().performed.Add(static_cast<ButtonControls*>(this), &ButtonControls::Action);
}

void HitButton::Disabled() {
    // The map goes away with its input system; then there is nothing left to unsubscribe from.
    if (!HasGameControls()) return;
    GameControls().Player.Hit().performed.Remove(static_cast<ButtonControls*>(this), &ButtonControls::Action);
}
