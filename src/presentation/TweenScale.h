#pragma once
// Grows its node from a fraction of its authored size to full size when it is created.

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

struct TweenScaleDef {
    float Duration = 0.5f;  // seconds of the growth
    platform::Ease Ease = platform::Ease::OutQuad;
    float StartScale = 0.1f;  // fraction of the full size to grow from
};

class TweenScale : public platform::Component {
public:
    explicit TweenScale(TweenScaleDef def = {})
        : _duration(def.Duration), _ease(def.Ease), _startScale(def.StartScale) {}

    // The full (uniform) size: the authored x scale, taken at creation.
    float MainScale() const { return _mainScale; }

    void Created() override;

private:
    float _duration = 0.5f;
    platform::Ease _ease = platform::Ease::OutQuad;
    float _startScale = 0.1f;

    float _mainScale = 1;
};
