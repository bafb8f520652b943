/*
 * Keeps named icon sheets in one process-wide map and works out where each icon lies in texture
 * space. Registration checks the sizes first, so the divisions in Region have nonzero divisors for
 * a stored sheet. Each accepted image gets a fresh generation number, by which a cached copy can
 * be told to be stale.
 */
#include "platform/render/SpriteSheets.h"

#include <map>

#include "platform/core/Log.h"

namespace platform {
namespace {
struct Entry {
    SpriteSheetImage Image;
    std::uint64_t Generation = 0;
};
std::map<std::string, Entry, std::less<>>& Sheets() {
    static std::map<std::string, Entry, std::less<>> sheets;
    return sheets;
}
std::uint64_t g_generation = 0;
}  // namespace

bool SpriteSheetImage::Region(int index, Vec4& uv) const {
    if (index < 0 || index >= Columns * Rows || Width <= 0 || Height <= 0) return false;
    // In a 64x64 sheet of 2x2 icons, index 2 is column 0, row 1: u runs from 0.0078 to 0.4922, and
    // so does v, since v counts from the bottom.
    const int col = index % Columns, row = index / Columns;
    const float cw = 1.0f / static_cast<float>(Columns), ch = 1.0f / static_cast<float>(Rows);
    const float du = 0.5f / static_cast<float>(Width), dv = 0.5f / static_cast<float>(Height);
    const float top = 1.0f - static_cast<float>(row) * ch;
    uv = {static_cast<float>(col) * cw + du, top - ch + dv, static_cast<float>(col + 1) * cw - du, top - dv};
    return true;
}

bool SpriteSheets::Register(std::string name, SpriteSheetImage image) {
    const bool sized = image.Width > 0 && image.Height > 0 && image.Columns > 0 && image.Rows > 0 &&
                       image.Rgba.size() == static_cast<std::size_t>(image.Width) * image.Height * 4;
    if (!sized) {
        Log::Error("Sprite sheet '{}' refused: {}x{} pixels in {}x{} icons with {} bytes", name, image.Width,
                   image.Height, image.Columns, image.Rows, image.Rgba.size());
        return false;
    }
    Sheets()[std::move(name)] = Entry{std::move(image), ++g_generation};
    return true;
}

// Map entries keep their address, so the pointer outlasts other registrations; registering the
// same name replaces the image behind it.
const SpriteSheetImage* SpriteSheets::Find(std::string_view name) {
    auto it = Sheets().find(name);
    return it == Sheets().end() ? nullptr : &it->second.Image;
}

// 0 means no such sheet, as the counter is raised before its first use.
std::uint64_t SpriteSheets::Generation(std::string_view name) {
    auto it = Sheets().find(name);
    return it == Sheets().end() ? 0 : it->second.Generation;
}

}  // namespace platform
