#pragma once
// Keeps its node facing the main camera (labels and icons over world objects).

#include "platform/core/Component.h"

namespace platform {
class Camera;
}

class Billboard : public platform::Component {
public:
    void FirstFrame() override;
    void LateFrame() override;

private:
    // The main camera, taken anew each frame.
    platform::Camera* _camera = nullptr;
    bool _warned = false;
};
