#pragma once
// An on-screen action button's component: every press of its input action, from any device,
// runs OnPressed, and the button counts as held while that action is pressed. The jump, hit and
// hoverboard buttons are this one control, each with its action.

#include <string>

#include "character/ButtonControls.h"

class ActionButton : public ButtonControls {
public:
    explicit ActionButton(std::string action = "") : _action(std::move(action)) {}

    const std::string& ActionName() const { return _action; }
    bool IsHolded() const override;

    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    // The action of the shared map's "Player" map, or nullptr (logged once) if it has none such.
    platform::input::InputAction* Bound() const;

    std::string _action;
    mutable bool _warned = false;
};

class JumpButton final : public ActionButton {
public:
    JumpButton() : ActionButton("Jump") {}
};

class HitButton final : public ActionButton {
public:
    HitButton() : ActionButton("Hit") {}
};
