#pragma once
// Renders one camera into an offscreen picture at once, outside the frame's render step (pet
// previews at start). Keep one alive for a batch of captures: it holds its own world renderer.

#include <memory>

#include "platform/render/Picture.h"

namespace platform {

class Camera;
class Engine;
class Light;
class Renderer3D;

class CameraCapture {
public:
    CameraCapture();  // needs a current GL context; otherwise Valid() is false
    ~CameraCapture();
    CameraCapture(const CameraCapture&) = delete;
    CameraCapture& operator=(const CameraCapture&) = delete;

    bool Valid() const;
    // What the camera sees (its culling mask), lit by light (or the default sun), into a
    // size × size RGBA picture over the camera's background colour (opaque). Null when invalid.
    std::shared_ptr<Picture> Capture(const Engine& engine, const Camera& camera, const Light* light,
                                     int size);

private:
    std::unique_ptr<Renderer3D> _world;
};

}  // namespace platform
