/*
 * The target is read on each entry, so a replacement counts from the next one.
 */
#include "character/TriggerInteraction.h"

void TriggerInteraction::OnTriggerEnterHandler() {
    if (_targetInteractable) _targetInteractable->Interact();
}

void TriggerInteraction::Describe(platform::Description& d) const {
    d.Set("hasTarget", _targetInteractable != nullptr);
}
