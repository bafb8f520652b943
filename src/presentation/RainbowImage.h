#pragma once
// Lets an image's colour drift through the rainbow, one palette entry per second at speed 1.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
}

struct RainbowImageDef {
    platform::Image* Image = nullptr;  // unset: the image on the own object, taken at creation
    float Speed = 1;                   // palette entries per second
};

class RainbowImage : public platform::Component {
public:
    static constexpr int ColorCount = 7;

    explicit RainbowImage(RainbowImageDef def = {}) : _image(def.Image), _speed(def.Speed) {}

    static const std::array<platform::Color, ColorCount>& Palette();

    void Created() override;
    void FirstFrame() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

    // Run-time; colors are filled from the palette before the first frame.
    std::array<platform::Color, ColorCount> colors{};
    int currentIndex = 0;
    float time = 0;

private:
    platform::Image* _image = nullptr;
    float _speed = 1;
};
