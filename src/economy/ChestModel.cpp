/*
 * Drives the chest through idle, opening and closing. A callback ends the opening, while Frame
 * polls for the end of the closing, which is the open clip played backwards. Without a player or
 * open clip both steps complete at once, with the same events in the same order.
 */
#include "economy/ChestModel.h"

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

ChestModel::ChestModel(ChestModelDef def)
    : _priceCanvas(def.PriceCanvas),
      _idle(std::move(def.Idle)),
      _open(std::move(def.Open)),
      _player(def.Player) {}

void ChestModel::Created() {
    if (!_player) _player = GetComponent<platform::AnimationPlayer>();
    if (!_player)
        platform::Log::Warning("Chest model '{}' has no animation player; it opens at once", Object().Path());
}

void ChestModel::FirstFrame() {
    PlayIdle();
}

void ChestModel::OpenAnimation() {
    _isReady = false;
    _opening = true;
    // Keeps Frame from finishing an earlier close during this opening.
    _closing = nullptr;
    FadePrice(0);
    if (!_player || !_open) {
        Opened();
        return;
    }
    platform::AnimationState* state = _player->Layer(0).Play(
        platform::ClipTransition{.Clip = _open, .FadeDuration = 0.1f, .Speed = OpenSpeed});
    if (!state) {
        Opened();
        return;
    }
    state->OnEnd = [this] { Opened(); };
}

void ChestModel::Opened() {
    _opening = false;
    // Handlers run before the closing starts, so Chest grants its reward here while the model is
    // still not ready.
    OnOpened.Raise();
    CloseAnimation();
}

void ChestModel::CloseAnimation() {
    _closing = nullptr;
    if (!_player || !_open) {
        Closed();
        return;
    }
    _closing = _player->Layer(0).Play(platform::ClipTransition{
        .Clip = _open, .FadeDuration = 0, .Speed = -1, .NormalizedStartTime = CloseFrom});
    if (!_closing) Closed();
}

void ChestModel::Frame() {
    // The player calls back at the end of a clip only when it plays forwards.
    if (_closing && _closing->NormalizedTime() <= 0) Closed();
}

void ChestModel::Closed() {
    // Cleared first, or Frame would call Closed again on the next frame.
    _closing = nullptr;
    // Must precede OnClosed, because Chest reads IsReady in that handler.
    _isReady = true;
    OnClosed.Raise();
    FadePrice(1);
    PlayIdle();
}

void ChestModel::FadePrice(float alpha) {
    if (!_priceCanvas) return;
    // Fading in can begin before fading out has ended; two fades would fight over the same alpha.
    platform::Tweens::Kill(_priceCanvas);
    platform::Tweens::Fade(*_priceCanvas, alpha, FadeSeconds);
}

void ChestModel::PlayIdle() {
    if (_player && _idle) _player->Layer(0).Play(platform::ClipTransition{.Clip = _idle});
}

void ChestModel::Describe(platform::Description& d) const {
    d.Set("IsReady", _isReady);
    d.Set("opening", _opening);
    d.Set("closing", _closing != nullptr);
    if (_priceCanvas) d.Set("priceAlpha", _priceCanvas->Alpha);
}
