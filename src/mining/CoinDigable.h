#pragma once
// A diggable that drops currencies when it breaks: one luck draw for the whole drop, each entry
// split into its pieces, which burst out and fly to the wallet; optionally a spawner may add an
// extra object.

#include <memory>
#include <string>
#include <vector>

#include "mining/Digable.h"

class CurrencyScriptable;
class FloatVariable;
class ISpawner;

class CoinDigable : public Digable {
public:
    // One drop entry. After the break it holds the amount of one piece, which each piece also
    // carries as its own copy.
    struct SplittedCurrency {
        float Amount = 0;
        int SplitAmount = 0;
        std::string DropCurrencyTemplate;
        std::shared_ptr<CurrencyScriptable> Reference;  // what the pieces credit in the wallet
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
