/*
 * Carries a chest from reading its table to granting a reward. FirstFrame hooks the model, zone
 * and interaction events, then reads the table at once or when DataUpdater announces it. Purchase
 * only starts the model's opening; the model's OnOpened leads to Drop, which picks an entry
 * through DrawEntry and grants it, and OnClosed refreshes Value. CanDeliver relies on the same
 * DrawEntry, so the offer and the draw follow one rule.
 */
#include "economy/Chest.h"

#include <cmath>

#include "character/AbstractTrigger.h"
#include "economy/ChestModel.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "values/DataUpdater.h"

namespace Log = platform::Log;

Chest::Chest(ChestDef def)
    : AbstractPurchaser(std::move(def.Purchaser)),
      _model(def.Model),
      _trigger(def.Trigger),
      _syncId(std::move(def.SyncId)),
      _draw(std::move(def.Draw)) {
    if (!_draw) _draw = [] { return platform::Random::Value(); };
}

void Chest::Created() {
    if (!_model) Log::Error("Chest '{}' has no model; it offers nothing", Object().Path());
    if (_syncId.empty())
        Log::Error("Chest '{}' has no drop table sync id; it offers nothing", Object().Path());
}

void Chest::FirstFrame() {
    AbstractPurchaser::FirstFrame();
    if (_model) {
        SubscribeUntilDestroyed(_model->OnOpened, [this] { Drop(); });
        SubscribeUntilDestroyed(_model->OnClosed, [this] { UpdateValue(); });
    }
    if (_trigger)
        SubscribeUntilDestroyed(_trigger->OnTriggerExited, [this] {
            _isCharOutside = true;
            UpdateValue();
        });
    SubscribeUntilDestroyed(OnInteract, [this] {
        _isCharOutside = false;
        UpdateValue();
    });
    if (_syncId.empty()) return;
    // Data that is already synced is read directly, because waiting for the announcement could
    // then wait for one that has passed.
    if (DataUpdater::Synced())
        ReadTable();
    else
        _waitingForTable = DataUpdater::OnSynced().Subscribe([this] { ReadTable(); });
}

void Chest::Destroyed() {
    // The loader's announcement belongs to the run: a chest gone before it must not hear it.
    _waitingForTable.Reset();
    AbstractPurchaser::Destroyed();
}

void Chest::ReadTable() {
    _waitingForTable.Reset();
    _rewards.clear();
    for (int i = 0; i < MaxRows; ++i) {
        const std::string key = _syncId + std::to_string(i);
        const std::vector<float>* row = DataUpdater::GetData(key);
        // A missing row ends the table, while a bad row is only skipped: with rows 0, 1 and 3
        // present, row 3 is never read.
        if (!row) break;
        if (row->size() < 3) {
            Log::Warning("Chest '{}': row \"{}\" has {} numbers, not the three of a reward; skipped",
                         Object().Name(), key, row->size());
            continue;
        }
        // The chance is the middle number: a row of 4, 10, 50 means reward 4 with chance 10 and
        // parameter 50.
        RewardData entry{.RewardIndex = (*row)[0],
                         .Parameter = (*row)[2],
                         .Chance = (*row)[1],
                         .Reward = nullptr,
                         .Key = key};
        if (!std::isfinite(entry.Chance) || entry.Chance < 0 || entry.Chance > MaxChance) {
            Log::Warning("Chest '{}': row \"{}\" has the chance {}, not from 0 to {}; skipped",
                         Object().Name(), key, entry.Chance, MaxChance);
            continue;
        }
        entry.Reward = RewardsManager::GetReward(entry.RewardIndex);
        if (!entry.Reward) {
            Log::Warning("Chest '{}': row \"{}\" names reward {}, which the catalogue has not; skipped",
                         Object().Name(), key, RewardsManager::RewardId(entry.RewardIndex));
            continue;
        }
        // Asks whether the parameter could ever be granted; whether it can be granted right now is
        // left to CanGrant at each draw.
        const std::string problem =
            entry.Reward->CheckParameter(RewardsManager::ParameterOf(entry.Parameter));
        if (!problem.empty()) {
            Log::Warning("Chest '{}': row \"{}\" cannot be granted ({}); skipped", Object().Name(), key,
                         problem);
            continue;
        }
        _rewards.push_back(std::move(entry));
    }
    // Sums the whole table for display. DrawEntry makes its own total, since entries that cannot
    // be granted now must not take a share.
    _dropChancesSum = 0;
    for (const RewardData& entry : _rewards) _dropChancesSum += entry.Chance;
    // Set even for an empty table, which still offers nothing because AnyGrantable finds no
    // candidate.
    _isSynced = true;
    if (_rewards.empty())
        Log::Warning("Chest '{}': the drop table \"{}\" has no entry", Object().Name(), _syncId);
    OnSynced.Raise();
}

std::optional<std::size_t> Chest::DrawEntry(float draw) const {
    std::vector<std::size_t> candidates;
    float total = 0;
    for (std::size_t i = 0; i < _rewards.size(); ++i) {
        const RewardData& e = _rewards[i];
        // A chance of 0 never drops, even on a draw of exactly 0.
        if (e.Chance <= 0 || !e.Reward || !e.Reward->CanGrant(RewardsManager::ParameterOf(e.Parameter)))
            continue;
        candidates.push_back(i);
        total += e.Chance;
    }
    if (candidates.empty()) return std::nullopt;
    // With grantable chances 5 and 15 the total is 20: a draw of 0.5 gives 10, less 5 leaves 5,
    // less 15 is below 0, so the second wins. A draw of 0.25 reaches exactly 0 at the first, which
    // takes it. A draw that is not finite counts as 0.
    float r = std::clamp(std::isfinite(draw) ? draw : 0.0f, 0.0f, 1.0f) * total;
    for (std::size_t i : candidates) {
        r -= _rewards[i].Chance;
        if (r <= 0) return i;
    }
    return candidates.back();  // what rounding leaves over belongs to the last
}

// A draw of 0 wins the first candidate, so a result is missing only when there is no candidate at
// all.
bool Chest::AnyGrantable() const {
    return DrawEntry(0).has_value();
}

bool Chest::CanDeliver() const {
    return _isSynced && _model && _model->IsReady() && AnyGrantable();
}

// Ignores interaction while the model is opening or closing, so a second purchase cannot start
// during the animation.
void Chest::InteractHandler() {
    if (!_model || !_model->IsReady()) return;
    AbstractPurchaser::InteractHandler();
}

void Chest::Purchase() {
    Log::Info("Open Chest");
    if (!_model) {
        Drop();
        return;
    }
    // The grant comes from the OnOpened handler, not from here. A model without a player or clip
    // opens and closes inside this call, so the reward may be granted and the model ready again
    // before UpdateValue runs.
    _model->OpenAnimation();
    UpdateValue();
}

void Chest::Drop() {
    Drop(_draw());
}

void Chest::Drop(float draw) {
    // Drawn afresh from what can be granted at this moment, which may differ from when the chest
    // was offered.
    const std::optional<std::size_t> won = DrawEntry(draw);
    if (!won) {
        Log::Error("Chest '{}': no entry of its table can be granted now; nothing granted", Object().Name());
        return;
    }
    const RewardData& entry = _rewards[*won];
    if (!entry.Reward->GetReward(RewardsManager::ParameterOf(entry.Parameter))) {
        Log::Error("Chest '{}': the reward of row \"{}\" granted nothing", Object().Name(), entry.Key);
        return;
    }
    ++_granted;
    _lastGranted = entry.Key;
    Log::Info("Chest '{}' granted row \"{}\" (reward {}, {})", Object().Name(), entry.Key, entry.Reward->Id(),
              entry.Parameter);
    // Raised after the counters are updated, so handlers read the new Granted and LastGranted;
    // both failure paths above return without it.
    OnOpen.Raise();
}

void Chest::UpdateValue() {
    const bool value = _isCharOutside && _model && _model->IsReady();
    // Several events lead here, and listeners should hear only real changes.
    if (value == _value) return;
    _value = value;
    _onValueChanged.Raise(value);
}

void Chest::Describe(platform::Description& d) const {
    AbstractPurchaser::Describe(d);
    d.Set("syncId", _syncId);
    d.Set("IsSynced", _isSynced);
    d.Set("IsReady", _model && _model->IsReady());
    d.Set("canDeliver", CanDeliver());
    d.Set("Value", _value);
    d.Set("DropChancesSum", _dropChancesSum);
    d.Set("rewards", static_cast<int>(_rewards.size()));
    for (std::size_t i = 0; i < _rewards.size(); ++i) {
        const RewardData& e = _rewards[i];
        const std::string at = platform::Format("reward{}", i);
        d.Set(at + ".key", e.Key);
        d.Set(at + ".RewardIndex", e.RewardIndex);
        d.Set(at + ".Parameter", e.Parameter);
        d.Set(at + ".Chance", e.Chance);
        d.Set(at + ".reward", e.Reward ? e.Reward->Id() : std::string());
    }
    d.Set("granted", _granted);
    d.Set("lastGranted", _lastGranted);
}
