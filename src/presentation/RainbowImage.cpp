/*
 * A timer steps through the palette while the image's colour moves a hundredth of the remaining
 * gap toward the current entry each frame. The colour therefore trails the entry and is still
 * under way when the next one takes over. The working copy in colors starts zeroed and is filled
 * in FirstFrame.
 */
#include "presentation/RainbowImage.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

using namespace platform;

const std::array<Color, RainbowImage::ColorCount>& RainbowImage::Palette() {
    static const std::array<Color, ColorCount> palette{{
        {1, 0, 0, 1},
        {1, 0.5f, 0, 1},
        {1, 235.0f / 255.0f, 4.0f / 255.0f, 1},
        {0, 1, 0, 1},
        {0, 0, 1, 1},
        {0, 0.9f, 0.95f, 1},
        {0.8f, 0, 1, 1},
    }};
    return palette;
}

void RainbowImage::Created() {
    if (!_image) _image = GetComponent<Image>();
    if (!_image) Log::Warning("RainbowImage on '{}' has no Image; it colours nothing", Object().Path());
}

void RainbowImage::FirstFrame() {
    colors = Palette();
}

// A channel at 0 heading for 1 reads 0.01 after one frame and 0.0199 after two.
void RainbowImage::Frame() {
    time += Time::DeltaTime() * _speed;
    // Time beyond 1 is dropped, so one frame advances by at most one entry, however long it lasts.
    if (time > 1) {
        time = 0;
        if (++currentIndex >= ColorCount) currentIndex = 0;
    }
    if (!_image) return;
    // A fixed share per frame rather than per second: the drift is faster at higher frame rates,
    // which the look was tuned with.
    _image->Color = _image->Color + (colors[static_cast<std::size_t>(currentIndex)] - _image->Color) * 0.01f;
}

void RainbowImage::Describe(Description& d) const {
    d.Set("currentIndex", currentIndex);
    d.Set("time", time);
    d.Set("speed", _speed);
}
