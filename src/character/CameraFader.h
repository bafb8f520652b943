#pragma once
// A small object the camera looks through rather than around (a crystal, a tree, a prop, a pet):
// while it stands on the sight line from the camera to the miner it fades to SeeThroughAlpha, and
// back once it is out of the way. It fades every mesh below its object by their colour's alpha.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {
class SceneNode;
}

struct CameraFaderDef {
    float SeeThroughAlpha = 0.3f;  // alpha while in the way (0.05..1)
    float FadeSpeed = 5;           // alpha per second, both ways (0.5..100)
    // The meshes below this node fade (a rock's model, not its particle bursts); unset: every
    // mesh below the own object.
    platform::SceneNode* Model = nullptr;
};

class CameraFader : public platform::Component {
public:
    explicit CameraFader(CameraFaderDef def = {});

    float Alpha() const { return _alpha; }
    bool InTheWay() const { return _inTheWay; }
    // The world box around every mesh below the object; false when it has none.
    bool MeshBounds(platform::Bounds& out) const;

    void Created() override;
    void Frame() override;
    void Disabled() override;
    void Describe(platform::Description& d) const override;

private:
    void Apply(float alpha);

    float _seeThroughAlpha;
    float _fadeSpeed;
    platform::SceneNode* _model;
    // The box around the model's meshes as of the model's TreeVersion() _boundsVersion: most
    // faders (rocks, trees) never move, and walking their meshes every frame was most of the cost.
    platform::Bounds _bounds;
    bool _hasBounds = false;
    std::uint64_t _boundsVersion = 0;
    float _alpha = 1;
    bool _inTheWay = false;
};
