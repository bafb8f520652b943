/*
 * Moves the path's end node once per call, so a destination that moves on needs another call;
 * after the first, the node has no parent.
 */
#include "presentation/PathDraw.h"

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"

using namespace platform;

void PathDraw::SetDestination(SceneNode& destination) {
    if (!_destination) {
        Log::Warning("PathDraw on '{}' has no end node; the path stays where it is", Object().Path());
        return;
    }
    _destination->SetParent(nullptr, true);
    _destination->SetPosition(destination.Position());
}
