#pragma once
// Starts its interactable once the character has stayed in the zone for the delay. Entering
// (again) starts the dwell from zero; leaving before it ends cancels it, so nothing happens.

#include "character/AbstractTrigger.h"
#include "character/IInteractable.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

struct TriggerInteractionDelayedDef {
    IInteractable* TargetInteractable = nullptr;  // unset: the dwell ends in nothing
    float Delay = 1;                              // seconds of dwell, 0..60
};

class TriggerInteractionDelayed : public AbstractTrigger {
public:
    static constexpr float MaxDelay = 60;

    explicit TriggerInteractionDelayed(TriggerInteractionDelayedDef def = {});

    IInteractable* TargetInteractable() const { return _targetInteractable; }
    void SetTargetInteractable(IInteractable* target) { _targetInteractable = target; }
    float DelaySeconds() const { return _delay; }
    bool IsDwelling() const { return static_cast<bool>(_dwell); }

    void Describe(platform::Description& d) const override;

    // Raised with the delay in seconds when a dwell begins.
    platform::Event<float> OnInteractionStart;

protected:
    void OnTriggerEnterHandler() override;
    void OnTriggerExitHandler() override;

private:
    platform::Routine Dwell();

    IInteractable* _targetInteractable = nullptr;
    float _delay = 1;
    platform::RoutineHandle _dwell;
};
