#include "presentation/SizeAnimation.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"

using namespace platform;

void SizeAnimation::Created() {
    if (!animationObject) animationObject = &Node();
    localScale = animationObject->LocalScale();
    if (start) Play();
}

void SizeAnimation::Play() {
    Stop();
    if (!animationObject) animationObject = &Node();
    if (!(timeStep > 0))
        Log::Warning("SizeAnimation on '{}' has period {}; it holds the scale of the curves' start",
                     Object().Path(), timeStep);
    timer = 0;
    _routine = StartRoutine(Animate());
}

void SizeAnimation::Disabled() {
    // The engine stops routines of objects that go inactive; forget ours with it.
    if (!Object().ActiveInHierarchy()) _routine = {};
}

void SizeAnimation::Stop() {
    StopRoutine(_routine);
}

Routine SizeAnimation::Animate() {
    while (true) {
        // At the end of the frame, so the scale wins over anything the frame's animation set.
        co_await EndOfFrame{};
        bool last = false;
        if (timer < timeStep) {
            timer += Time::DeltaTime();
        } else {
            timer = 0;
            last = !loop;
        }
        ApplyScale();
        if (last) break;
    }
    _routine = {};
}

void SizeAnimation::ApplyScale() {
    const float k = timeStep > 0 ? timer / timeStep : 0;
    animationObject->SetLocalScale(localScale * Vec3(sizeAnimation.x.Evaluate(k), sizeAnimation.y.Evaluate(k),
                                                     sizeAnimation.z.Evaluate(k)));
}

void SizeAnimation::Describe(Description& d) const {
    d.Set("playing", IsPlaying());
    d.Set("timer", timer);
    d.Set("timeStep", timeStep);
    d.Set("loop", loop);
}
