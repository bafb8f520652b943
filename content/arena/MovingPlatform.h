#pragma once
// Drives a kinematic body back and forth along a line, so riders are carried by its velocity.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

class MovingPlatform : public platform::Component {
public:
    MovingPlatform() = default;
    MovingPlatform(platform::Vec3 travel, float speed) : _travel(travel), _speed(speed) {}

    void Created() override;
    void FixedStep() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration: offset of the far end from the start, speed in m/s.
    platform::Vec3 _travel{6, 0, 0};
    float _speed = 2;

private:
    platform::Vec3 _start{0};
    float _distance = 0;  // travelled along the there-and-back path
};

// A kinematic platform travelling from center to center + travel and back at speed.
platform::SceneObject& BuildMovingPlatform(platform::Scene& scene, platform::Vec3 center, platform::Vec3 size,
                                           platform::Vec3 travel, float speed);

}  // namespace content
