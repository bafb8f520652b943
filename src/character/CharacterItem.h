#pragma once
// A pickup lying in the world (on a trigger collider). The first physics step in which the
// character's collider overlaps it grants the item and removes the pickup.

#include "platform/core/Component.h"

class CharacterItem : public platform::Component {
public:
    enum class Type { BALOON = 0, ROCKET = 1, LAVASHIELD = 2 };

    CharacterItem() = default;
    explicit CharacterItem(Type type) : _itemType(type) {}

    void TriggerEnter(platform::Collider& other) override;
    void TriggerStay(platform::Collider& other) override;
    void Describe(platform::Description& d) const override;

private:
    void TryGrant(platform::Collider& other);

    Type _itemType = Type::BALOON;
    bool _taken = false;  // destruction waits for the end of the frame; grant only once
};
