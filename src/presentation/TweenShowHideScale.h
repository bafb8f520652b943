#pragma once
// Pops its node in from nothing whenever it is enabled, and shrinks it away before hiding the
// holder object (usually a window root above it).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform {
class SceneObject;
}

class TweenShowHideScale : public platform::Component {
public:
    void Show();
    void Hide();

    void Created() override;
    void Enabled() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    float _duration = 0.5f;
    platform::Ease _showEase = platform::Ease::OutQuad;
    platform::Ease _hideEase = platform::Ease::InQuad;
    // Null: the component's own object.
    platform::SceneObject* _holderGO = nullptr;
    bool _defaultState = false;  // true: the holder starts shown

    // Run-time: the authored scale, taken at creation.
    platform::Vec3 _defaultScale{1, 1, 1};

private:
    platform::SceneObject& Holder() const;

    platform::Tween _tween;
};
