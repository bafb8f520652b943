#pragma once
// The currency prompt: "buy this for that?" with an agree and a close button. It holds one
// pending sale; a new ask replaces it, closing drops it, and the seller is called only by the
// agreement.

#include <string>

#include "platform/core/Component.h"
#include "values/Currency.h"

class IPurchaserBase;

namespace platform {
class Button;
class Label;
}  // namespace platform

struct PurchasePanelDef {
    platform::Label* TextField = nullptr;
    std::string TextBaseId = "Purch.Ask";  // localisation key: {0} the goods' name, {1} the price
    platform::Button* AgreeButton = nullptr;
    platform::Button* CloseButton = nullptr;
};

class PurchasePanel : public platform::Component {
public:
    explicit PurchasePanel(PurchasePanelDef def = {})
        : _textField(def.TextField),
          _textBaseId(std::move(def.TextBaseId)),
          _agreeButton(def.AgreeButton),
          _closeButton(def.CloseButton) {}

    // Stores the pending sale.
    void SetPurchase(IPurchaserBase* purchaser, CurrencyList currencies);
    void SetPurchaseText();
    void Show();
    // The agree button: pays and delivers, then hides the prompt.
    void Purchase();
    // Hides the prompt; the pending sale is dropped.
    void Close();
    void Forget(const IPurchaserBase& purchaser);

    bool IsOpen() const;
    IPurchaserBase* Purchaser() const { return _purchaser; }
    const std::string& Text() const { return _text; }

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Label* _textField = nullptr;
    std::string _textBaseId;
    platform::Button* _agreeButton = nullptr;
    platform::Button* _closeButton = nullptr;
    IPurchaserBase* _purchaser = nullptr;
    CurrencyList _purchaseCurrencies;
    std::string _text;
};
