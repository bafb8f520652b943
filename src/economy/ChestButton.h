#pragma once
// A small trigger that runs its scene-configured action when the character enters it.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class ChestButton : public platform::Component {
public:
    void TriggerEnter(platform::Collider& other) override;
    void Describe(platform::Description& d) const override;

    int Presses() const { return _presses; }

    // Scene configuration.
    platform::Event<> Action;

private:
    int _presses = 0;
};
