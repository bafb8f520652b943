#pragma once
// A reward of a skin drawn from a list. Only skins the player does not own yet are drawn, so the
// reward never takes a payment for nothing: once every skin of the list is owned it cannot grant.

#include <string>

#include "economy/RewardsManager.h"
#include "skins/SkinsDropList.h"
#include "values/SpriteRef.h"

struct RewardRandomSkinDef {
    std::string Id = {};
    std::string Name = {};
    SkinsDropListDef DropList = {};
    SpriteRef DemoSprite = {};
    float DisplayScale = 0.2f;  // the reveal's scale of the drawn skin's model
    float DisplayOffset = 0;    // and its vertical offset
};

class RewardRandomSkin : public RewardsManager::AbstractReward {
public:
    explicit RewardRandomSkin(RewardRandomSkinDef def);

    std::optional<Demo3d> GetDemoObject(RewardsManager::Parameter) const override { return std::nullopt; }
    SpriteRef GetDemoSprite(RewardsManager::Parameter) const override { return _demoSprite; }
    std::string CheckParameter(RewardsManager::Parameter parameter) const override;
    bool CanGrant(RewardsManager::Parameter parameter) const override;
    bool GetReward(RewardsManager::Parameter parameter) override;
    std::string Kind() const override { return "RewardRandomSkin"; }
    void Describe(platform::Description& d) const override;

    const SkinsDropList& DropList() const { return _dropList; }

private:
    // The skins of the list the catalogue knows and the player does not own.
    std::vector<const SkinData*> Unowned() const;

    SkinsDropList _dropList;
    SpriteRef _demoSprite;
    float _displayScale;
    float _displayOffset;
};
