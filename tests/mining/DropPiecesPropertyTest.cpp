// However large or small a drop, its pieces pay exactly its amount: none below 0, the last taking
// the remainder, never more than MaxPieces of them, and at least one for anything above 0.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <memory>
#include <vector>

#include "mining/DropCurrency.h"
#include "mining/SplittedCurrency.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "values/CurrencyScriptable.h"

namespace {

using namespace platform;

// Hundredths of a coin up to 2^24 (every whole amount a float holds exactly, past the 40-piece
// cap at 2 560 000), plus whole amounts up to the balance sheets' 1e12 where floats are sparse.
rc::Gen<float> DropAmount() {
    return rc::gen::oneOf(
        rc::gen::map(rc::gen::inRange(0, 1 << 24), [](int coins) { return static_cast<float>(coins); }),
        rc::gen::map(rc::gen::inRange(0, 100'000'000),
                     [](int cents) { return static_cast<float>(cents / 100.0); }),
        rc::gen::map(rc::gen::inRange(0, 1'000'000),
                     [](int millions) { return static_cast<float>(millions * 1e6); }));
}

// Summed in double, where the pieces' floats add without rounding for these amounts.
double Sum(const std::vector<float>& pieces) {
    double sum = 0;
    for (float p : pieces) sum += p;
    return sum;
}

}  // namespace

RC_GTEST_PROP(DropPiecesProperty, PiecesPayTheWholeAmount, ()) {
    const float amount = *DropAmount();
    const int pieces = SplittedCurrency::PieceCount(amount);
    RC_ASSERT(pieces <= SplittedCurrency::MaxPieces);
    RC_ASSERT(pieces >= 0);
    if (amount > 0) RC_ASSERT(pieces >= 1);
    if (pieces == 0) return;
    const float each = SplittedCurrency::PieceAmount(amount, pieces);
    const float last = SplittedCurrency::LastPieceAmount(amount, pieces);
    RC_ASSERT(each >= 0.0f);
    RC_ASSERT(last >= 0.0f);
    std::vector<float> all(static_cast<std::size_t>(pieces - 1), each);
    all.push_back(last);
    RC_ASSERT(Sum(all) == static_cast<double>(amount));
}

// The same through a real drop: the pieces in the scene carry those shares, and a lucky factor
// multiplies what they pay, not how many there are.
RC_GTEST_PROP(DropPiecesProperty, DroppedPiecesInTheScenePayTheWholeAmount, ()) {
    Log::SetQuiet(true);
    Templates::Register("PropertyPiece", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        auto& piece = scene.CreateObject("Piece", parent);
        piece.AddComponent<DropCoin>();
        return piece;
    });
    const float amount = *rc::gen::map(rc::gen::inRange(0, 30'000'000),
                                       [](int cents) { return static_cast<float>(cents / 100.0); });
    const int multiplier = *rc::gen::inRange(1, 5);
    RuntimeDef def;
    def.Engine.FixedDeltaTime = 1.0f / 60.0f;
    Runtime rt{def};
    auto coins = std::make_shared<CurrencyScriptable>();
    coins->Name = "Coins";
    const SplittedCurrency entry(coins, amount, "PropertyPiece");
    const float total = amount * static_cast<float>(multiplier);
    const int made = entry.Drop({0, 0, 0}, nullptr, nullptr, static_cast<float>(multiplier));

    RC_ASSERT(made == SplittedCurrency::PieceCount(amount));
    std::vector<float> paid;
    for (DropCurrency* piece : rt.GetEngine().FindComponents<DropCurrency>()) {
        RC_ASSERT(piece->GetCurrency().Amount >= 0.0f);
        paid.push_back(piece->GetCurrency().Amount);
    }
    RC_ASSERT(static_cast<int>(paid.size()) == made);
    if (made > 0) RC_ASSERT(Sum(paid) == static_cast<double>(total));
}
