#pragma once
// One pet kind of the catalogue. Its id is its name; chest rewards name a kind by the decimal
// text of a number, so content names kinds "1", "2", ...

#include <memory>
#include <string>

#include "pets/PetData.h"
#include "platform/render/Picture.h"

class PetItemData {
public:
    enum class ItemType { Default = 0, Rare = 1, Gold = 2, Premium = 3, Legendary = 4 };
    static constexpr int ItemTypeCount = 5;

    PetItemData(std::string name, std::shared_ptr<PetData> model, std::string objectName, ItemType type)
        : _name(std::move(name)), model(std::move(model)), objectName(std::move(objectName)), type(type) {}

    const std::string& Name() const { return _name; }
    PetData& Model() const { return *model; }
    const std::string& ObjectName() const { return objectName; }
    ItemType GetItemType() const { return type; }
    const std::shared_ptr<platform::Picture>& Sprite() const { return generatedSprite; }
    int Power() const { return model->ScaledDamage(); }
    std::string DamageStr() const { return model->DamageStr(); }
    void LoadSprite(std::shared_ptr<platform::Picture> sprite) { generatedSprite = std::move(sprite); }

private:
    std::string _name;

public:
    // The prototype's component is never attached to a scene object; followers copy it.
    std::shared_ptr<PetData> model;
    std::string objectName;
    ItemType type = ItemType::Default;

private:
    std::shared_ptr<platform::Picture> generatedSprite;
};
