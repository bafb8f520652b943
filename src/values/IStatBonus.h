#pragma once
// A stat that a timed bonus can boost. The bonus controller (economy/) grants and ticks bonuses
// through this; the badges on screen follow its events.

#include "platform/core/Event.h"

class IStatBonus {
public:
    virtual ~IStatBonus() = default;

    // Raised when a bonus starts from idle (not when a running one is extended).
    virtual platform::Event<IStatBonus&>& OnBonusActivation() = 0;
    // Raised by the tick that brings the timer to 0.
    virtual platform::Event<IStatBonus&>& OnBonusEnd() = 0;
    // Raised on every tick with the seconds left.
    virtual platform::Event<int>& OnTimerTick() = 0;
    // Seconds of bonus left; 0 or less when idle.
    virtual int Timer() const = 0;
    virtual void ActivateBonus(int duration) = 0;
    virtual void TickTimer() = 0;
};
