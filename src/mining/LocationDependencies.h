#pragma once
// The scene's shared references for diggables and the tutorial: the canvas drops fly on, the
// character, the container of the selection circles, and the player's pet group once it exists.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace platform {
class SceneNode;
}
class Character;
class DropUICanvas;
class IPetGroup;

struct LocationDependenciesDef {
    ::DropUICanvas* DropUICanvas = nullptr;  // where drop icons fly
    ::Character* Character = nullptr;
    platform::SceneNode* DigableCircles = nullptr;  // container of the selection circles
};

class LocationDependencies : public platform::Component {
public:
    explicit LocationDependencies(LocationDependenciesDef def = {})
        : _dropUICanvas(def.DropUICanvas), _character(def.Character), _digableCircles(def.DigableCircles) {}

    // The active registry: set at creation, cleared when disabled.
    static LocationDependencies* Get() { return platform::Published<LocationDependencies>(); }

    DropUICanvas* GetDropUICanvas() const { return _dropUICanvas; }
    ::Character* GetCharacter() const { return _character; }
    platform::SceneNode* DigableCircles() const { return _digableCircles; }
    IPetGroup* PlayerPets() const { return _playerPets; }
    // The pet group plugs in when it is made and unplugs when it goes.
    void SetPlayerPets(IPetGroup* pets) { _playerPets = pets; }

    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Describe(platform::Description& d) const override;

private:
    DropUICanvas* _dropUICanvas;
    ::Character* _character;
    platform::SceneNode* _digableCircles;
    IPetGroup* _playerPets = nullptr;
};
