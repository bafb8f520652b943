#pragma once
// The guide's small pet. Sent to a diggable, it drifts toward it and, once within reach, chips
// one point of health off it every second until it breaks or the pet is called back.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class MineObject;

struct TutorialGidPetDef {
    float Reach = 1;         // metres (0.1..10): the pet hits from this close
    float HitInterval = 1;   // seconds (0.1..60) between hits
    int Damage = 1;          // health per hit (1..1000)
    float ApproachRate = 2;  // fraction of the remaining way per second (0.1..20)
};

class TutorialGidPet : public platform::Component {
public:
    explicit TutorialGidPet(TutorialGidPetDef def = {});

    void SetTarget(MineObject& target);
    void CleanTarget();

    MineObject* Target() const { return _target; }
    float Tick() const { return _tick; }

    void Frame() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

private:
    void Release();

    float _reach;
    float _hitInterval;
    int _damage;
    float _approachRate;

    MineObject* _target = nullptr;
    float _tick = 0;
    // The target's break and its leaving the scene (a zone clearing up), each of which frees
    // the pet where it is.
    platform::Subscription _targetBroken;
    platform::Subscription _targetGone;
};
