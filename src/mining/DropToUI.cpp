/*
 * Moves an icon from where it was placed to a point on the drop canvas, then pays its currency and
 * hands the object to DropPool. Enabled clears the flight state, Begin fixes start, target and
 * bow, and Frame advances the flight until DestroySelf ends it. Init and the placement must come
 * before the first frame, because Begin reads both.
 */
#include "mining/DropToUI.h"

#include <algorithm>

#include "mining/DropPool.h"
#include "mining/DropUICanvas.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "values/WalletUI.h"

platform::Event<>& DropToUI::OnDropApplied() {
    return WalletUI::OnDropApplied();
}

void DropToUI::Init(DropUICanvas* dropUICanvas, const Currency& currency) {
    _dropUICanvas = dropUICanvas;
    _currency = currency;
}

void DropToUI::Created() {
    _rect = GetComponent<platform::RectTransform>();
}

platform::Vec2 DropToUI::Position() const {
    return _rect ? _rect->AnchoredPosition : platform::Vec2(0);
}

void DropToUI::SetPosition(platform::Vec2 p) {
    if (_rect) _rect->AnchoredPosition = p;
}

void DropToUI::Enabled() {
    // A kept icon woken again flies anew; where from is known once it has been placed.
    _started = false;
    _arrived = false;
    _positionTime = 0;
}

void DropToUI::Begin() {
    _started = true;
    _spread = platform::Random::Range(MinSpread, MaxSpread);
    _startPosition = Position();
    // Taken once and not followed afterwards. Without a canvas it equals the start, so the icon
    // only bows in place and still pays.
    targetPosition = _dropUICanvas ? _dropUICanvas->TargetFor(_currency.Reference.get()) : _startPosition;
}

void DropToUI::FirstFrame() {
    if (!_started) Begin();
}

void DropToUI::Frame() {
    if (_arrived) return;
    // Checked here as well as in FirstFrame, so whichever runs first after waking sets up the
    // flight.
    if (!_started) Begin();
    if (_positionTime < 1) _positionTime += FlightSpeed * platform::Time::DeltaTime();
    const float s = _scale.Evaluate(_positionTime);
    Node().SetLocalScale({s, s, 1});
    // The last step can overshoot: frames of 0.1 s add 0.15 each, so the seventh reaches 1.05. The
    // clamp ends the line on the target, while both curves are read at 1.05.
    const float along = std::clamp(_positionTime, 0.0f, 1.0f);
    const platform::Vec2 line = _startPosition + (targetPosition - _startPosition) * along;
    SetPosition(line + platform::Vec2(0, _spread * _offsetY.Evaluate(_positionTime)));
    if (_positionTime >= 1) DestroySelf();
}

void DropToUI::DestroySelf() {
    if (_arrived) return;
    _arrived = true;
    OnDropApplied().Raise();
    if (WalletUI* wallet = WalletUI::Instance(); wallet && _currency.Reference)
        wallet->NoteArrival(*_currency.Reference, _currency.Amount);
    _currency.Farm();
    // Comes last because the object may be removed from the scene here.
    DropPool::Give(Object());
}

void DropToUI::Describe(platform::Description& d) const {
    d.Set("currency", _currency.Reference ? _currency.Reference->Name : std::string());
    d.Set("amount", _currency.Amount);
    d.Set("positionTime", _positionTime);
    d.Set("position", Position());
    d.Set("target", targetPosition);
    if (_rect) {
        const platform::UiRect r = _rect->ScreenRect();
        d.Set("screenRect", std::vector<double>{r.X, r.Y, r.Width, r.Height});
    }
}
