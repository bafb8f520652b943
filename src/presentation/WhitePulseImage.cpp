/*
 * Blends the image's colour each frame between two tints by the pulse's curve value, held within
 * 0..1.
 */
#include "presentation/WhitePulseImage.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "presentation/PulseScale.h"

using namespace platform;

void WhitePulseImage::Created() {
    _image = GetComponent<Image>();
    if (!_pulse) _pulse = GetComponent<PulseScale>();
    _alpha.A = 0;
    // When both are missing, the message names only the Image.
    if (!_image || !_pulse)
        Log::Warning("WhitePulseImage on '{}' lacks its {}; it tints nothing", Object().Path(),
                     _image ? "PulseScale" : "Image");
}

void WhitePulseImage::Frame() {
    if (!_image || !_pulse) return;
    // With the default tints, a curve value of 0.5 gives white at half alpha.
    _image->Color = _alpha + (_white - _alpha) * Math::Clamp01(_pulse->GetCurveX());
}
