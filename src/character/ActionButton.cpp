/*
 * Looks the action up by name at each use instead of keeping a pointer, so a button whose map has
 * gone simply reads as not held.
 */
#include "character/ActionButton.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

platform::input::InputAction* ActionButton::Bound() const {
    // The map goes away with its input system; then there is nothing to read or unsubscribe from.
    if (!HasGameControls()) return nullptr;
    auto* action = GameControls().Player.Get().TryFindAction(_action);
    // The lookup repeats on every held check, so without the flag a wrong name would log each
    // time.
    if (!action && !_warned) {
        _warned = true;
        platform::Log::Error("ActionButton '{}': the input map has no action \"{}\"; the button does nothing",
                             Object().Name(), _action);
    }
    return action;
}

bool ActionButton::IsHolded() const {
    auto* action = Bound();
    return action && action->IsPressed();
}

void ActionButton::Enabled() {
    Controls::Enabled();
    // Action is virtual, so a subclass's override is what runs on a press.
    if (auto* action = Bound())
        Subscribe(action->Performed, static_cast<ButtonControls*>(this), &ButtonControls::Action);
}

void ActionButton::Describe(platform::Description& d) const {
    d.Set("action", _action);
    d.Set("held", IsHolded());
}
