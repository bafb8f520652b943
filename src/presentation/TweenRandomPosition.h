#pragma once
// Makes its node hop once to a random spot nearby on the ground plane: up in an arc, then down.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class TweenRandomPosition : public platform::Component {
public:
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    float _upDuration = 0.5f;
    float _downDuration = 0.5f;
    float _range = 1;   // largest sideways offset on x and z
    float _height = 1;  // height of the hop above the start

    // Run-time.
    platform::Vec3 _startPos{0, 0, 0};
    platform::Vec3 _targetOffset{0, 0, 0};
};
