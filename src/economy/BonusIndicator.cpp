/*
 * Ties one badge to one bonus's events. LinkBonus takes the picture and current time, then each
 * tick rewrites the label until the end event unhooks the badge, notifies its listeners and
 * destroys its object. Label and image are optional.
 */
#include "economy/BonusIndicator.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "values/Stat.h"

void BonusIndicator::LinkBonus(IStatBonus& bonus) {
    _bonus = &bonus;
    if (const auto* stat = dynamic_cast<const Stat*>(&bonus)) {
        _statId = stat->Id;
        if (_image) stat->UiSprite.ApplyTo(*_image);
    }
    // Fills the label now; otherwise it would keep its template text until the next tick.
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
    // Listeners run while the badge still exists, so they can look it up by address, but Bonus()
    // is already null.
    _onIndicatorDestroyed.Raise(*this);
    Object().GetScene().Destroy(Object());
}

void BonusIndicator::Pop() {
    ++_pops;
    platform::SceneNode& node = Node();
    // A second grant during the swell starts it again from rest rather than from the top.
    platform::Tweens::Kill(&node);
    node.SetLocalScale(platform::Vec3(1));
    // Rises to 1.4 in 0.135 s, then settles to 1 in 0.315 s.
    platform::Tweens::CreateSequence()
        .Append(platform::Tweens::ScaleTo(node, PopScale, PopSeconds * 0.3f).SetEase(platform::Ease::OutQuad))
        .Append(platform::Tweens::ScaleTo(node, 1.0f, PopSeconds * 0.7f).SetEase(platform::Ease::InOutSine))
        .SetLink(Object());
}

void BonusIndicator::Describe(platform::Description& d) const {
    d.Set("stat", _statId);
    d.Set("linked", _bonus != nullptr);
    d.Set("text", _activityTimer ? _activityTimer->Text() : std::string());
    d.Set("pops", _pops);
}
