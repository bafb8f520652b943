#pragma once
// One counter of the wallet panel: the balance of a currency as a number beside its icon. Flying
// drops aim at the icon (TargetScreenRect). The number counts up to a higher balance over
// CountUpSeconds (a lower one shows at once), and every drop that lands floats a "+N" up from the
// icon; drops landing while one floats add to it. Both run on real time, so a paused game still
// finishes its count.

#include <memory>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"
#include "values/CurrencyScriptable.h"

namespace platform {
class Label;
class RectTransform;
}  // namespace platform

struct WalletCounterDef {
    std::shared_ptr<CurrencyScriptable> Currency;  // whose balance is shown
    platform::Label* AmountText = nullptr;         // the number; unset: nothing shown
    platform::RectTransform* Icon = nullptr;       // where drops land; unset: the own rectangle
    platform::Label* GainText = nullptr;           // the floating "+N"; unset: none shown
    float CountUpSeconds = 0.45f;                  // seconds to count up to a new balance, 0..5
};

class WalletCounter : public platform::Component {
public:
    static constexpr float GainRise = 70;            // canvas units the "+N" floats up
    static constexpr float GainSeconds = 1.1f;       // how long it floats
    static constexpr float GainMergeSeconds = 0.5f;  // a drop this soon after the last adds to its "+N"

    explicit WalletCounter(WalletCounterDef def = {});

    const CurrencyScriptable* ShownCurrency() const { return _currency.get(); }
    platform::Label* AmountText() const { return _amountText; }
    platform::RectTransform* Icon() const { return _icon; }

    void Enabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

    // Where flying icons of this currency land, in screen pixels (origin bottom left).
    platform::UiRect TargetScreenRect() const;
    void Refresh(float amount);
    // A drop of `amount` landed here: float a "+N".
    void ShowGain(float amount);

    // The number shown now, on its way to the balance.
    float Shown() const { return _shown; }
    // The "+N" floating now (0 when none is).
    float Gain() const { return _gainTime < GainSeconds ? _gain : 0; }

private:
    void ShowNumber(float value);
    void PlaceGain();

    std::shared_ptr<CurrencyScriptable> _currency;
    platform::Label* _amountText = nullptr;
    platform::RectTransform* _icon = nullptr;
    platform::Label* _gainText = nullptr;
    float _countUpSeconds;

    float _shown = 0, _from = 0, _target = 0;
    float _countTime = 0;  // seconds into the count; past _countUpSeconds: done
    bool _known = false;   // a balance has been shown (the first shows at once)
    float _gain = 0;
    float _gainTime = GainSeconds;
    platform::Vec2 _gainHome{0, 0};
};
