#pragma once
// A stat's upgrade row: a bar that fills with the level (the highlight at once, the bar itself in
// a short tween), the next price with its icon, "level/max", and the upgrade button, green when
// the upgrade can be had and grey otherwise. Redraws when enabled and after every upgrade, from
// the stat's state alone; before the balance table is ready it keeps its authored look.

#include <memory>

#include "platform/core/Component.h"
#include "values/SpriteRef.h"
#include "values/Stat.h"

namespace platform {
class Button;
class Image;
class Label;
}  // namespace platform

struct StatProgressDisplayDef {
    std::shared_ptr<::Stat> Stat;
    platform::Label* CurrencyIco = nullptr;
    platform::Label* Price = nullptr;
    platform::Image* ProgressBar = nullptr;  // its rect's size at creation is the full bar
    platform::Image* ProgressBarHighlight = nullptr;
    platform::Label* ProgressText = nullptr;
    platform::Image* ButtonImage = nullptr;
    platform::Button* UpgradeButton = nullptr;  // a click upgrades
    SpriteRef ButtonGreenSprite;
    SpriteRef ButtonGraySprite;
};

class StatProgressDisplay : public platform::Component {
public:
    static constexpr float BarTweenSeconds = 0.3f;

    explicit StatProgressDisplay(StatProgressDisplayDef def = {});

    void Upgrade();
    bool IsStatPurchasable() const;
    void UpdateBar();
    // Filled fraction of the bar: Lvl / MaxLvl within 0..1 (full for a stat of one level).
    static float Fraction(const ::Stat& stat);

    const std::shared_ptr<::Stat>& Stat() const { return _stat; }
    // Raised by Upgrade before the stat is upgraded, so effects can look at the state before it.
    platform::Event<>& OnUpgradePressed() { return _onUpgradePressed; }

    void Created() override;
    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    std::shared_ptr<::Stat> _stat;
    platform::Label* _currencyIco = nullptr;
    platform::Label* _price = nullptr;
    platform::Image* _progressBar = nullptr;
    platform::Image* _progressBarHighlight = nullptr;
    platform::Label* _progressText = nullptr;
    platform::Image* _buttonImage = nullptr;
    platform::Button* _upgradeButton = nullptr;
    SpriteRef _buttonGreenSprite;
    SpriteRef _buttonGraySprite;
    float _pbHeight = 0;
    float _pbWidth = 0;
    platform::Event<> _onUpgradePressed;
};
