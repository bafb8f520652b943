/*
 * Picks one skin the player lacks, opens it, puts it on and shows its model. The candidates are
 * worked out afresh on each call, so CanGrant, GetReward and Describe follow what the player owns
 * at that moment.
 */
#include "skins/RewardRandomSkin.h"

#include "economy/PurchaseController.h"
#include "platform/core/Random.h"
#include "skins/SkinsMetaData.h"

RewardRandomSkin::RewardRandomSkin(RewardRandomSkinDef def)
    : AbstractReward(std::move(def.Id), std::move(def.Name)),
      _dropList(std::move(def.DropList)),
      _demoSprite(std::move(def.DemoSprite)),
      _displayScale(def.DisplayScale),
      _displayOffset(def.DisplayOffset) {}

std::vector<const SkinData*> RewardRandomSkin::Unowned() const {
    std::vector<const SkinData*> out;
    const SkinsMetaData* meta = SkinsMetaData::Instance();
    // Ownership cannot be told before the catalogue is loaded, so until then nothing can be
    // granted.
    if (!meta || !SkinsMetaData::IsLoaded()) return out;
    // The pointers lead into _dropList and hold only while it is unchanged.
    for (const SkinData& data : _dropList.SkinDatas())
        if (meta->HasSkin(data.Id) && !SkinsMetaData::IsOpen(data.Id)) out.push_back(&data);
    return out;
}

std::string RewardRandomSkin::CheckParameter(RewardsManager::Parameter) const {
    // An empty list is a set-up mistake; a fully owned one passes here and only makes CanGrant
    // false.
    if (_dropList.SkinDatas().empty()) return "the reward has no skins to draw from";
    return {};
}

bool RewardRandomSkin::CanGrant(RewardsManager::Parameter) const {
    return !Unowned().empty();
}

bool RewardRandomSkin::GetReward(RewardsManager::Parameter) {
    const std::vector<const SkinData*> unowned = Unowned();
    // False means that nothing was opened or applied.
    if (unowned.empty()) return false;
    const SkinData& drawn =
        *unowned[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(unowned.size())))];
    SkinsMetaData::OpenSkin(drawn.Id);
    SkinsMetaData::ApplySkin(drawn.skin);
    PurchaseController::ShowPurchasedModel(drawn.skin.Template, _displayScale, _displayOffset);
    return true;
}

void RewardRandomSkin::Describe(platform::Description& d) const {
    AbstractReward::Describe(d);
    d.Set("skins", static_cast<int>(_dropList.SkinDatas().size()));
    d.Set("unowned", static_cast<int>(Unowned().size()));
}
