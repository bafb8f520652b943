#pragma once
// Handles to running tweens. A handle is a weak id into the current TweenSystem: holding one after
// its tween ended (or after the system went away) is safe, every call on it then does nothing.
// Setters return the handle so they chain: Tweens::MoveLocal(node, p, 1).SetEase(Ease::Linear).
//
// Configure a tween in the frame it is made; it starts on the next tween update, so its start
// value is read then (after its delay), not when it is created.

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace platform {

class Component;
class SceneObject;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // odd loops run backwards, so two loops go there and back
};

class Tween {
public:
    Tween() = default;
    explicit Tween(std::uint64_t id) : _id(id) {}

    // True until the tween completed or was killed.
    bool IsActive() const;
    bool IsPlaying() const;  // active and not paused
    // Stops the tween. With complete, the end value is applied and OnComplete runs first.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }

    Tween& Pause();
    Tween& Play();
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // n plays in all; -1 plays forever (a sequence then treats a nested one as a single play).
    Tween& SetLoops(int n, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> fn);
    // Tweens::Kill(target) finds the tween by this.
    Tween& SetTarget(const void* target);
    // The tween dies with the object: killed (not completed) once the object is destroyed.
    Tween& SetLink(SceneObject& object);
    Tween& SetLink(Component& component);
    // true: the tween runs on real time, untouched by the time scale.
    Tween& SetUpdate(bool unscaledTime);

    std::uint64_t Id() const { return _id; }
    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    std::uint64_t _id = 0;
};

// A timeline of tweens, intervals and callbacks that plays as one tween. Tweens added to it are
// driven by it alone; add them right after making them, before they start. Callbacks fire when
// the timeline passes them going forward (not on the way back of a yoyo loop). A sequence's own
// ease shapes its whole timeline and defaults to Linear. Sequences do not nest.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::uint64_t id) : Tween(id) {}

    // Places the tween at the current end of the timeline.
    Sequence& Append(Tween tween);
    // Places the tween at the start of the item added last, so both run together.
    Sequence& Join(Tween tween);
    Sequence& Insert(float time, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);
    // Total length of one play of the timeline in seconds.
    float Duration() const;

    Sequence& Pause() { return Same(Tween::Pause()); }
    Sequence& Play() { return Same(Tween::Play()); }
    Sequence& SetEase(Ease ease) { return Same(Tween::SetEase(ease)); }
    Sequence& SetDelay(float seconds) { return Same(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int n, LoopType type = LoopType::Restart) { return Same(Tween::SetLoops(n, type)); }
    Sequence& OnComplete(std::function<void()> fn) { return Same(Tween::OnComplete(std::move(fn))); }
    Sequence& SetTarget(const void* target) { return Same(Tween::SetTarget(target)); }
    Sequence& SetLink(SceneObject& object) { return Same(Tween::SetLink(object)); }
    Sequence& SetLink(Component& component) { return Same(Tween::SetLink(component)); }
    Sequence& SetUpdate(bool unscaledTime) { return Same(Tween::SetUpdate(unscaledTime)); }

private:
    Sequence& Same(Tween&) { return *this; }
};

}  // namespace platform
