#pragma once
// Size of the screen the game draws to, in pixels. The app sets it from the window each frame;
// cameras and UI read it.

#include "platform/core/Math.h"

namespace platform::Screen {

Vec2 Size();
void SetSize(Vec2 pixels);
inline float Width() {
    return Size().x;
}
inline float Height() {
    return Size().y;
}

}  // namespace platform::Screen
