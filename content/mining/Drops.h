#pragma once
// The game's currency drops: the pieces that burst out in the world ("DropCoin", "DropDiamond"),
// the icons that fly to the wallet ("DropCoinIcon", "DropDiamondIcon"), the screen layer they fly
// on with the wallet's arrival sound, and the developer's drop keys (F2 coins, F3 diamonds) with
// the script command "drop coins|diamonds AMOUNT".

#include <memory>

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneNode;
class SceneObject;
}  // namespace platform

class CurrencyScriptable;
class DebugDrop;
class DropUICanvas;
class SplittedCurrency;

namespace content {

inline constexpr const char* CoinPieceTemplate = "DropCoin";
inline constexpr const char* DiamondPieceTemplate = "DropDiamond";

struct DropParts {
    DropUICanvas* canvas = nullptr;
    DebugDrop* debug = nullptr;
};

// The drop layer over the whole HUD canvas (icons fly to `walletTarget` when the wallet shows no
// counter of their currency) and the debug drop keys.
DropParts BuildDrops(platform::Scene& scene, platform::SceneObject& hudCanvas,
                     platform::SceneNode* walletTarget);

// A drop entry of the game's pieces for this currency (coins or diamonds), amount set up.
SplittedCurrency MakeDrop(const std::shared_ptr<CurrencyScriptable>& currency, float amount);

// The piece and icon templates and the "drop" script command.
void RegisterDrops();

}  // namespace content
