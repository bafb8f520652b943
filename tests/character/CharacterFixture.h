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

namespace character_test {

constexpr float Step = 1.0f / 60.0f;

inline platform::RuntimeDef OneStepPerFrame() {
    platform::RuntimeDef def;
    def.Engine.FixedDeltaTime = Step;
    return def;
}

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

class CharacterFixture : public ::testing::Test {
protected:
    CharacterFixture() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
    }

    platform::Scene& Scene() { return rt.GetEngine().ActiveScene(); }

    void Ground(float top = 0) { content::BuildBox(Scene(), "Ground", {0, top - 0.5f, 0}, {80, 1, 80}); }

    // Camera first: the character takes the main camera when it is created.
    Character& Spawn(platform::Vec3 position = {0, 1, 0}, platform::Vec3 cameraEuler = {30, 0, 0}) {
        return SpawnWith(content::CharacterTuning(), position, cameraEuler);
    }
    // As Spawn, moving by def instead of the game's tuning.
    Character& SpawnWith(CharacterDef def, platform::Vec3 position = {0, 1, 0},
                         platform::Vec3 cameraEuler = {30, 0, 0}) {
        auto& camera = content::BuildMainCamera(Scene(), position);
        camera.Node().SetEulerAngles(cameraEuler);
        return content::BuildCharacter(Scene(), position, std::move(def));
    }

    void Frames(int n) { rt.RunFrames(n, Step); }
    void Frame() { rt.Tick(Step); }
    void Stick(platform::Vec2 v) { rt.Input().SetControl("<Gamepad>/leftStick", v); }
    void Key(const char* name, bool down) {
        rt.Input().SetControl(std::string("<Keyboard>/") + name, down ? 1.0f : 0.0f);
    }
    // Press in one frame, release in the next.
    void Tap(const char* key) {
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    }

    static float HorizontalSpeed(const Character& c) {
        const platform::Vec3 v = c.Body()->Velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }

    // Declared before the runtime, so it outlives the character it is plugged into.
    FixedDamage damage;
    platform::Runtime rt{OneStepPerFrame()};
};

}  // namespace character_test
