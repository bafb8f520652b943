#pragma once
// Plays a per-axis scale animation on a node at the end of each frame, once or over and over.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/tween/AnimationCurve.h"

namespace platform {
class SceneNode;
}

struct SizeAnimationDef;

class SizeAnimation : public platform::Component {
public:
    // Scale factors per axis over progress 0..1 of one period.
    struct SizeCurves {
        platform::AnimationCurve X = platform::AnimationCurve::Constant(1);
        platform::AnimationCurve Y = platform::AnimationCurve::Constant(1);
        platform::AnimationCurve Z = platform::AnimationCurve::Constant(1);
    };

    // The definition follows the class, since it holds the class's own curves.
    SizeAnimation();
    explicit SizeAnimation(SizeAnimationDef def);

    // Stops a running animation and starts it anew from timer 0.
    void Play();
    void Stop();
    bool IsPlaying() const { return static_cast<bool>(_routine); }

    void Created() override;
    void Disabled() override;
    void Describe(platform::Description& d) const override;

    // Run-time.
    platform::Vec3 localScale{1, 1, 1};  // base scale, taken at creation
    float timer = 0;

private:
    platform::Routine Animate();
    void ApplyScale();

    platform::SceneNode* _animationObject = nullptr;
    SizeCurves _sizeAnimation;
    float _timeStep = 1;
    bool _start = false;
    bool _loop = true;

    platform::RoutineHandle _routine;
};

struct SizeAnimationDef {
    platform::SceneNode* AnimationObject = nullptr;  // scaled; unset: the own node
    ::SizeAnimation::SizeCurves SizeAnimation;
    float TimeStep = 1;  // period in seconds
    bool Start = false;  // play at creation
    bool Loop = true;    // false: stop after one period
};
