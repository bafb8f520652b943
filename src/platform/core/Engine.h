#pragma once
// The frame loop. One Engine is current at a time (the app's, or a test's); game code reaches
// it through Engine::Current(), Time and the scene it lives in.
//
// Order of one Tick(frameTime):
//   1. time advances (scaled by TimeScale; frame time clamped to MaxFrameTime)
//   2. systems' FrameStart (input: action callbacks fire here)
//   3. pending FirstFrame hooks
//   4. fixed steps accumulated from scaled time: FixedStep hooks, then systems' PhysicsStep
//      (simulation and trigger/collision hooks); FirstFrame hooks of objects made meanwhile
//   5. Frame hooks
//   6. waiting routines, timed delays and named calls
//   7. systems' Frame (tweens), then systems' Animate
//   8. LateFrame hooks
//   9. systems' Render
//  10. routines waiting for the end of the frame
//  11. deferred destruction, then a requested scene load; systems' FrameEnd

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/CurrentInstance.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace platform {

// The components one per-frame hook visits, in (priority, creation) order. Joining and leaving
// never disturb a walk: a leaver's slot is blanked at once, a joiner waits until the next walk,
// where the newcomers are merged in one pass. Warm lists allocate nothing.
class ProcessList {
public:
    explicit ProcessList(Hook hook) : _hook(hook) {}
    void Join(Component& c);
    void Leave(Component& c);
    // Merges joiners and drops blanks; called before a walk, never during one.
    void Settle();
    template <class F>
    void Walk(F&& f) {
        const std::size_t n = _entries.size();  // joiners during the walk wait for the next
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = _entries[i].C; c && c->_started) f(c);
    }
    std::size_t Size() const { return _entries.size() - _blanks + _joining.size() - _joiningBlanks; }

private:
    struct Entry {
        Component* C;
        int Priority;
        std::uint64_t Order;
        bool operator<(const Entry& o) const {
            return Priority != o.Priority ? Priority < o.Priority : Order < o.Order;
        }
    };
    int Index() const { return static_cast<int>(_hook); }

    Hook _hook;
    std::vector<Entry> _entries;  // sorted; C == nullptr for a member that left
    std::vector<Entry> _joining;  // unsorted
    std::vector<Entry> _scratch;
    std::size_t _blanks = 0;
    std::size_t _joiningBlanks = 0;
};

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FrameStart(float /*unscaledDt*/) {}
    virtual void PhysicsStep(float /*fixedDt*/) {}
    virtual void Frame(float /*dt*/) {}
    virtual void Animate(float /*dt*/) {}
    virtual void Render() {}
    virtual void FrameEnd() {}
    virtual void SceneUnloading(Scene&) {}
};

struct EngineDef {
    float FixedDeltaTime = 0.02f;  // 50 physics steps per second
    float MaxFrameTime = 1.0f / 3.0f;
    int MaxStepsPerFrame = 8;
};

struct TimeState {
    double Time = 0;          // scaled seconds since start-up
    double UnscaledTime = 0;  // real seconds since start-up (the frame loop's clock)
    double FixedTime = 0;
    double SceneLoadTime = 0;  // `time` when the active scene loaded
    float DeltaTime = 0;
    float UnscaledDeltaTime = 0;
    float SmoothDeltaTime = 0;
    float FixedDeltaTime = 0.02f;
    float TimeScale = 1;
    double Accumulator = 0;
    std::uint64_t FrameCount = 0;
    bool InFixedStep = false;
};

class Engine {
public:
    explicit Engine(EngineDef def = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    // Loads a scene at once (start-up and tests). The previous scene is unloaded first. Only
    // outside a frame: inside one (any hook, routine or scene build) it would free the objects
    // the engine is walking, so it asserts and falls back to LoadScene.
    bool LoadSceneNow(const std::string& name);
    // Requests a scene load at the end of the current frame (what game code calls).
    void LoadScene(const std::string& name);
    Scene& ActiveScene() { return *_active; }
    // Objects marked to survive scene loads live here.
    Scene& PersistentScene() { return *_persistent; }
    void DontDestroyOnLoad(SceneObject& object);

    // Destroys every object of both scenes (Disabled and Destroyed hooks run), e.g. before the
    // systems the components use go away.
    void UnloadAll();

    void Tick(float frameTime);
    void RunFrames(int frames, float frameTime);

    TimeState& Time() { return _time; }
    const TimeState& Time() const { return _time; }

    // Both scenes, persistent first.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        if (auto* t = _persistent->FindComponent<T>(includeInactive)) return t;
        return _active->FindComponent<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        auto out = _persistent->FindComponents<T>(includeInactive);
        auto more = _active->FindComponents<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }

    // Routine scheduling (Component's StartRoutine etc. land here).
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component* owner);
    void AddDelay(Component* owner, float seconds, std::function<void()> fn, std::string name);
    void CancelDelays(const Component* owner, std::string_view name);
    bool HasDelay(const Component* owner, std::string_view name) const;
    void ComponentDestroyed(const Component* owner);
    std::size_t RunningRoutineCount() const;

    // Runs fn and logs an exception instead of letting it escape the frame loop.
    template <class F>
    void Call(Component* c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportException(c, hook, e.what());
        } catch (...) {
            ReportException(c, hook, "unknown exception");
        }
    }

    void QueueFirstFrame(Component& c);

    // What the run reaches by type (see Context.h).
    Context& GetContext() { return _context; }
    const ProcessList& Processing(Hook hook) const { return _process[static_cast<int>(hook)]; }
    // The lists a live component is on (Scene calls these as it comes alive and goes).
    void JoinProcessing(Component& c);
    void LeaveProcessing(Component& c);
    std::uint64_t NextObjectSerial() { return ++_objectSerial; }

private:
    struct RoutineEntry;
    struct DelayEntry;

    static void Finish(RoutineEntry& e);
    static void Finish(DelayEntry& d);
    void ReportException(const Component* c, const char* hook, const char* what);
    void RunFirstFrames();
    template <class F>
    void ForEachLive(Hook hook, F&& f);
    void RunRoutines(bool endOfFrame);
    void RunDelays();
    bool AdvanceRoutine(Routine::Handle h, bool endOfFrame);
    bool Ready(Routine::promise_type& p, bool endOfFrame) const;
    bool ResumeNow(Routine::Handle h);
    void ArmWait(Routine::promise_type& p);
    void CleanupRoutines();
    void SwitchScene(const std::string& name);

    EngineDef _def;
    TimeState _time;
    // Before the scenes: their components leave these lists and the context as they go.
    Context _context;
    ProcessList _process[HookCount] = {ProcessList(Hook::FixedStep), ProcessList(Hook::Frame),
                                       ProcessList(Hook::LateFrame)};
    std::uint64_t _objectSerial = 0;
    std::vector<EngineSystem*> _systems;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _active;
    std::string _pendingScene;
    std::vector<Component*> _firstFrameQueue;
    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    std::vector<std::unique_ptr<DelayEntry>> _delays;
    std::uint64_t _nextRoutineId = 1;
    int _routinePassDepth = 0;
    int _walking = 0;                         // > 0 while a frame, a scene load or an unload runs hooks
    CurrentInstance<Engine> _current{*this};  // last, so it is undone first
};

// Static view of the current engine's clock, for game code.
namespace Time {
inline TimeState& State() {
    return Engine::Current().Time();
}
// Inside FixedStep hooks this is the fixed step, as physics code expects. Fixed steps are taken
// from scaled time, so each one covers a whole fixed step of game time whatever the time scale.
inline float DeltaTime() {
    auto& t = State();
    return t.InFixedStep ? t.FixedDeltaTime : t.DeltaTime;
}
inline float UnscaledDeltaTime() {
    return State().UnscaledDeltaTime;
}
inline float SmoothDeltaTime() {
    return State().SmoothDeltaTime;
}
inline float FixedDeltaTime() {
    return State().FixedDeltaTime;
}
inline float TimeSinceStartup() {
    return static_cast<float>(State().Time);
}
inline float RealtimeSinceStartup() {
    return static_cast<float>(State().UnscaledTime);
}
inline float TimeSinceLevelLoad() {
    return static_cast<float>(State().Time - State().SceneLoadTime);
}
inline float TimeScale() {
    return State().TimeScale;
}
inline void SetTimeScale(float s) {
    State().TimeScale = s < 0 ? 0 : s;
}
inline std::uint64_t FrameCount() {
    return State().FrameCount;
}
}  // namespace Time

template <class T>
void Component::Publish(T& self) {
    _published = true;
    Engine::Current().GetContext().Publish<T>(self, *this);
}

template <class T>
void Component::Withdraw(const T& self) {
    if (Engine::HasCurrent()) Engine::Current().GetContext().Withdraw<T>(self);
}

// The published T of the current engine, or nullptr (no engine, or none published).
template <class T>
T* Published() {
    return Engine::HasCurrent() ? Engine::Current().GetContext().Get<T>() : nullptr;
}

// A façade's event: the one of the published T, else one kept for the active scene that no one
// raises, so a subscriber made without a T still holds a valid event.
template <class T, class E, E T::*Member>
E& PublishedEvent() {
    if (T* t = Published<T>()) return t->*Member;
    struct Unraised {
        E Event;
    };
    Engine& engine = Engine::Current();
    return engine.GetContext().Keep<Unraised>(engine.ActiveScene()).Event;
}

}  // namespace platform
