#pragma once
// A curved path of arrows that scroll along it, its end following a destination node.

#include "platform/core/Component.h"

namespace platform {
class MeshRenderer;
class SceneNode;
struct Material;
}  // namespace platform

struct BezierPathDrawDef {
    platform::SceneNode* EndPoint = nullptr;     // the curve's end, moved onto the destination
    platform::SceneNode* Destination = nullptr;  // unset: the end stays where it is
    platform::MeshRenderer* Renderer = nullptr;  // unset: the MeshRenderer on the own object
};

class BezierPathDraw : public platform::Component {
public:
    static constexpr float ScrollSpeed = 2;  // texture widths per second, toward -x

    explicit BezierPathDraw(BezierPathDrawDef def = {})
        : _endPoint(def.EndPoint), _destination(def.Destination), _renderer(def.Renderer) {}

    // The renderer's material, taken at creation.
    platform::Material* PathMaterial() const { return _pathMaterial; }

    void Created() override;
    void Frame() override;

private:
    platform::SceneNode* _endPoint = nullptr;
    platform::SceneNode* _destination = nullptr;
    platform::MeshRenderer* _renderer = nullptr;
    platform::Material* _pathMaterial = nullptr;
};
