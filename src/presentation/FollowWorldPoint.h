#pragma once
// Keeps a screen-space UI element over a world point (a ring over a pad, a label over a stand).
// Behind the camera it moves far off screen rather than mirrored onto it, and so it does beyond
// its distance limit: far tags would otherwise pile up on each other over the horizon.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class SceneNode;
}

struct FollowWorldPointDef {
    platform::SceneNode* Anchor = nullptr;  // the world point's node
    platform::Vec3 Offset{0, 0, 0};         // metres from the anchor, world axes
    float MaxDistance = 0;                  // metres from the camera, 0..1000; 0 shows it at any distance
};

class FollowWorldPoint : public platform::Component {
public:
    explicit FollowWorldPoint(FollowWorldPointDef def = {});

    void Enabled() override { Place(); }
    void LateFrame() override { Place(); }
    void Describe(platform::Description& d) const override;
    bool Shown() const { return _shown; }

private:
    void Place();

    platform::SceneNode* _anchor = nullptr;
    platform::Vec3 _offset{0, 0, 0};
    float _maxDistance = 0;
    bool _shown = false;
};
