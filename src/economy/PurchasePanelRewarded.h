#pragma once
// The advert prompt: "watch an advert for this?". Agreeing registers the delivery for the next
// rewarded advert's reward and asks for the advert; the prompt stays open until the reward comes.
// Closing it (or the seller going away) drops the registration, so no reward reaches it later.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class IPurchaserBase;

namespace platform {
class Button;
class Label;
}  // namespace platform

struct PurchasePanelRewardedDef {
    platform::Label* TextField = nullptr;
    std::string TextBaseId = "Purch.AskAd";  // localisation key: {0} the goods' name
    platform::Button* AgreeButton = nullptr;
    platform::Button* CloseButton = nullptr;
};

class PurchasePanelRewarded : public platform::Component {
public:
    explicit PurchasePanelRewarded(PurchasePanelRewardedDef def = {})
        : _textField(def.TextField),
          _textBaseId(std::move(def.TextBaseId)),
          _agreeButton(def.AgreeButton),
          _closeButton(def.CloseButton) {}

    void SetPurchase(IPurchaserBase* purchaser);
    void SetPurchaseText();
    void Show();
    // The watch-advert button.
    void Agree();
    // The advert's reward: the seller is paid by it, then the prompt hides.
    void Purchase();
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
    std::string _text;
    platform::Subscription _reward;  // ends with this component, so a reward never reaches it gone
};
