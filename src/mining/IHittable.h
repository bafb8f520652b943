#pragma once
// Something a strike can damage (diggables, bosses). Found on a struck collider's object.

class IHittable {
public:
    virtual ~IHittable() = default;
    virtual void TakeDamage(int damage) = 0;
};
