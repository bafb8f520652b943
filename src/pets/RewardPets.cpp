/*
 * Turns reward parameters into pets, for display and for granting. Each reward first resolves its
 * parameter, to a group number or to a pet id, and its picture, check and grant share that
 * resolution, so they agree on what an entry means. The inventory is looked up anew on each call
 * and may be absent: the checks then cover only the parameter itself, and granting is refused. A
 * successful grant ends in GrantPet, which adds the pet before revealing it.
 */
#include "pets/RewardPets.h"

#include <cmath>

#include "economy/PurchaseController.h"
#include "pets/PetInventorySystem.h"
#include "pets/PetItemSlot.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace {

// Adds the pet and shows it on the reveal screen in its rarity colour.
void GrantPet(PetInventorySystem& inventory, PetItemData& pet) {
    inventory.AddPet(pet);
    PurchaseController::ShowPurchasedModel(
        pet.Model().Template(), 0.45f, inventory.GetRarityColor(static_cast<int>(pet.GetItemType())), -0.75f);
}

SpriteRef PreviewOf(const PetItemData& pet) {
    // Without a rendered preview (a run without GL) the picture stays empty rather than white.
    if (!pet.Sprite()) return {};
    return SpriteRef{.Sheet = PetItemSlot::PreviewSheet(pet), .Index = 0};
}

}  // namespace

RewardRandomPet::RewardRandomPet(RewardRandomPetDef def)
    : AbstractReward(std::move(def.Id), std::move(def.Name)), _raritySprites(std::move(def.RaritySprites)) {}

// Cuts toward zero, so 2.9 is group 2 and -0.5 is group 0, while -3 stays -3 for the callers to
// reject. Values that are not finite or lie beyond a million give -1 before the cast, since
// converting a float that does not fit an int is undefined.
int RewardRandomPet::Group(RewardsManager::Parameter parameter) {
    if (!parameter) return 0;
    if (!std::isfinite(*parameter) || std::fabs(*parameter) > 1e6f) return -1;
    return static_cast<int>(std::trunc(*parameter));
}

SpriteRef RewardRandomPet::GetDemoSprite(RewardsManager::Parameter parameter) const {
    const int group = Group(parameter);
    if (group < 0 || group >= static_cast<int>(_raritySprites.size())) return {};
    return _raritySprites[static_cast<std::size_t>(group)];
}

std::string RewardRandomPet::CheckParameter(RewardsManager::Parameter parameter) const {
    const int group = Group(parameter);
    if (group < 0 || group >= PetItemData::ItemTypeCount)
        return platform::Format("the rarity {} is unknown", parameter ? *parameter : 0.0f);
    // Which groups hold pets is known only from the inventory. Without one, a rarity within range
    // passes, which is why CanGrant asks for the inventory separately.
    if (const PetInventorySystem* inventory = PetInventorySystem::Instance()) {
        const auto& groups = inventory->PetGroups();
        if (group >= static_cast<int>(groups.size()) || groups[static_cast<std::size_t>(group)].Count() == 0)
            return platform::Format("no pet has the rarity {}", group);
    }
    return {};
}

bool RewardRandomPet::CanGrant(RewardsManager::Parameter parameter) const {
    return PetInventorySystem::Instance() && CheckParameter(parameter).empty();
}

bool RewardRandomPet::GetReward(RewardsManager::Parameter parameter) {
    PetInventorySystem* inventory = PetInventorySystem::Instance();
    if (!inventory || !CanGrant(parameter)) return false;
    PetItemData* pet = inventory->GetRandomPetInGroup(Group(parameter));
    // Nothing has been added at this point, so a refusal leaves the inventory without a new pet.
    if (!pet) return false;
    GrantPet(*inventory, *pet);
    return true;
}

RewardPet::RewardPet(RewardPetDef def)
    : AbstractReward(std::move(def.Id), std::move(def.Name)), _demo3D(std::move(def.Demo3D)) {}

std::string RewardPet::PetId(RewardsManager::Parameter parameter) {
    if (!parameter || !std::isfinite(*parameter)) return {};
    return platform::Format("{}", *parameter);
}

PetItemData* RewardPet::Find(RewardsManager::Parameter parameter) {
    const PetInventorySystem* inventory = PetInventorySystem::Instance();
    const std::string id = PetId(parameter);
    if (!inventory || id.empty()) return nullptr;
    return inventory->GetPet(id);
}

std::optional<Demo3d> RewardPet::GetDemoObject(RewardsManager::Parameter parameter) const {
    const PetItemData* pet = Find(parameter);
    if (!pet) return std::nullopt;
    // Works on a copy, so one pet's template does not stay in the settings shared by later calls.
    Demo3d demo = _demo3D;
    demo.Template = pet->Model().Template();
    return demo;
}

SpriteRef RewardPet::GetDemoSprite(RewardsManager::Parameter parameter) const {
    const PetItemData* pet = Find(parameter);
    return pet ? PreviewOf(*pet) : SpriteRef{};
}

std::string RewardPet::CheckParameter(RewardsManager::Parameter parameter) const {
    const std::string id = PetId(parameter);
    if (id.empty()) return "the entry names no pet";
    // Without an inventory any finite number passes here, though CanGrant still refuses it.
    if (PetInventorySystem::Instance() && !Find(parameter))
        return platform::Format("no pet has the id \"{}\"", id);
    return {};
}

bool RewardPet::CanGrant(RewardsManager::Parameter parameter) const {
    return Find(parameter) != nullptr;
}

bool RewardPet::GetReward(RewardsManager::Parameter parameter) {
    PetInventorySystem* inventory = PetInventorySystem::Instance();
    PetItemData* pet = Find(parameter);
    if (!inventory || !pet) return false;
    GrantPet(*inventory, *pet);
    return true;
}
