#pragma once
// A trigger volume under or around the play area: the character falling into it is put back at
// (0, 2, z), keeping its progress along a course laid on the z axis, or at the configured
// respawn point where the play area is no such course (off the side of an arena, (0, 2, z) is
// just as far off the side, and the character would fall through the volume for ever). It
// arrives at rest, not with the speed of its fall.

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct CharacterFailsafeDef {
    std::optional<platform::Vec3> Respawn;  // world position; unset: (0, 2, the character's z)
};

class CharacterFailsafe : public platform::Component {
public:
    explicit CharacterFailsafe(CharacterFailsafeDef def = {}) : _respawn(def.Respawn) {}

    void TriggerEnter(platform::Collider& other) override;
    void Describe(platform::Description& d) const override;

private:
    std::optional<platform::Vec3> _respawn;
};
