#pragma once
// Keeps the pieces and icons of drops that have landed, hidden, to serve the next drops of the
// same template: a break and an arrival then make and remove no objects. One per scene (the
// drops' own layer); without one, drops are made and removed as usual. What a burst left beyond
// the steady need goes again after a while: each shelf remembers the fewest objects it held over
// the last TrimAfter seconds and removes those (a few per frame), keeping KeepAtLeast.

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

    // Seconds (of game time) over which a shelf's spare objects must go unused to be removed.
    static constexpr float TrimAfter = 10.0f;
    // Objects per shelf kept whatever the need: a few drops never make objects again.
    static constexpr std::size_t KeepAtLeast = 32;
    // Objects removed per frame at most, so giving back a large burst causes no hitch.
    static constexpr std::size_t TrimPerFrame = 128;

    void Created() override;
    void Frame() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

private:
    struct Shelf {
        std::string templateName;
        std::vector<platform::SceneObject*> objects;
        std::size_t fewest = 0;  // fewest objects held since the window started
        std::size_t spare = 0;   // objects still to remove from the last window
    };
    Shelf& ShelfFor(std::string_view templateName);

    std::vector<Shelf> _shelves;
    std::size_t _made = 0, _reused = 0, _removed = 0;
    double _windowStart = 0;
};

// Which shelf a pooled object goes back to.
class PooledDrop : public platform::Component {
public:
    void Describe(platform::Description& d) const override;
    std::string TemplateName;
    DropPool* Pool = nullptr;
};
