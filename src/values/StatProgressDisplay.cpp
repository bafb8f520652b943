/*
 * Draws a stat's level and next price into a row of UI parts and passes button clicks on to the
 * stat. Created measures the full bar and hooks up the button; Enabled draws and subscribes to the
 * stats event. A click runs Upgrade, which draws nothing itself: the new state reaches the screen
 * when OnStatsDataUpdated calls UpdateBar. UpdateBar does nothing until DataUpdater has synced.
 */
#include "values/StatProgressDisplay.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "values/DataUpdater.h"

namespace {
platform::RectTransform* RectOf(const platform::Image* image) {
    return image ? image->Object().GetComponent<platform::RectTransform>() : nullptr;
}
}  // namespace

StatProgressDisplay::StatProgressDisplay(StatProgressDisplayDef def)
    : _stat(std::move(def.Stat)),
      _currencyIco(def.CurrencyIco),
      _price(def.Price),
      _progressBar(def.ProgressBar),
      _progressBarHighlight(def.ProgressBarHighlight),
      _progressText(def.ProgressText),
      _buttonImage(def.ButtonImage),
      _upgradeButton(def.UpgradeButton),
      _buttonGreenSprite(std::move(def.ButtonGreenSprite)),
      _buttonGraySprite(std::move(def.ButtonGraySprite)) {}

void StatProgressDisplay::Created() {
    if (const platform::RectTransform* bar = RectOf(_progressBar)) {
        // Measured before the first UpdateBar, which resizes the same rect; taken later, the width
        // of a partly filled bar would pass for the full one.
        _pbWidth = bar->SizeDelta.x;
        _pbHeight = bar->SizeDelta.y;
    }
    if (_upgradeButton) SubscribeUntilDestroyed(_upgradeButton->OnClick, this, &StatProgressDisplay::Upgrade);
    UpdateBar();
}

void StatProgressDisplay::Enabled() {
    UpdateBar();
    Subscribe(::Stat::OnStatsDataUpdated(), this, &StatProgressDisplay::UpdateBar);
}

void StatProgressDisplay::Upgrade() {
    _onUpgradePressed.Raise();
    if (_stat) _stat->Upgrade();
}

bool StatProgressDisplay::IsStatPurchasable() const {
    return _stat && _stat->IsPurchasable();
}

float StatProgressDisplay::Fraction(const ::Stat& stat) {
    const int max = stat.MaxLvl();
    if (max <= 0) return 1;
    return std::clamp(static_cast<float>(stat.Lvl) / static_cast<float>(max), 0.0f, 1.0f);
}

void StatProgressDisplay::UpdateBar() {
    if (!_stat || !DataUpdater::Synced()) return;
    // With a full width of 200, level 3 of 12 gives 0.25 and so a bar 50 wide.
    const platform::Vec2 size{_pbWidth * Fraction(*_stat), _pbHeight};
    if (platform::RectTransform* highlight = RectOf(_progressBarHighlight)) highlight->SizeDelta = size;
    if (platform::RectTransform* bar = RectOf(_progressBar)) {
        // A tween from an earlier redraw may still be running; left alive, both would set
        // SizeDelta. Kill finds it by the target set below.
        platform::Tweens::Kill(bar);
        platform::Tweens::To([bar] { return bar->SizeDelta; },
                             [bar](const platform::Vec2& v) { bar->SizeDelta = v; }, size, BarTweenSeconds)
            .SetEase(platform::Ease::InSine)
            .SetTarget(bar)
            .SetLink(bar->Object());
    }
    const auto [icon, price] = _stat->NextLvlPriceData();
    if (_currencyIco) _currencyIco->SetText(icon);
    if (_price) _price->SetText(price);
    if (_buttonImage)
        (_stat->IsPurchasable() ? _buttonGreenSprite : _buttonGraySprite).ApplyTo(*_buttonImage);
    if (_progressText) _progressText->SetText(_stat->ProgressStr());
}

void StatProgressDisplay::Describe(platform::Description& d) const {
    if (_stat) _stat->Describe(d);
    d.Set("purchasable", IsStatPurchasable());
    d.Set("progress", _progressText ? _progressText->Text() : std::string());
    d.Set("priceText", _price ? _price->Text() : std::string());
    d.Set("iconText", _currencyIco ? _currencyIco->Text() : std::string());
    // The measured full width, not the width the bar has now.
    d.Set("fullWidth", _pbWidth);
}
