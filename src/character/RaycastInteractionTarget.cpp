/*
 * The base reaction to a tap only notifies OnActivated's subscribers.
 */
#include "character/RaycastInteractionTarget.h"

void RaycastInteractionTarget::Activate() {
    OnActivated();
}
