/*
 * Draws one camera's view into an offscreen framebuffer, reads the pixels back and hands them out
 * as a Picture, which turns them into a GL texture when asked for one. Capture sets up the light,
 * collects the draws, renders, then reads and flips the rows, all in one call. The pixels stay in
 * main memory, so a Picture can build its texture again after the GL context has been replaced.
 */
#include "platform/render/CameraCapture.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/detail/Gl.h"

namespace platform {

Picture::Picture(PixelImage pixels, Vec2 pivot, float pixelsPerUnit)
    : _pixels(std::move(pixels)), _pivot(pivot), _pixelsPerUnit(pixelsPerUnit) {}
Picture::~Picture() = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

const gl::Texture* Picture::Texture() {
    if (!gl::ContextAlive() || _pixels.Empty()) return nullptr;
    // The cached texture counts only while the context generation it was made in is still the
    // present one; after a change it is built again from _pixels.
    if (_texture && _texture->Valid() && _generation == gl::ContextGeneration()) return _texture.get();
    // GL wants the bottom row first.
    const std::size_t stride = static_cast<std::size_t>(_pixels.Width) * 4;
    // def.Pixels only points into this buffer, so it has to live until the texture is constructed.
    std::vector<std::uint8_t> flipped(_pixels.Rgba.size());
    for (int y = 0; y < _pixels.Height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * stride],
                    &_pixels.Rgba[static_cast<std::size_t>(_pixels.Height - 1 - y) * stride], stride);
    gl::TextureDef def;
    def.Width = _pixels.Width;
    def.Height = _pixels.Height;
    def.Linear = true;
    def.Pixels = flipped.data();
    _texture = std::make_unique<gl::Texture>(def);
    _generation = gl::ContextGeneration();
    return _texture->Valid() ? _texture.get() : nullptr;
}

CameraCapture::CameraCapture() {
    if (gl::ContextAlive()) _world = std::make_unique<Renderer3D>();
}

// Defaulted here because unique_ptr needs the full Renderer3D type to delete it, and the header
// only declares it.
CameraCapture::~CameraCapture() = default;

bool CameraCapture::Valid() const {
    return _world && _world->Valid();
}

std::shared_ptr<Picture> CameraCapture::Capture(const Engine& engine, const Camera& camera,
                                                const Light* light, int size) {
    if (!Valid() || size <= 0) return nullptr;
    gl::Framebuffer target(size, size);
    if (!target.Valid()) return nullptr;

    RenderEnvironment env;
    env.Fog = false;
    env.BlobShadows = false;
    // A lone model in a small picture throws its shadow on nothing; the sun's maps would hold
    // megabytes for the whole run.
    env.ShadowMap = false;
    if (light) light->Apply(env);
    _world->SetEnvironment(env);
    CameraView view =
        CameraView::FromWorld(camera.Node().LocalToWorld(), Vec2(size, size), camera.FieldOfView(),
                              camera.NearClipPlane(), camera.FarClipPlane());
    std::vector<SceneDraw> draws;
    SceneRenderer::Collect(engine, camera, draws);

    target.Bind();
    _world->BeginFrame(view, camera.BackgroundColor(), ClearMode::SolidColor);
    for (const SceneDraw& d : draws) _world->Submit(*d.Mesh, d.Model, d.Renderer->GetMaterial(), false);
    _world->EndFrame();

    PixelImage image;
    image.Width = image.Height = size;
    image.Rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    // With an alignment of 8, an odd size would pad the rows past size * 4 bytes and overrun the
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, image.Rgba.data());
    // Comes after glReadPixels, which reads from the framebuffer bound at that time.
    gl::Framebuffer::BindDefault();
    // Rows top-down, as PixelImage keeps them.
    const std::size_t stride = static_cast<std::size_t>(size) * 4;
    std::vector<std::uint8_t> row(stride);
    // Swaps rows from both ends inward; with size 5 the pairs are 0-4 and 1-3, and the middle row
    // stays.
    for (int y = 0; y < size / 2; ++y) {
        std::uint8_t* a = &image.Rgba[static_cast<std::size_t>(y) * stride];
        std::uint8_t* b = &image.Rgba[static_cast<std::size_t>(size - 1 - y) * stride];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return std::make_shared<Picture>(std::move(image));
}

}  // namespace platform
