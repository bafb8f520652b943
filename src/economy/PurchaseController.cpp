#include "economy/PurchaseController.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

void PurchaseController::Created() {
    if (Instance() && Instance() != this) {
        Object().GetScene().Destroy(Object());
        return;
    }
    Publish(*this);
    Publish<IPlayerCurrencies>(*this);
    for (auto& currency : PlayerCurrencies)
        if (currency) currency->Init();
}

std::shared_ptr<CurrencyScriptable> PurchaseController::CurrencyAt(std::size_t n) const {
    return n < PlayerCurrencies.size() ? PlayerCurrencies[n] : nullptr;
}

void PurchaseController::Describe(platform::Description& d) const {
    d.Set("instance", Instance() == this);
    for (std::size_t i = 0; i < PlayerCurrencies.size(); ++i)
        if (const auto& c = PlayerCurrencies[i])
            d.Set("currency" + std::to_string(i),
                  c->Name + " " + std::to_string(c->Amount ? c->Amount->Value() : 0));
}
