#pragma once
// The window every GL test of this folder draws into: the offscreen driver (EGL on mesa's software
// rasteriser), no vsync, quiet logs. Tests skip when even that gives no GL 3.3 context.

#include "platform/core/Log.h"
#include "platform/render/Window.h"

#include <cstdlib>
#include <memory>

namespace platform::testing {

inline std::unique_ptr<Window> OpenOffscreen(int width, int height, const char* title = "render test") {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::SetQuiet(true);
    return std::make_unique<Window>(WindowDef{width, height, title, false, false, false});
}

}  // namespace platform::testing
