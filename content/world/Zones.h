#pragma once
// The generation zones of the game scene: the registry that turns the balance table's object
// numbers into diggable templates, and two quarry pits that keep refilling themselves.

#include <string>

namespace platform {
class Scene;
}
class GenerationManager;
class GenerationZone;

namespace content {

// The template a zone copies for diggable kind id ("Generated:" + id).
std::string GeneratedDigableTemplate(const std::string& id);
// The table's object number of a diggable kind: its place in DigableKinds(), from 1.
int DigableNumber(const std::string& id);

// Registers one template per diggable kind; each spawned rock takes its balance rows itself.
void RegisterZoneTemplates();

struct ZoneParts {
    GenerationManager* manager = nullptr;
    GenerationZone* pebbles = nullptr;  // a plain zone of small rocks
    GenerationZone* veins = nullptr;    // a zone with a countdown and a limit, with a hole in the middle
};

// The registry and the two pits of the game scene.
ZoneParts BuildGenerationZones(platform::Scene& scene);

}  // namespace content
