#pragma once
// A world object that reacts to being tapped (tap-to-interact). It sits on the collider's own
// object, so the tap ray's hit finds it directly.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class RaycastInteractionTarget : public platform::Component {
public:
    // Raises OnActivated.
    virtual void Activate();

    platform::Event<> OnActivated;
};
