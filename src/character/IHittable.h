#pragma once
// Something a strike can damage (diggables, bosses). Found on a struck collider's object. The
// character owns this contract because it is the lower subsystem; mining implements it.

class IHittable {
public:
    virtual ~IHittable() = default;
    virtual void TakeDamage(int damage) = 0;
};
