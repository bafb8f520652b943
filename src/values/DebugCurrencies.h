#pragma once
// Developer panel: two buttons that add 50000 coins and 50000 diamonds.

#include <memory>

#include "platform/core/Component.h"
#include "values/CurrencyScriptable.h"

namespace platform {
class Button;
}

class DebugCurrencies : public platform::Component {
public:
    static constexpr float Gift = 50000;

    void FirstFrame() override;
    void Destroyed() override;
    void GetCoins();
    void GetDiamonds();

    // Scene configuration.
    platform::Button* _moreCoinsButton = nullptr;
    platform::Button* _moreDiamondsButton = nullptr;
    std::shared_ptr<CurrencyScriptable> _coins;
    std::shared_ptr<CurrencyScriptable> _diamonds;

private:
    bool _connected = false;
};
