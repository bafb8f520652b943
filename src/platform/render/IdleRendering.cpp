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
    if (!_started) {
        // The run's start counts as activity, so a game left alone from launch idles too.
        _started = true;
        _lastActivity = now;
    } else if (Idle(now) && now - _lastDrawn < 1.0 / _rate - FrameSlack) {
        return false;
    }
    _lastDrawn = now;
    return true;
}

}  // namespace platform
