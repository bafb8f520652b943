#pragma once
// A progress bar that pops in and fills when it is updated and fades out when hidden. The sub-fill
// jumps to the new value at once; the main fill catches up after it, which shows the gain.

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace platform {
class CanvasGroup;
class Image;
class SceneNode;
}  // namespace platform

class ProgressBar : public platform::Component {
public:
    static constexpr float PopDuration = 0.2f;
    static constexpr float FillDelay = 0.2f;
    static constexpr float FillDuration = 0.5f;
    static constexpr float FadeOutDuration = 0.15f;

    // value = currentValue / maxValue.
    void UpdateUI(float currentValue, float maxValue);
    // value is the filled fraction, 0..1.
    void UpdateUI(float value);
    void Hide();

    void Created() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    platform::CanvasGroup* _canvasGroup = nullptr;
    platform::SceneNode* _barTransform = nullptr;
    platform::Image* _barFill = nullptr;
    platform::Image* _barSubFill = nullptr;

private:
    void KillTweens();

    platform::Tween _scaleTween;
    platform::Tween _fadeTween;
    platform::Tween _fillTween;
};
