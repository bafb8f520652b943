#pragma once
// The location east of the start: three areas behind three paywalls opened in order, an egg stand
// behind each, richer rocks further in, and a portal at the far end that lifts the player onto a
// lookout with the rarest rocks. The first paywall is the pen's gate east of the start, its stand
// the crystal egg inside the pen; the pen's back is the arena's east fence, whose opening is the
// second paywall, onto ground beyond the arena. The location's bar with the next price sits on the
// HUD, and each gate's price tag turns green while the player can pay.

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

class EggStand;
class LocationProgress;
class PetInventorySystem;
class Portal;

namespace content {

struct LocationInputs {
    platform::SceneObject* penGate = nullptr;  // the pen's paywall ("paywall.1")
    EggStand* penStand = nullptr;              // the crystal stand inside the pen
    PetInventorySystem* inventory = nullptr;   // for the further stands' kinds
    platform::SceneObject* hud = nullptr;      // the HUD canvas the bar goes on
};

struct LocationParts {
    LocationProgress* progress = nullptr;
    Portal* portal = nullptr;
};

LocationParts BuildLocation(platform::Scene& scene, const LocationInputs& inputs);

}  // namespace content
