#pragma once
// The row of countdown badges: one per running bonus, made from _bonusTemplate under
// _startPoint when a bonus starts. The newest sits at x = 0 and older ones line up to its left,
// _horizontalOffset apart; they slide into place whenever a badge comes or goes. Every grant,
// new or extending, pops its badge.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "values/IStatBonus.h"

namespace platform {
class SceneObject;
}
class BonusIndicator;

struct BonusesIndicatorPanelDef {
    std::vector<std::shared_ptr<IStatBonus>> Bonuses;
    platform::SceneObject* StartPoint = nullptr;  // parent of the badges, with a RectTransform
    float HorizontalOffset = 100;                 // UI units between badges, 0..10000
    std::string BonusTemplate;                    // a template whose root carries a BonusIndicator
};

class BonusesIndicatorPanel : public platform::Component {
public:
    static constexpr float LayoutSeconds = 0.5f;

    explicit BonusesIndicatorPanel(BonusesIndicatorPanelDef def = {});

    void CreateIndicator(IStatBonus& bonus);
    void IndicatorDestroyed(BonusIndicator& indicator);
    void BonusGranted(IStatBonus& bonus);
    const std::vector<BonusIndicator*>& ActiveIndicators() const { return _activeIndicators; }

    void Created() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    void Layout();

    std::vector<std::shared_ptr<IStatBonus>> _bonuses;
    platform::SceneObject* _startPoint = nullptr;
    float _horizontalOffset = 100;
    std::string _bonusTemplate;
    std::vector<BonusIndicator*> _activeIndicators;
    std::vector<platform::Subscription> _indicatorSubscriptions;  // by entry of _activeIndicators
};
