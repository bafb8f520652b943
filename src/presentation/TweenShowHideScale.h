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

struct TweenShowHideScaleDef {
    float Duration = 0.5f;  // seconds of a pop-in and of a shrink
    platform::Ease ShowEase = platform::Ease::OutQuad;
    platform::Ease HideEase = platform::Ease::InQuad;
    platform::SceneObject* HolderGO = nullptr;  // shown and hidden; unset: the own object
    bool DefaultState = false;                  // true: the holder starts shown
};

class TweenShowHideScale : public platform::Component {
public:
    explicit TweenShowHideScale(TweenShowHideScaleDef def = {})
        : _duration(def.Duration),
          _showEase(def.ShowEase),
          _hideEase(def.HideEase),
          _holderGO(def.HolderGO),
          _defaultState(def.DefaultState) {}

    void Show();
    void Hide();
    // The authored scale, taken at creation: where each pop-in ends.
    platform::Vec3 DefaultScale() const { return _defaultScale; }

    void Created() override;
    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    platform::SceneObject& Holder() const;

    float _duration = 0.5f;
    platform::Ease _showEase = platform::Ease::OutQuad;
    platform::Ease _hideEase = platform::Ease::InQuad;
    platform::SceneObject* _holderGO = nullptr;
    bool _defaultState = false;
    platform::Vec3 _defaultScale{1, 1, 1};

    platform::Tween _tween;
};
