#include "mining/CoinDigable.h"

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
            if (piece) ++_piecesDropped;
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
