#pragma once
// Tints an image along with a PulseScale: from _alpha at rest to _white at the pulse's peak.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
}
class PulseScale;

class WhitePulseImage : public platform::Component {
public:
    void Created() override;
    void Frame() override;

    // Scene configuration. Null _pulse: the PulseScale on the own object, taken at creation.
    PulseScale* _pulse = nullptr;
    platform::Color _white{1, 1, 1, 1};
    platform::Color _alpha{1, 1, 1, 1};  // its alpha is set to 0 at creation

    // Taken at creation from the own object.
    platform::Image* _image = nullptr;
};
