/*
 * Looks a pet id up in the live inventory's catalogue, either to describe its look or to add one
 * unit of it, and answers with nothing or false, leaving the given counter alone, when no
 * inventory lives or the id is unknown.
 */
#include "pets/PetGifts.h"

#include <string>

#include "pets/PetInventorySystem.h"
#include "pets/PetItemSlot.h"
#include "platform/core/Engine.h"

void PetGifts::Created() {
    Publish<IPetGifts>(*this);
}

std::optional<IPetGifts::PetLook> PetGifts::FindPet(std::string_view id) const {
    PetInventorySystem* inventory = PetInventorySystem::Instance();
    PetItemData* data = inventory ? inventory->GetPet(std::string(id)) : nullptr;
    if (!data) return std::nullopt;
    PetLook look;
    look.ModelTemplate = data->Model().Template();
    // InitializeSprites registers a sheet only for a kind that got a sprite, so without one the
    // field keeps its default.
    if (data->Sprite()) look.PictureSheet = PetItemSlot::PreviewSheet(*data);
    look.RarityColor = inventory->GetRarityColor(static_cast<int>(data->GetItemType()));
    return look;
}

bool PetGifts::GivePet(std::string_view id) {
    PetInventorySystem* inventory = PetInventorySystem::Instance();
    PetItemData* data = inventory ? inventory->GetPet(std::string(id)) : nullptr;
    if (!data) return false;
    inventory->AddPet(*data);
    ++_given;
    return true;
}

void PetGifts::Describe(platform::Description& d) const {
    d.Set("published", platform::Published<IPetGifts>() == this);
    d.Set("given", _given);
}
