/*
 * Lets a crossing through only for objects on CharacterLayer, and raises the public event before
 * the subclass's handler runs, on entering and leaving alike.
 */
#include "character/AbstractTrigger.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

void AbstractTrigger::TriggerEnter(platform::Collider& other) {
    if (other.Object().Layer() != CharacterLayer) return;
    OnTriggerEntered.Raise();
    OnTriggerEnterHandler();
}

void AbstractTrigger::TriggerExit(platform::Collider& other) {
    if (other.Object().Layer() != CharacterLayer) return;
    OnTriggerExited.Raise();
    OnTriggerExitHandler();
}
