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

struct ProgressBarDef {
    platform::CanvasGroup* CanvasGroup = nullptr;  // faded in and out with the bar
    platform::SceneNode* BarTransform = nullptr;   // scaled from nothing when the bar pops in
    platform::Image* BarFill = nullptr;            // catches up with the value after FillDelay
    platform::Image* BarSubFill = nullptr;         // jumps to the value at once
};

class ProgressBar : public platform::Component {
public:
    static constexpr float PopDuration = 0.2f;
    static constexpr float FillDelay = 0.2f;
    static constexpr float FillDuration = 0.5f;
    static constexpr float FadeOutDuration = 0.15f;

    explicit ProgressBar(ProgressBarDef def = {})
        : _canvasGroup(def.CanvasGroup),
          _barTransform(def.BarTransform),
          _barFill(def.BarFill),
          _barSubFill(def.BarSubFill) {}

    // value = currentValue / maxValue.
    void UpdateUI(float currentValue, float maxValue);
    // value is the filled fraction, 0..1.
    void UpdateUI(float value);
    void Hide();

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    void KillTweens();

    platform::CanvasGroup* _canvasGroup = nullptr;
    platform::SceneNode* _barTransform = nullptr;
    platform::Image* _barFill = nullptr;
    platform::Image* _barSubFill = nullptr;

    platform::Tween _scaleTween;
    platform::Tween _fadeTween;
    platform::Tween _fillTween;
};
