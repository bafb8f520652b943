#pragma once
// Base of the character's trigger zones: reacts to colliders on the character's physics layer
// only. Each of the character's colliders crossing the boundary makes its own pair of calls.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class AbstractTrigger : public platform::Component {
public:
    static constexpr int CharacterLayer = 6;

    void TriggerEnter(platform::Collider& other) override;
    void TriggerExit(platform::Collider& other) override;

    platform::Event<> OnTriggerEntered;
    platform::Event<> OnTriggerExited;

protected:
    virtual void OnTriggerEnterHandler() = 0;
    virtual void OnTriggerExitHandler() = 0;
};
