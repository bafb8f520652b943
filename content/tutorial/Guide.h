#pragma once
// The tutorial's guide: a humanoid figure on an upright physics body with its animator, its
// small digging pet, the second pet it shows at the egg stands and the circle marking its spot.
// Whoever runs the tutorial places it and hands it its paths.

#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class Animator;
class Scene;
class SceneNode;
class SceneObject;
}  // namespace platform
class Character;
class TutorialGid;
class TutorialGidEventListener;
class TutorialGidPet;
class UITargetIndicator;

namespace content {

// The guide's node rides this high above the ground it stands on (its soles are this far below
// it), and its waypoints are raised as much so it walks level.
inline constexpr float GuideNodeHeight = 1;
// Where the guide's pet sits in the guide's frame: behind it, low down. The tutorial puts the
// pet back here when it calls it home.
inline const platform::Vec3 GuidePetHome{-0.02f, -0.54f, -1.29f};

struct GuideLayout {
    platform::Vec3 Ground{0, 0, 0};        // the point on the ground the guide stands on
    float Yaw = 180;                       // degrees about +Y; 0 faces +Z
    std::string_view Look = "wizard";      // one of the skin looks
    std::string_view PetKind = "1";        // the small pet that digs
    std::string_view SecondPetKind = "5";  // the pet shown beside the guide at the eggs
    Character* Player = nullptr;           // null: the scene's LocationDependencies character
};

struct GuideParts {
    TutorialGid& Gid;
    platform::SceneObject& Object;  // the guide's root, carrying its body
    TutorialGidPet& Pet;
    platform::SceneObject& PetObject;   // the pet's node, a child of the guide at GuidePetHome
    platform::SceneObject& SecondPet;   // hidden until the guide shows it
    platform::SceneObject& ZoneCircle;  // on the ground at the guide's spot, not a child of it
    platform::Animator& Animator;
    TutorialGidEventListener& EventListener;
};

// The guide standing at layout.Ground, active, with its pet at home and its zone circle shown.
GuideParts BuildGuide(platform::Scene& scene, const GuideLayout& layout = {});

// A path for SetEggBuy / SetUpgradeRun: one node per ground point, in order, each raised by
// GuideNodeHeight, under an object called `name`. The last point is the goal.
std::vector<platform::SceneNode*> BuildGuidePath(platform::Scene& scene, std::string_view name,
                                                 std::span<const platform::Vec3> groundPoints);

// An on-screen marker for target (which may be set later) under canvasParent, somewhere below a
// screen-space canvas: a small badge that slides along the screen border while the target is out
// of sight.
UITargetIndicator& BuildTargetIndicator(platform::Scene& scene, platform::SceneObject& canvasParent,
                                        platform::SceneObject* target);

}  // namespace content
