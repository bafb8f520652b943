#pragma once
// Grows its node from a fraction of its authored size to full size when it is created.

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

class TweenScale : public platform::Component {
public:
    void Created() override;

    // Scene configuration.
    float _duration = 0.5f;
    platform::Ease _ease = platform::Ease::OutQuad;
    float _startScale = 0.1f;  // fraction of the full size to grow from

    // Run-time: the full (uniform) size, the authored x scale.
    float _mainScale = 1;
};
