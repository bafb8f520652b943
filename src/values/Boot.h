#pragma once
// The boot scene's only component: opens the game scene once the engine runs frames.

#include "platform/core/Component.h"

class Boot : public platform::Component {
public:
    void FirstFrame() override;
};
