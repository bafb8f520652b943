#pragma once
// A real runtime with ground, camera and the game's character (wearing its built-in skin), plus
// the settings store emptied, so skins and the catalogue run exactly as in the game.

#include <gtest/gtest.h>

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
#include "platform/physics/Rigidbody.h"
#include "platform/store/Settings.h"
#include "skins/CharacterSkin.h"
#include "skins/Skins.h"
#include "skins/SkinsMetaData.h"

namespace skins_test {

constexpr float Step = 1.0f / 60.0f;

inline platform::RuntimeDef OneStepPerFrame() {
    platform::RuntimeDef def;
    def.Engine.FixedDeltaTime = Step;
    return def;
}

class SkinsFixture : public ::testing::Test {
protected:
    SkinsFixture() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
        platform::Settings::DeleteAll();
    }
    ~SkinsFixture() override { platform::Settings::DeleteAll(); }

    platform::Scene& Scene() { return rt.GetEngine().ActiveScene(); }
    void Ground(float top = 0) { content::BuildBox(Scene(), "Ground", {0, top - 0.5f, 0}, {40, 1, 40}); }
    Character& Spawn(platform::Vec3 position = {0, 1, 0}) {
        return SpawnWith(content::CharacterTuning(), position);
    }
    // As Spawn, moving by def instead of the game's tuning.
    Character& SpawnWith(CharacterDef def, platform::Vec3 position = {0, 1, 0}) {
        content::BuildMainCamera(Scene(), position);
        return content::BuildCharacter(Scene(), position, std::move(def));
    }
    static CharacterSkin* WornSkin(Character& c) {
        std::vector<CharacterSkin*> skins;
        c.Object().GetComponentsInChildren(skins);
        for (CharacterSkin* s : skins)
            if (s->IsActiveAndEnabled()) return s;
        return nullptr;
    }
    void Frames(int n) { rt.RunFrames(n, Step); }
    void Frame() { rt.Tick(Step); }

    platform::Runtime rt{OneStepPerFrame()};
};

}  // namespace skins_test
