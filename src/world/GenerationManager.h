#pragma once
// The scene's registry of what generation zones can spawn: the balance table names a kind by an
// object number, written "0.00" ("3.00"), and the registry turns it into a template. One per
// scene; zones reach it by type, so nothing of it outlives the scene.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

struct GenerationManagerDef;

class GenerationManager : public platform::Component {
public:
    struct GenerationObject {
        std::string Id;             // the object number as the table's key reads it, e.g. "3.00"
        std::string GenerationObj;  // the template copied into the zone
    };
    // One kind of object in one zone.
    struct GenerationData {
        float Index = 0;        // the object number
        float Proportion = 0;   // the target count
        std::string GenObject;  // the template found for Index; empty: none registered
    };

    GenerationManager();
    explicit GenerationManager(GenerationManagerDef def);

    static GenerationManager* Instance() { return platform::Published<GenerationManager>(); }
    // The template of id, or nullptr when no registry exists or the id is not in it.
    static const std::string* GetObject(std::string_view id);
    // The key the table's object number is registered under: two decimals and a point.
    static std::string IdOf(float index);

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    std::vector<GenerationObject> _rewards;
    std::unordered_map<std::string, std::string> _rewardsDictionary;
};

struct GenerationManagerDef {
    // The templates; an id given twice keeps its first entry.
    std::vector<GenerationManager::GenerationObject> Rewards{};
};
