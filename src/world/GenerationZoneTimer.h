#pragma once
// A generation zone that shows its countdown to the next spawn and stops at a total limit: at the
// limit it checks every 10 s, without a countdown, whether an object has gone.

#include <chrono>

#include "values/IPublicTimer.h"
#include "world/GenerationZone.h"

class GenerationZoneTimer : public GenerationZone, public IPublicTimer {
public:
    static constexpr std::chrono::seconds LimitCheck{10};

    using GenerationZone::GenerationZone;

    std::chrono::seconds Timer() const override { return _timer; }
    platform::Event<std::chrono::seconds>& OnTimerUpdated() override { return _onTimerUpdated; }
    // Counts time down in steps of one second, announcing each.
    platform::Routine Alarm(std::chrono::seconds time);

    void Describe(platform::Description& d) const override;

protected:
    platform::Routine SpawnAsync() override;

private:
    std::chrono::seconds _timer{0};
    const std::chrono::seconds _second{1};
    platform::Event<std::chrono::seconds> _onTimerUpdated;
};
