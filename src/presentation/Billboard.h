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

    // The main camera, taken before the first frame (and looked for again while there is none).
    platform::Camera* _camera = nullptr;

private:
    bool _warned = false;
};
