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
#include "support/GameWorld.h"

namespace skins_test {

using tk_test::OneStepPerFrame;
using tk_test::Step;

class SkinsFixture : public tk_test::GameWorld {
protected:
    SkinsFixture() { platform::Settings::DeleteAll(); }
    ~SkinsFixture() override { platform::Settings::DeleteAll(); }

    void Ground(float top = 0) { GameWorld::Ground(top, 40); }
    Character& Spawn(platform::Vec3 position = {0, 1, 0}) { return SpawnMiner(position); }
    // As Spawn, moving by def instead of the game's tuning.
    Character& SpawnWith(CharacterDef def, platform::Vec3 position = {0, 1, 0}) {
        return SpawnCharacter(std::move(def), position, std::nullopt);
    }
    static CharacterSkin* WornSkin(Character& c) {
        std::vector<CharacterSkin*> skins;
        c.Object().GetComponentsInChildren(skins);
        for (CharacterSkin* s : skins)
            if (s->IsActiveAndEnabled()) return s;
        return nullptr;
    }
};

}  // namespace skins_test
