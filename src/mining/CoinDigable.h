#pragma once
// A diggable that drops currencies when it breaks: one luck draw for the whole drop, each entry
// split into its pieces, which burst out and fly to the wallet; optionally a spawner may add an
// extra object.

#include <memory>
#include <string>
#include <vector>

#include "mining/Digable.h"

class FloatVariable;
class ISpawner;

class CoinDigable : public Digable {
public:
    // Stand-in for SplittedCurrency until the drops exist.
    struct SplittedCurrency {
        float Amount = 0;
        int SplitAmount = 0;
        std::string DropCurrencyTemplate;
    };

    void Sync();
    void DestroyVisual() override;

    void Created() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    std::vector<SplittedCurrency> _dropCurrencies;
    std::shared_ptr<FloatVariable> _luckChance;      // 0..1; unset: never lucky
    std::shared_ptr<FloatVariable> _luckMultiplier;  // unset: 1
    ISpawner* _spawner = nullptr;

private:
    int _piecesDropped = 0;
};
