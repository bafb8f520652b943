#include "mining/CoinDigable.h"

#include "character/Character.h"
#include "mining/DropCurrency.h"
#include "mining/DropUICanvas.h"
#include "mining/ISpawner.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "values/FloatVariable.h"

void CoinDigable::Created() {
    HideUI();
}

void CoinDigable::Sync() {}

void CoinDigable::DestroyVisual() {
    const float r = platform::Random::Value();
    const bool lucky = _luckChance && r < _luckChance->Value();
    const platform::Placement at{Node().Position(), platform::Quat(1, 0, 0, 0)};
    // Pieces fly to the wallet through the scene's drop canvas and are picked up by the character.
    DropUICanvas* canvas = Object().GetScene().FindComponent<DropUICanvas>();
    Character* character = Character::Instance();
    platform::SceneNode* collector = character ? &character->Node() : nullptr;
    for (SplittedCurrency& e : _dropCurrencies) {
        float a = e.Amount;
        if (lucky) a *= _luckMultiplier ? _luckMultiplier->Value() : 1.0f;
        // From here on the entry holds the amount of one piece.
        e.Amount =
            e.SplitAmount > 0 ? platform::Math::RoundHalfEven(a / static_cast<float>(e.SplitAmount)) : 0;
        for (int i = 0; i < e.SplitAmount; ++i) {
            if (!platform::Templates::Has(e.DropCurrencyTemplate)) continue;
            platform::SceneObject* piece =
                platform::Templates::Instantiate(Object().GetScene(), e.DropCurrencyTemplate, nullptr, at);
            if (!piece) continue;
            ++_piecesDropped;
            if (auto* drop = piece->GetComponent<DropCurrency>())
                drop->Init(canvas, collector, Currency(e.Reference, e.Amount));
        }
    }
    if (_spawner) _spawner->Spawn();
    Digable::DestroyVisual();
}

void CoinDigable::Describe(platform::Description& d) const {
    Digable::Describe(d);
    d.Set("drops", static_cast<int>(_dropCurrencies.size()));
    d.Set("piecesDropped", _piecesDropped);
}
