#pragma once
// A short scale pulse of its node (a third of a second at time scale 1), on request or over and
// over. Other components read the pulse's progress to follow it (WhitePulseImage).

#include "platform/core/Component.h"
#include "platform/tween/AnimationCurve.h"

class PulseScale : public platform::Component {
public:
    void DoPulse() { _isPulsed = true; }
    void StopPulse() { _isPulsed = false; }
    // The pulse curve's value at the current progress.
    float GetCurveX() const { return _pulseCurve.Evaluate(_curveX); }

    void Frame() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration: extra scale over pulse progress 0..1, times 0.3.
    platform::AnimationCurve _pulseCurve{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
    bool _alwaysPulse = false;
    float _timeScale = 1;

    // Run-time.
    float _curveX = 0;
    bool _isPulsed = false;
};
