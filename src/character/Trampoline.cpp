/*
 * Acts only on a collider whose own object has a CharacterContact with a character set; anything
 * else entering is ignored.
 */
#include "character/Trampoline.h"

#include "character/Character.h"
#include "character/CharacterContact.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

void Trampoline::TriggerEnter(platform::Collider& other) {
    auto* contact = other.Object().GetComponent<CharacterContact>();
    if (!contact || !contact->Character()) return;
    contact->Character()->JumpForced(_force);
}
