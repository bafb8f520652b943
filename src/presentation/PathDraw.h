#pragma once
// A path line whose end node is moved to wherever the path should lead.

#include "platform/core/Component.h"

namespace platform {
class SceneNode;
}

struct PathDrawDef {
    platform::SceneNode* Destination = nullptr;  // the end node of the path line
};

class PathDraw : public platform::Component {
public:
    explicit PathDraw(PathDrawDef def = {}) : _destination(def.Destination) {}

    // Frees the end node from its parent (so it stays put as the path's owner moves) and places it
    // at the destination's world position.
    void SetDestination(platform::SceneNode& destination);

private:
    platform::SceneNode* _destination = nullptr;
};
