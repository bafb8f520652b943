#pragma once
// Batched 2D drawing for the UI: textured and coloured quads in screen pixels (origin bottom
// left), alpha blended in submission order with no clipping. A batch ends only when a fifth
// texture is needed, so a screen of sprites and text is usually one draw. Built-in sprites (white, circle,
// rounded rect, ring, arrow, soft circle) are generated into a small atlas, so controls look right
// without image files. Images can be filled horizontally, vertically or radially, rotated about a
// pivot, or nine-sliced.

#include "platform/core/Math.h"
#include "platform/ui/UiDrawItem.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace platform::gl {
class Texture;  // private to the renderer: callers only hand the pointer back to it
}  // namespace platform::gl

namespace platform {

class Font;

struct ScreenRect {
    float X = 0, Y = 0;  // bottom-left corner, pixels
    float Width = 0, Height = 0;
};

enum class BuiltinSprite { White, Circle, RoundedRect, Ring, Arrow, SoftCircle };

// Same values as the UI model's ImageFillMethod.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct Fill {
    FillMethod Method = FillMethod::None;
    float Amount = 1;  // 0..1
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int Origin = 0;
    bool Clockwise = true;  // Radial360 only
};

struct ImageDraw {
    ScreenRect Rect;
    const gl::Texture* Texture = nullptr;  // null: the built-in sprite below
    BuiltinSprite Sprite = BuiltinSprite::White;
    Vec4 Uv{0, 0, 1, 1};  // u0, v0 (bottom), u1, v1 (top) of texture; ignored for built-in sprites
    platform::Color Color{1, 1, 1, 1};
    platform::Fill Fill;
    float Rotation = 0;      // degrees, counter-clockwise
    Vec2 Pivot{0.5f, 0.5f};  // of the rect, 0..1
    float SliceBorder = 0;   // pixels on screen; > 0 nine-slices built-in sprites (fill is then ignored)
};

// Where a sprite of a named sheet lives: a texture region, or a built-in sprite.
struct SpriteRef {
    const gl::Texture* Texture = nullptr;  // null: `sprite`
    BuiltinSprite Sprite = BuiltinSprite::White;
    Vec4 Uv{0, 0, 1, 1};
    float SliceBorder = 0;
};
// Finds icon `index` of sheet `sheet`; false when unknown.
using SpriteResolver = std::function<bool(std::string_view sheet, int index, SpriteRef& out)>;

// Sheets named after built-in sprites need no resolver: "white", "circle", "roundedRect", "ring",
// "arrow", "softCircle" (the index is ignored).
bool BuiltinSpriteByName(std::string_view name, BuiltinSprite& out);

// Pixels of the built-in sprite atlas, made without GL so it can be checked on its own.
struct SpriteAtlasImage {
    static constexpr int Size = 256;
    std::vector<std::uint8_t> Rgba;            // Size × Size, row 0 at v = 0
    Vec4 Region(BuiltinSprite sprite) const;   // u0, v0, u1, v1
    float Border(BuiltinSprite sprite) const;  // corner size in atlas pixels, for nine-slicing
    std::uint8_t Alpha(int x, int y) const { return Rgba[(static_cast<std::size_t>(y) * Size + x) * 4 + 3]; }
    static SpriteAtlasImage Build();
};

// Triangles (three corners each) covering the filled part of the unit square; uv = position.
// Held inline: every image, sprite and glyph needs one, every frame.
struct FillTriangleList {
    // A radial sweep splits at no more than the square's four corners: five triangles.
    static constexpr std::size_t Capacity = 15;
    std::array<Vec2, Capacity> Corners{};
    std::size_t Count = 0;
    std::span<const Vec2> Points() const { return {Corners.data(), Count}; }
};
void FillTriangles(const Fill& fill, FillTriangleList& out);
std::vector<Vec2> FillTriangles(const Fill& fill);

class Renderer2D {
public:
    Renderer2D();  // needs a current GL context; otherwise Valid() is false and drawing does nothing
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    bool Valid() const;
    void Begin(Vec2 screenSize);
    void End();  // flushes
    Vec2 ScreenSize() const;

    void Draw(const ImageDraw& image);
    void DrawRect(const ScreenRect& rect, Color color);
    void DrawSprite(const ScreenRect& rect, BuiltinSprite sprite, Color color, const Fill& fill = {});
    // Draws one line run starting at the pen position on the baseline; '\n' moves down a line.
    // Returns the widest line's advance.
    float DrawText(const Font& font, std::string_view utf8, Vec2 baseline, float size, Color color);
    void DrawGlyph(const Font& font, char32_t codepoint, Vec2 baseline, float size, Color color);

    // Draws the UI model's flat list in order. Sprites come from built-in sheets or the resolver;
    // an unknown sheet is drawn as a plain rect of its colour, with one log line per sheet name.
    void DrawList(const UiDrawList& list, const Font& font);
    void SetSpriteResolver(SpriteResolver resolver);

    std::size_t BatchesLastFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
