/*
 * Holds one sale, a seller pointer and a price, from SetPurchase until it is agreed to, closed or
 * forgotten. Agreeing goes through Purchase to PurchaseController::CompletePurchase, which checks
 * the seller and the balances anew before paying. All three endings run through Close, which drops
 * the pointer and the price.
 */
#include "economy/PurchasePanel.h"

#include "economy/IPurchaserBase.h"
#include "economy/PurchaseController.h"
#include "economy/Services.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "values/PurchaseCurrencyDisplay.h"

void PurchasePanel::Created() {
    Publish(*this);
    // Built shown so that this hook runs; hidden until a sale asks.
    Object().SetActive(false);
    if (_agreeButton) SubscribeUntilDestroyed(_agreeButton->OnClick, [this] { Purchase(); });
    if (_closeButton) SubscribeUntilDestroyed(_closeButton->OnClick, [this] { Close(); });
}

void PurchasePanel::SetPurchase(IPurchaserBase* purchaser, CurrencyList currencies) {
    _purchaser = purchaser;
    _purchaseCurrencies = std::move(currencies);
}

void PurchasePanel::SetPurchaseText() {
    platform::Log::Info("SetPurchaseText");
    if (!_purchaser) return;
    const std::string price = PurchaseCurrencyDisplay::CurrenciesToStringOneLine(_purchaseCurrencies);
    if (_purchaser->OverridePurchaseText().empty()) {
        const std::string& nameId = _purchaser->PurchaseNameId();
        const std::string name = economy::Localized(nameId.empty() ? "This" : nameId);
        _text = economy::Substitute(economy::Substitute(economy::Localized(_textBaseId), 0, name), 1, price);
    } else {
        // An overriding text gets only the price, so the price fills slot 0 here and not slot 1 as
        // in the base text: "Unlock for {0}?" with a price of 50 reads "Unlock for 50?".
        _text = economy::Substitute(economy::Localized(_purchaser->OverridePurchaseText()), 0, price);
    }
    if (_textField) _textField->SetText(_text);
}

void PurchasePanel::Show() {
    Object().SetActive(true);
}

void PurchasePanel::Purchase() {
    if (IPurchaserBase* seller = _purchaser) {
        // Copied because Close clears the stored price. Closing comes before the payment so that a
        // new sale the seller asks for during delivery is not dropped and hidden afterwards.
        const CurrencyList price = _purchaseCurrencies;
        Close();
        PurchaseController::CompletePurchase(*seller, price);
    } else {
        Close();
    }
}

void PurchasePanel::Close() {
    _purchaser = nullptr;
    _purchaseCurrencies.clear();
    Object().SetActive(false);
}

void PurchasePanel::Forget(const IPurchaserBase& purchaser) {
    if (_purchaser == &purchaser) Close();
}

bool PurchasePanel::IsOpen() const {
    return Object().ActiveInHierarchy();
}

void PurchasePanel::Describe(platform::Description& d) const {
    d.Set("open", IsOpen());
    d.Set("text", _text);
    d.Set("seller", _purchaser ? _purchaser->SellerPath() : std::string());
}
