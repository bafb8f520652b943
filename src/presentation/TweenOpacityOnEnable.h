#pragma once
// Fades an image in to its authored opacity every time the component is enabled.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class Image;
}

struct TweenOpacityOnEnableDef {
    platform::Image* Image = nullptr;  // unset: the image on the own object, taken at creation
    float Duration = 0.5f;             // seconds of a fade
};

class TweenOpacityOnEnable : public platform::Component {
public:
    explicit TweenOpacityOnEnable(TweenOpacityOnEnableDef def = {})
        : _image(def.Image), _duration(def.Duration) {}

    // The image's authored opacity, taken at creation: where each fade-in ends.
    float TargetOpacity() const { return _targetOpacity; }
    // Fades the image's alpha to value over _duration.
    void TweenTo(float value);

    void Created() override;
    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Image* _image = nullptr;
    float _duration = 0.5f;
    // Taken from the image at creation.
    float _targetOpacity = 1;
    platform::Color _baseColor{1, 1, 1, 1};
    platform::Tween _tween;
};
