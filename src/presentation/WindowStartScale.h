#pragma once
// Pops a window in along a scale curve over half a second each time it is enabled, with an
// optional backdrop that is shown while the window is.

#include "platform/core/Component.h"
#include "platform/tween/AnimationCurve.h"

namespace platform {
class SceneObject;
}

class WindowStartScale : public platform::Component {
public:
    void Enabled() override;
    void Disabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration: uniform scale over progress 0..1.
    platform::AnimationCurve _curve = platform::AnimationCurve::Linear(0, 0, 1, 1);
    platform::SceneObject* _back = nullptr;

    // Run-time progress of the pop-in; runs at twice game time, so the pop-in takes 0.5 s.
    float _curveX = 0;
};
