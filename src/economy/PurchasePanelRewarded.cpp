/*
 * Offers goods for watching an advert. Agree ties the delivery to the reward through the _reward
 * subscription, and Purchase runs when that reward arrives, calling the seller with true. Setting
 * a new sale, closing and delivering each drop the subscription.
 */
#include "economy/PurchasePanelRewarded.h"

#include "economy/IPurchaserBase.h"
#include "economy/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void PurchasePanelRewarded::Created() {
    Publish(*this);
    // Built shown so that this hook runs; hidden until a sale asks.
    Object().SetActive(false);
    if (_agreeButton) SubscribeUntilDestroyed(_agreeButton->OnClick, [this] { Agree(); });
    if (_closeButton) SubscribeUntilDestroyed(_closeButton->OnClick, [this] { Close(); });
}

void PurchasePanelRewarded::SetPurchase(IPurchaserBase* purchaser) {
    // An advert agreed to for the previous seller must not deliver the goods of the new one.
    _reward.Reset();
    _purchaser = purchaser;
}

void PurchasePanelRewarded::SetPurchaseText() {
    platform::Log::Info("SetPurchaseText");
    if (!_purchaser) return;
    const std::string& nameId = _purchaser->PurchaseNameId();
    _text = economy::Substitute(economy::Localized(_textBaseId), 0,
                                economy::Localized(nameId.empty() ? "This" : nameId));
    platform::Log::Info("{}", _text);
    if (_textField) _textField->SetText(_text);
}

void PurchasePanelRewarded::Show() {
    Object().SetActive(true);
}

void PurchasePanelRewarded::Agree() {
    if (!_purchaser) return;
    // The seller may have become unable to deliver since the prompt opened, and the player would
    // then watch an advert for nothing.
    if (!_purchaser->CanDeliver()) {
        platform::Log::Info("{} cannot deliver now; no advert is shown", _purchaser->SellerPath());
        Close();
        return;
    }
    // Registered before the advert is requested, so that a reward arriving at once still finds its
    // action.
    _reward = economy::RegisterRewardAction([this] { Purchase(); });
    economy::ShowRewarded();
}

void PurchasePanelRewarded::Purchase() {
    _reward.Reset();
    // Kept in a local because Close nulls the member. The seller is called last so that a new
    // prompt it opens stays open.
    IPurchaserBase* seller = _purchaser;
    Close();
    if (seller) seller->Purchase(true);
}

void PurchasePanelRewarded::Close() {
    _reward.Reset();
    _purchaser = nullptr;
    Object().SetActive(false);
}

void PurchasePanelRewarded::Forget(const IPurchaserBase& purchaser) {
    if (_purchaser == &purchaser) Close();
}

bool PurchasePanelRewarded::IsOpen() const {
    return Object().ActiveInHierarchy();
}

void PurchasePanelRewarded::Describe(platform::Description& d) const {
    d.Set("open", IsOpen());
    d.Set("text", _text);
    d.Set("seller", _purchaser ? _purchaser->SellerPath() : std::string());
}
