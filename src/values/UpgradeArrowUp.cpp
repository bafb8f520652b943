/*
 * Plays a two-part upgrade effect and then hides its own object. Enabled puts each part at its
 * start, and Frame first brings the coin in, then pulses once, fades the coin out and raises the
 * arrow with its shine. Scales, alphas and the coin's position are read back from the scene each
 * frame, so the scene itself holds much of the animation's state.
 */
#include "values/UpgradeArrowUp.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "presentation/PulseScale.h"

namespace {
// Moves current by the fraction clamp(dt × rate, 0, 1) of what is left to target.
float Toward(float current, float target, float rate, float dt) {
    // The clamp keeps a long frame from overshooting. At rate 10 a dt of 0.02 covers 0.2 of the
    // distance left, and a dt of 0.1 or more lands on the target.
    return current + (target - current) * std::clamp(dt * rate, 0.0f, 1.0f);
}
platform::Vec2 Toward(platform::Vec2 current, platform::Vec2 target, float rate, float dt) {
    return current + (target - current) * std::clamp(dt * rate, 0.0f, 1.0f);
}
void SetScale(platform::RectTransform* rect, float scale) {
    if (rect) rect->Node().SetLocalScale({scale, scale, 1});
}
float ScaleOf(const platform::RectTransform* rect) {
    return rect ? rect->Node().LocalScale().x : 0;
}
}  // namespace

void UpgradeArrowUp::Enabled() {
    // Frame continues from whatever values it finds, so a replay needs all of them reset here.
    _offset = StartOffset;
    if (_arrowRect) _arrowRect->AnchoredPosition = {0, StartOffset};
    SetScale(_arrowRect, 0);
    if (_shine) _shine->Alpha = 0;
    if (_coin) _coin->AnchoredPosition = {CoinStartX, CoinStartY};
    SetScale(_coin, 0);
    if (_coinAlpha) _coinAlpha->Alpha = 0;
    _lifeTime = 0;
    _offsetTime = 0;
    _isPressed = false;
}

void UpgradeArrowUp::Frame() {
    const float dt = platform::Time::DeltaTime();
    // At 1.5 per second the coin part lasts about two thirds of a second.
    _lifeTime += 1.5f * dt;
    if (_lifeTime <= 1) {
        // The last step can pass 1: with dt 0.02 the time goes from 0.96 to 1.02, so the curve is
        // also evaluated slightly beyond its end.
        if (_offsetTime < 1) _offsetTime += 3 * dt;
        SetScale(_coin, Toward(ScaleOf(_coin), 1, 10, dt));
        if (_coinAlpha) _coinAlpha->Alpha = Toward(_coinAlpha->Alpha, 1, 15, dt);
        if (_coin)
            _coin->AnchoredPosition =
                Toward(_coin->AnchoredPosition, {0, _coinOffsetCutve.Evaluate(_offsetTime) * 150}, 10, dt);
        return;
    }
    // Lets the pulse start once per showing, on the first frame after the coin part.
    if (!_isPressed) {
        _isPressed = true;
        if (_pulse) _pulse->DoPulse();
    }
    if (_coinAlpha) _coinAlpha->Alpha = Toward(_coinAlpha->Alpha, 0, 20, dt);
    SetScale(_coin, Toward(ScaleOf(_coin), 1.5f, 20, dt));
    _offset = Toward(_offset, EndOffset, 10, dt);
    if (_arrowRect) _arrowRect->AnchoredPosition = {0, _offset};
    SetScale(_arrowRect, Toward(ScaleOf(_arrowRect), 1, 15, dt));
    if (_shine)
        _shine->Alpha = _offset < 15 ? Toward(_shine->Alpha, 1, 15, dt) : Toward(_shine->Alpha, 0, 10, dt);
    // Ends the effect; Frame has no other exit from its second part.
    if (_offset >= DoneOffset) Object().SetActive(false);
}

void UpgradeArrowUp::Describe(platform::Description& d) const {
    d.Set("lifeTime", _lifeTime);
    d.Set("offset", _offset);
    d.Set("isPressed", _isPressed);
    d.Set("arrowScale", ScaleOf(_arrowRect));
    d.Set("coinAlpha", _coinAlpha ? _coinAlpha->Alpha : 0.0f);
}
