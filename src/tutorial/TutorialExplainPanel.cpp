/*
 * Created and Enabled both zero the node's scale, and Frame closes part of the remaining gap.
 */
#include "tutorial/TutorialExplainPanel.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneNode.h"

using namespace platform;

void TutorialExplainPanel::Created() {
    Node().SetLocalScale(Vec3(0));
}

void TutorialExplainPanel::Enabled() {
    Node().SetLocalScale(Vec3(0));
}

void TutorialExplainPanel::Frame() {
    // A 0.1 s frame gives 1.5; the clamp makes it land on the target, not overshoot.
    const float t = std::clamp(Rate * Time::DeltaTime(), 0.0f, 1.0f);
    const Vec3 s = Node().LocalScale();
    Node().SetLocalScale(s + (Vec3(TargetScale) - s) * t);
}

void TutorialExplainPanel::Describe(Description& d) const {
    d.Set("scale", Node().LocalScale().x);
}
