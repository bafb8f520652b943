#pragma once
// Keeps an animated prop running only while the character is near: entering the zone (the
// sphere collider on this object) enables the prop's animator, leaving disables it. At start the
// animator runs for a random 1.5..2 s, so every prop shows its first pose, and is then switched
// off unless the character already stands inside.

#include "character/AbstractTrigger.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
}

struct TriggerAnimatorOnOffDef {
    platform::Animator* Animator = nullptr;
};

class TriggerAnimatorOnOff : public AbstractTrigger {
public:
    explicit TriggerAnimatorOnOff(TriggerAnimatorOnOffDef def = {}) : _animator(def.Animator) {}

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

protected:
    void OnTriggerEnterHandler() override;
    void OnTriggerExitHandler() override;

private:
    platform::Routine Settle();

    platform::Animator* _animator = nullptr;
};
