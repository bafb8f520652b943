#pragma once
// Pairs a purchase point (or any character trigger) with the feedback played for it. It does
// nothing by itself: whoever reacts to the trigger plays the feedback it names.

#include <functional>

#include "character/ICharacterTrigger.h"
#include "platform/core/Component.h"

struct OnCharacterTriggerFeedbackDef {
    ICharacterTrigger* Trigger = nullptr;
    std::function<void()> OnTriggerPlayer = {};  // the feedback sequence; unset: nothing plays
};

class OnCharacterTriggerFeedback : public platform::Component {
public:
    explicit OnCharacterTriggerFeedback(OnCharacterTriggerFeedbackDef def = {})
        : _trigger(def.Trigger), _onTriggerPlayer(std::move(def.OnTriggerPlayer)) {}

    ICharacterTrigger* Trigger() const { return _trigger; }
    const std::function<void()>& OnTriggerPlayer() const { return _onTriggerPlayer; }

    void Describe(platform::Description& d) const override {
        d.Set("hasTrigger", _trigger != nullptr);
        d.Set("hasPlayer", static_cast<bool>(_onTriggerPlayer));
    }

private:
    ICharacterTrigger* _trigger = nullptr;
    std::function<void()> _onTriggerPlayer;
};
