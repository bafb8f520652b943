/*
 * Grants one item to the character that touches the pickup, then destroys the pickup's object.
 * Both trigger callbacks lead to TryGrant, which finds the receiver through the contact component
 * on the other collider's object.
 */
#include "character/CharacterItem.h"

#include "character/CharacterContact.h"
#include "character/CharacterItems.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

// Enter and stay both grant, so a pickup that appears around the character is taken too.
void CharacterItem::TriggerEnter(platform::Collider& other) {
    TryGrant(other);
}
void CharacterItem::TriggerStay(platform::Collider& other) {
    TryGrant(other);
}

void CharacterItem::TryGrant(platform::Collider& other) {
    if (_taken) return;
    auto* contact = other.Object().GetComponent<CharacterContact>();
    // Colliders without a contact or an item holder leave the pickup untaken, so a later overlap
    // can still claim it.
    if (!contact || !contact->Items()) return;
    _taken = true;
    switch (_itemType) {
        case Type::BALOON:
            contact->Items()->GetBalloonItem();
            break;
        case Type::ROCKET:
            contact->Items()->GetRocketItem();
            break;
        case Type::LAVASHIELD:
            contact->Items()->GetLavaShield();
            break;
    }
    Object().GetScene().Destroy(Object());
}

void CharacterItem::Describe(platform::Description& d) const {
    // Indexed by the enum's value, so the order must match Type: ROCKET is 1 and picks the second
    // name.
    static constexpr const char* names[] = {"BALOON", "ROCKET", "LAVASHIELD"};
    d.Set("itemType", names[static_cast<int>(_itemType)]);
}
