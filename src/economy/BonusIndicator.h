#pragma once
// A countdown badge of one running bonus: the stat's picture and the seconds left, updated on
// every tick. When the bonus ends the badge reports itself and is destroyed.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "values/IStatBonus.h"

namespace platform {
class Image;
class Label;
}  // namespace platform

struct BonusIndicatorDef {
    platform::Label* ActivityTimer = nullptr;
    platform::Image* Image = nullptr;
};

class BonusIndicator : public platform::Component {
public:
    explicit BonusIndicator(BonusIndicatorDef def = {})
        : _activityTimer(def.ActivityTimer), _image(def.Image) {}

    // The bonus must be a Stat: its icon is shown.
    void LinkBonus(IStatBonus& bonus);
    void UpdateTimer(int timer);
    void DestroyThis(IStatBonus& bonus);

    IStatBonus* Bonus() const { return _bonus; }
    platform::Event<BonusIndicator&>& OnIndicatorDestroyed() { return _onIndicatorDestroyed; }

    void Describe(platform::Description& d) const override;

private:
    platform::Label* _activityTimer = nullptr;
    platform::Image* _image = nullptr;
    IStatBonus* _bonus = nullptr;
    std::string _statId;
    platform::Subscription _onTick;
    platform::Subscription _onEnd;
    platform::Event<BonusIndicator&> _onIndicatorDestroyed;
};
