#pragma once
// Tints an image along with a PulseScale: from _alpha at rest to _white at the pulse's peak.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
}
class PulseScale;

struct WhitePulseImageDef {
    PulseScale* Pulse = nullptr;        // followed; unset: the PulseScale on the own object
    platform::Color White{1, 1, 1, 1};  // tint at the pulse's peak
    platform::Color Alpha{1, 1, 1, 1};  // tint at rest; its alpha is set to 0 at creation
};

class WhitePulseImage : public platform::Component {
public:
    explicit WhitePulseImage(WhitePulseImageDef def = {})
        : _pulse(def.Pulse), _white(def.White), _alpha(def.Alpha) {}

    // The tint at rest, transparent from creation on.
    platform::Color Alpha() const { return _alpha; }

    void Created() override;
    void Frame() override;

private:
    PulseScale* _pulse = nullptr;
    platform::Color _white{1, 1, 1, 1};
    platform::Color _alpha{1, 1, 1, 1};
    // Taken at creation from the own object.
    platform::Image* _image = nullptr;
};
