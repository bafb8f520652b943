/*
 * Counts entries by colliders on the character layer and raises Action for each; a collider on
 * another layer is ignored.
 */
#include "economy/ChestButton.h"

#include "character/AbstractTrigger.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

void ChestButton::TriggerEnter(platform::Collider& other) {
    if (other.Object().Layer() != AbstractTrigger::CharacterLayer) return;
    ++_presses;
    Action.Raise();
}

void ChestButton::Describe(platform::Description& d) const {
    d.Set("handlers", static_cast<int>(Action.Count()));
    d.Set("presses", _presses);
}
