#pragma once
// One pet kind of the catalogue. Its id is its name; chest rewards name a kind by the decimal
// text of a number, so content names kinds "1", "2", ...

#include <memory>
#include <string>
#include <utility>

#include "pets/PetData.h"
#include "platform/render/Picture.h"

class PetItemData {
public:
    enum class ItemType { Default = 0, Rare = 1, Gold = 2, Premium = 3, Legendary = 4 };
    static constexpr int ItemTypeCount = 5;

    PetItemData(std::string name, std::shared_ptr<PetData> model, std::string objectName, ItemType type)
        : _name(std::move(name)), _model(std::move(model)), _objectName(std::move(objectName)), _type(type) {}

    const std::string& Name() const { return _name; }
    PetData& Model() const { return *_model; }
    const std::string& ObjectName() const { return _objectName; }
    ItemType GetItemType() const { return _type; }
    const std::shared_ptr<platform::Picture>& Sprite() const { return _generatedSprite; }
    int Power() const { return _model->ScaledDamage(); }
    std::string DamageStr() const { return _model->DamageStr(); }
    void LoadSprite(std::shared_ptr<platform::Picture> sprite) { _generatedSprite = std::move(sprite); }

private:
    std::string _name;
    // The prototype's component is never attached to a scene object; followers copy it.
    std::shared_ptr<PetData> _model;
    std::string _objectName;
    ItemType _type = ItemType::Default;
    std::shared_ptr<platform::Picture> _generatedSprite;
};
