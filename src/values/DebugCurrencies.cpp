#include "values/DebugCurrencies.h"

#include "platform/ui/Button.h"
#include "values/Currency.h"

void DebugCurrencies::FirstFrame() {
    if (_moreCoinsButton) _moreCoinsButton->onClick.Add(this, &DebugCurrencies::GetCoins);
    if (_moreDiamondsButton) _moreDiamondsButton->onClick.Add(this, &DebugCurrencies::GetDiamonds);
    _connected = true;
}

void DebugCurrencies::Destroyed() {
    if (!_connected) return;
    if (_moreCoinsButton && !_moreCoinsButton->IsDestroyed())
        _moreCoinsButton->onClick.Remove(this, &DebugCurrencies::GetCoins);
    if (_moreDiamondsButton && !_moreDiamondsButton->IsDestroyed())
        _moreDiamondsButton->onClick.Remove(this, &DebugCurrencies::GetDiamonds);
}

void DebugCurrencies::GetCoins() {
    Currency(_coins, Gift).Farm();
}

void DebugCurrencies::GetDiamonds() {
    Currency(_diamonds, Gift).Farm();
}
