#pragma once
// A drop entry: a currency amount that bursts out as SplitAmount pieces of DropCurrencyTemplate,
// each crediting its share when its icon reaches the wallet.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "values/Currency.h"

namespace platform {
class Scene;
class SceneNode;
}  // namespace platform

class DropUICanvas;

class SplittedCurrency : public Currency {
public:
    SplittedCurrency() = default;
    SplittedCurrency(std::shared_ptr<CurrencyScriptable> reference, float amount, std::string dropTemplate);

    // SplitAmount = the fourth root of Amount, truncated: 1..15 give 1 piece, 16..80 give 2,
    // 81..255 give 3; below 1 (and for amounts that are no number) 0.
    void Setup() override;
    static int PieceCount(float amount);
    // total / pieces, rounded to a whole number with halves to the even neighbour; 0 for no pieces.
    static float PieceAmount(float total, int pieces);

    // Bursts this entry out at position: Amount x multiplier (a lucky drop's factor) is split into
    // SplitAmount pieces of DropCurrencyTemplate, each initialised with the canvas, the character
    // and its share. Returns the number of pieces made. The entry itself is left as it is, so one
    // entry can drop again; each piece carries a copy of its share.
    int Drop(const platform::Vec3& position, DropUICanvas* canvas, platform::SceneNode* character,
             float multiplier = 1) const;
    // SplitAmount pieces that each credit pieceAmount, made in scene (the active one if null).
    int DropPieces(const platform::Vec3& position, DropUICanvas* canvas, platform::SceneNode* character,
                   float pieceAmount, platform::Scene* scene = nullptr) const;

    int SplitAmount = 0;
    std::string DropCurrencyTemplate;
};
