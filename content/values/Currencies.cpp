/*
 * Finds the two currencies among the registered assets by index and makes whichever is absent, so
 * later calls return the same shared objects.
 */
#include "values/Currencies.h"

#include <string_view>

#include "platform/core/Resources.h"
#include "values/CurrencyScriptable.h"

namespace content {
namespace {

// The index also picks the icon, so currency n shows sprite n.
std::shared_ptr<CurrencyScriptable> Make(std::string_view name, int index, platform::Color color,
                                         const char* model) {
    auto currency = std::make_shared<CurrencyScriptable>();
    currency->Name = std::string(name);
    currency->CurrencyIndex = index;
    currency->SpriteIndex = index;
    currency->Color = color;
    currency->Demo3d.Template = model;
    currency->Demo3d.Scale = 1;
    currency->Demo3d.VerticalOffset = 0.4f;
    currency->Demo3d.PrimaryRotation = {0, 30, 0};
    return platform::Assets::Add(currency);
}

// Null when no currency has this index, which tells Currencies to make it.
std::shared_ptr<CurrencyScriptable> Find(int index) {
    for (auto& c : platform::Assets::FindAllShared<CurrencyScriptable>())
        if (c->CurrencyIndex == index) return c;
    return nullptr;
}

}  // namespace

GameCurrencies Currencies() {
    // Both lookups come first; each currency is then made on its own if its lookup failed.
    GameCurrencies out{Find(0), Find(1)};
    // Warm gold and a cool cyan-blue, far apart for colour-blind players as well.
    if (!out.coins) out.coins = Make("Coins", 0, {1.0f, 0.84f, 0.2f, 1}, "CoinModel");
    if (!out.diamonds) out.diamonds = Make("Diamonds", 1, {0.35f, 0.85f, 1.0f, 1}, "DiamondModel");
    return out;
}

}  // namespace content
