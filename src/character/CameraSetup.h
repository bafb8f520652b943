#pragma once
// Per-layer draw distances of the camera on the same object: small props vanish early, big
// landmarks stay visible far away.

#include <array>

#include "platform/core/Component.h"

class CameraSetup : public platform::Component {
public:
    static constexpr float DefaultDistance = 250;

    // 250 m for every layer, then layers 8..11 as the world places its objects on them.
    static std::array<float, 32> Distances();

    void FirstFrame() override;
};
