#pragma once
// A picture made at run time (a rendered preview): RGBA pixels kept on the CPU side, and a GPU
// texture made from them on first use, so it can be created, tested and kept without GL.

#include "platform/render/Screenshot.h"

#include <cstdint>
#include <memory>

namespace platform::gl {
class Texture;  // private to the renderer: callers only hand the pointer back to it
}  // namespace platform::gl

namespace platform {

class Picture {
public:
    explicit Picture(PixelImage pixels, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    ~Picture();
    Picture(Picture&&) noexcept;
    Picture& operator=(Picture&&) noexcept;

    const PixelImage& Pixels() const { return _pixels; }
    int Width() const { return _pixels.Width; }
    int Height() const { return _pixels.Height; }
    Vec2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // Bilinear, no mipmaps; null without a GL context.
    const gl::Texture* Texture();

private:
    PixelImage _pixels;
    Vec2 _pivot;
    float _pixelsPerUnit;
    std::unique_ptr<gl::Texture> _texture;
    std::uint64_t _generation = 0;
};

}  // namespace platform
