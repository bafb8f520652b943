#pragma once
// A climbable wall's zone. Its node defines the wall: forward points into the wall, the pivot
// marks the surface; its node or an ancestor carries a (kinematic, for a still wall) body.

#include "character/AbstractTrigger.h"

class ClimbTrigger : public AbstractTrigger {
public:
    // A wall that goes away while climbed must not leave the character holding on to it.
    void Disabled() override;

protected:
    void OnTriggerEnterHandler() override;
    void OnTriggerExitHandler() override;
};
