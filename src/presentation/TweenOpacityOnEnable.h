#pragma once
// Fades an image in to its authored opacity every time the component is enabled.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class Image;
}

class TweenOpacityOnEnable : public platform::Component {
public:
    // Fades the image's alpha to value over _duration.
    void TweenTo(float value);

    void Created() override;
    void Enabled() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration. Null _image: the image on the own object, taken at creation.
    platform::Image* _image = nullptr;
    float _duration = 0.5f;

    // Run-time, taken from the image at creation.
    float _targetOpacity = 1;
    platform::Color _baseColor{1, 1, 1, 1};

private:
    platform::Tween _tween;
};
