#include "common/WorldTag.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "presentation/FollowWorldPoint.h"

namespace content {

platform::SceneObject& WorldTag(platform::Scene& scene, platform::SceneObject& owner, const std::string& name,
                                platform::Vec3 offset, platform::Vec2 size) {
    auto& canvasObject = scene.CreateObject(name, &owner);
    auto& canvas = canvasObject.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = {1920, 1080};
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = 5;
    auto& tag = scene.CreateObject("Tag", &canvasObject);
    tag.AddComponent<platform::RectTransform>().SizeDelta = size;
    tag.AddComponent<FollowWorldPoint>(
        FollowWorldPointDef{.Anchor = &owner.Node(), .Offset = offset, .MaxDistance = TagDistance});
    return tag;
}

}  // namespace content
