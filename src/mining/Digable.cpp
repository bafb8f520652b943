/*
 * Turns the events of a mine object into what the player sees. Enabled subscribes to them,
 * FirstFrame takes the health it finds as the full measure, each hit the object survives runs
 * through Dig, and the break runs through DestroyVisual. The bar, the circle and the effects are
 * optional, so each is checked before use.
 */
#include "mining/Digable.h"

#include "character/Character.h"
#include "mining/DigableCircle.h"
#include "mining/DigableUI.h"
#include "mining/LocationDependencies.h"
#include "mining/MineObject.h"
#include "mining/ParticleEffect.h"
#include "mining/ParticleEffectPool.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <utility>

Digable::Digable(DigableDef def)
    : _mineObject(def.MineObject),
      _digableUI(def.DigableUI),
      _digableCircle(def.DigableCircle),
      _feedbackPlayer(std::move(def.FeedbackPlayer)),
      _digEffectPool(def.DigEffectPool),
      _destroyParticle(def.DestroyParticle) {}

void Digable::Enabled() {
    if (!_mineObject) return;
    Subscribe(_mineObject->OnDamageTaken, this, &Digable::Dig);
    Subscribe(_mineObject->OnDestroy, this, &Digable::DestroyVisual);
    Subscribe(_mineObject->OnSelected, this, &Digable::ShowCircle);
    Subscribe(_mineObject->OnHpSynced, this, &Digable::HpSynced);
}

void Digable::FirstFrame() {
    if (LocationDependencies* dependencies = LocationDependencies::Get()) {
        _dropUICanvas = dependencies->GetDropUICanvas();
        if (Character* character = dependencies->GetCharacter()) _character = &character->Node();
    }
    if (_mineObject) _maxHp = _mineObject->Hp.Value;
    if (_digableCircle) _digableCircle->Init(*this);
}

void Digable::HpSynced(float before) {
    // Health that arrives after the start would otherwise show an untouched rock above full; once
    // it has been hit, the bar keeps the measure it started with.
    if (_maxHp > 0 && before == _maxHp) _maxHp = _mineObject->Hp.Value;
}

void Digable::Dig(int) {
    // The hit that broke the object shows nothing; the break does.
    if (!_mineObject || _mineObject->Hp.Value <= 0) return;
    if (_feedbackPlayer) _feedbackPlayer();
    // ShowUI has to come before SetHealthValue: waking the bar resets its alpha and scale to 0,
    // and its growth starts from there.
    ShowUI();
    ShowCircle();
    if (_digEffectPool) _digEffectPool->Play();
    // With 100 at the start and 70 left the bar gets 0.7. A hit before FirstFrame finds _maxHp
    // still 0 and gives an empty bar instead of a division by zero.
    if (_digableUI) _digableUI->SetHealthValue(_maxHp > 0 ? _mineObject->Hp.Value / _maxHp : 0);
}

void Digable::ShowUI() {
    if (!_digableUI) return;
    if (!_digableUI->Object().ActiveSelf()) _digableUI->Object().SetActive(true);
    _digableUI->SetDamageText(_mineObject ? _mineObject->Hp.Value : 0, _maxHp);
}

void Digable::HideUI() {
    if (_digableUI) _digableUI->Object().SetActive(false);
}

void Digable::ShowCircle() {
    if (!_digableCircle) return;
    // Woken first, because the circle's Enabled marks it closed and UpdateShowtime then has to
    // open it.
    if (!_digableCircle->Object().ActiveSelf()) _digableCircle->Object().SetActive(true);
    _digableCircle->UpdateShowtime();
}

// Clearing both pointers makes a later ShowUI or ShowCircle do nothing.
void Digable::DestroyVisual() {
    DestroyParticle();
    if (_digableCircle) Object().GetScene().Destroy(_digableCircle->Object());
    if (_digableUI) Object().GetScene().Destroy(_digableUI->Object());
    _digableCircle = nullptr;
    _digableUI = nullptr;
}

void Digable::DestroyParticle() {
    if (!_destroyParticle) return;
    // Taken out of the diggable's hierarchy so the particles can outlast it. The pointer is
    // cleared below, so a second call has no effect.
    _destroyParticle->Node().SetParent(nullptr, true);
    _destroyParticle->Object().SetActive(true);
    _destroyParticle->DestroyWhenDisabled();
    _destroyParticle->Disable(3);
    _destroyParticle = nullptr;
}

void Digable::Describe(platform::Description& d) const {
    d.Set("maxHp", _maxHp);
    d.Set("hp", _mineObject ? _mineObject->Hp.Value : 0.0f);
}
