#include "pets/PetData.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/Format.h"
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
            // The catalogue's model and every follower copied from it read this cell; one line says it.
            WarnOnce(
                platform::Format("Balance row '{}': pet damage {} at position {} is not a number from 0 to "
                                 "{}; keeping {}",
                                 SyncId, v, Index, MaxDamage, Value));
            return;
        }
    }
    IntFromArraySync::ApplySync();
}

float PetData::Scale() const {
    return _damageScale ? _damageScale->Value() : 1.0f;
}

namespace {
// Truncated toward zero into [low, int's largest]: 1e9 × 4 does not wrap round to a negative
// damage, and a NaN scale counts as no damage.
int SaturatedInt(float v, int low) {
    if (!(v > static_cast<float>(low))) return low;
    if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}
}  // namespace

int PetData::ScaledDamage() const {
    // Never below 0: a strike or a dig with a negative damage would heal what it hits.
    return SaturatedInt(Scale() * static_cast<float>(Damage.Value), 0);
}

std::string PetData::DamageStr() const {
    const int bonus =
        SaturatedInt((Scale() - 1) * static_cast<float>(Damage.Value), std::numeric_limits<int>::min());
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
