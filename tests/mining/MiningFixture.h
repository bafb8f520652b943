#pragma once
// A real runtime with ground, the scene's mining registry and diggables built by the game's own
// content, so hits, bars, circles and drops run as in the game.

#include <gtest/gtest.h>

#include <functional>

#include "arena/Box.h"
#include "camera/MainCamera.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "mining/CoinDigable.h"
#include "mining/DigableCircle.h"
#include "mining/DigableUI.h"
#include "mining/Diggables.h"
#include "mining/DropCurrency.h"
#include "mining/LocationDependencies.h"
#include "mining/MineObject.h"
#include "mining/SplittedCurrency.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/GameWorld.h"

namespace mining_test {

using tk_test::OneStepPerFrame;
using tk_test::Step;

class MiningFixture : public tk_test::GameWorld {
protected:
    MiningFixture() {
        // Drop pieces without a model, counted by name.
        for (const char* name : {"DropCoin", "DropGem"})
            platform::Templates::Register(
                name, [](platform::Scene& scene, platform::SceneObject* parent) -> platform::SceneObject& {
                    auto& piece = scene.CreateObject("Piece", parent);
                    piece.AddComponent<DropCoin>();
                    return piece;
                });
    }

    void Seconds(float s) { Frames(static_cast<int>(s / Step + 0.5f)); }

    LocationDependencies& Dependencies(Character* character = nullptr) {
        Ground();
        return content::BuildMiningDependencies(Scene(), character);
    }

    // A diggable of the given health dropping `coins` in `pieces` pieces; adjust may change the
    // rest of its drop's definition.
    MineObject& Rock(float hp, float coins = 0, int pieces = 0, platform::Vec3 at = {0, 0, 0},
                     const std::function<void(CoinDigableDef&)>& adjust = {}) {
        content::DigableKind kind = *content::FindDigableKind("stone");
        kind.hp = hp;
        kind.drops.clear();
        return content::BuildDiggable(Scene(), kind, at, 0, [&](CoinDigableDef& def) {
            CurrencyList drops;
            if (coins > 0) {
                auto entry = std::make_shared<SplittedCurrency>(nullptr, coins, "DropCoin");
                entry->SplitAmount = pieces;
                drops.push_back(entry);
            }
            def.Drops = std::move(drops);
            if (adjust) adjust(def);
        });
    }
    static CoinDigable& Coins(MineObject& mine) { return *mine.GetComponent<CoinDigable>(); }
    static SplittedCurrency& Drop(MineObject& mine, std::size_t i = 0) {
        return *Coins(mine).DropCurrencies().At(i);
    }

    int Pieces() {
        int n = 0;
        for (const auto& o : Scene().Objects())
            if (o->Name() == "Piece" && !o->IsDestroyed()) ++n;
        return n;
    }
};

}  // namespace mining_test
