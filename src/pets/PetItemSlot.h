#pragma once
// One slot of the pet inventory screen: a pet kind's rarity background, preview, name, power and
// either the equipped mark or the number of unequipped units. Touching it equips or unequips one
// unit of the kind.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Button;
class Image;
class Label;
class SceneObject;
}  // namespace platform
class PetItemData;

// A picture as UI images show one: an icon of a sprite sheet, tinted.
struct PetPicture {
    std::string Sheet{};
    int Index = -1;  // < 0: a plain rect of Color
    platform::Color Color{1, 1, 1, 1};
};

struct PetItemSlotDef {
    platform::Image* Background = nullptr;  // the rarity background
    platform::Image* Item = nullptr;        // the kind's preview
    platform::Label* ItemName = nullptr;
    platform::Label* PowerField = nullptr;
    platform::Label* CountField = nullptr;  // disabled until a count is set
    platform::SceneObject* EquipedMark = nullptr;
    platform::Button* Button = nullptr;  // its click is the slot's touch
};

class PetItemSlot : public platform::Component {
public:
    explicit PetItemSlot(PetItemSlotDef def = {});

    void Load(const PetPicture& bg, PetItemData& data);
    void SetEquiped(bool equiped);
    void SetCount(int count);
    // The touch handler: one unit of the kind equipped or unequipped.
    void Equip();

    PetItemData* GetPetItemData() const { return _petItemData; }
    bool IsEquipped() const { return _isEquipped; }
    // The preview's sheet of a kind, registered when its picture is rendered.
    static std::string PreviewSheet(const PetItemData& data);

    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Image* _background;
    platform::Image* _item;
    platform::Label* _itemName;
    platform::Label* _powerField;
    platform::Label* _countField;
    platform::SceneObject* _equipedMark;
    platform::Button* _button;
    PetItemData* _petItemData = nullptr;
    bool _isEquipped = false;
};
