#include "pets/PetData.h"

#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "values/DataUpdater.h"
#include "values/FloatVariable.h"

PetData::PetData(PetDataDef def)
    : _type(def.Type),
      _hitInterval(def.HitInterval),
      _template(std::move(def.Template)),
      _damageScale(std::move(def.DamageScale)) {
    Damage.SyncId = std::move(def.DamageSyncId);
    Damage.Index = def.DamageIndex;
    Damage.Value = def.Damage;
}

void PetData::DamageSync::ApplySync() {
    if (DataUpdater::GetValue(SyncId) == DataUpdater::NoValue) return;
    const std::vector<float>& row = *DataUpdater::GetData(SyncId);
    if (Index >= 0 && static_cast<std::size_t>(Index) < row.size()) {
        const float v = row[static_cast<std::size_t>(Index)];
        if (!(v >= 0 && v <= MaxDamage)) {
            platform::Log::Warning(
                "Balance row '{}': pet damage {} at position {} is not a number from 0 to "
                "{}; keeping {}",
                SyncId, v, Index, MaxDamage, Value);
            return;
        }
    }
    IntFromArraySync::ApplySync();
}

float PetData::Scale() const {
    return _damageScale ? _damageScale->Value() : 1.0f;
}

int PetData::ScaledDamage() const {
    return static_cast<int>(Scale() * static_cast<float>(Damage.Value));
}

std::string PetData::DamageStr() const {
    const int bonus = static_cast<int>((Scale() - 1) * static_cast<float>(Damage.Value));
    return std::to_string(Damage.Value) + "<color=#00FF00FF>(+" + std::to_string(bonus) + ")";
}

void PetData::Sync() {
    platform::Log::Info("Pet sync");
    Damage.Sync();
}

void PetData::CopyFrom(const PetData& prototype) {
    _type = prototype._type;
    Damage.SyncId = prototype.Damage.SyncId;
    Damage.Index = prototype.Damage.Index;
    Damage.Value = prototype.Damage.Value;
    _damageScale = prototype._damageScale;
    _hitInterval = prototype._hitInterval;
    _template = prototype._template;
}

void PetData::Describe(platform::Description& d) const {
    d.Set("type", static_cast<int>(_type));
    d.Set("Damage", Damage.Value);
    d.Set("ScaledDamage", ScaledDamage());
    d.Set("HitInterval", _hitInterval);
}
