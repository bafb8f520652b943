#pragma once
// The pet rewards of the catalogue: a random pet of a rarity group (the entry's parameter is
// the group) and a given pet (the parameter's decimal text is the pet's id). Both reach the
// scene's pet inventory when they grant and reveal the pet's model in its rarity colour.

#include <string>
#include <vector>

#include "economy/RewardsManager.h"
#include "values/SpriteRef.h"

class PetInventorySystem;
class PetItemData;

struct RewardRandomPetDef {
    std::string Id = {};
    std::string Name = {};
    std::vector<SpriteRef> RaritySprites = {};  // the list picture of each rarity group
};

class RewardRandomPet : public RewardsManager::AbstractReward {
public:
    explicit RewardRandomPet(RewardRandomPetDef def);

    // The rarity group an entry's parameter names: its integer part; no value is group 0.
    static int Group(RewardsManager::Parameter parameter);

    std::optional<Demo3d> GetDemoObject(RewardsManager::Parameter) const override { return std::nullopt; }
    SpriteRef GetDemoSprite(RewardsManager::Parameter parameter) const override;
    std::string CheckParameter(RewardsManager::Parameter parameter) const override;
    bool CanGrant(RewardsManager::Parameter parameter) const override;
    bool GetReward(RewardsManager::Parameter parameter) override;
    std::string Kind() const override { return "RewardRandomPet"; }

private:
    std::vector<SpriteRef> _raritySprites;
};

struct RewardPetDef {
    std::string Id = {};
    std::string Name = {};
    Demo3d Demo3D = {};  // its template is replaced by the given pet's model
};

class RewardPet : public RewardsManager::AbstractReward {
public:
    explicit RewardPet(RewardPetDef def);

    // The pet id an entry's parameter names ("7" for 7); empty for no value.
    static std::string PetId(RewardsManager::Parameter parameter);

    std::optional<Demo3d> GetDemoObject(RewardsManager::Parameter parameter) const override;
    SpriteRef GetDemoSprite(RewardsManager::Parameter parameter) const override;
    std::string CheckParameter(RewardsManager::Parameter parameter) const override;
    bool CanGrant(RewardsManager::Parameter parameter) const override;
    bool GetReward(RewardsManager::Parameter parameter) override;
    std::string Kind() const override { return "RewardPet"; }

private:
    static PetItemData* Find(RewardsManager::Parameter parameter);

    Demo3d _demo3D;
};
