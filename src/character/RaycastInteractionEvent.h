#pragma once
// A tap target whose reaction is configured in the scene.

#include "character/RaycastInteractionTarget.h"

class RaycastInteractionEvent : public RaycastInteractionTarget {
public:
    // Raises OnActivated, then runs OnActivation.
    void Activate() override;

    // Scene configuration.
    platform::Event<> OnActivation;
};
