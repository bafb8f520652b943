/*
 * A routine advances a timer at the end of each frame and multiplies the base scale by the three
 * curves. Created picks the node and its base scale before it may call Play, which restarts from
 * zero. IsPlaying reads the routine handle, so Animate and Disabled clear it themselves when the
 * run is over.
 */
#include "presentation/SizeAnimation.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"

using namespace platform;

SizeAnimation::SizeAnimation() : SizeAnimation(SizeAnimationDef{}) {}

SizeAnimation::SizeAnimation(SizeAnimationDef def)
    : _animationObject(def.AnimationObject),
      _sizeAnimation(std::move(def.SizeAnimation)),
      _timeStep(def.TimeStep),
      _start(def.Start),
      _loop(def.Loop) {}

void SizeAnimation::Created() {
    if (!_animationObject) _animationObject = &Node();
    localScale = _animationObject->LocalScale();
    if (_start) Play();
}

void SizeAnimation::Play() {
    Stop();
    if (!_animationObject) _animationObject = &Node();
    if (!(_timeStep > 0))
        Log::Warning("SizeAnimation on '{}' has period {}; it holds the scale of the curves' start",
                     Object().Path(), _timeStep);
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
        // With a period of 1 and frames of 0.4 the timer runs 0.4, 0.8, 1.2 and then 0. A single
        // run ends on that last frame, so the node comes to rest on the scale of the curves'
        // start.
        if (timer < _timeStep) {
            timer += Time::DeltaTime();
        } else {
            timer = 0;
            last = !_loop;
        }
        ApplyScale();
        if (last) break;
    }
    _routine = {};
}

void SizeAnimation::ApplyScale() {
    // The test guards the division; a period that is not positive holds progress at 0.
    const float k = _timeStep > 0 ? timer / _timeStep : 0;
    // Multiplies the stored base, not the current scale, so factors do not compound: base 2 and
    // factor 1.5 give 3 every time.
    _animationObject->SetLocalScale(localScale * Vec3(_sizeAnimation.X.Evaluate(k),
                                                      _sizeAnimation.Y.Evaluate(k),
                                                      _sizeAnimation.Z.Evaluate(k)));
}

void SizeAnimation::Describe(Description& d) const {
    d.Set("playing", IsPlaying());
    d.Set("timer", timer);
    d.Set("timeStep", _timeStep);
    d.Set("loop", _loop);
}
