/*
 * Runs a piece from its burst to its collection. Enabled resets the motion and the clock, Frame
 * moves the piece and decides when it is collected, and Apply hands the currency to a flying icon
 * or credits it directly. Init sets fields that Enabled leaves alone, so the two may run in either
 * order, but both must precede collection.
 */
#include "mining/DropCurrency.h"

#include "mining/DropPool.h"
#include "mining/DropToUI.h"
#include "mining/DropUICanvas.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

void DropCurrency::Init(DropUICanvas* canvas, platform::SceneNode* character, const Currency& currency) {
    _dropUiCanvas = canvas;
    _character = character;
    _currency = currency;
}

void DropCurrency::Enabled() {
    // Every time the piece appears (a kept one is woken again for the next drop) it starts anew.
    _gravityCurveX = 0;
    _applyTime = 0;
    // Left set from the last use, this would keep a reused piece motionless and never collected.
    _applied = false;
    // The slide covers about three times this offset in its one second, so x = 2 ends some 6 m
    // away, outside PickUpDistance.
    const float x = platform::Random::Range(-2.0f, 2.0f);
    const float z = platform::Random::Range(-2.0f, 2.0f);
    _movePosition = {x, 0, z};
    _applyDelay = platform::Random::Range(MinApplyDelay, MaxApplyDelay);
}

void DropCurrency::Frame() {
    if (_applied) return;
    const float dt = platform::Time::DeltaTime();
    if (_gravityCurveX < 1) _gravityCurveX += dt;
    if (_model) {
        platform::Vec3 local = _model->LocalPosition();
        // Set from the curve, not added up, so the height cannot drift: a curve value of 0.5 is
        // 1.25 m.
        local.y = _gravity.Evaluate(_gravityCurveX) * HopHeight;
        _model->SetLocalPosition(local);
        const platform::Quat spin =
            platform::Math::AngleAxis(SpinSpeed * dt * platform::Math::Deg2Rad, platform::Math::Up);
        _model->SetLocalRotation(spin * _model->LocalRotation());
    }
    if (_gravityCurveX < 1) Node().Translate(_movePosition * (SlideSpeed * dt));

    _applyTime += dt;
    const bool near = _applyTime >= PickUpAfter && _character &&
                      platform::Math::Length(Node().Position() - _character->Position()) < PickUpDistance;
    // With a delay of 0.2 s the piece collects itself at 1.2 s; a near character can only shorten
    // the time between 1 s and that.
    if (near || _applyTime >= _applyDelay + SelfCollectAfter) Apply();
}

void DropCurrency::Apply() {
    if (_applied) return;
    // Set before the currency is passed on, so one appearance pays once and goes back to the pool
    // once.
    _applied = true;
    DropToUI* icon = nullptr;
    if (_dropUiCanvas && platform::Templates::Has(_dropTemplate)) {
        auto* object =
            DropPool::Take(_dropUiCanvas->Object().GetScene(), _dropTemplate, &_dropUiCanvas->Object());
        icon = object ? object->GetComponent<DropToUI>() : nullptr;
        // An icon without DropToUI cannot carry the currency; it is removed and the piece is
        // credited below.
        if (object && !icon) object->GetScene().Destroy(*object);
    }
    if (!icon) {
        // Without a canvas or an icon there is nothing to fly; the player still gets the piece.
        platform::Log::Warning("Drop piece '{}' has no canvas or icon template '{}'; credited at once",
                               Object().Name(), _dropTemplate);
        _currency.Farm();
        DropPool::Give(Object());
        return;
    }
    platform::Vec2 viewport{0.5f, 0.5f};
    if (const platform::Camera* camera = platform::Camera::Main()) {
        const platform::Vec3 v = camera->WorldToViewportPoint(Node().Position());
        viewport = {v.x, v.y};
    }
    const platform::Vec2 size = _dropUiCanvas->Size();
    // Viewport 0..1 becomes an offset from the canvas centre: 0.75 on a width of 1000 gives 250.
    // Without a camera the icon starts at the centre.
    if (auto* rect = icon->GetComponent<platform::RectTransform>())
        rect->AnchoredPosition = {viewport.x * size.x - size.x / 2, viewport.y * size.y - size.y / 2};
    icon->Init(_dropUiCanvas, _currency);
    // Comes last, because it switches the piece off or destroys it; the icon has the currency by
    // then.
    DropPool::Give(Object());
}

void DropCurrency::Describe(platform::Description& d) const {
    d.Set("currency", _currency.Reference ? _currency.Reference->Name : std::string());
    d.Set("amount", _currency.Amount);
    d.Set("hop", _gravityCurveX);
    d.Set("applyTime", _applyTime);
    d.Set("applyDelay", _applyDelay);
    d.Set("applied", _applied);
}
