#pragma once
// Something that may spawn an extra object when a diggable breaks (a generation zone's spawner
// with a chance). Zones (world/, above mining) implement it.

class ISpawner {
public:
    virtual ~ISpawner() = default;
    virtual void Spawn() = 0;
};
