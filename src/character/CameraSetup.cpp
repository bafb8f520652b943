/*
 * Builds a table of 32 per-layer cull distances and hands it over once, on the first frame, to the
 * Camera on the same object; without one it only warns.
 */
#include "character/CameraSetup.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

std::array<float, 32> CameraSetup::Distances() {
    std::array<float, 32> distances;
    distances.fill(DefaultDistance);
    // Equal to DefaultDistance, but set independently of it.
    distances[8] = 250;
    distances[9] = 150;
    distances[10] = 70;
    distances[11] = 500;
    return distances;
}

void CameraSetup::FirstFrame() {
    auto* camera = GetComponent<platform::Camera>();
    if (!camera) {
        platform::Log::Warning("CameraSetup on '{}' has no Camera on its object; draw distances unchanged",
                               Object().Name());
        return;
    }
    camera->SetLayerCullDistances(Distances());
}
