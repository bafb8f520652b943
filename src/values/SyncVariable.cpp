/*
 * Copies numbers from the balance table into records and refuses those that do not fit. Sync
 * either calls ApplySync at once or subscribes SyncCall, which ends in the same ApplySync. Each
 * kind of record reads its cell, row or column through DataUpdater and checks it before changing
 * its own value, so a refused number leaves the earlier state whole. Refusals go through WarnOnce,
 * whose memory of logged lines is shared by the records of a run. The currency records also turn
 * positions into currencies through PlayerCurrency.
 */
#include "values/SyncVariable.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "values/DataUpdater.h"
#include "values/IPlayerCurrencies.h"

SyncVariable::~SyncVariable() = default;

namespace {
// Kept for the run: the table is read once per start, and its bad cells are said once.
struct ReportedCells {
    std::unordered_set<std::string> Lines;
};
}  // namespace

void SyncVariable::WarnOnce(std::string line) {
    // Without an engine there is nowhere to keep the set, so a line is then logged every time. The
    // whole text is the key: the same cell with another value counts as a new line.
    if (platform::Engine::HasCurrent()) {
        platform::Engine& engine = platform::Engine::Current();
        auto& reported = engine.GetContext().Keep<ReportedCells>(engine.PersistentScene()).Lines;
        if (!reported.insert(line).second) return;
    }
    platform::Log::Write(platform::LogLevel::Warning, line);
}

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
// it anyway is undefined. Such a cell keeps the value the game has, as does one out of the record's
// range.
std::optional<std::int32_t> WholeNumber(const std::string& id, float v, std::int32_t keeping,
                                        std::int32_t min = INT32_MIN, std::int32_t max = INT32_MAX) {
    // Truncation comes before both range checks, so 2.9 passes a Max of 2 and is stored as 2. The
    // work is in double because INT32_MAX has no exact float: it would round up to 2147483648 and
    // let that number through.
    const double t = std::trunc(static_cast<double>(v));
    if (!(std::isfinite(t) && t >= INT32_MIN && t <= INT32_MAX)) {
        SyncVariable::WarnOnce(platform::Format(
            "'{}' holds {}, which is beyond a whole number's range; keeping {}", id, v, keeping));
        return std::nullopt;
    }
    if (t < min || t > max) {
        SyncVariable::WarnOnce(platform::Format("'{}' holds {}, which is outside {} to {}; keeping {}", id, v,
                                                min, max, keeping));
        return std::nullopt;
    }
    return static_cast<std::int32_t>(t);
}

bool InRange(const std::string& id, float v, float min, float max, float keeping) {
    if (std::isfinite(v) && v >= min && v <= max) return true;
    SyncVariable::WarnOnce(platform::Format("'{}' holds {}, which is no number from {} to {}; keeping {}", id,
                                            v, min, max, keeping));
    return false;
}
}  // namespace

std::shared_ptr<CurrencyScriptable> SyncVariable::PlayerCurrency(std::size_t n) {
    // While nothing publishes IPlayerCurrencies the result is nullptr, so callers see the same as
    // for an unknown currency.
    const IPlayerCurrencies* currencies = platform::Published<IPlayerCurrencies>();
    return currencies ? currencies->CurrencyAt(n) : nullptr;
}

void FloatSync::ApplySync() {
    const float v = DataUpdater::GetValue(SyncId);
    if (v != DataUpdater::NoValue && InRange(SyncId, v, Min, Max, Value)) Value = v;
}

void IntSync::ApplySync() {
    const float v = DataUpdater::GetValue(SyncId);
    if (v == DataUpdater::NoValue) return;
    if (const auto whole = WholeNumber(SyncId, v, Value, Min, Max)) Value = *whole;
}

void IntFromArraySync::ApplySync() {
    if (DataUpdater::GetValue(SyncId) == DataUpdater::NoValue) return;
    const std::vector<float>* row = DataUpdater::GetData(SyncId);
    // Index counts from 0. A row too short for it leaves Value as it was.
    if (Index < 0 || static_cast<std::size_t>(Index) >= row->size()) {
        WarnOnce(platform::Format("'{}' has no number at position {}; keeping {}", SyncId, Index, Value));
        return;
    }
    if (const auto whole = WholeNumber(SyncId, (*row)[static_cast<std::size_t>(Index)], Value, Min, Max))
        Value = *whole;
}

void FloatArraySync::ApplySync() {
    const std::vector<float>* row = DataUpdater::GetData(SyncId);
    if (!row) return;
    for (std::size_t j = 0; j < row->size(); ++j) {
        const float v = (*row)[j];
        if (!(std::isfinite(v) && v >= Min && v <= Max)) {
            WarnOnce(
                platform::Format("'{}' holds {} at position {}, which is no number from {} to {}; keeping "
                                 "the row it has",
                                 SyncId, v, j, Min, Max));
            return;
        }
    }
    // Reached only when every cell has passed, so data never mixes old and new numbers. Its length
    // follows the row, and an empty row empties it.
    data = *row;
}

void CurrencyArraySyncBase::SetCurrencies(CurrencyList currencies) {
    // The list is taken as given, without the amount check and the Setup calls that ApplySync
    // makes.
    _currencies = std::move(currencies);
    _onCurrenciesUpdated.Raise();
}

bool CurrencyArraySyncBase::AmountsAreValid(const std::vector<float>& row) const {
    for (std::size_t j = 0; j < row.size(); ++j) {
        if (Currency::IsValidAmount(row[j])) continue;
        WarnOnce(
            platform::Format("Balance row '{}': amount {} of currency {} is not a number from 0 to {}; "
                             "keeping the amounts it has",
                             SyncId, row[j], j, Currency::MaxAmount));
        return false;
    }
    return true;
}

void CurrencyArraySyncBase::ApplySync() {
    const std::vector<float>* row = DataUpdater::GetData(SyncId);
    if (!row || !AmountsAreValid(*row)) return;
    // The first pass only counts what will be kept. For a row 0, 25, 0, 5 with both currencies
    // known the count is 2: entry 0 becomes 25 of currency 1 and entry 1 becomes 5 of currency 3.
    std::size_t count = 0;
    for (std::size_t j = 0; j < row->size(); ++j) {
        if ((*row)[j] == 0) continue;
        if (!PlayerCurrency(j)) {
            WarnOnce(platform::Format("'{}' names currency {}, which the player does not have; left out",
                                      SyncId, j));
            continue;
        }
        ++count;
    }
    // Entries from an earlier sync stay and are refilled in place, so whoever holds one sees its
    // new amount; surplus ones leave the list.
    _currencies.resize(count);
    std::size_t i = 0;
    for (std::size_t j = 0; j < row->size(); ++j) {
        if ((*row)[j] == 0) continue;
        auto reference = PlayerCurrency(j);
        // This pass must skip exactly what the counting pass skipped, or i would run past the end
        // of the resized list.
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
    // The whole column is checked before an entry is touched, so a bad price cannot leave half the
    // levels updated.
    for (std::size_t k = 0; k < column->size(); ++k) {
        // A packed price is amount x 10 + currency number.
        const float x = (*column)[k];
        // The 9 leaves room for the currency digit on the largest amount. A NaN fails the first
        // comparison and is refused too.
        if (x >= 0 && x <= Currency::MaxAmount * 10 + 9) continue;
        WarnOnce(
            platform::Format("Balance column '{}': price {} at position {} is not a packed price of 0 to {}; "
                             "keeping the prices it has",
                             SyncId, x, k, Currency::MaxAmount));
        return;
    }
    if (Currencies.size() != column->size()) Currencies.resize(column->size());
    for (std::size_t k = 0; k < column->size(); ++k) {
        const float x = (*column)[k];
        auto& entry = Currencies[k];
        if (!entry) entry = std::make_shared<Currency>();
        const double number = std::trunc(std::fmod(static_cast<double>(x), 10.0));
        // A currency the player lacks leaves the reference null but keeps the entry, so position k
        // still matches the column.
        entry->Reference = number >= 0 ? PlayerCurrency(static_cast<std::size_t>(number)) : nullptr;
        // Halves go to the even neighbour (the default rounding mode).
        entry->Amount = static_cast<float>(std::nearbyint(static_cast<double>(x) * 0.1));
    }
}
