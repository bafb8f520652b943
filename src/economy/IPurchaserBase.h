#pragma once
// What the purchase prompts talk to: a seller (a purchase point, an egg opener).
//
// The prompts keep a pending seller while they are open. A seller that goes away first tells the
// controller (PurchaseController::ForgetSeller, which AbstractPurchaser does when destroyed), so
// an agreement or an advert's reward never reaches an object that is gone.

#include <string>

class IPurchaserBase {
public:
    virtual ~IPurchaserBase() = default;

    // Localisation key replacing the prompt's standard text; empty for the standard text.
    virtual const std::string& OverridePurchaseText() const = 0;
    // Localisation key of the goods' name; empty for the generic name ("This").
    virtual const std::string& PurchaseNameId() const = 0;
    // The sale is paid: by a rewarded advert (isReward) or in currency (or free).
    virtual void Purchase(bool isReward) = 0;
    // Whether the goods can be delivered now. Asked before anything is paid or an advert shown:
    // a seller that cannot deliver is never offered, and never paid.
    virtual bool CanDeliver() const { return true; }
    // For the dump: which object sells.
    virtual std::string SellerPath() const { return {}; }
};
