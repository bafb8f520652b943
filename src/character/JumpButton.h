#pragma once
// The on-screen jump button's component: every press of "Jump", from any device, runs OnPressed,
// and the button counts as held while "Jump" is pressed.

#include "character/ButtonControls.h"

class JumpButton : public ButtonControls {
public:
    bool IsHolded() const override;

    void Enabled() override;
    void Disabled() override;
};
