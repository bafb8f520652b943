#pragma once
// The player's pet group as diggables see it: a tapped diggable sends one of its pets to dig
// it. The pet group (pets/, above mining) plugs itself into the scene's LocationDependencies.

class MineObject;

class IPetGroup {
public:
    virtual ~IPetGroup() = default;
    virtual void SendPetToMine(MineObject& mineObject) = 0;
};
