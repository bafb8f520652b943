#pragma once
// What a strike deals, read at strike time. The pet inventory plugs itself into the scene's
// character (Character::SetDamageSource) and unplugs before it goes away.

class IDamageSource {
public:
    virtual ~IDamageSource() = default;
    virtual int Damage() const = 0;
};
