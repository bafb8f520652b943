/*
 * Takes its buttons and currencies from a definition at construction, then waits for FirstFrame to
 * subscribe the click handlers. Each handler builds a Currency from its stored scriptable and Gift
 * and farms it.
 */
#pragma once
// Developer panel: two buttons that add 50000 coins and 50000 diamonds.

#include <memory>
#include <utility>

#include "platform/core/Component.h"
#include "values/CurrencyScriptable.h"

namespace platform {
class Button;
}

struct DebugCurrenciesDef {
    platform::Button* MoreCoinsButton = nullptr;
    platform::Button* MoreDiamondsButton = nullptr;
    std::shared_ptr<CurrencyScriptable> Coins;     // credited by the coins button
    std::shared_ptr<CurrencyScriptable> Diamonds;  // credited by the diamonds button
};

class DebugCurrencies : public platform::Component {
public:
    // One amount serves both handlers, so changing it changes both buttons.
    static constexpr float Gift = 50000;

    explicit DebugCurrencies(DebugCurrenciesDef def = {})
        : _moreCoinsButton(def.MoreCoinsButton),
          _moreDiamondsButton(def.MoreDiamondsButton),
          _coins(std::move(def.Coins)),
          _diamonds(std::move(def.Diamonds)) {}

    platform::Button* MoreCoinsButton() const { return _moreCoinsButton; }
    platform::Button* MoreDiamondsButton() const { return _moreDiamondsButton; }

    void FirstFrame() override;
    void GetCoins();
    void GetDiamonds();

private:
    // Plain pointers that this class does not delete, whereas the currencies below are shared and
    // stay alive with the panel.
    platform::Button* _moreCoinsButton = nullptr;
    platform::Button* _moreDiamondsButton = nullptr;
    std::shared_ptr<CurrencyScriptable> _coins;
    std::shared_ptr<CurrencyScriptable> _diamonds;
};
