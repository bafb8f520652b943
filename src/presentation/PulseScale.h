#pragma once
// A short scale pulse of its node (a third of a second at time scale 1), on request or over and
// over. Other components read the pulse's progress to follow it (WhitePulseImage).

#include <utility>

#include "platform/core/Component.h"
#include "platform/tween/AnimationCurve.h"

struct PulseScaleDef {
    // Extra scale over pulse progress 0..1, times 0.3.
    platform::AnimationCurve PulseCurve{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
    bool AlwaysPulse = false;  // pulse over and over, not only on request
    float TimeScale = 1;       // pulses per third of a second
};

class PulseScale : public platform::Component {
public:
    explicit PulseScale(PulseScaleDef def = {})
        : _pulseCurve(std::move(def.PulseCurve)), _alwaysPulse(def.AlwaysPulse), _timeScale(def.TimeScale) {}

    void DoPulse() { _isPulsed = true; }
    void StopPulse() { _isPulsed = false; }
    bool IsPulsed() const { return _isPulsed; }
    // Progress of the running pulse, 0..1.
    float Progress() const { return _curveX; }
    // The pulse curve's value at the current progress.
    float GetCurveX() const { return _pulseCurve.Evaluate(_curveX); }

    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::AnimationCurve _pulseCurve;
    bool _alwaysPulse = false;
    float _timeScale = 1;

    float _curveX = 0;
    bool _isPulsed = false;
};
