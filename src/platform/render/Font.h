#pragma once
// A TrueType font baked into one atlas at load (Latin, Latin-1, Latin Extended-A, Cyrillic and
// common punctuation). Metrics work without a GL context; the atlas texture is made on first
// use. A missing or unreadable file leaves the font in fallback mode: metrics of a plain box
// glyph, drawn as boxes.

#include "platform/core/Math.h"
#include "platform/ui/FontMetrics.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::gl {
class Texture;  // private to the renderer: callers only hand the pointer back to it
}  // namespace platform::gl

namespace platform {

// A glyph at the bake size; scale by size / BakeSize() for other sizes.
struct Glyph {
    float Advance = 0;
    Vec2 Offset{0, 0};    // from the pen on the baseline to the bitmap's bottom-left corner, y up
    Vec2 Size{0, 0};      // bitmap size in pixels
    Vec4 Uv{0, 0, 0, 0};  // u0, v at the bottom edge, u1, v at the top edge
};

class Font : public IFontMetrics {
public:
    static constexpr const char* RegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // A file that is missing, damaged or not TrueType logs one line and leaves the font in fallback
    // mode; so does a font that fails the checks of TrueTypeCheck.h.
    explicit Font(const std::string& path = RegularPath, float bakeSize = 48);
    // The same from bytes in memory; `name` is for the log.
    Font(std::span<const unsigned char> bytes, std::string name, float bakeSize = 48);
    ~Font() override;
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    bool Loaded() const { return _loaded; }
    float BakeSize() const { return _bakeSize; }
    // Null when the codepoint was not baked (or the font is in fallback mode).
    const Glyph* Find(char32_t codepoint) const;

    float Advance(char32_t codepoint, float size) const override;
    float LineHeight(float size) const override;
    float Ascent(float size) const override;
    float Descent(float size) const;  // below the baseline, positive
    float MeasureWidth(std::string_view utf8, float size) const;

    // Needs a current GL context; null in fallback mode.
    const gl::Texture* AtlasTexture() const;
    int AtlasWidth() const { return _atlasWidth; }
    int AtlasHeight() const { return _atlasHeight; }
    const std::vector<std::uint8_t>& AtlasPixels() const { return _atlas; }

    // Malformed bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view utf8);

private:
    void Load(std::span<const unsigned char> bytes);

    std::string _path;
    float _bakeSize = 48;
    bool _loaded = false;
    float _ascent = 0, _descent = 0, _lineGap = 0;  // at the bake size, pixels
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::vector<std::uint8_t> _atlas;  // R8, row 0 is v = 0
    int _atlasWidth = 0, _atlasHeight = 0;
    mutable std::unique_ptr<gl::Texture> _texture;
    mutable std::uint64_t _textureGeneration = 0;
};

}  // namespace platform
