#pragma once
// Turns its node about its own up axis at a steady speed (a model on show).

#include "platform/core/Component.h"

struct TurntableDef {
    float DegreesPerSecond = 45;  // -720..720
};

class Turntable : public platform::Component {
public:
    explicit Turntable(TurntableDef def = {});

    void Frame() override;
    void Describe(platform::Description& d) const override { d.Set("degreesPerSecond", _degreesPerSecond); }

private:
    float _degreesPerSecond = 45;
};
