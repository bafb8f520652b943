#pragma once
// How a reward or currency shows as a 3D model when it is granted.

#include <string>

#include "platform/core/Math.h"

struct Demo3d {
    std::string Template;  // scene-node template name
    float Scale = 1;
    float VerticalOffset = 0;
    platform::Vec3 PrimaryRotation{0, 0, 0};  // Euler degrees
};
