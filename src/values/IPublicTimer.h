#pragma once
// Anything that shows a countdown (a zone's next spawn, a timer gift, a wheel button), read by
// the timer displays.

#include <chrono>

#include "platform/core/Event.h"

class IPublicTimer {
public:
    virtual ~IPublicTimer() = default;
    // Time left.
    virtual std::chrono::seconds Timer() const = 0;
    // Raised with the time left as the countdown runs.
    virtual platform::Event<std::chrono::seconds>& OnTimerUpdated() = 0;
};
