#pragma once
// Runs its configured reaction when the character enters the zone.

#include "character/AbstractTrigger.h"
#include "platform/core/Event.h"

class TriggerSceneEvent : public AbstractTrigger {
public:
    void Describe(platform::Description& d) const override {
        d.Set("handlers", static_cast<int>(OnTriggerEnterEvent.Count()));
    }

    // Scene configuration.
    platform::Event<> OnTriggerEnterEvent;

protected:
    void OnTriggerEnterHandler() override { OnTriggerEnterEvent.Raise(); }
    void OnTriggerExitHandler() override {}
};
