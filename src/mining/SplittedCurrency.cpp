/*
 * Works out how many pieces an amount becomes and how much each carries, then takes the pieces
 * from DropPool and initialises them. Setup derives the count from Amount, while the shares come
 * from the total at drop time, so a multiplier makes pieces richer, not more numerous. With Amount
 * 16 and multiplier 3, two pieces carry 24 each.
 */
#include "mining/SplittedCurrency.h"

#include <algorithm>
#include <cmath>

#include "mining/DropCurrency.h"
#include "mining/DropPool.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

SplittedCurrency::SplittedCurrency(std::shared_ptr<CurrencyScriptable> reference, float amount,
                                   std::string dropTemplate)
    : Currency(std::move(reference), amount), DropCurrencyTemplate(std::move(dropTemplate)) {
    Setup();
}

void SplittedCurrency::Setup() {
    // Changing Amount later leaves SplitAmount as it was until Setup runs again.
    SplitAmount = PieceCount(Amount);
}

int SplittedCurrency::PieceCount(float amount) {
    // NaN and negative amounts have no fourth root; they drop nothing.
    if (!(amount > 0)) return 0;
    if (amount < 1) return 1;
    const double root = std::pow(static_cast<double>(amount), 0.25);
    // Exact fourth powers (16, 81, 625, 10000) must not fall one short through rounding.
    const double nearest = std::round(root);
    const double pieces = std::fabs(root - nearest) < 1e-9 ? nearest : std::floor(root);
    // Compared as a double before the cast, so an infinite amount gives 40 instead of overflowing
    // int.
    return pieces >= MaxPieces ? MaxPieces : static_cast<int>(pieces);
}

float SplittedCurrency::PieceAmount(float total, int pieces) {
    if (pieces <= 0) return 0;
    const double share = static_cast<double>(total) / pieces;
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const double rounded = std::nearbyint(share);
    // A total of 10 in 4 pieces has a share of 2.5, rounded to 2. A total of 5 in 8 pieces rounds
    // 0.625 up to 1, but seven such pieces exceed 5, so the share falls to 0.
    return static_cast<float>(rounded * (pieces - 1) > total ? std::floor(share) : rounded);
}

float SplittedCurrency::LastPieceAmount(float total, int pieces) {
    if (pieces <= 0) return 0;
    // For 10 in 4 pieces this is 10 - 2 x 3 = 4. Working in double keeps the product from being
    // rounded to float first.
    return static_cast<float>(static_cast<double>(total) -
                              static_cast<double>(PieceAmount(total, pieces)) * (pieces - 1));
}

int SplittedCurrency::Drop(const platform::Vec3& position, DropUICanvas* canvas,
                           platform::SceneNode* character, float multiplier) const {
    return DropPieces(position, canvas, character, Amount * multiplier);
}

int SplittedCurrency::DropPieces(const platform::Vec3& position, DropUICanvas* canvas,
                                 platform::SceneNode* character, float total, platform::Scene* scene) const {
    // An authored count is held to the cap as well as a computed one.
    const int pieces = std::min(SplitAmount, MaxPieces);
    if (pieces <= 0) return 0;
    if (!platform::Templates::Has(DropCurrencyTemplate)) {
        platform::Log::Error("Drop of {} {}: no piece template '{}'; nothing dropped", Amount,
                             Reference ? Reference->Name : std::string("(no currency)"),
                             DropCurrencyTemplate);
        return 0;
    }
    Currency piece(Reference, PieceAmount(total, pieces));
    const platform::Placement at{position, platform::Quat(1, 0, 0, 0)};
    int made = 0;
    for (int i = 0; i < pieces; ++i) {
        if (i == pieces - 1) piece.Amount = LastPieceAmount(total, pieces);
        auto* object = DropPool::Take(scene ? *scene : platform::Engine::Current().ActiveScene(),
                                      DropCurrencyTemplate, nullptr, at);
        // Pieces already made stay in the scene, and the return value counts just those.
        if (!object) break;
        auto* drop = object->GetComponent<DropCurrency>();
        if (!drop) {
            platform::Log::Error("Piece template '{}' has no DropCurrency; the piece is removed",
                                 DropCurrencyTemplate);
            // Destroyed rather than given back, since a live DropPool would keep it for a later
            // Take.
            object->GetScene().Destroy(*object);
            break;
        }
        drop->Init(canvas, character, piece);
        ++made;
    }
    return made;
}
