/*
 * Animates up to four optional parts through three tween handles, which let UpdateUI and Hide
 * cancel whatever the other left running. Created sets scale and alpha to zero, UpdateUI activates
 * the object and brings both up, and Hide takes both down before it deactivates the object.
 */
#include "presentation/ProgressBar.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

using namespace platform;

void ProgressBar::Created() {
    if (!_canvasGroup || !_barTransform || !_barFill || !_barSubFill)
        Log::Warning("ProgressBar on '{}' lacks its{}{}{}{}; those parts stay still", Object().Path(),
                     _canvasGroup ? "" : " canvas group", _barTransform ? "" : " bar",
                     _barFill ? "" : " fill", _barSubFill ? "" : " sub-fill");
    if (_barTransform) _barTransform->SetLocalScale(Vec3(0));
    if (_canvasGroup) _canvasGroup->Alpha = 0;
}

void ProgressBar::UpdateUI(float currentValue, float maxValue) {
    // Written as a negation so that a NaN maximum is caught too; maxValue <= 0 would let it
    // through to the division.
    if (!(maxValue > 0) || !std::isfinite(currentValue)) {
        Log::Warning("ProgressBar on '{}' got {} of {}; showing it empty", Object().Path(), currentValue,
                     maxValue);
        UpdateUI(0.0f);
        return;
    }
    UpdateUI(currentValue / maxValue);
}

void ProgressBar::UpdateUI(float value) {
    // A hide still running would hide the node again when its shrink ends.
    KillTweens();
    // An earlier Hide may have left the object inactive.
    Object().SetActive(true);
    if (_barTransform) _scaleTween = Tweens::ScaleTo(*_barTransform, 1.0f, PopDuration);
    if (_canvasGroup) _fadeTween = Tweens::Fade(*_canvasGroup, 1, PopDuration);
    if (_barSubFill) _barSubFill->FillAmount = value;
    // The sub-fill already shows the value; this one reaches it after 0.2 + 0.5 = 0.7 seconds.
    if (_barFill) _fillTween = Tweens::FillTo(*_barFill, value, FillDuration).SetDelay(FillDelay);
}

void ProgressBar::Hide() {
    KillTweens();
    if (_canvasGroup) _fadeTween = Tweens::Fade(*_canvasGroup, 0, FadeOutDuration);
    if (_barTransform) {
        // Deactivation hangs on the shrink, since the fade is over sooner (0.15 against 0.2
        // seconds).
        _scaleTween = Tweens::ScaleTo(*_barTransform, 0.0f, PopDuration).OnComplete([this] {
            Object().SetActive(false);
        });
    } else {
        // Without a bar to shrink, a plain delay of the same length stands in. It is kept in
        // _scaleTween so that KillTweens can cancel it, and linked because it captures this.
        _scaleTween = Tweens::DelayedCall(PopDuration, [this] { Object().SetActive(false); }).SetLink(*this);
    }
}

void ProgressBar::KillTweens() {
    _scaleTween.Kill();
    _fadeTween.Kill();
    _fillTween.Kill();
}

void ProgressBar::Describe(Description& d) const {
    if (_barFill) d.Set("fill", _barFill->FillAmount);
    if (_barSubFill) d.Set("subFill", _barSubFill->FillAmount);
    if (_canvasGroup) d.Set("alpha", _canvasGroup->Alpha);
}
