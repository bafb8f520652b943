#pragma once
// Anything that shows a countdown (a zone's next spawn, a lifetime, a bonus): the time left and an
// announcement of each step of it. Timer displays read it without knowing what counts down.

#include <chrono>

#include "platform/core/Event.h"

class IPublicTimer {
public:
    virtual ~IPublicTimer() = default;
    virtual std::chrono::seconds Timer() const = 0;
    // Raised with the time left at every step of a countdown.
    virtual platform::Event<std::chrono::seconds>& OnTimerUpdated() = 0;
};
