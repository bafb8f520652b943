#pragma once
// The health of a diggable. Hits lower it; at zero it breaks once: OnDestroy, then
// OnGeneratedDestroy, then the object leaves the scene. Tapping it sends the player's pets and,
// within the character's reach, makes the character strike it.

#include <string>

#include "character/IHittable.h"
#include "mining/IGenerationObject.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class IPetGroup;
class RaycastInteractionTarget;

class MineObject : public platform::Component, public IGenerationObject, public IHittable {
public:
    // Stand-in for the balance table's FloatSync until the economy's sync kinds exist.
    struct FloatSync {
        std::string SyncId;
        float Value = 0;
        void Sync() {}
    };

    platform::Event<IGenerationObject&>& OnGeneratedDestroy() override { return _onGeneratedDestroy; }
    void TakeDamage(int damage) override;
    virtual void Sync();

    void DestroyThis();
    void SendPetToThis(IPetGroup& petSystem);
    void InteractedByRaycast();
    bool IsBroken() const { return _broken; }

    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

    platform::Event<> OnDestroy;
    platform::Event<int> OnDamageTaken;
    platform::Event<> OnSelected;
    // The object leaves the scene, broken or not (a scene unload, a zone clearing up): whoever
    // keeps a pointer to it lets go here.
    platform::Event<> OnGone;

    // Scene configuration.
    FloatSync Hp;
    float DigRadius = 2;  // metres; pets dig from within this distance
    RaycastInteractionTarget* _raycastInteractionTarget = nullptr;

private:
    platform::Event<IGenerationObject&> _onGeneratedDestroy;
    bool _broken = false;
    bool _subscribed = false;
};
