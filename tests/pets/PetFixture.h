#pragma once
// The shared game world with the settings store emptied and a scene holding the pet inventory,
// whose catalogue is made of kinds with the damage each test needs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pets/ObjectRenderer.h"
#include "pets/PetData.h"
#include "pets/PetInventorySystem.h"
#include "pets/PetItemData.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "support/GameWorld.h"
#include "values/FloatVariable.h"

namespace pets_test {

using tk_test::Step;

struct Kind {
    std::string id;
    int damage = 1;
    int rarity = 0;
    float scale = 1;
};

inline std::shared_ptr<PetItemData> MakeKind(const Kind& k) {
    PetDataDef def;
    def.Damage = k.damage;
    def.HitInterval = 1;
    if (k.scale != 1) def.DamageScale = std::make_shared<FloatVariable>(k.scale);
    auto model = std::make_shared<PetData>(std::move(def));
    return std::make_shared<PetItemData>(k.id, model, "Pet " + k.id,
                                         static_cast<PetItemData::ItemType>(k.rarity));
}

class PetFixture : public tk_test::GameWorld {
protected:
    PetFixture() { platform::Settings::DeleteAll(); }

    // The inventory with a catalogue of these kinds (grouped by rarity, in the given order).
    // adjust, when set, may change the rest of the definition (a screen).
    PetInventorySystem& Inventory(const std::vector<Kind>& kinds, ObjectRenderer* renderer = nullptr,
                                  const std::function<void(PetInventorySystemDef&)>& adjust = {}) {
        auto& object = Scene().CreateObject("Pets");
        PetInventorySystemDef def;
        def.PetGroups.resize(PetItemData::ItemTypeCount);
        for (const Kind& k : kinds) {
            def.PetGroups[static_cast<std::size_t>(k.rarity)].DataArray.push_back(MakeKind(k));
            ++def.PetItemDataCount;
        }
        def.ObjectRenderer = renderer;
        if (adjust) adjust(def);
        return object.AddComponent<PetInventorySystem>(std::move(def));
    }

    PetItemData& Kind_(PetInventorySystem& inventory, const std::string& id) {
        PetItemData* data = inventory.GetPet(id);
        EXPECT_NE(data, nullptr) << id;
        return *data;
    }

    // "id:Count/Equiped" of every inventory entry, in inventory order.
    static std::string Entries(const PetInventorySystem& inventory) {
        std::string out;
        for (const auto& e : inventory.Inventory()) {
            if (!out.empty()) out += " ";
            out += e->id + ":" + std::to_string(e->Count) + "/" + std::to_string(e->Equiped);
        }
        return out;
    }
    static std::string Equipped(const PetInventorySystem& inventory) {
        std::string out;
        for (const auto* e : inventory.EquippedPets()) {
            if (!out.empty()) out += " ";
            out += e->id;
        }
        return out;
    }
};

}  // namespace pets_test
