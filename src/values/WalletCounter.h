#pragma once
// One counter of the wallet panel: the balance of a currency as a number beside its icon. Flying
// drops aim at the icon (TargetScreenRect) and the counter's number follows the balance.

#include <memory>
#include <utility>

#include "platform/core/Component.h"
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
};

class WalletCounter : public platform::Component {
public:
    explicit WalletCounter(WalletCounterDef def = {})
        : _currency(std::move(def.Currency)), _amountText(def.AmountText), _icon(def.Icon) {}

    const CurrencyScriptable* ShownCurrency() const { return _currency.get(); }
    platform::Label* AmountText() const { return _amountText; }
    platform::RectTransform* Icon() const { return _icon; }

    void Enabled() override;
    void Describe(platform::Description& d) const override;

    // Where flying icons of this currency land, in screen pixels (origin bottom left).
    platform::UiRect TargetScreenRect() const;
    void Refresh(float amount);

private:
    std::shared_ptr<CurrencyScriptable> _currency;
    platform::Label* _amountText = nullptr;
    platform::RectTransform* _icon = nullptr;
};
