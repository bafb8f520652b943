#include "platform/render/SpriteSheets.h"

#include <map>

#include "platform/core/Log.h"

namespace platform {
namespace {
struct Entry {
    SpriteSheetImage image;
    std::uint64_t generation = 0;
};
std::map<std::string, Entry, std::less<>>& Sheets() {
    static std::map<std::string, Entry, std::less<>> sheets;
    return sheets;
}
std::uint64_t g_generation = 0;
}  // namespace

bool SpriteSheetImage::Region(int index, Vec4& uv) const {
    if (index < 0 || index >= columns * rows || width <= 0 || height <= 0) return false;
    const int col = index % columns, row = index / columns;
    const float cw = 1.0f / static_cast<float>(columns), ch = 1.0f / static_cast<float>(rows);
    const float du = 0.5f / static_cast<float>(width), dv = 0.5f / static_cast<float>(height);
    const float top = 1.0f - static_cast<float>(row) * ch;
    uv = {static_cast<float>(col) * cw + du, top - ch + dv, static_cast<float>(col + 1) * cw - du, top - dv};
    return true;
}

bool SpriteSheets::Register(std::string name, SpriteSheetImage image) {
    const bool sized = image.width > 0 && image.height > 0 && image.columns > 0 && image.rows > 0 &&
                       image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4;
    if (!sized) {
        Log::Error("Sprite sheet '{}' refused: {}x{} pixels in {}x{} icons with {} bytes", name, image.width,
                   image.height, image.columns, image.rows, image.rgba.size());
        return false;
    }
    Sheets()[std::move(name)] = Entry{std::move(image), ++g_generation};
    return true;
}

const SpriteSheetImage* SpriteSheets::Find(std::string_view name) {
    auto it = Sheets().find(name);
    return it == Sheets().end() ? nullptr : &it->second.image;
}

std::uint64_t SpriteSheets::Generation(std::string_view name) {
    auto it = Sheets().find(name);
    return it == Sheets().end() ? 0 : it->second.generation;
}

}  // namespace platform
