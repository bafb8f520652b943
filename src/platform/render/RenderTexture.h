#pragma once
// An offscreen picture a camera renders into (pet previews, the egg-opening view); UI images
// show it through ColorTexture(). GPU storage is made on first use, so it can be created and
// configured without a GL context.

#include "platform/render/Gl.h"

#include <cstdint>

namespace platform {

class RenderTexture {
public:
    RenderTexture(int width, int height);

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
    gl::Framebuffer _framebuffer;
    std::uint64_t _generation = 0;
    bool _failed = false;
};

}  // namespace platform
