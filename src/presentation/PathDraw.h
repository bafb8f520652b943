#pragma once
// A path line whose end node is moved to wherever the path should lead.

#include "platform/core/Component.h"

namespace platform {
class SceneNode;
}

class PathDraw : public platform::Component {
public:
    // Frees the end node from its parent (so it stays put as the path's owner moves) and places it
    // at the destination's world position.
    void SetDestination(platform::SceneNode& destination);

    // Scene configuration: the end node of the path line.
    platform::SceneNode* _destination = nullptr;
};
