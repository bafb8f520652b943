#pragma once
// Marks the character's collider object, so zones that react to contact (trampoline, pickups,
// lava) reach the character's parts without knowing its layout.

#include "platform/core/Component.h"

class Character;
class CharacterHealth;
class CharacterItems;

class CharacterContact : public platform::Component {
public:
    CharacterContact() = default;
    CharacterContact(::Character* character, CharacterHealth* health, CharacterItems* items)
        : _character(character), _health(health), _items(items) {}

    ::Character* Character() const { return _character; }
    CharacterHealth* Health() const { return _health; }
    CharacterItems* Items() const { return _items; }

private:
    ::Character* _character = nullptr;
    CharacterHealth* _health = nullptr;
    CharacterItems* _items = nullptr;
};
