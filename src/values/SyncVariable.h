#pragma once
// Synced values: small records inside components that name a key of the balance table and copy
// their value out of it once the table is ready. Until then they keep their authored values.
//
// Sync(): at once when DataUpdater::Synced(), otherwise when DataUpdater::OnSynced() is raised
// (handlers run in subscription order). A record that goes away before then unsubscribes.
//
// A cell that is no finite number (a sheet may hold "nan" or "inf") or lies outside the record's
// range is never taken: it is logged once per sync and the value the record has stays.

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "values/Currency.h"
#include "values/ICurrencies.h"

class SyncVariable {
public:
    SyncVariable() = default;
    explicit SyncVariable(std::string syncId) : SyncId(std::move(syncId)) {}
    virtual ~SyncVariable();
    SyncVariable(const SyncVariable&) = delete;
    SyncVariable& operator=(const SyncVariable&) = delete;

    void Sync();
    void SyncCall();
    virtual void ApplySync() = 0;

    // Logs line as a warning unless this run has logged the same line before: every record of a
    // key (thirty rocks of one kind) reads the same bad cell, and one line is enough to say so.
    static void WarnOnce(std::string line);

    std::string SyncId;

protected:
    // Currency number n of the balance tables (the purchase controller's list), or nullptr.
    static std::shared_ptr<CurrencyScriptable> PlayerCurrency(std::size_t n);

private:
    // One per Sync call still waiting for the table.
    std::vector<platform::Subscription> _pending;
};

class FloatSync : public SyncVariable {
public:
    using SyncVariable::SyncVariable;
    FloatSync(std::string id, float value) : SyncVariable(std::move(id)), Value(value) {}
    void ApplySync() override;
    float Value = 0;
    float Min = std::numeric_limits<float>::lowest();  // the range a synced value must lie in
    float Max = std::numeric_limits<float>::max();
};

class IntSync : public SyncVariable {
public:
    using SyncVariable::SyncVariable;
    IntSync(std::string id, std::int32_t value) : SyncVariable(std::move(id)), Value(value) {}
    void ApplySync() override;
    std::int32_t Value = 0;
    std::int32_t Min = INT32_MIN;  // the range a synced value must lie in, after truncation
    std::int32_t Max = INT32_MAX;
};

class IntFromArraySync : public SyncVariable {
public:
    using SyncVariable::SyncVariable;
    IntFromArraySync(std::string id, int index, int value = 0)
        : SyncVariable(std::move(id)), Index(index), Value(value) {}
    void ApplySync() override;
    int Index = 0;
    int Value = 0;
    int Min = INT32_MIN;  // the range a synced value must lie in, after truncation
    int Max = INT32_MAX;
};

// A row with a cell outside Min..Max (or no finite number) is not taken at all.
class FloatArraySync : public SyncVariable {
public:
    using SyncVariable::SyncVariable;
    void ApplySync() override;
    std::vector<float> data;
    float Min = std::numeric_limits<float>::lowest();
    float Max = std::numeric_limits<float>::max();
};

// One entry per non-zero number of the row, the position naming the currency: "key,0,25" gives
// 25 of currency 1. Entries are made as T, and Setup() runs on each after it is filled. A row with
// an amount outside 0..Currency::MaxAmount (a negative price would pay the player) is not taken.
class CurrencyArraySyncBase : public SyncVariable, public ICurrencies {
public:
    using SyncVariable::SyncVariable;
    const CurrencyList& Currencies() const override { return _currencies; }
    void SetCurrencies(CurrencyList currencies);
    platform::Event<>& OnCurrenciesUpdated() override { return _onCurrenciesUpdated; }
    void ApplySync() override;

protected:
    // False (logged once) when an amount of row lies outside 0..Currency::MaxAmount.
    bool AmountsAreValid(const std::vector<float>& row) const;
    virtual std::shared_ptr<Currency> MakeEntry() const = 0;
    CurrencyList _currencies;
    platform::Event<> _onCurrenciesUpdated;
};

template <class T>
requires std::derived_from<T, Currency> && std::default_initializable<T>
class CurrencyArraySync : public CurrencyArraySyncBase {
public:
    using CurrencyArraySyncBase::CurrencyArraySyncBase;
    // Entry i as its own kind; nullptr for an entry of another kind set from outside.
    T* At(std::size_t i) const {
        return i < _currencies.size() ? dynamic_cast<T*>(_currencies[i].get()) : nullptr;
    }

protected:
    std::shared_ptr<Currency> MakeEntry() const override { return std::make_shared<T>(); }
};

// A column of packed prices, one per level: 2501 is 250 of currency 1. A column with a price that
// is negative, no finite number or above Currency::MaxAmount is not taken.
class CurrencyTableArraySync : public SyncVariable {
public:
    using SyncVariable::SyncVariable;
    void ApplySync() override;
    CurrencyList Currencies;
};
