/*
 * Keeps a row of badges in step with the running bonuses. A bonus's activation event leads to
 * CreateIndicator, which builds and links a badge; the badge's own destruction event leads to
 * IndicatorDestroyed, which drops it. Both end in Layout, which slides the remaining badges to
 * their places. The badge list and the subscription list are parallel, so entry i of one belongs
 * to entry i of the other.
 */
#include "economy/BonusesIndicatorPanel.h"

#include <cmath>

#include "economy/BonusController.h"
#include "economy/BonusIndicator.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

BonusesIndicatorPanel::BonusesIndicatorPanel(BonusesIndicatorPanelDef def)
    : _bonuses(std::move(def.Bonuses)),
      _startPoint(def.StartPoint),
      _horizontalOffset(def.HorizontalOffset),
      _bonusTemplate(std::move(def.BonusTemplate)) {
    // Written as a negated range so that NaN and infinities fail it along with values outside 0 to
    // 10000.
    if (!(std::isfinite(_horizontalOffset) && _horizontalOffset >= 0 && _horizontalOffset <= 10000)) {
        platform::Log::Warning("BonusesIndicatorPanel: offset {} is no number from 0 to 10000; using 100",
                               _horizontalOffset);
        _horizontalOffset = 100;
    }
}

void BonusesIndicatorPanel::Created() {
    platform::Log::Info("BonusesIndicatorPanel enable");
    for (const auto& bonus : _bonuses)
        if (bonus)
            SubscribeUntilDestroyed(bonus->OnBonusActivation(), this,
                                    &BonusesIndicatorPanel::CreateIndicator);
}

void BonusesIndicatorPanel::FirstFrame() {
    // Every controller publishes itself at creation, so it is there by now if the scene has one.
    if (BonusController* controller = BonusController::Instance())
        SubscribeUntilDestroyed(controller->OnBonusGranted(), this, &BonusesIndicatorPanel::BonusGranted);
}

// A new bonus pops only if its activation has already made its badge; without a matching badge
// nothing happens.
void BonusesIndicatorPanel::BonusGranted(IStatBonus& bonus) {
    for (BonusIndicator* indicator : _activeIndicators)
        if (indicator->Bonus() == &bonus) indicator->Pop();
}

void BonusesIndicatorPanel::CreateIndicator(IStatBonus& bonus) {
    platform::Log::Info("BonusCreateIndicator");
    // The start point can be destroyed before the panel, and a badge needs it as parent.
    if (!_startPoint || _startPoint->IsDestroyed()) return;
    platform::SceneObject* badge =
        platform::Templates::Instantiate(Object().GetScene(), _bonusTemplate, _startPoint);
    if (!badge) return;
    auto* indicator = badge->GetComponent<BonusIndicator>();
    if (!indicator) {
        platform::Log::Error("Badge template '{}' has no BonusIndicator", _bonusTemplate);
        // The instance is already in the scene, so it must be removed or it would stay there
        // unlinked and untracked.
        Object().GetScene().Destroy(*badge);
        return;
    }
    indicator->LinkBonus(bonus);
    // Pushed together with the badge below: IndicatorDestroyed erases both lists at one index, so
    // neither may grow alone.
    _indicatorSubscriptions.push_back(
        indicator->OnIndicatorDestroyed().Subscribe(this, &BonusesIndicatorPanel::IndicatorDestroyed));
    _activeIndicators.push_back(indicator);
    Layout();
}

void BonusesIndicatorPanel::IndicatorDestroyed(BonusIndicator& indicator) {
    for (std::size_t i = 0; i < _activeIndicators.size(); ++i) {
        // Matched by address, since the badge has already cleared its bonus.
        if (_activeIndicators[i] != &indicator) continue;
        _activeIndicators.erase(_activeIndicators.begin() + static_cast<std::ptrdiff_t>(i));
        // The handler running now is this subscription's: the event lets it finish.
        _indicatorSubscriptions.erase(_indicatorSubscriptions.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    Layout();
}

void BonusesIndicatorPanel::Layout() {
    const std::size_t n = _activeIndicators.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto* rect = _activeIndicators[i]->Object().GetComponent<platform::RectTransform>();
        if (!rect) continue;
        // With three badges and an offset of 100, entries 0, 1 and 2 go to -200, -100 and 0. As i
        // stays below n, the unsigned subtraction cannot wrap.
        const float x = -_horizontalOffset * static_cast<float>(n - 1 - i);
        // Stops an unfinished slide, which would otherwise pull the badge toward its old place
        // while the new one runs.
        platform::Tweens::Kill(rect);
        platform::Tweens::To([rect] { return rect->AnchoredPosition.x; },
                             [rect](float v) { rect->AnchoredPosition.x = v; }, x, LayoutSeconds)
            .SetTarget(rect)
            .SetLink(rect->Object());
    }
}

void BonusesIndicatorPanel::Describe(platform::Description& d) const {
    d.Set("indicators", static_cast<int>(_activeIndicators.size()));
    std::vector<double> xs;
    for (const BonusIndicator* indicator : _activeIndicators)
        if (const auto* rect = indicator->Object().GetComponent<platform::RectTransform>())
            xs.push_back(rect->AnchoredPosition.x);
    d.Set("x", std::move(xs));
}
