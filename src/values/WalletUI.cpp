/*
 * Routes arriving drops to the counter of their currency and pulses the panel's coins when a drop
 * has been applied. The counters are matched by the currency object's address, so a currency
 * without a counter is skipped quietly.
 */
#include "values/WalletUI.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "presentation/PulseScale.h"
#include "values/WalletCounter.h"

platform::Event<>& WalletUI::OnDropApplied() {
    return platform::PublishedEvent<WalletUI, platform::Event<>, &WalletUI::_onDropApplied>();
}

void WalletUI::Created() {
    // The return keeps a second panel from publishing itself over the first.
    if (Instance() && Instance() != this) {
        Object().GetScene().Destroy(Object());
        return;
    }
    Publish(*this);
}

void WalletUI::Enabled() {
    // The event carries no currency, so one arrival pulses every coin in the list.
    Subscribe(OnDropApplied(), this, &WalletUI::PulseCoins);
}

void WalletUI::PulseCoins() {
    ++_pulseCount;
    for (PulseScale* pulse : _coinsPulses)
        if (pulse) pulse->DoPulse();
}

void WalletUI::EnableCoinPluses() {
    for (platform::SceneObject* plus : _pluses)
        if (plus) plus->SetActive(true);
}

WalletCounter* WalletUI::CounterFor(const CurrencyScriptable& currency) const {
    // Two currency objects with equal contents still count as different; if two counters show the
    // same one, the first in the list wins.
    for (WalletCounter* counter : _counters)
        if (counter && counter->ShownCurrency() == &currency) return counter;
    return nullptr;
}

void WalletUI::NoteArrival(const CurrencyScriptable& currency, float amount) const {
    if (WalletCounter* counter = CounterFor(currency)) counter->ShowGain(amount);
}

std::optional<platform::UiRect> WalletUI::TargetScreenRect(const CurrencyScriptable& currency) const {
    if (WalletCounter* counter = CounterFor(currency)) return counter->TargetScreenRect();
    return std::nullopt;
}

void WalletUI::Describe(platform::Description& d) const {
    d.Set("instance", Instance() == this);
    d.Set("counters", static_cast<int>(_counters.size()));
    d.Set("pulses", _pulseCount);
}
