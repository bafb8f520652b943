/*
 * Holds the screen size in pixels, kept at 1x1 or more when set.
 */
#include "platform/render/Screen.h"

namespace platform::Screen {

namespace {
Vec2 g_size{1280, 720};
}

Vec2 Size() {
    return g_size;
}
void SetSize(Vec2 pixels) {
    g_size = glm::max(pixels, Vec2(1, 1));
}

}  // namespace platform::Screen
