#pragma once
// Dresses a character in the selected skin. The skin catalogue plugs itself into the scene's
// character (Character::SetSkinApplier) and unplugs before it goes away.

class Character;

class ISkinApplier {
public:
    virtual ~ISkinApplier() = default;
    virtual void ApplySelectedSkin(Character&) = 0;
};
