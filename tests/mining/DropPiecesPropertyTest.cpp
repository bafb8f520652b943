// However large or small a drop, its pieces pay exactly its amount: none below 0, the last taking
// the remainder, never more than MaxPieces of them, and at least one for anything above 0.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "mining/DropCurrency.h"
#include "mining/SplittedCurrency.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/GameWorld.h"
#include "values/CurrencyScriptable.h"

namespace {

using namespace platform;

// Mostly small drops, where a share rounded up times many pieces could pass the total; then
// hundredths of a coin and whole amounts up to 2^24 (every whole amount a float holds exactly, past
// the 40-piece cap at 2 560 000), and whole millions up to the sheets' 1e12 where floats are sparse.
rc::Gen<float> DropAmount() {
    const auto coins = [](int c) { return static_cast<float>(c); };
    const auto cents = [](int c) { return static_cast<float>(c / 100.0); };
    return rc::gen::weightedOneOf<float>({
        {3, rc::gen::map(rc::gen::inRange(0, 800), coins)},
        {3, rc::gen::map(rc::gen::inRange(0, 80'000), cents)},
        {1, rc::gen::map(rc::gen::inRange(0, 1 << 24), coins)},
        {1, rc::gen::map(rc::gen::inRange(0, 100'000'000), cents)},
        {1, rc::gen::map(rc::gen::inRange(0, 1'000'000),
                         [](int millions) { return static_cast<float>(millions * 1e6); })},
    });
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
    const int computed = SplittedCurrency::PieceCount(amount);
    RC_ASSERT(computed <= SplittedCurrency::MaxPieces);
    RC_ASSERT(computed >= 0);
    if (amount > 0) RC_ASSERT(computed >= 1);
    // The split holds for every count, not only the computed one: balance content may author it.
    for (int pieces = 1; pieces <= SplittedCurrency::MaxPieces; ++pieces) {
        const float each = SplittedCurrency::PieceAmount(amount, pieces);
        const float last = SplittedCurrency::LastPieceAmount(amount, pieces);
        RC_ASSERT(each >= 0.0f);
        RC_ASSERT(last >= 0.0f);
        std::vector<float> all(static_cast<std::size_t>(pieces - 1), each);
        all.push_back(last);
        RC_ASSERT(Sum(all) == static_cast<double>(amount));
    }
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
    const float amount = *DropAmount();
    const int multiplier = *rc::gen::inRange(1, 5);
    Runtime rt{tk_test::OneStepPerFrame()};
    auto coins = std::make_shared<CurrencyScriptable>();
    coins->Name = "Coins";
    SplittedCurrency entry(coins, amount, "PropertyPiece");
    // An authored count, beyond the cap too, instead of the computed one.
    if (*rc::gen::arbitrary<bool>())
        entry.SplitAmount = *rc::gen::inRange(0, 2 * SplittedCurrency::MaxPieces);
    const int expected = std::min(entry.SplitAmount, SplittedCurrency::MaxPieces);
    const float total = amount * static_cast<float>(multiplier);
    const int made = entry.Drop({0, 0, 0}, nullptr, nullptr, static_cast<float>(multiplier));

    RC_ASSERT(made == expected);
    std::vector<float> paid;
    for (DropCurrency* piece : rt.GetEngine().FindComponents<DropCurrency>()) {
        RC_ASSERT(piece->GetCurrency().Amount >= 0.0f);
        paid.push_back(piece->GetCurrency().Amount);
    }
    RC_ASSERT(static_cast<int>(paid.size()) == made);
    if (made > 0) RC_ASSERT(Sum(paid) == static_cast<double>(total));
}
