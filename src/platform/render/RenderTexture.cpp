/*
 * Keeps an offscreen framebuffer that is made on first use. ColorTexture and Bind both go through
 * Ensure, which compares the stored context generation with the current one and makes the
 * framebuffer again after the GL context was replaced.
 */
#include "platform/render/RenderTexture.h"

#include "platform/core/Log.h"
#include "platform/render/detail/Gl.h"

namespace platform {

RenderTexture::RenderTexture(int width, int height) : _width(width), _height(height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::Error("Render texture of {}x{} is not a usable size; using 256x256", width, height);
        _width = _height = 256;
    }
}
RenderTexture::~RenderTexture() = default;
RenderTexture::RenderTexture(RenderTexture&&) noexcept = default;
RenderTexture& RenderTexture::operator=(RenderTexture&&) noexcept = default;

bool RenderTexture::Ensure() {
    if (!gl::ContextAlive()) return false;
    if (_framebuffer && _framebuffer->Valid() && _generation == gl::ContextGeneration()) return true;
    // A failure is remembered for the current context generation, so repeated calls do not try
    // again; a new context gets a fresh attempt.
    if (_failed && _generation == gl::ContextGeneration()) return false;
    _framebuffer = std::make_unique<gl::Framebuffer>(_width, _height);
    _generation = gl::ContextGeneration();
    _failed = !_framebuffer->Valid();
    return !_failed;
}

const gl::Texture* RenderTexture::ColorTexture() {
    return Ensure() ? &_framebuffer->ColorTexture() : nullptr;
}

bool RenderTexture::Bind() {
    if (!Ensure()) return false;
    _framebuffer->Bind();
    return true;
}

}  // namespace platform
