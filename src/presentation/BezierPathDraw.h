#pragma once
// A curved path of arrows that scroll along it, its end following a destination node.

#include "platform/core/Component.h"

namespace platform {
class MeshRenderer;
class SceneNode;
struct Material;
}  // namespace platform

class BezierPathDraw : public platform::Component {
public:
    static constexpr float ScrollSpeed = 2;  // texture widths per second, toward -x

    void Created() override;
    void Frame() override;

    // Scene configuration. Null _renderer: the MeshRenderer on the own object.
    platform::SceneNode* _endPoint = nullptr;
    platform::SceneNode* destination = nullptr;
    platform::MeshRenderer* _renderer = nullptr;

    // The renderer's material, taken at creation.
    platform::Material* _pathMaterial = nullptr;
};
