#pragma once
// The health of a diggable. Hits lower it; at zero it breaks once: OnDestroy, then
// OnGeneratedDestroy, then the object leaves the scene. Tapping it sends the player's pets and,
// within the character's reach, makes the character strike it. Its health comes from the balance
// table (Hp.SyncId); Sync() also syncs the drop table beside it and on its direct children.

#include <string>

#include "character/IHittable.h"
#include "mining/IGenerationObject.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "values/ISyncable.h"
#include "values/SyncVariable.h"

class IPetGroup;
class RaycastInteractionTarget;

struct MineObjectDef {
    std::string HpSyncId;  // the balance row of its health
    float Hp = 0;          // until the balance row replaces it
    float DigRadius = 2;   // metres; pets dig from within this distance
    ::RaycastInteractionTarget* RaycastInteractionTarget = nullptr;  // a tap on it
};

class MineObject : public platform::Component, public IGenerationObject, public IHittable, public ISyncable {
public:
    // A health row must hold a number above 0 (a rock of no health could never break) and up to
    // MaxHp. Anything else is logged once and the health it has stays.
    class HpSync : public FloatSync {
    public:
        explicit HpSync(MineObject& owner) : _owner(owner) {}
        void ApplySync() override;

    private:
        MineObject& _owner;
    };

    static constexpr float MaxHp = 1e12f;

    explicit MineObject(MineObjectDef def = {});

    platform::Event<IGenerationObject&>& OnGeneratedDestroy() override { return _onGeneratedDestroy; }
    void TakeDamage(int damage) override;
    void Sync() override;

    void DestroyThis();
    void SendPetToThis(IPetGroup& petSystem);
    void InteractedByRaycast();
    bool IsBroken() const { return _broken; }
    float DigRadius() const { return _digRadius; }

    void Enabled() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

    platform::Event<> OnDestroy;
    platform::Event<int> OnDamageTaken;
    platform::Event<> OnSelected;
    // The balance table replaced the health; the argument is the health before.
    platform::Event<float> OnHpSynced;
    // The object leaves the scene, broken or not (a scene unload, a zone clearing up): whoever
    // keeps a pointer to it lets go here.
    platform::Event<> OnGone;

    HpSync Hp{*this};

private:
    float _digRadius;
    RaycastInteractionTarget* _raycastInteractionTarget;
    platform::Event<IGenerationObject&> _onGeneratedDestroy;
    bool _broken = false;
};
