#pragma once
// The wallet on the game screen: a counter per currency in the top-left corner (the drops fly to
// their icons), the purchase controller that owns the player's currencies, and the developer
// panel that hands out currency.

#include "values/Currencies.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

class WalletUI;
class WalletCounter;
class PurchaseController;
class DebugCurrencies;

namespace content {

struct WalletParts {
    PurchaseController* controller = nullptr;
    WalletUI* wallet = nullptr;
    WalletCounter* coins = nullptr;
    WalletCounter* diamonds = nullptr;
    DebugCurrencies* debug = nullptr;  // its panel starts hidden
};

// The purchase controller object (at the scene root) and the wallet panel under the HUD canvas.
WalletParts BuildWallet(platform::Scene& scene, platform::SceneObject& canvas);

}  // namespace content
