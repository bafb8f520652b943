#pragma once
// A picture for a UI image: icon Index of the sprite sheet Sheet, tinted. Built-in sheets
// ("circle", "roundedRect", ...) ignore the index.

#include <string>

#include "platform/core/Math.h"

namespace platform {
class Image;
}

struct SpriteRef {
    std::string Sheet;
    int Index = -1;
    platform::Color Tint{1, 1, 1, 1};

    // Puts this picture on image.
    void ApplyTo(platform::Image& image) const;
};
