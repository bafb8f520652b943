#pragma once
// The world most game tests stand in: a real runtime (engine, input, physics, tweens) stepping
// once per 1/60 s frame, ground from the game's arena builder, and the game's own camera and
// character, so what a test drives runs exactly as in the game.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "Content.h"
#include "arena/Box.h"
#include "camera/MainCamera.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace tk_test {

inline constexpr float Step = 1.0f / 60.0f;

// One physics step per frame, so a test counts steps by frames.
inline platform::RuntimeDef OneStepPerFrame() {
    platform::RuntimeDef def;
    def.Engine.FixedDeltaTime = Step;
    return def;
}

class GameWorld : public ::testing::Test {
protected:
    GameWorld() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
    }

    platform::Scene& Scene() { return rt.GetEngine().ActiveScene(); }

    // A flat ground whose top is at `top`, `size` metres across.
    void Ground(float top = 0, float size = 80) {
        content::BuildBox(Scene(), "Ground", {0, top - 0.5f, 0}, {size, 1, size});
    }

    // The camera first: the character takes the main camera when it is created. Without
    // cameraEuler the camera keeps the builder's own angle.
    Character& SpawnCharacter(CharacterDef def, platform::Vec3 position,
                              std::optional<platform::Vec3> cameraEuler) {
        auto& camera = content::BuildMainCamera(Scene(), position);
        if (cameraEuler) camera.Node().SetEulerAngles(*cameraEuler);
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

    platform::Runtime rt{OneStepPerFrame()};
};

}  // namespace tk_test
