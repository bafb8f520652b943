#pragma once
// Plays a per-axis scale animation on a node at the end of each frame, once or over and over.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/tween/AnimationCurve.h"

namespace platform {
class SceneNode;
}

class SizeAnimation : public platform::Component {
public:
    // Scale factors per axis over progress 0..1 of one period.
    struct SizeCurves {
        platform::AnimationCurve x = platform::AnimationCurve::Constant(1);
        platform::AnimationCurve y = platform::AnimationCurve::Constant(1);
        platform::AnimationCurve z = platform::AnimationCurve::Constant(1);
    };

    // Stops a running animation and starts it anew from timer 0.
    void Play();
    void Stop();
    bool IsPlaying() const { return static_cast<bool>(_routine); }

    void Created() override;
    void Disabled() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration. Null animationObject: the own node.
    platform::SceneNode* animationObject = nullptr;
    SizeCurves sizeAnimation;
    float timeStep = 1;  // period in seconds
    bool start = false;  // play at creation
    bool loop = true;

    // Run-time.
    platform::Vec3 localScale{1, 1, 1};  // base scale, taken at creation
    float timer = 0;

private:
    platform::Routine Animate();
    void ApplyScale();

    platform::RoutineHandle _routine;
};
