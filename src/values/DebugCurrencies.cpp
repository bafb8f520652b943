/*
 * Connects each configured button to a handler that farms Gift of its currency; a button left null
 * is skipped.
 */
#include "values/DebugCurrencies.h"

#include "platform/ui/Button.h"
#include "values/Currency.h"

// The subscriptions last until this component is destroyed.
void DebugCurrencies::FirstFrame() {
    if (_moreCoinsButton)
        SubscribeUntilDestroyed(_moreCoinsButton->OnClick, this, &DebugCurrencies::GetCoins);
    if (_moreDiamondsButton)
        SubscribeUntilDestroyed(_moreDiamondsButton->OnClick, this, &DebugCurrencies::GetDiamonds);
}

void DebugCurrencies::GetCoins() {
    Currency(_coins, Gift).Farm();
}

void DebugCurrencies::GetDiamonds() {
    Currency(_diamonds, Gift).Farm();
}
