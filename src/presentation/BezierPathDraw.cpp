/*
 * Scrolls a material's texture by elapsed time and copies the destination's position onto the end
 * point every frame. Created has to find a renderer for the scrolling; the end point moves without
 * one.
 */
#include "presentation/BezierPathDraw.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

void BezierPathDraw::Created() {
    if (!_renderer) _renderer = GetComponent<MeshRenderer>();
    if (_renderer)
        _pathMaterial = &_renderer->GetMaterial();
    else
        Log::Warning("BezierPathDraw on '{}' has no MeshRenderer; its arrows stand still", Object().Path());
}

void BezierPathDraw::Frame() {
    // Half a second shifts the offset by 2 * 0.5 = 1, one texture width.
    if (_pathMaterial) _pathMaterial->MainTextureOffset.x -= ScrollSpeed * Time::DeltaTime();
    if (_destination && _endPoint) _endPoint->SetPosition(_destination->Position());
}
