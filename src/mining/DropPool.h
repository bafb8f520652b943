#pragma once
// Keeps the pieces and icons of drops that have landed, hidden, to serve the next drops of the
// same template: a break and an arrival then make and remove no objects. One per scene (the
// drops' own layer); without one, drops are made and removed as usual.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Resources.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

class DropPool : public platform::Component {
public:
    static DropPool* Instance() { return platform::Published<DropPool>(); }

    // An object of the template under parent at placement: a kept one woken again, or a new one.
    // Null when the template is unknown.
    static platform::SceneObject* Take(platform::Scene& scene, std::string_view templateName,
                                       platform::SceneObject* parent,
                                       std::optional<platform::Placement> at = std::nullopt);
    // The object is done: kept hidden for its template when it came from Take and the pool is
    // live, otherwise removed from the scene.
    static void Give(platform::SceneObject& object);

    std::size_t Kept() const;

    void Created() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

private:
    struct Shelf {
        std::string templateName;
        std::vector<platform::SceneObject*> objects;
    };
    Shelf& ShelfFor(std::string_view templateName);

    std::vector<Shelf> _shelves;
    std::size_t _made = 0, _reused = 0;
};

// Which shelf a pooled object goes back to.
class PooledDrop : public platform::Component {
public:
    void Describe(platform::Description& d) const override;
    std::string TemplateName;
    DropPool* Pool = nullptr;
};
