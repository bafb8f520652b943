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

    // No drop bursts into more pieces than this, however large its amount: the amount is shared
    // among them instead (40 pieces from 2 560 000 on).
    static constexpr int MaxPieces = 40;

    // SplitAmount = the fourth root of Amount, truncated: 1..15 give 1 piece, 16..80 give 2,
    // 81..255 give 3, at most MaxPieces. An amount above 0 but below 1 is one piece of its own, so a
    // small drop still pays; 0, negative amounts and amounts that are no number give 0.
    void Setup() override;
    static int PieceCount(float amount);
    // The share of every piece but the last: total / pieces, rounded to a whole number with halves
    // to the even neighbour (rounded down where rounding up would leave the last piece below 0);
    // 0 for no pieces.
    static float PieceAmount(float total, int pieces);
    // The last piece takes what the others leave, so the pieces pay the whole total.
    static float LastPieceAmount(float total, int pieces);

    // Bursts this entry out at position: Amount x multiplier (a lucky drop's factor) is split into
    // SplitAmount pieces of DropCurrencyTemplate, each initialised with the canvas, the character
    // and its share. Returns the number of pieces made. The entry itself is left as it is, so one
    // entry can drop again; each piece carries a copy of its share.
    int Drop(const platform::Vec3& position, DropUICanvas* canvas, platform::SceneNode* character,
             float multiplier = 1) const;
    // SplitAmount pieces (at most MaxPieces) that together credit total, made in scene (the active
    // one if null): PieceAmount each, the last one LastPieceAmount.
    int DropPieces(const platform::Vec3& position, DropUICanvas* canvas, platform::SceneNode* character,
                   float total, platform::Scene* scene = nullptr) const;

    int SplitAmount = 0;
    std::string DropCurrencyTemplate;
};
