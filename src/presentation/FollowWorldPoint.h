#pragma once
// Keeps a screen-space UI element over a world point (a ring over a pad, a label over a stand).
// Behind the camera it moves far off screen rather than mirrored onto it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class SceneNode;
}

struct FollowWorldPointDef {
    platform::SceneNode* Anchor = nullptr;  // the world point's node
    platform::Vec3 Offset{0, 0, 0};         // metres from the anchor, world axes
};

class FollowWorldPoint : public platform::Component {
public:
    explicit FollowWorldPoint(FollowWorldPointDef def = {}) : _anchor(def.Anchor), _offset(def.Offset) {}

    void Enabled() override { Place(); }
    void LateFrame() override { Place(); }
    void Describe(platform::Description& d) const override { d.Set("hasAnchor", _anchor != nullptr); }

private:
    void Place();

    platform::SceneNode* _anchor = nullptr;
    platform::Vec3 _offset{0, 0, 0};
};
