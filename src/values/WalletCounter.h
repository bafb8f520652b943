#pragma once
// One counter of the wallet panel: the balance of a currency as a number beside its icon. Flying
// drops aim at the icon (TargetScreenRect) and the counter's number follows the balance.

#include <memory>

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"
#include "values/CurrencyScriptable.h"

namespace platform {
class Label;
class RectTransform;
}  // namespace platform

class WalletCounter : public platform::Component {
public:
    void Enabled() override;
    void Disabled() override;
    void Describe(platform::Description& d) const override;

    // Where flying icons of this currency land, in screen pixels (origin bottom left).
    platform::UiRect TargetScreenRect() const;
    void Refresh(float amount);

    // Scene configuration.
    std::shared_ptr<CurrencyScriptable> _currency;
    platform::Label* _amountText = nullptr;
    platform::RectTransform* _icon = nullptr;

private:
    std::shared_ptr<FloatVariable> _subscribed;
};
