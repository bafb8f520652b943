#include "values/DebugCurrencies.h"

#include "platform/ui/Button.h"
#include "values/Currency.h"

void DebugCurrencies::FirstFrame() {
    if (_moreCoinsButton) _moreCoinsButton->OnClick.Add(this, &DebugCurrencies::GetCoins);
    if (_moreDiamondsButton) _moreDiamondsButton->OnClick.Add(this, &DebugCurrencies::GetDiamonds);
    _connected = true;
}

void DebugCurrencies::Destroyed() {
    if (!_connected) return;
    if (_moreCoinsButton && !_moreCoinsButton->IsDestroyed())
        _moreCoinsButton->OnClick.Remove(this, &DebugCurrencies::GetCoins);
    if (_moreDiamondsButton && !_moreDiamondsButton->IsDestroyed())
        _moreDiamondsButton->OnClick.Remove(this, &DebugCurrencies::GetDiamonds);
}

void DebugCurrencies::GetCoins() {
    Currency(_coins, Gift).Farm();
}

void DebugCurrencies::GetDiamonds() {
    Currency(_diamonds, Gift).Farm();
}
