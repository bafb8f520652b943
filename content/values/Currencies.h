#pragma once
// The game's currencies, in balance-table order: coins (0) and diamonds (1). They are value
// assets: made once per run (registered in platform::Assets) and shared by every scene.

#include <memory>
#include <vector>

class CurrencyScriptable;

namespace content {

// Sheet of the currency icons used by amount texts and wallet counters; icon n is currency n.
inline constexpr const char* CurrencyIconSheet = "currencies";

struct GameCurrencies {
    std::shared_ptr<CurrencyScriptable> coins;
    std::shared_ptr<CurrencyScriptable> diamonds;
    std::vector<std::shared_ptr<CurrencyScriptable>> All() const { return {coins, diamonds}; }
};

// The registered currencies; made and registered on first use.
GameCurrencies Currencies();

}  // namespace content
