#pragma once
// An offscreen picture a camera renders into (pet previews, the egg-opening view); UI images
// show it through ColorTexture(). GPU storage is made on first use, so it can be created and
// configured without a GL context.

#include <cstdint>
#include <memory>

namespace platform::gl {
class Texture;  // private to the renderer: callers only hand the pointer back to it
class Framebuffer;
}  // namespace platform::gl

namespace platform {

class RenderTexture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(RenderTexture&&) noexcept;
    RenderTexture& operator=(RenderTexture&&) noexcept;

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Null without a GL context or when the framebuffer cannot be made.
    const gl::Texture* ColorTexture();
    // Binds it as the draw target; false when it cannot be made.
    bool Bind();

private:
    bool Ensure();

    int _width;
    int _height;
    std::unique_ptr<gl::Framebuffer> _framebuffer;
    std::uint64_t _generation = 0;
    bool _failed = false;
};

}  // namespace platform
