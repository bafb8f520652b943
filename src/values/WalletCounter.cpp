#include "values/WalletCounter.h"

#include "platform/core/NumberFormat.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

void WalletCounter::Enabled() {
    if (!_currency || !_currency->Amount) return;
    Subscribe(_currency->Amount->OnValueChanged, this, &WalletCounter::Refresh);
    Refresh(_currency->Amount->Value());
}

void WalletCounter::Refresh(float amount) {
    if (_amountText) _amountText->SetText(platform::NumberFormat::FloatText(amount));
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
    const platform::UiRect r = TargetScreenRect();
    d.Set("targetScreenRect", std::vector<double>{r.X, r.Y, r.Width, r.Height});
}
