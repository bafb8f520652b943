#pragma once
// The world most game tests stand in: a real runtime (engine, input, physics, tweens) stepping
// once per 1/60 s frame, ground from the game's arena builder, the game's own camera and
// character and, for mining, the scene's registry of diggables, so what a test drives runs exactly
// as in the game.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "Content.h"
#include "arena/Box.h"
#include "camera/MainCamera.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "mining/Diggables.h"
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

// A flat ground whose top is at `top`, `size` metres across, in any scene (a test's own scene
// builder too).
inline platform::SceneObject& BuildGround(platform::Scene& scene, float top = 0, float size = 80) {
    return content::BuildBox(scene, "Ground", {0, top - 0.5f, 0}, {size, 1, size});
}

// The camera first: the character takes the main camera when it is created. Without
// cameraEuler the camera keeps the builder's own angle.
inline Character& BuildCameraAndCharacter(platform::Scene& scene, platform::Vec3 position,
                                          std::optional<platform::Vec3> cameraEuler = std::nullopt,
                                          CharacterDef def = content::CharacterTuning()) {
    auto& camera = content::BuildMainCamera(scene, position);
    if (cameraEuler) camera.Node().SetEulerAngles(*cameraEuler);
    return content::BuildCharacter(scene, position, std::move(def));
}

class GameWorld : public ::testing::Test {
protected:
    GameWorld() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
    }

    platform::Scene& Scene() { return rt.GetEngine().ActiveScene(); }

    void Ground(float top = 0, float size = 80) { BuildGround(Scene(), top, size); }

    Character& SpawnCharacter(CharacterDef def, platform::Vec3 position,
                              std::optional<platform::Vec3> cameraEuler) {
        return BuildCameraAndCharacter(Scene(), position, cameraEuler, std::move(def));
    }
    // The game's miner, moving by the game's tuning, behind the builder's camera.
    Character& SpawnMiner(platform::Vec3 position = {0, 1, 0}) {
        return SpawnCharacter(content::CharacterTuning(), position, std::nullopt);
    }
    // Ground, the miner and the scene's mining registry with the miner as the one who strikes: the
    // world a tap, a pet or a drop is tried in.
    Character& MiningWorld(platform::Vec3 position = {0, 1, 0}) {
        Ground();
        Character& miner = SpawnMiner(position);
        content::BuildMiningDependencies(Scene(), &miner);
        return miner;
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
