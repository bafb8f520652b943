/*
 * Carries balance table values into the pet models' damage and the scale they share. FirstFrame
 * starts the syncs, and the scale's value arrives in ScaleSync::ApplySync, which writes it through
 * its owner into the shared FloatVariable.
 */
#include "pets/PetsDataWriter.h"

#include <cmath>
#include <utility>

#include "pets/PetData.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "values/DataUpdater.h"
#include "values/FloatVariable.h"

PetsDataWriter::PetsDataWriter(PetsDataWriterDef def)
    : _pets(std::move(def.Pets)), _damageScale(std::move(def.DamageScale)) {
    _damageScaleSync.SyncId = std::move(def.DamageScaleSyncId);
}

void PetsDataWriter::ScaleSync::ApplySync() {
    const float v = DataUpdater::GetValue(SyncId);
    if (v == DataUpdater::NoValue || !_owner._damageScale) return;
    // Written as a negated test so that NaN is rejected along with zero and negatives; infinity
    // passes it and needs its own check.
    if (!(v > 0) || !std::isfinite(v)) {
        WarnOnce(
            platform::Format("Balance row '{}': pet damage scale {} is not a positive number; keeping {}",
                             SyncId, v, _owner._damageScale->Value()));
        return;
    }
    Value = v;
    _owner._damageScale->SetValue(v);
}

void PetsDataWriter::FirstFrame() {
    for (const auto& pet : _pets)
        if (pet) pet->Damage.Sync();
    if (!_damageScaleSync.SyncId.empty()) _damageScaleSync.Sync();
}

void PetsDataWriter::Describe(platform::Description& d) const {
    d.Set("pets", static_cast<int>(_pets.size()));
    d.Set("damageScale", _damageScale ? _damageScale->Value() : 1.0f);
}
