#pragma once
// Named sprite sheets made of pixels (generated art, loaded images): a grid of equal icons, icon n
// counted from the top-left, row by row. Images and labels refer to them by name and index
// (Image::spriteSheet, <sprite=n> in rich text); the 2D renderer uploads a sheet the first time
// it draws from it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct SpriteSheetImage {
    int Width = 0;
    int Height = 0;
    int Columns = 1;
    int Rows = 1;
    std::vector<std::uint8_t> Rgba;  // width × height, rows bottom-up

    // u0, v0, u1, v1 of icon `index`, half a texel inside its cell; false when out of range.
    bool Region(int index, Vec4& uv) const;
};

class SpriteSheets {
public:
    // Replaces a sheet of the same name. A malformed image is refused with a log line.
    static bool Register(std::string name, SpriteSheetImage image);
    static const SpriteSheetImage* Find(std::string_view name);
    // Changes with every registration, so a renderer knows to upload again.
    static std::uint64_t Generation(std::string_view name);
};

}  // namespace platform
