/*
 * Runs two separate animations, each on its own clock: the balance number counting up and the "+N"
 * floating away. Balance changes enter through Refresh, which shows a number at once or starts a
 * count, while ShowGain starts or extends the "+N" without touching the balance. Frame advances
 * both clocks, and a clock that has reached its duration marks that animation as done.
 */
#include "values/WalletCounter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

WalletCounter::WalletCounter(WalletCounterDef def)
    : _currency(std::move(def.Currency)),
      _amountText(def.AmountText),
      _icon(def.Icon),
      _gainText(def.GainText),
      _countUpSeconds(def.CountUpSeconds) {
    // Written as a negated range so that NaN, which fails both comparisons, is replaced too.
    if (!(_countUpSeconds >= 0 && _countUpSeconds <= 5)) {
        platform::Log::Warning("WalletCounter: a count-up of {} s is outside 0..5 s; 0.45 s is used",
                               _countUpSeconds);
        _countUpSeconds = 0.45f;
    }
    if (_gainText) {
        // The resting position is read before PlaceGain first moves the label, since later
        // positions are measured from it.
        if (auto* rect = _gainText->GetComponent<platform::RectTransform>())
            _gainHome = rect->AnchoredPosition;
        _gainText->Color.A = 0;
    }
}

void WalletCounter::Enabled() {
    if (!_currency || !_currency->Amount) return;
    Subscribe(_currency->Amount->OnValueChanged, this, &WalletCounter::Refresh);
    // Forgetting the old number makes the Refresh below jump to the balance instead of counting up
    // from a stale value.
    _known = false;
    Refresh(_currency->Amount->Value());
}

void WalletCounter::Refresh(float amount) {
    _target = amount;
    // Setting the clock to its end also stops a running count, which would otherwise overwrite
    // this number in the next Frame. A duration of 0 always ends here, so Frame never divides by
    // it.
    if (!_known || !(amount > _shown) || _countUpSeconds <= 0) {
        _known = true;
        _countTime = _countUpSeconds;
        ShowNumber(amount);
        return;
    }
    // Counting on from where the number stands, so drops in quick succession keep it rolling.
    _from = _shown;
    _countTime = 0;
}

void WalletCounter::ShowNumber(float value) {
    _shown = value;
    if (_amountText) _amountText->SetText(platform::NumberFormat::FloatText(value));
}

void WalletCounter::ShowGain(float amount) {
    if (!(amount > 0)) return;
    // After "+5", a drop of 3 landing 0.4 s later gives "+8"; at 0.5 s or more it gives "+3".
    // Either way the float starts again from the bottom.
    _gain = _gainTime < GainMergeSeconds ? _gain + amount : amount;
    _gainTime = 0;
    if (_gainText) _gainText->SetText("+" + platform::NumberFormat::FloatText(_gain));
    PlaceGain();
}

void WalletCounter::PlaceGain() {
    if (!_gainText) return;
    // At three quarters of the time the rise is 1 - 0.25 * 0.25 = 0.9375, about 66 units, and the
    // opacity is 0.5. The clamp lets the last frame overshoot and still end fully faded.
    const float t = std::clamp(_gainTime / GainSeconds, 0.0f, 1.0f);
    // Eased out as it rises; it holds, then fades over the last half.
    const float rise = 1 - (1 - t) * (1 - t);
    if (auto* rect = _gainText->GetComponent<platform::RectTransform>())
        rect->AnchoredPosition = _gainHome + platform::Vec2(0, GainRise * rise);
    _gainText->Color.A = t < 0.5f ? 1 : std::max(0.0f, 1 - (t - 0.5f) * 2);
}

void WalletCounter::Frame() {
    const float dt = platform::Time::UnscaledDeltaTime();
    if (_countTime < _countUpSeconds) {
        _countTime += dt;
        const float t = std::min(_countTime / _countUpSeconds, 1.0f);
        // Fast at first, slow at the end: from 100 to 200, half the time gives 0.875 and shows
        // 187.
        const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        // Whole numbers while counting, the exact balance at the end.
        ShowNumber(t >= 1 ? _target : std::floor(_from + (_target - _from) * eased));
    }
    if (_gainTime < GainSeconds) {
        _gainTime += dt;
        PlaceGain();
    }
}

platform::UiRect WalletCounter::TargetScreenRect() const {
    if (_icon) return _icon->ScreenRect();
    if (auto* rect = GetComponent<platform::RectTransform>()) return rect->ScreenRect();
    return {};
}

void WalletCounter::Describe(platform::Description& d) const {
    d.Set("currency", _currency ? _currency->Name : std::string());
    d.Set("amount", _currency && _currency->Amount ? _currency->Amount->Value() : 0.0f);
    d.Set("text", _amountText ? _amountText->Text() : std::string());
    d.Set("shown", _shown);
    d.Set("counting", _countTime < _countUpSeconds);
    d.Set("gain", Gain());
    d.Set("gainText", _gainText && Gain() > 0 ? _gainText->Text() : std::string());
    const platform::UiRect r = TargetScreenRect();
    d.Set("targetScreenRect", std::vector<double>{r.X, r.Y, r.Width, r.Height});
}
