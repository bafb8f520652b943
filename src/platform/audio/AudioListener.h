#pragma once
// The ears of the scene, usually on the camera or the character. Positional sounds are heard from
// its node: distance from its position, left and right along its node's +X.

#include "platform/core/Component.h"

namespace platform {

class AudioListener : public Component {
public:
    void Describe(Description& d) const override;
    void Enabled() override;
    void Disabled() override;
};

}  // namespace platform
