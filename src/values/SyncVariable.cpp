#include "values/SyncVariable.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "values/DataUpdater.h"
#include "values/IPlayerCurrencies.h"

SyncVariable::~SyncVariable() = default;

void SyncVariable::Sync() {
    if (DataUpdater::Synced()) {
        ApplySync();
        return;
    }
    _pending.push_back(DataUpdater::OnSynced().Subscribe(this, &SyncVariable::SyncCall));
}

void SyncVariable::SyncCall() {
    if (!_pending.empty()) _pending.pop_back();
    ApplySync();
}

namespace {
// Sheet numbers are floats: one beyond the range of an int has no int to become, and converting
// it anyway is undefined. Such a cell keeps the value the game has.
std::optional<std::int32_t> WholeNumber(const std::string& id, float v, std::int32_t keeping) {
    const double t = std::trunc(static_cast<double>(v));
    if (std::isfinite(t) && t >= INT32_MIN && t <= INT32_MAX) return static_cast<std::int32_t>(t);
    platform::Log::Warning("'{}' holds {}, which is beyond a whole number's range; keeping {}", id, v,
                           keeping);
    return std::nullopt;
}
}  // namespace

std::shared_ptr<CurrencyScriptable> SyncVariable::PlayerCurrency(std::size_t n) {
    const IPlayerCurrencies* currencies = platform::Published<IPlayerCurrencies>();
    return currencies ? currencies->CurrencyAt(n) : nullptr;
}

void FloatSync::ApplySync() {
    const float v = DataUpdater::GetValue(SyncId);
    if (v != DataUpdater::NoValue) Value = v;
}

void IntSync::ApplySync() {
    const float v = DataUpdater::GetValue(SyncId);
    if (v == DataUpdater::NoValue) return;
    if (const auto whole = WholeNumber(SyncId, v, Value)) Value = *whole;
}

void IntFromArraySync::ApplySync() {
    if (DataUpdater::GetValue(SyncId) == DataUpdater::NoValue) return;
    const std::vector<float>* row = DataUpdater::GetData(SyncId);
    if (Index < 0 || static_cast<std::size_t>(Index) >= row->size()) {
        platform::Log::Warning("'{}' has no number at position {}; keeping {}", SyncId, Index, Value);
        return;
    }
    if (const auto whole = WholeNumber(SyncId, (*row)[static_cast<std::size_t>(Index)], Value))
        Value = *whole;
}

void FloatArraySync::ApplySync() {
    if (const std::vector<float>* row = DataUpdater::GetData(SyncId)) data = *row;
}

void CurrencyArraySyncBase::SetCurrencies(CurrencyList currencies) {
    _currencies = std::move(currencies);
    _onCurrenciesUpdated.Raise();
}

void CurrencyArraySyncBase::ApplySync() {
    const std::vector<float>* row = DataUpdater::GetData(SyncId);
    if (!row) return;
    std::size_t count = 0;
    for (std::size_t j = 0; j < row->size(); ++j) {
        if ((*row)[j] == 0) continue;
        if (!PlayerCurrency(j)) {
            platform::Log::Warning("'{}' names currency {}, which the player does not have; left out", SyncId,
                                   j);
            continue;
        }
        ++count;
    }
    _currencies.resize(count);
    std::size_t i = 0;
    for (std::size_t j = 0; j < row->size(); ++j) {
        if ((*row)[j] == 0) continue;
        auto reference = PlayerCurrency(j);
        if (!reference) continue;
        auto& entry = _currencies[i++];
        if (!entry) entry = MakeEntry();
        entry->Amount = (*row)[j];
        entry->Reference = std::move(reference);
        entry->Setup();
    }
    _onCurrenciesUpdated.Raise();
}

void CurrencyTableArraySync::ApplySync() {
    const std::vector<float>* column = DataUpdater::GetData(SyncId);
    if (!column) {
        platform::Log::Warning("{} can't get purchase data", SyncId);
        return;
    }
    if (Currencies.size() != column->size()) Currencies.resize(column->size());
    for (std::size_t k = 0; k < column->size(); ++k) {
        const float x = (*column)[k];
        auto& entry = Currencies[k];
        if (!entry) entry = std::make_shared<Currency>();
        const double number = std::trunc(std::fmod(static_cast<double>(x), 10.0));
        entry->Reference = number >= 0 ? PlayerCurrency(static_cast<std::size_t>(number)) : nullptr;
        // Halves go to the even neighbour (the default rounding mode).
        entry->Amount = static_cast<float>(std::nearbyint(static_cast<double>(x) * 0.1));
    }
}
