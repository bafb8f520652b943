#pragma once
// Owns and advances every tween. One TweenSystem lives beside the Engine (the app's or a test's)
// and is current while it lives; handles and the Tweens:: functions reach it through Current().
// It registers itself with the engine, so create it after the Engine and drop it before.
//
// Tweens advance in the engine's systems Frame phase on scaled game time (or real time for
// SetUpdate(true)), in creation order. A tween made during the update (say in a completion
// callback) takes its first step in the next frame. Kills only mark tweens dead; the dead are
// recycled after the update, so callbacks may start, kill and complete tweens freely.
//
// Tweens linked to a scene object (all node tweens are) are killed when the object is destroyed
// or its scene unloads. The link is a small TweenLink component that the object's destruction
// tears down with it, which also covers objects freed after this frame's update ran.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CurrentInstance.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace platform {

namespace detail {

// The value side of a tween: reads the start value when the tween starts, writes the value for
// an eased progress k (0 = start, 1 = end; elastic and back curves go beyond).
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    virtual void Capture() = 0;
    virtual void Apply(float k) = 0;
};

template <class T>
T Interpolate(const T& a, const T& b, float k) {
    return a + (b - a) * k;
}
inline Color Interpolate(const Color& a, const Color& b, float k) {
    return Color::Lerp(a, b, k);
}
// Slerp takes the shorter arc, so 350 -> 10 degrees turns through 0.
inline Quat Interpolate(const Quat& a, const Quat& b, float k) {
    return glm::normalize(glm::slerp(a, b, k));
}

template <class T, class Set = std::function<void(const T&)>>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<T()> get, Set set, T end)
        : _get(std::move(get)), _set(std::move(set)), _end(end) {}
    void Capture() override { _start = _get(); }
    void Apply(float k) override { _set(Interpolate(_start, _end, k)); }

private:
    std::function<T()> _get;
    Set _set;
    T _start{};
    T _end;
};

// A tween of nothing but a number handed to a callback (virtual tweens, delayed calls).
class FloatCallbackDriver final : public TweenDriver {
public:
    FloatCallbackDriver(float from, float to, std::function<void(float)> fn)
        : _from(from), _to(to), _fn(std::move(fn)) {}
    void Capture() override {}
    void Apply(float k) override {
        if (_fn) _fn(Math::Lerp(_from, _to, k));
    }

private:
    float _from, _to;
    std::function<void(float)> _fn;
};

struct TweenData;

}  // namespace detail

class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // nullptr when no TweenSystem exists.
    static TweenSystem* Current();

    // A driverless tween still runs its time (delayed calls). Negative durations count as 0.
    Tween Create(std::unique_ptr<detail::TweenDriver> driver, float duration);
    Sequence CreateSequence();

    // Kills every tween (nested ones included) whose target is `target`.
    void Kill(const void* target, bool complete = false);
    // Kills every tween; with complete each applies its end value and runs OnComplete.
    void KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    // Running top-level tweens and sequences (for the debug overlay and tests).
    std::size_t ActiveCount() const;

    void Frame(float dt) override;
    void SceneUnloading(Scene& scene) override;

private:
    friend class Tween;
    friend class Sequence;
    friend class TweenLink;
    using Data = detail::TweenData;

    Data* Find(std::uint64_t id) const;
    Data& Allocate();
    void Release(Data& t);
    void Compact();
    void Link(Data& t, SceneObject& object);
    void ObjectGone(const SceneObject* object);
    std::vector<std::uint64_t> IdsWhere(const std::function<bool(const Data&)>& pred) const;

    void Step(Data& t, float dt);
    void Start(Data& t);
    bool StepValue(Data& t);
    bool StepSequence(Data& t, bool toEnd);
    void RenderLoop(Data& s, int loop, float fromElapsed, float toElapsed);
    void RenderForward(Data& s, float from, float to);
    void RenderBackward(Data& s, float from, float to);
    void Rewind(Data& s);
    void ChildGoto(Data& c, float local, bool forward);
    bool ApplyAt(Data& t, float p, bool infiniteAsOne);
    void Finish(Data& t);
    void CompleteNow(Data& t);
    void AddChild(Data& s, std::uint64_t childId, float at, const char* op);
    void RunCallback(const std::function<void()>& fn);

    Engine& _engine;
    std::vector<std::unique_ptr<Data>> _all;  // by slot index; slots are recycled
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _running;  // top-level tweens in creation order
    std::vector<std::uint32_t> _added;    // made during the update, join after it
    int _walking = 0;
    CurrentInstance<TweenSystem> _current{*this};  // last, so it is undone first
};

}  // namespace platform
