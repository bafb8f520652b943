#pragma once
// The currency icons (our own, drawn here in code): a gold coin and a blue diamond, as the sprite
// sheet Currencies.h names, icon n for currency n.

namespace content {
void RegisterCurrencyIcons();
}
