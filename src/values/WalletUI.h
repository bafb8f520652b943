#pragma once
// The wallet panel of the main screen: one counter per currency, pulsing each time a flying drop
// reaches it. One per scene: the first becomes Instance, a second destroys its own object.
//
// Drops meet the wallet here, so that mining depends on values and not the other way round:
// a drop finds its counter with CounterFor / TargetScreenRect, credits the currency on arrival
// (Currency::Farm) and then raises WalletUI::OnDropApplied() (the drop's "DropToUI.OnDropApplied").

#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/ui/UiRect.h"

class PulseScale;
class WalletCounter;
class CurrencyScriptable;
namespace platform {
class SceneObject;
}

struct WalletUIDef {
    std::vector<PulseScale*> CoinsPulses;        // pulsed when a drop arrives
    std::vector<platform::SceneObject*> Pluses;  // shown by EnableCoinPluses
    std::vector<WalletCounter*> Counters;
};

class WalletUI : public platform::Component {
public:
    explicit WalletUI(WalletUIDef def = {})
        : _coinsPulses(std::move(def.CoinsPulses)),
          _pluses(std::move(def.Pluses)),
          _counters(std::move(def.Counters)) {}

    static WalletUI* Instance() { return platform::Published<WalletUI>(); }
    // Raised after a flying drop was credited to the wallet.
    static platform::Event<>& OnDropApplied();

    void Created() override;
    void Enabled() override;
    void Describe(platform::Description& d) const override;

    void PulseCoins();
    void EnableCoinPluses();
    int PulseCount() const { return _pulseCount; }

    // The counter showing this currency, or nullptr.
    WalletCounter* CounterFor(const CurrencyScriptable& currency) const;
    // A flying drop of `amount` landed in that currency's counter: it floats a "+N".
    void NoteArrival(const CurrencyScriptable& currency, float amount) const;
    // Screen rectangle of that counter's icon.
    std::optional<platform::UiRect> TargetScreenRect(const CurrencyScriptable& currency) const;

private:
    std::vector<PulseScale*> _coinsPulses;
    std::vector<platform::SceneObject*> _pluses;
    std::vector<WalletCounter*> _counters;
    platform::Event<> _onDropApplied;
    int _pulseCount = 0;
};
