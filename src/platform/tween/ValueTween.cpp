/*
 * Start resets a clock, Update adds to it, and Value works out the result from that clock and the
 * public fields on each call, so a changed From or To shows at once.
 */
#include "platform/tween/ValueTween.h"

#include <algorithm>

namespace platform {

void ValueTween::Start() {
    _time = 0;
    _running = true;
    _started = true;
    _done = false;
}

void ValueTween::Start(float from, float to, float duration) {
    From = from;
    To = to;
    Duration = duration;
    Start();
}

float ValueTween::Progress() const {
    const float moving = _time - Delay;
    if (moving < 0) return 0;
    // With Delay 0.5 and Duration 2, a clock of 1.5 gives (1.5 - 0.5) / 2 = 0.5. The test also
    // avoids dividing by zero.
    return Duration > 0 ? std::min(moving / Duration, 1.0f) : 1.0f;
}

float ValueTween::Update(float dt) {
    if (_running) {
        _time += dt;
        if (Progress() >= 1) _running = false, _done = true;
    }
    return Value();
}

float ValueTween::Value() const {
    if (!_started) return From;
    return From + (To - From) * Evaluate(Ease, Progress());
}

}  // namespace platform
