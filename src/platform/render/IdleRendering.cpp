#include "platform/render/IdleRendering.h"

#include "platform/core/Log.h"
#include "platform/store/Settings.h"

#include <cmath>

namespace platform {

IdleRendering::IdleRendering(double idleRate, double idleAfter)
    : _rate(std::isfinite(idleRate) ? idleRate : 0),
      _after(std::isfinite(idleAfter) && idleAfter >= 0 ? idleAfter : DefaultAfter) {}

IdleRendering IdleRendering::FromSettings() {
    const int rate = Settings::GetInt(RateSettingKey, DefaultRate);
    const double after = Settings::GetFloat(AfterSettingKey, static_cast<float>(DefaultAfter));
    if (!(after >= 0) || !std::isfinite(after))
        Log::Warning("'{}' holds {}, which is not a number of seconds; idle after {} s", AfterSettingKey,
                     after, DefaultAfter);
    return IdleRendering(rate, after);
}

void IdleRendering::NoteActivity(double now) {
    _lastActivity = now;
}

bool IdleRendering::Idle(double now) const {
    if (_rate <= 0) return false;
    if (!_focused) return true;
    return _started && now - _lastActivity >= _after;
}

bool IdleRendering::ShouldDraw(double now) {
    const double period = _rate > 0 ? 1.0 / _rate : 0;
    if (!_started) {
        // The run's start counts as activity, so a game left alone from launch idles too.
        _started = true;
        _lastActivity = now;
    } else if (Idle(now)) {
        if (now < _due - FrameSlack) return false;
        // The next draw is due a period after this one was due, not after it happened: frames
        // land on the display's beat, and waiting a period from each would lose part of a frame
        // every time (8 a second would come out as 7.5). A draw more than a period late starts
        // the beat again rather than catching up.
        _due = now - _due > period ? now + period : _due + period;
        _lastDrawn = now;
        return true;
    }
    _due = now + period;
    _lastDrawn = now;
    return true;
}

}  // namespace platform
