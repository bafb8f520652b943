#pragma once
// A diggable that drops currencies when it breaks: one luck draw for the whole drop, each entry
// split into its pieces, which burst out and fly to the wallet; optionally a spawner may add an
// extra object. The drop comes from the balance table: a row of amounts by currency number.

#include <string>
#include <vector>

#include "mining/Digable.h"
#include "mining/SplittedCurrency.h"
#include "values/ISyncable.h"
#include "values/SyncVariable.h"

class FloatVariable;
class ISpawner;

struct CoinDigableDef {
    DigableDef Digable;
    std::string DropSyncId;                         // the balance row of the drop
    std::vector<std::string> PieceTemplates;        // by currency number; empty: the entry's own
    CurrencyList Drops;                             // the drop until the balance row replaces it
    std::shared_ptr<FloatVariable> LuckChance;      // 0..1; unset: never lucky
    std::shared_ptr<FloatVariable> LuckMultiplier;  // CoinDigable::MinLuckMultiplier..Max; unset: 1
    ISpawner* Spawner = nullptr;
};

class CoinDigable : public Digable, public ISyncable {
public:
    // The drop row. Every amount must be a number from 0 to Currency::MaxAmount (a negative one
    // would take from the wallet) of a currency the player has; a row that breaks this is logged once and the
    // drop it has stays. Each entry drops as the piece of its currency number.
    class DropSync : public CurrencyArraySync<SplittedCurrency> {
    public:
        using CurrencyArraySync<SplittedCurrency>::CurrencyArraySync;
        void ApplySync() override;
        std::vector<std::string> PieceTemplates;  // by currency number; empty: the entry's own
    };

    // The range of a lucky drop's factor; outside it (or no number) a lucky drop pays 1x, logged once.
    static constexpr float MinLuckMultiplier = 0;
    static constexpr float MaxLuckMultiplier = 1000;

    explicit CoinDigable(CoinDigableDef def = {});

    // After the break each entry holds the amount of one piece.
    const DropSync& DropCurrencies() const { return _dropCurrencies; }
    // A generation zone hands in its spawner once the diggable it made exists.
    void SetSpawner(ISpawner* spawner) { _spawner = spawner; }

    void Sync() override;
    void DestroyVisual() override;

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    float LuckMultiplier();

    DropSync _dropCurrencies;
    std::shared_ptr<FloatVariable> _luckChance;
    std::shared_ptr<FloatVariable> _luckMultiplier;
    ISpawner* _spawner;
    int _piecesDropped = 0;
    bool _reportedLuck = false;
};
