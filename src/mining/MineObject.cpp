/*
 * Applies damage, balance updates and taps to a diggable and announces the changes through events.
 * Hits that use up the health and direct calls to DestroyThis share the _broken flag, so the break
 * sequence runs once.
 */
#include "mining/MineObject.h"

#include <cmath>
#include <utility>

#include "character/Character.h"
#include "character/RaycastInteractionTarget.h"
#include "mining/IPetGroup.h"
#include "mining/LocationDependencies.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "values/DataUpdater.h"

MineObject::MineObject(MineObjectDef def)
    : _digRadius(def.DigRadius), _raycastInteractionTarget(def.RaycastInteractionTarget) {
    Hp.SyncId = std::move(def.HpSyncId);
    Hp.Value = def.Hp;
}

// Health at or below 0 ignores hits, so a diggable still waiting for its balance row does not
// break. A hit may take health below 0: 5 minus 8 leaves -3, and it breaks.
void MineObject::TakeDamage(int damage) {
    // Several hitters may land in one frame; the first that reaches zero breaks it.
    if (_broken || Hp.Value <= 0) return;
    Hp.Value -= static_cast<float>(damage);
    // Raised after the health has dropped and before the break, so listeners read the new value.
    OnDamageTaken.Raise(damage);
    if (Hp.Value <= 0) DestroyThis();
}

void MineObject::HpSync::ApplySync() {
    const float v = DataUpdater::GetValue(SyncId);
    if (v == DataUpdater::NoValue) return;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(v > 0 && v <= MaxHp)) {
        WarnOnce(
            platform::Format("Balance row '{}' of '{}': health {} is not a number above 0 and up to {}; "
                             "keeping {}",
                             SyncId, _owner.Object().Name(), v, MaxHp, Value));
        return;
    }
    const float before = Value;
    Value = v;
    _owner.OnHpSynced.Raise(before);
}

void MineObject::Sync() {
    Hp.Sync();
    // The drop table sits beside the health or on a part below it.
    std::vector<ISyncable*> own;
    Object().GetComponents<ISyncable>(own);
    // This object is an ISyncable itself; without the check Sync would call itself endlessly.
    for (ISyncable* syncable : own)
        if (syncable != this) syncable->Sync();
    for (platform::SceneNode* child : Node().Children())
        if (auto* syncable = child->Object().GetComponent<ISyncable>()) syncable->Sync();
}

void MineObject::DestroyThis() {
    if (_broken) return;
    // Set before the events, so a listener that calls DestroyThis again returns at once.
    _broken = true;
    OnDestroy.Raise();
    _onGeneratedDestroy.Raise(*this);
    Object().GetScene().Destroy(Object());
}

void MineObject::SendPetToThis(IPetGroup& petSystem) {
    OnSelected.Raise();
    petSystem.SendPetToMine(*this);
}

void MineObject::InteractedByRaycast() {
    if (LocationDependencies* dependencies = LocationDependencies::Get())
        if (IPetGroup* pets = dependencies->PlayerPets()) SendPetToThis(*pets);
    Character* character = Character::Instance();
    if (!character || _broken) return;
    const platform::Vec3 own = Node().Position();
    const platform::Vec3 other = character->Node().Position();
    // Height is left out: 3 m along x and 4 m along z make 5 m, however far above or below the
    // character stands. The reach must be greater than that.
    const float dx = own.x - other.x, dz = own.z - other.z;
    if (std::sqrt(dx * dx + dz * dz) < character->HitDistance()) character->Hit(*this, own);
}

void MineObject::Enabled() {
    if (_raycastInteractionTarget)
        Subscribe(_raycastInteractionTarget->OnActivated, this, &MineObject::InteractedByRaycast);
}

void MineObject::Destroyed() {
    OnGone.Raise();
}

void MineObject::Describe(platform::Description& d) const {
    d.Set("Hp", Hp.Value);
    d.Set("SyncId", Hp.SyncId);
    d.Set("DigRadius", _digRadius);
    d.Set("broken", _broken);
}
