#include "economy/BonusIndicator.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "values/Stat.h"

void BonusIndicator::LinkBonus(IStatBonus& bonus) {
    _bonus = &bonus;
    if (const auto* stat = dynamic_cast<const Stat*>(&bonus)) {
        _statId = stat->Id;
        if (_image) stat->UiSprite.ApplyTo(*_image);
    }
    UpdateTimer(bonus.Timer());
    _onTick = bonus.OnTimerTick().Subscribe(this, &BonusIndicator::UpdateTimer);
    _onEnd = bonus.OnBonusEnd().Subscribe(this, &BonusIndicator::DestroyThis);
}

void BonusIndicator::UpdateTimer(int timer) {
    if (_activityTimer) _activityTimer->SetText(std::to_string(timer));
}

void BonusIndicator::DestroyThis(IStatBonus&) {
    _onTick.Reset();
    _onEnd.Reset();
    _bonus = nullptr;
    _onIndicatorDestroyed.Raise(*this);
    Object().GetScene().Destroy(Object());
}

void BonusIndicator::Describe(platform::Description& d) const {
    d.Set("stat", _statId);
    d.Set("linked", _bonus != nullptr);
    d.Set("text", _activityTimer ? _activityTimer->Text() : std::string());
}
