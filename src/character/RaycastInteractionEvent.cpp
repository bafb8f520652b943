/*
 * Overrides the base activation, so it raises OnActivated itself before OnActivation.
 */
#include "character/RaycastInteractionEvent.h"

void RaycastInteractionEvent::Activate() {
    OnActivated();
    OnActivation();
}
