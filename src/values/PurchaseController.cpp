/*
 * Keeps one controller registered at a time and has it initialise the configured currencies.
 */
#include "values/PurchaseController.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {
PurchaseController* g_instance = nullptr;
}

PurchaseController* PurchaseController::Instance() {
    return g_instance;
}

void PurchaseController::Created() {
    if (g_instance && g_instance != this) {
        // A duplicate leaves before the loop below, so it neither takes over the registration nor
        // initialises its own currencies.
        Object().GetScene().Destroy(Object());
        return;
    }
    g_instance = this;
    for (auto& currency : PlayerCurrencies)
        if (currency) currency->Init();
}

void PurchaseController::Destroyed() {
    // The check matters when a duplicate is destroyed: the registered controller must stay in
    // place.
    if (g_instance == this) g_instance = nullptr;
}

std::shared_ptr<CurrencyScriptable> PurchaseController::CurrencyAt(std::size_t n) const {
    // A null entry and an index past the end look the same to the caller: both give nullptr.
    return n < PlayerCurrencies.size() ? PlayerCurrencies[n] : nullptr;
}

void PurchaseController::Describe(platform::Description& d) const {
    d.Set("instance", g_instance == this);
    for (std::size_t i = 0; i < PlayerCurrencies.size(); ++i)
        if (const auto& c = PlayerCurrencies[i])
            d.Set("currency" + std::to_string(i),
                  c->Name + " " + std::to_string(c->Amount ? c->Amount->Value() : 0));
}
