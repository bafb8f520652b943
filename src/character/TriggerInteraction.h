#pragma once
// Starts its interactable the moment the character enters the zone; leaving does nothing.

#include "character/AbstractTrigger.h"
#include "character/IInteractable.h"

struct TriggerInteractionDef {
    IInteractable* TargetInteractable = nullptr;  // unset: the zone reacts to nothing
};

class TriggerInteraction : public AbstractTrigger {
public:
    explicit TriggerInteraction(TriggerInteractionDef def = {})
        : _targetInteractable(def.TargetInteractable) {}

    IInteractable* TargetInteractable() const { return _targetInteractable; }
    void SetTargetInteractable(IInteractable* target) { _targetInteractable = target; }

    void Describe(platform::Description& d) const override;

protected:
    void OnTriggerEnterHandler() override;
    void OnTriggerExitHandler() override {}

private:
    IInteractable* _targetInteractable = nullptr;
};
