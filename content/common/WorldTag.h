#pragma once
// Screen-space tags over world points: prices over gates, stands and chests.

#include <string>

#include "platform/core/Math.h"

namespace platform {
class Image;
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

// Tags farther than this from the camera are hidden: the gates of the areas beyond would
// otherwise pile their prices up over the horizon.
inline constexpr float TagDistance = 24;

// A tag over owner (offset in world metres) on a canvas of its own under owner, so owner's
// children hold it (a skin stand hides its price once the skin is owned). Returns the tag.
platform::SceneObject& WorldTag(platform::Scene& scene, platform::SceneObject& owner, const std::string& name,
                                platform::Vec3 offset, platform::Vec2 size);

// The shared canvas named `name` for signs over world points (created on first use): drawn over
// the bars and under the HUD; `taps` lets its signs take taps.
platform::SceneObject& SignCanvas(platform::Scene& scene, const char* name, bool taps);

struct PriceTagParts {
    platform::SceneObject& Canvas;  // the tag's own canvas under the purchase point
    platform::SceneObject& Tag;
    platform::Image& Back;
};

// The price of the purchase point (its currencies with their icons) on a rounded back.
PriceTagParts PriceTag(platform::Scene& scene, platform::SceneObject& point, platform::Vec3 offset,
                       platform::Color back);

}  // namespace content
