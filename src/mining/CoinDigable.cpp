/*
 * Pays out a currency drop when the diggable breaks. Sync brings the amounts from the balance
 * table into _dropCurrencies through DropSync, which keeps the drop it has when a row is refused.
 * DestroyVisual draws luck once, sends out each entry's pieces, runs the spawner and then hands
 * over to the base class. It overwrites each entry's Amount on the way, so the totals are gone
 * afterwards.
 */
#include "mining/CoinDigable.h"

#include <algorithm>
#include <utility>

#include "character/Character.h"
#include "mining/DropUICanvas.h"
#include "mining/ISpawner.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "values/DataUpdater.h"
#include "values/FloatVariable.h"

void CoinDigable::DropSync::ApplySync() {
    const std::vector<float>* row = DataUpdater::GetData(SyncId);
    if (!row || !AmountsAreValid(*row)) return;
    // The whole row is checked before the base class applies it, so an unknown currency cannot
    // leave the drop half replaced. A zero for such a currency pays nothing and passes.
    for (std::size_t j = 0; j < row->size(); ++j) {
        if ((*row)[j] != 0 && !PlayerCurrency(j)) {
            WarnOnce(platform::Format(
                "Balance row '{}': currency {} is not one the player has; keeping the drop it "
                "has",
                SyncId, j));
            return;
        }
    }
    CurrencyArraySync<SplittedCurrency>::ApplySync();
    // The entries follow the row's non-zero numbers; each takes its currency's piece.
    std::size_t i = 0;
    // Here j is the currency number and i the entry. With a row of 0, 5, 0, 2 in currencies the
    // player has, entry 0 takes template 1 and entry 1 takes template 3.
    for (std::size_t j = 0; j < row->size(); ++j) {
        if ((*row)[j] == 0 || !PlayerCurrency(j)) continue;
        SplittedCurrency* entry = At(i++);
        if (entry && j < PieceTemplates.size() && !PieceTemplates[j].empty())
            entry->DropCurrencyTemplate = PieceTemplates[j];
    }
}

CoinDigable::CoinDigable(CoinDigableDef def)
    : Digable(std::move(def.Digable)),
      _luckChance(std::move(def.LuckChance)),
      _luckMultiplier(std::move(def.LuckMultiplier)),
      _spawner(def.Spawner) {
    _dropCurrencies.SyncId = std::move(def.DropSyncId);
    _dropCurrencies.PieceTemplates = std::move(def.PieceTemplates);
    _dropCurrencies.SetCurrencies(std::move(def.Drops));
}

void CoinDigable::Created() {
    HideUI();
}

void CoinDigable::Sync() {
    _dropCurrencies.Sync();
}

float CoinDigable::LuckMultiplier() {
    if (!_luckMultiplier) return 1;
    const float m = _luckMultiplier->Value();
    // NaN fails both comparisons, so it ends up at 1x like a number outside the range.
    if (m >= MinLuckMultiplier && m <= MaxLuckMultiplier) return m;
    if (!_reportedLuck) {
        _reportedLuck = true;
        platform::Log::Warning("'{}': luck multiplier {} is not a number from {} to {}; a lucky drop pays 1x",
                               Object().Name(), m, MinLuckMultiplier, MaxLuckMultiplier);
    }
    return 1;
}

void CoinDigable::DestroyVisual() {
    // One draw for the whole drop: every entry is lucky together or not at all.
    const float r = platform::Random::Value();
    // A draw below the chance is lucky: at 0.25, a draw of 0.2 wins and 0.25 does not. Being
    // strict, the test lets a chance of 0 lose even to a draw of 0.
    const float multiplier = _luckChance && r < _luckChance->Value() ? LuckMultiplier() : 1.0f;
    DropUICanvas* canvas = _dropUICanvas ? _dropUICanvas : Object().GetScene().FindComponent<DropUICanvas>();
    platform::SceneNode* collector = _character;
    // Without an assigned character the current instance collects; if there is none either,
    // collector stays null and is passed on that way.
    if (!collector)
        if (Character* character = Character::Instance()) collector = &character->Node();
    const platform::Vec3 at = Node().Position();
    for (std::size_t i = 0; i < _dropCurrencies.Currencies().size(); ++i) {
        SplittedCurrency* e = _dropCurrencies.At(i);
        if (!e) continue;
        // The piece count was set from the table's amount, before luck. From here on the entry
        // holds the amount of one piece; the last piece takes the remainder.
        const float total = e->Amount * multiplier;
        // The total is kept in its own variable because Amount now becomes one piece's share, and
        // DropPieces is given the total as well.
        e->Amount =
            SplittedCurrency::PieceAmount(total, std::min(e->SplitAmount, SplittedCurrency::MaxPieces));
        _piecesDropped += e->DropPieces(at, canvas, collector, total, &Object().GetScene());
    }
    if (_spawner) _spawner->Spawn();
    Digable::DestroyVisual();
}

void CoinDigable::Describe(platform::Description& d) const {
    Digable::Describe(d);
    d.Set("drops", static_cast<int>(_dropCurrencies.Currencies().size()));
    d.Set("dropSyncId", _dropCurrencies.SyncId);
    d.Set("piecesDropped", _piecesDropped);
}
