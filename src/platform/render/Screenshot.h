#pragma once
// Reading rendered pixels back and saving them as PNG.

#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct PixelImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;  // rows top-down, as image files store them

    bool Empty() const { return Width <= 0 || Height <= 0; }
    // Pixel by screen position (origin bottom left); transparent black outside the image.
    Color Pixel(int x, int y) const;
};

// Reads the currently bound read framebuffer (the back buffer before SwapBuffers).
PixelImage ReadFramebuffer(int width, int height);
// False, with a log line, when the image is empty or the file cannot be written.
bool WritePng(const std::string& path, const PixelImage& image);
bool SaveScreenshot(const std::string& path, int width, int height);

}  // namespace platform
