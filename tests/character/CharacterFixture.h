#pragma once
// A real runtime (engine, input, physics, tweens) stepping once per 1/60 s frame, with the
// arena builders of the game's content, so the character runs exactly as in the game.

#include <gtest/gtest.h>

#include <utility>

#include "Content.h"
#include "arena/Box.h"
#include "camera/MainCamera.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "character/CharacterItems.h"
#include "character/Controls.h"
#include "character/IDamageSource.h"
#include "character/IHittable.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameWorld.h"

namespace character_test {

using tk_test::OneStepPerFrame;
using tk_test::Step;

// Something that can be struck; records what it took.
class HittableProbe : public platform::Component, public IHittable {
public:
    void TakeDamage(int damage) override {
        ++hits;
        lastDamage = damage;
    }
    int hits = 0;
    int lastDamage = -1;
};

// A strike damage the test sets.
struct FixedDamage final : IDamageSource {
    int Damage() const override { return value; }
    int value = 0;
};

class CharacterFixture : public tk_test::GameWorld {
protected:
    Character& Spawn(platform::Vec3 position = {0, 1, 0}, platform::Vec3 cameraEuler = {30, 0, 0}) {
        return SpawnWith(content::CharacterTuning(), position, cameraEuler);
    }
    // As Spawn, moving by def instead of the game's tuning.
    Character& SpawnWith(CharacterDef def, platform::Vec3 position = {0, 1, 0},
                         platform::Vec3 cameraEuler = {30, 0, 0}) {
        return SpawnCharacter(std::move(def), position, cameraEuler);
    }

    static float HorizontalSpeed(const Character& c) {
        const platform::Vec3 v = c.Body()->Velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }

    // The base's runtime, and the character in it, outlive this member: unplug it first.
    ~CharacterFixture() override {
        if (Character* c = Character::Instance()) c->SetDamageSource(nullptr);
    }
    FixedDamage damage;
};

}  // namespace character_test
