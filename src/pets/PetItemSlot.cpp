/*
 * Paints one pet slot from a catalogue kind and turns a touch into an equip or unequip of one
 * unit. Load stores the kind and fills the widgets, SetEquiped and SetCount set the unit's state,
 * and Equip reads that state to choose the inventory call. Any widget pointer may be null; the
 * work that needs it is then skipped.
 */
#include "pets/PetItemSlot.h"

#include <string>

#include "pets/PetInventorySystem.h"
#include "pets/PetItemData.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

PetItemSlot::PetItemSlot(PetItemSlotDef def)
    : _background(def.Background),
      _item(def.Item),
      _itemName(def.ItemName),
      _powerField(def.PowerField),
      _countField(def.CountField),
      _equipedMark(def.EquipedMark),
      _button(def.Button) {
    if (_countField) _countField->SetEnabled(false);
}

std::string PetItemSlot::PreviewSheet(const PetItemData& data) {
    return "PetPreview:" + data.Name();
}

void PetItemSlot::Load(const PetPicture& bg, PetItemData& data) {
    // Kept as a bare pointer that Equip, Enabled and Describe use later, so the kind must outlive
    // the slot.
    _petItemData = &data;
    if (_background) {
        _background->SpriteSheet = bg.Sheet;
        _background->Sprite = bg.Index;
        _background->Color = bg.Color;
    }
    if (_item) {
        // Without a rendered preview (a run without GL) the picture stays empty rather than white.
        const bool rendered = data.Sprite() != nullptr;
        _item->SpriteSheet = rendered ? PreviewSheet(data) : std::string();
        // Index -1 means a plain rect of the colour, and zero alpha makes that rect invisible.
        _item->Sprite = rendered ? 0 : -1;
        _item->Color = rendered ? platform::Color{1, 1, 1, 1} : platform::Color{0, 0, 0, 0};
    }
    if (_itemName) {
        std::string name = data.ObjectName();
        // Each space becomes a line break, so "Red Cat" takes two lines.
        for (char& c : name)
            if (c == ' ') c = '\n';
        _itemName->SetText(name);
    }
    if (_powerField) _powerField->SetText(data.DamageStr());
    if (_equipedMark) _equipedMark->SetActive(false);
}

void PetItemSlot::SetEquiped(bool equiped) {
    _isEquipped = equiped;
    if (_equipedMark) _equipedMark->SetActive(equiped);
}

void PetItemSlot::SetCount(int count) {
    if (!_countField) return;
    _countField->SetText(std::to_string(count));
    _countField->SetEnabled(true);
}

void PetItemSlot::Equip() {
    PetInventorySystem* inventory = PetInventorySystem::Instance();
    if (!inventory || !_petItemData) return;
    // The slot's own flag picks the direction, so it must match the unit shown here.
    if (_isEquipped)
        inventory->UnequipPet(*_petItemData, true);
    else
        inventory->EquipPet(*_petItemData, true);
}

void PetItemSlot::Enabled() {
    if (_button) Subscribe(_button->OnClick, this, &PetItemSlot::Equip);
    // The damage may have changed since the slot was built (the table synced, a stat rose).
    if (_petItemData && _powerField) _powerField->SetText(_petItemData->DamageStr());
}

void PetItemSlot::Describe(platform::Description& d) const {
    d.Set("kind", _petItemData ? _petItemData->Name() : std::string());
    d.Set("IsEquipped", _isEquipped);
    // The count is empty until SetCount enables the label, whatever text the label holds.
    d.Set("count", _countField && _countField->IsEnabled() ? _countField->Text() : std::string());
    d.Set("power", _powerField ? _powerField->Text() : std::string());
}
