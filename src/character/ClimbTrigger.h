#pragma once
// A climbable wall's zone. Its node defines the wall: forward points into the wall, the pivot
// marks the surface; its node or an ancestor carries a (kinematic, for a still wall) body.

#include "character/AbstractTrigger.h"

class ClimbTrigger : public AbstractTrigger {
protected:
    void OnTriggerEnterHandler() override;
    void OnTriggerExitHandler() override;
};
