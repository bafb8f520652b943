/*
 * Remembers the image's colour once at creation, then on each enable resets it to transparent and
 * fades to the remembered alpha.
 */
#include "presentation/TweenOpacityOnEnable.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

using namespace platform;

void TweenOpacityOnEnable::Created() {
    if (!_image) _image = GetComponent<Image>();
    if (!_image) {
        Log::Warning("TweenOpacityOnEnable on '{}' has no Image; it fades nothing", Object().Path());
        return;
    }
    // Read before the alpha is zeroed below; in the other order every fade would end at 0.
    _baseColor = _image->Color;
    _targetOpacity = _baseColor.A;
    _image->Color.A = 0;
}

void TweenOpacityOnEnable::Enabled() {
    if (!_image) return;
    Color transparent = _baseColor;
    transparent.A = 0;
    _image->Color = transparent;
    TweenTo(_targetOpacity);
}

void TweenOpacityOnEnable::TweenTo(float value) {
    if (!_image) return;
    // The old fade goes first, so two tweens never pull the same alpha.
    _tween.Kill();
    _tween = Tweens::Fade(*_image, value, _duration);
}

void TweenOpacityOnEnable::Describe(Description& d) const {
    d.Set("targetOpacity", _targetOpacity);
    d.Set("baseColor", _baseColor);
    d.Set("duration", _duration);
}
