#pragma once
// A countdown badge of one running bonus: the stat's picture and the seconds left, updated on
// every tick. When the bonus ends the badge reports itself and is destroyed. Pop swells it for a
// moment, so a grant that opens no screen is still seen.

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
    void Pop();

    static constexpr float PopScale = 1.4f;     // at the top of the swell
    static constexpr float PopSeconds = 0.45f;  // up and back down

    IStatBonus* Bonus() const { return _bonus; }
    int Pops() const { return _pops; }
    platform::Event<BonusIndicator&>& OnIndicatorDestroyed() { return _onIndicatorDestroyed; }

    void Describe(platform::Description& d) const override;

private:
    platform::Label* _activityTimer = nullptr;
    platform::Image* _image = nullptr;
    IStatBonus* _bonus = nullptr;
    int _pops = 0;
    std::string _statId;
    platform::Subscription _onTick;
    platform::Subscription _onEnd;
    platform::Event<BonusIndicator&> _onIndicatorDestroyed;
};
