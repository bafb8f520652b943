#include "presentation/Billboard.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

using namespace platform;

void Billboard::FirstFrame() {
    _camera = Camera::Main();
}

void Billboard::LateFrame() {
    // After animation, so the node faces the camera where the frame's camera motion left it. Taken
    // anew each frame: a camera replaced or destroyed since must never be read.
    _camera = Camera::Main();
    {
        if (!_camera) {
            if (!_warned)
                Log::Warning("Billboard on '{}' found no main camera; it keeps its rotation",
                             Object().Path());
            _warned = true;
            return;
        }
    }
    Node().LookAt(_camera->Node().Position());
}
