#pragma once
// The on-screen hit button's component: every press of "Hit", from any device, runs OnPressed,
// and the button counts as held while "Hit" is pressed.

#include "character/ButtonControls.h"

class HitButton : public ButtonControls {
public:
    bool IsHolded() const override;

    void Enabled() override;
    void Disabled() override;
};
