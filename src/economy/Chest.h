#pragma once
// A purchase point that opens when bought and grants one reward of its drop table. The table is
// read from the balance rows _syncId + "0" ... _syncId + "8", up to the first missing one; each
// row is "catalogue number, chance, parameter". Until the table is read the chest offers nothing.
//
// Only entries that can be granted are drawn, and a chest none of whose entries can be granted
// (every skin owned, no pet inventory) offers nothing, so a payment never buys an empty chest.
// Rows that can never grant (no catalogue reward, fewer than three numbers, an unknown rarity or
// pet, a chance outside 0..MaxChance) are left out of the table with a log line naming the row.
//
// Value is the chest's readiness for displays: true while the character is outside its zone and
// the chest is closed and ready.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/AbstractPurchaser.h"
#include "economy/RewardsManager.h"
#include "platform/core/Event.h"
#include "values/IPublicValue.h"

class AbstractTrigger;
class ChestModel;

struct ChestDef {
    AbstractPurchaserDef Purchaser = {};
    ChestModel* Model = nullptr;         // the animated chest; without it nothing is offered
    AbstractTrigger* Trigger = nullptr;  // the chest's zone; leaving it marks the character outside
    std::string SyncId = {};             // prefix of the drop table's balance rows
    std::function<float()> Draw = {};    // a uniform value in 0..1; unset: the engine's generator
};

class Chest : public AbstractPurchaser, public IPublicValue<bool> {
public:
    static constexpr int MaxRows = 9;
    static constexpr float MaxChance = 1e6f;

    using RewardData = RewardsManager::RewardData;

    explicit Chest(ChestDef def);

    // The entry a uniform draw in 0..1 wins among those that can be granted now: the draw times
    // their chance sum, less each chance in table order, until it is 0 or below. None when no
    // entry can be granted.
    std::optional<std::size_t> DrawEntry(float draw) const;
    // Whether some entry can be granted now.
    bool AnyGrantable() const;
    // Draws and grants; OnOpen is raised when something was granted.
    void Drop();
    void Drop(float draw);

    const std::vector<RewardData>& Rewards() const { return _rewards; }
    float DropChancesSum() const { return _dropChancesSum; }
    bool IsSynced() const { return _isSynced; }
    bool IsCharOutside() const { return _isCharOutside; }
    const std::string& TableSyncId() const { return _syncId; }
    ChestModel* Model() const { return _model; }
    int Granted() const { return _granted; }
    const std::string& LastGranted() const { return _lastGranted; }

    // Ready, synced and something to grant: only then is the chest offered.
    bool CanDeliver() const override;

    // IPublicValue<bool>
    bool Value() const override { return _value; }
    platform::Event<bool>& OnValueChanged() override { return _onValueChanged; }

    void Created() override;
    void FirstFrame() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

    platform::Event<> OnSynced;
    platform::Event<> OnOpen;

protected:
    void Purchase() override;
    void InteractHandler() override;

private:
    void ReadTable();
    void UpdateValue();

    ChestModel* _model = nullptr;
    AbstractTrigger* _trigger = nullptr;
    std::string _syncId;
    std::function<float()> _draw;
    std::vector<RewardData> _rewards;
    float _dropChancesSum = 0;
    bool _isSynced = false;
    bool _isCharOutside = true;
    bool _value = true;
    platform::Event<bool> _onValueChanged;
    platform::Subscription _waitingForTable;
    int _granted = 0;
    std::string _lastGranted;
};
