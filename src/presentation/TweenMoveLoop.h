#pragma once
// Swings its node back and forth between where it stands and an offset from there, forever.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

class TweenMoveLoop : public platform::Component {
public:
    void Enabled() override;
    void Disabled() override;

    // Scene configuration.
    platform::Vec3 _offset{0, 0, 0};
    float _duration = 0.5f;  // one way
    platform::Ease _ease = platform::Ease::Linear;

private:
    platform::Vec3 _loopStart{0, 0, 0};
    platform::Tween _tween;
};
