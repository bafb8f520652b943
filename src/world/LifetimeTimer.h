#pragma once
// Removes its object after a lifetime, counting the seconds down where a timer display can read them.

#include <chrono>

#include "platform/core/Component.h"
#include "values/IPublicTimer.h"

struct LifetimeTimerDef {
    int Lifetime = 10;  // seconds (0..86400)
};

class LifetimeTimer : public platform::Component, public IPublicTimer {
public:
    static constexpr int MaxLifetime = 86400;
    static constexpr std::chrono::seconds second{1};

    explicit LifetimeTimer(LifetimeTimerDef def = {});

    std::chrono::seconds Timer() const override { return _timer; }
    platform::Event<std::chrono::seconds>& OnTimerUpdated() override { return _onTimerUpdated; }

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Routine Tick();

    int _lifetime;
    std::chrono::seconds _timer{0};
    platform::Event<std::chrono::seconds> _onTimerUpdated;
};
