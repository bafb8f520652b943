#pragma once
// A trigger volume under or around the play area: the character falling into it is put back at
// (0, 2, z), keeping its progress along a course laid on the z axis.

#include "platform/core/Component.h"

class CharacterFailsafe : public platform::Component {
public:
    void TriggerEnter(platform::Collider& other) override;
};
