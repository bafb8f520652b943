#pragma once
// Sits on the guide's figure, beside its animator, and passes the attack clip's event on: the
// clip names "EventAttack" at the moment the swing lands, and the guide acts then rather than
// when the trigger is fired.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class Animator;
}

struct TutorialGidEventListenerDef {
    // Whose clip events to relay; null: the animator on the listener's own object.
    platform::Animator* Animator = nullptr;
};

class TutorialGidEventListener : public platform::Component {
public:
    // The clip event this listener relays.
    static constexpr const char* AttackEventName = "EventAttack";

    explicit TutorialGidEventListener(TutorialGidEventListenerDef def = {});

    // Called by the attack clip's event; raises OnAttack.
    void EventAttack();

    platform::Event<> OnAttack;

    int AttacksRelayed() const { return _attacksRelayed; }

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    void ClipEvent(const std::string& name);

    platform::Animator* _animator = nullptr;
    int _attacksRelayed = 0;
};
