#pragma once
// Swings its node back and forth between where it stands and an offset from there, forever.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

struct TweenMoveLoopDef {
    platform::Vec3 Offset{0, 0, 0};  // local units from the starting spot to the far end
    float Duration = 0.5f;           // seconds, one way
    platform::Ease Ease = platform::Ease::Linear;
};

class TweenMoveLoop : public platform::Component {
public:
    explicit TweenMoveLoop(TweenMoveLoopDef def = {})
        : _offset(def.Offset), _duration(def.Duration), _ease(def.Ease) {}

    void Enabled() override;
    void Disabled() override;

private:
    platform::Vec3 _offset{0, 0, 0};
    float _duration = 0.5f;
    platform::Ease _ease = platform::Ease::Linear;
    platform::Vec3 _loopStart{0, 0, 0};
    platform::Tween _tween;
};
