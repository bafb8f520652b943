/*
 * Copies rendered pixels out of the framebuffer and saves them as an opaque PNG. ReadFramebuffer
 * turns GL's bottom-up rows into top-down ones, and both the PNG writer and the pixel lookup rely
 * on that order. A failed read yields an empty image, which the writer refuses, so a screenshot
 * reports failure through one bool.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Log.h"
#include "platform/render/detail/Gl.h"
#include "platform/store/SafeFile.h"

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstring>

namespace platform {

Color PixelImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return {0, 0, 0, 0};
    // Rows are stored top-down while y counts from the bottom: with Height 3, y = 0 reads row 2.
    const std::size_t row = static_cast<std::size_t>(Height - 1 - y);
    const std::uint8_t* p = &Rgba[(row * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

PixelImage ReadFramebuffer(int width, int height) {
    PixelImage image;
    if (!gl::ContextAlive() || width <= 0 || height <= 0) {
        Log::Error("Framebuffer read of {}x{} skipped: no GL context or empty size", width, height);
        return image;
    }
    image.Width = width;
    image.Height = height;
    image.Rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Rows must come without padding, whatever alignment was set before, because the buffer and
    // the flip assume exactly width * 4 bytes a row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.Rgba.data());
    // GL returns the bottom row first; files want the top row first.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(stride);
    // An odd height leaves its middle row in place: of 5 rows, 0 and 4 swap, then 1 and 3.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &image.Rgba[static_cast<std::size_t>(y) * stride];
        std::uint8_t* b = &image.Rgba[static_cast<std::size_t>(height - 1 - y) * stride];
        std::memcpy(swap.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, swap.data(), stride);
    }
    // The default framebuffer's alpha is meaningless on screen; make the file opaque.
    for (std::size_t i = 3; i < image.Rgba.size(); i += 4) image.Rgba[i] = 255;
    return image;
}

bool WritePng(const std::string& path, const PixelImage& image) {
    // The encoder reads Width * Height * 4 bytes, so a buffer of another size is refused too.
    if (image.Empty() || image.Rgba.size() != static_cast<std::size_t>(image.Width) * image.Height * 4) {
        Log::Error("Screenshot '{}' not written: empty image", path);
        return false;
    }
    // Encoded straight into a temporary file that replaces the target only once it is complete.
    return WriteFileSafely(path, "screenshot", [&](FileSink& sink) {
        // Captures nothing, so it converts to the plain function pointer stb takes; the sink
        // travels as the context.
        auto put = [](void* context, void* data, int size) {
            static_cast<FileSink*>(context)->Write(data, static_cast<std::size_t>(size));
        };
        return stbi_write_png_to_func(put, &sink, image.Width, image.Height, 4, image.Rgba.data(),
                                      image.Width * 4) != 0;
    });
}

bool SaveScreenshot(const std::string& path, int width, int height) {
    return WritePng(path, ReadFramebuffer(width, height));
}

}  // namespace platform
