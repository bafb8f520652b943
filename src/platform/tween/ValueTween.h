#pragma once
// One number eased from a start to an end, owned and advanced by its user (a component's own
// frame step) instead of the TweenSystem: nothing is registered or allocated, so it suits effects
// that restart on every hit.

#include "platform/tween/Ease.h"

namespace platform {

struct ValueTween {
    float From = 0;
    float To = 1;
    float Duration = 0;  // seconds; 0 reaches To on the first Update
    float Delay = 0;     // seconds at From before it moves
    platform::Ease Ease = platform::Ease::OutQuad;

    // Runs again from the start with the fields as they are.
    void Start();
    // The same from `from` to `to` over `duration` seconds.
    void Start(float from, float to, float duration);
    void Stop() { _running = false; }

    // Advances by `dt` seconds and returns the value; a stopped or finished tween stays put.
    float Update(float dt);
    float Value() const;
    bool Running() const { return _running; }
    // Reached To since the last Start (a Stop on the way does not count).
    bool Done() const { return _done; }

private:
    float Progress() const;

    float _time = 0;  // seconds since Start, delay included
    bool _running = false;
    bool _started = false;
    bool _done = false;
};

}  // namespace platform
