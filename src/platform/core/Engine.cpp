/*
 * Runs the game frame by frame: it advances the clocks, calls component hooks and systems in a
 * fixed order, resumes routines, fires delays and switches scenes. Components sit in one sorted
 * process list per hook, and joins and leaves take effect without disturbing the places of others.
 * Routines and delays are first marked dead and removed later, because hooks may stop them in the
 * middle of a pass. Scene changes asked for during a frame wait until its destroyed objects have
 * been flushed. Two scenes exist side by side, one replaced on each load and one for objects that
 * survive it.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"

namespace platform {

namespace {
// Frees the innermost nested routine first, then the ones waiting on it. A null handle is
// accepted.
void DestroyChain(Routine::Handle h) {
    if (!h) return;
    if (h.promise().Child) DestroyChain(h.promise().Child);
    h.destroy();
}
}  // namespace

// Held through a unique_ptr, so a pointer to an entry stays good when a running routine starts
// another and the vector grows.
struct Engine::RoutineEntry {
    std::uint64_t Id;
    Component* Owner;
    Routine::Handle Handle;
    bool Dead = false;
};

// Until is in game time. SetFrame keeps a delay from firing in the frame that set it, even with
// zero seconds.
struct Engine::DelayEntry {
    Component* Owner;
    double Until;
    std::uint64_t SetFrame;
    std::function<void()> Fn;
    std::string Name;
    bool Dead = false;
};

// Marks a routine or a delay finished, once, and counts it off its owner.
void Engine::Finish(RoutineEntry& e) {
    if (e.Dead) return;
    e.Dead = true;
    if (e.Owner) --e.Owner->_routineCount;
}

void Engine::Finish(DelayEntry& d) {
    if (d.Dead) return;
    d.Dead = true;
    if (d.Owner) --d.Owner->_delayCount;
}

Engine::Engine(EngineDef def) : _def(def) {
    _time.FixedDeltaTime = def.FixedDeltaTime;
    _persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    _active = std::make_unique<Scene>(*this, "");
}

Engine::~Engine() {
    // Scenes go first while the engine (and its routine lists) still exist for their hooks.
    _active->DestroyAll();
    _persistent->DestroyAll();
    // Routines without an owner can still be here, and their coroutine frames are released only
    // through their handles.
    for (auto& r : _routines) DestroyChain(r->Handle);
    _routines.clear();
    _delays.clear();
    _active.reset();
    _persistent.reset();
    _context.Clear();
}

// The assert is gone in builds with NDEBUG, so code that may run without an engine must ask
// HasCurrent first.
Engine& Engine::Current() {
    Engine* current = CurrentInstance<Engine>::Get();
    assert(current && "No Engine exists: create a platform::Engine (or Runtime) first");
    return *current;
}

bool Engine::HasCurrent() {
    return CurrentInstance<Engine>::Get() != nullptr;
}

void Engine::AddSystem(EngineSystem& system) {
    if (std::find(_systems.begin(), _systems.end(), &system) == _systems.end()) _systems.push_back(&system);
}

void Engine::RemoveSystem(EngineSystem& system) {
    std::erase(_systems, &system);
}

namespace {
bool IsRegistered(const std::string& name) {
    if (SceneRegistry::Find(name)) return true;
    Log::Error("Scene '{}' couldn't be loaded because it has not been registered", name);
    return false;
}
}  // namespace

namespace {
// Counts a walk over hooks for as long as it lives.
class Walking {
public:
    explicit Walking(int& depth) : _depth(++depth) {}
    ~Walking() { --_depth; }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;

private:
    int& _depth;
};
}  // namespace

// True means the name is registered. Inside a frame or a scene switch the assert stops the
// program; with asserts compiled out, the load is queued like LoadScene's.
bool Engine::LoadSceneNow(const std::string& name) {
    if (!IsRegistered(name)) return false;
    if (_walking > 0) {
        Log::Error(
            "LoadSceneNow('{}') was called during a frame; use LoadScene, which waits for the end of "
            "the frame",
            name);
        assert(
            !"LoadSceneNow was called during a frame: use LoadScene, which waits for the end of the frame");
        _pendingScene = name;
        return true;
    }
    SwitchScene(name);
    return true;
}

// One name is pending at a time, so the last registered scene asked for in a frame wins.
void Engine::LoadScene(const std::string& name) {
    if (IsRegistered(name)) _pendingScene = name;
}

// Only marks the root. The move to the persistent scene happens at the next switch.
void Engine::DontDestroyOnLoad(SceneObject& object) {
    SceneObject& root = object.Node().Root().Object();
    if (&root != &object)
        Log::Warning("DontDestroyOnLoad only works for root objects; keeping '{}'", root.Name());
    root._survivesLoad = true;
}

void Engine::SwitchScene(const std::string& name) {
    const auto* builder = SceneRegistry::Find(name);
    if (!builder) return;
    // Hooks run by the teardown or the builder may ask for a scene too; this makes LoadSceneNow
    // refuse to start a switch inside this one.
    const Walking walking(_walking);
    // Survivors move to the persistent scene with their whole subtree.
    std::vector<SceneObject*> movers;
    for (auto& o : _active->Objects())
        if (!o->IsDestroyed() && o->Node().Root().Object()._survivesLoad) movers.push_back(o.get());
    for (SceneObject* o : movers) _persistent->Adopt(_active->Take(*o));
    for (auto* s : _systems) s->SceneUnloading(*_active);
    _active->DestroyAll();
    // Kept objects are matched by scene address, so they go while the old scene still exists, and
    // after its components, which may still use them.
    _context.SceneGone(*_active);
    _active = std::make_unique<Scene>(*this, name);
    _time.SceneLoadTime = _time.Time;
    {
        SceneBatch batch(*_active);
        Call(nullptr, "scene builder", [&] { (*builder)(*_active); });
    }
    Log::Info("Scene '{}' loaded", name);
}

// Empties both scenes but leaves the Scene objects in place. Systems hear of each scene before its
// objects are destroyed.
void Engine::UnloadAll() {
    const Walking walking(_walking);
    for (auto* s : _systems) s->SceneUnloading(*_active);
    _active->DestroyAll();
    _context.SceneGone(*_active);
    for (auto* s : _systems) s->SceneUnloading(*_persistent);
    _persistent->DestroyAll();
    _context.SceneGone(*_persistent);
}

// The two flags keep a component from being queued twice or started twice.
void Engine::QueueFirstFrame(Component& c) {
    if (c._startQueued || c._started) return;
    c._startQueued = true;
    _firstFrameQueue.push_back(&c);
}

void Engine::RunFirstFrames() {
    while (!_firstFrameQueue.empty()) {
        std::vector<Component*> batch;
        // Hooks may queue more components, so the batch is taken out first and the outer loop
        // picks up the newcomers in the same call.
        batch.swap(_firstFrameQueue);
        for (Component* c : batch) {
            c->_startQueued = false;
            // A hook earlier in the batch may have switched this one off or destroyed it. One that
            // was only switched off has its queued flag cleared and can be queued again.
            if (!c->_live || c->_started || c->_destroyed) continue;
            c->_started = true;
            Call(c, "FirstFrame", [c] { c->FirstFrame(); });
        }
    }
}

// ---- process lists ----

void ProcessList::Join(Component& c) {
    const int h = Index();
    if (c._listSlot[h] != -1) return;
    // One number tells where a component is: -1 is nowhere, 0 and up is a place in _entries, -2
    // and down a place in _joining. Joiner 3 gets -5, and Leave turns that back with -2 - (-5) =
    // 3.
    c._listSlot[h] = -2 - static_cast<std::int32_t>(_joining.size());
    _joining.push_back(Entry{&c, c._priority[h], c._order});
}

// Blanks the entry instead of erasing it, so the slots stored in other components stay correct.
// Leaving without having joined does nothing.
void ProcessList::Leave(Component& c) {
    const int h = Index();
    const std::int32_t slot = std::exchange(c._listSlot[h], -1);
    if (slot >= 0) {
        _entries[static_cast<std::size_t>(slot)].C = nullptr;
        ++_blanks;
    } else if (slot <= -2) {
        _joining[static_cast<std::size_t>(-2 - slot)].C = nullptr;
        ++_joiningBlanks;
    }
}

// Sorts only the joiners and merges them into the already sorted entries, dropping blanks and
// rewriting each slot. With priorities 0, blank, 5 and a joiner of 2, the result is 0, 2, 5 in
// slots 0, 1, 2.
void ProcessList::Settle() {
    if (_joining.empty() && _blanks == 0) return;
    std::sort(_joining.begin(), _joining.end(), [](const Entry& a, const Entry& b) {
        if (!a.C || !b.C) return a.C && !b.C;  // blanks last, then dropped
        return a < b;
    });
    _scratch.clear();
    // Room to spare: the two buffers trade places on every settle, and a list that grows by a
    // few components at a time should not reallocate each time it does.
    if (const std::size_t needed = _entries.size() + _joining.size(); needed > _scratch.capacity())
        _scratch.reserve(needed * 2);
    auto in = _entries.begin();
    auto join = _joining.begin();
    // The sort put the blanks at the back, so cutting off their count leaves only real joiners.
    const auto joinEnd = _joining.end() - static_cast<std::ptrdiff_t>(_joiningBlanks);
    while (in != _entries.end() || join != joinEnd) {
        if (in != _entries.end() && !in->C) {
            ++in;
            continue;
        }
        const bool takeJoiner = join != joinEnd && (in == _entries.end() || *join < *in);
        const Entry& e = takeJoiner ? *join++ : *in++;
        e.C->_listSlot[Index()] = static_cast<std::int32_t>(_scratch.size());
        _scratch.push_back(e);
    }
    _entries.swap(_scratch);
    _joining.clear();
    _blanks = 0;
    _joiningBlanks = 0;
}

void Engine::JoinProcessing(Component& c) {
    for (int h = 0; h < HookCount; ++h)
        if ((c._hooks >> h) & 1u) _process[h].Join(c);
}

void Engine::LeaveProcessing(Component& c) {
    for (auto& list : _process) list.Leave(c);
}

template <class F>
void Engine::ForEachLive(Hook hook, F&& f) {
    // Joiners are merged only here, so a component that joins during the walk waits in _joining
    // until this hook's list is next settled.
    ProcessList& list = _process[static_cast<int>(hook)];
    list.Settle();
    list.Walk(f);
}

void Engine::Tick(float frameTime) {
    const Walking walking(_walking);
    const float dt = std::clamp(frameTime, 0.0f, _def.MaxFrameTime);
    _time.FrameCount++;
    _time.UnscaledDeltaTime = dt;
    _time.UnscaledTime += dt;
    _time.DeltaTime = dt * _time.TimeScale;
    _time.Time += _time.DeltaTime;
    // The first frame has nothing to smooth and copies its value. Later ones move a fifth of the
    // way: from 0.016 towards 0.026 gives 0.018.
    _time.SmoothDeltaTime = _time.FrameCount == 1
                                ? _time.DeltaTime
                                : _time.SmoothDeltaTime + (_time.DeltaTime - _time.SmoothDeltaTime) * 0.2f;

    for (auto* s : _systems) Call(nullptr, "FrameStart", [&] { s->FrameStart(dt); });
    RunFirstFrames();

    // Fed with scaled time, so a TimeScale of 0 brings no fixed steps.
    _time.Accumulator += _time.DeltaTime;
    const double fixed = _time.FixedDeltaTime;
    int steps = 0;
    // With a step of 0.02, an accumulator of 0.05 runs two steps and carries 0.01 over. The small
    // tolerance keeps rounding from putting off a step that is due.
    while (_time.Accumulator + 1e-7 >= fixed) {
        if (steps == _def.MaxStepsPerFrame) {
            _time.Accumulator = 0;  // fall behind rather than spiral
            break;
        }
        _time.InFixedStep = true;
        ForEachLive(Hook::FixedStep, [this](Component* c) { Call(c, "FixedStep", [c] { c->FixedStep(); }); });
        for (auto* s : _systems) Call(nullptr, "PhysicsStep", [&] { s->PhysicsStep(_time.FixedDeltaTime); });
        _time.InFixedStep = false;
        _time.Accumulator -= fixed;
        _time.FixedTime += fixed;
        ++steps;
        // Components that became live during the step get their FirstFrame before the next
        // FixedStep or Frame.
        RunFirstFrames();
    }

    ForEachLive(Hook::Frame, [this](Component* c) { Call(c, "Frame", [c] { c->Frame(); }); });
    RunRoutines(false);
    RunDelays();
    for (auto* s : _systems) Call(nullptr, "Frame", [&] { s->Frame(_time.DeltaTime); });
    for (auto* s : _systems) Call(nullptr, "Animate", [&] { s->Animate(_time.DeltaTime); });
    ForEachLive(Hook::LateFrame, [this](Component* c) { Call(c, "LateFrame", [c] { c->LateFrame(); }); });
    for (auto* s : _systems) Call(nullptr, "Render", [&] { s->Render(); });
    // This second pass wakes only routines waiting for the end of the frame; the pass after the
    // Frame hooks serves the other waits.
    RunRoutines(true);

    _persistent->FlushDestroyed();
    _active->FlushDestroyed();
    if (!_pendingScene.empty()) {
        std::string name;
        // Emptied before the switch, so a LoadScene made by the new scene's hooks survives and is
        // served at the end of the next frame.
        name.swap(_pendingScene);
        SwitchScene(name);
    }
    for (auto* s : _systems) Call(nullptr, "FrameEnd", [&] { s->FrameEnd(); });
}

void Engine::RunFrames(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) Tick(frameTime);
}

// The persistent scene is searched first and wins when both hold the name.
SceneObject* Engine::Find(std::string_view nameOrPath) const {
    if (auto* o = _persistent->Find(nameOrPath)) return o;
    return _active->Find(nameOrPath);
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    if (auto* o = _persistent->FindWithTag(tag)) return o;
    return _active->FindWithTag(tag);
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    // From here the frame is ours to destroy, also when the start is refused below.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (owner && (!owner->_object->ActiveInHierarchy() || owner->_destroyed)) {
        Log::Warning("Routine couldn't be started because the object '{}' is inactive",
                     owner->_object->Name());
        DestroyChain(h);
        return {};
    }
    const std::uint64_t id = _nextRoutineId++;
    // Listed before its first resume, so the routine can already be stopped from within its own
    // body.
    _routines.push_back(std::make_unique<RoutineEntry>(RoutineEntry{id, owner, h}));
    if (owner) ++owner->_routineCount;
    RoutineEntry* entry = _routines.back().get();
    // While the depth is above zero CleanupRoutines does nothing, which keeps the frame of a
    // routine that stops itself alive until it has suspended.
    ++_routinePassDepth;
    // Starts as true because an exception skips the assignment, and a routine that threw counts as
    // finished.
    bool done = true;
    Call(owner, "routine", [&] { done = ResumeNow(h); });
    --_routinePassDepth;
    if (done) Finish(*entry);
    CleanupRoutines();
    // The id is returned even if the routine has already ended; stopping it then matches no entry.
    return {id};
}

void Engine::StopRoutine(RoutineHandle handle) {
    for (auto& e : _routines)
        if (e->Id == handle.Id) Finish(*e);
    CleanupRoutines();
}

void Engine::StopRoutines(const Component* owner) {
    // Routines without an owner are not counted anywhere, so a null owner has to search the list.
    if (owner && owner->_routineCount == 0) return;
    for (auto& e : _routines)
        if (e->Owner == owner) Finish(*e);
    CleanupRoutines();
}

std::size_t Engine::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(_routines.begin(), _routines.end(), [](auto& e) { return !e->Dead; }));
}

// Seconds runs on scaled game time and RealSeconds on unscaled time, so only the second goes on
// while TimeScale is 0.
void Engine::ArmWait(Routine::promise_type& p) {
    p.SetFrame = _time.FrameCount;
    if (p.Wait == WaitKind::Seconds) p.Until = _time.Time + p.Duration;
    if (p.Wait == WaitKind::RealSeconds) p.Until = _time.UnscaledTime + p.Duration;
}

// Runs a routine until it really waits (false) or ends (true). When it waits on a nested routine,
// that one runs at once, and if it ends without waiting the loop resumes the parent straight away.
bool Engine::ResumeNow(Routine::Handle h) {
    auto& p = h.promise();
    while (true) {
        p.Wait = WaitKind::None;
        h.resume();
        // An error in a nested routine leaves through every ResumeNow above it, so the parent's
        // body is not resumed to handle it.
        if (p.Error) {
            auto error = std::exchange(p.Error, nullptr);
            std::rethrow_exception(error);
        }
        if (h.done()) return true;
        if (p.Wait != WaitKind::Child) {
            ArmWait(p);
            return false;
        }
        // A nested routine runs at once up to its first wait, like a started one.
        if (!ResumeNow(p.Child)) return false;
        DestroyChain(std::exchange(p.Child, {}));
    }
}

bool Engine::Ready(Routine::promise_type& p, bool endOfFrame) const {
    // Most waits need a later frame than the one they began in, so waiting zero seconds still
    // skips to the next frame. EndOfFrame has no such test and can end in the same frame.
    const bool later = _time.FrameCount > p.SetFrame;
    switch (p.Wait) {
        case WaitKind::None:
            return !endOfFrame;
        case WaitKind::NextFrame:
            return !endOfFrame && later;
        case WaitKind::Seconds:
            return !endOfFrame && later && _time.Time >= p.Until;
        case WaitKind::RealSeconds:
            return !endOfFrame && later && _time.UnscaledTime >= p.Until;
        case WaitKind::EndOfFrame:
            return endOfFrame;
        case WaitKind::Until:
            return !endOfFrame && later && (p.Condition() != p.Invert);
        case WaitKind::Child:
            return false;
    }
    return false;
}

// Goes down to the innermost routine, the only one with a real wait. When it ends, its parent
// resumes in the same pass.
bool Engine::AdvanceRoutine(Routine::Handle h, bool endOfFrame) {
    auto& p = h.promise();
    if (p.Wait == WaitKind::Child) {
        if (!AdvanceRoutine(p.Child, endOfFrame)) return false;
        DestroyChain(std::exchange(p.Child, {}));
        return ResumeNow(h);
    }
    if (!Ready(p, endOfFrame)) return false;
    return ResumeNow(h);
}

void Engine::RunRoutines(bool endOfFrame) {
    ++_routinePassDepth;
    // Routines started during the pass have already run to their first wait, so the old count
    // leaves them for a later pass. Indexing stays valid when the vector grows.
    const std::size_t n = _routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = _routines[i].get();
        if (e->Dead) continue;
        bool done = true;
        Call(e->Owner, "routine", [&] { done = AdvanceRoutine(e->Handle, endOfFrame); });
        if (done) Finish(*e);
    }
    --_routinePassDepth;
    CleanupRoutines();
}

void Engine::CleanupRoutines() {
    // A routine may stop itself or others while running: only destroy frames between resumes.
    if (_routinePassDepth > 0) return;
    for (auto& e : _routines)
        if (e->Dead) DestroyChain(std::exchange(e->Handle, {}));
    std::erase_if(_routines, [](auto& e) { return e->Dead; });
}

// ---- delays ----

void Engine::AddDelay(Component* owner, float seconds, std::function<void()> fn, std::string name) {
    _delays.push_back(std::make_unique<DelayEntry>(
        DelayEntry{owner, _time.Time + seconds, _time.FrameCount, std::move(fn), std::move(name)}));
    if (owner) ++owner->_delayCount;
}

// Only marks entries, since this may be called from a delay that RunDelays is just firing; they
// are erased at the end of that pass.
void Engine::CancelDelays(const Component* owner, std::string_view name) {
    for (auto& d : _delays)
        if (d->Owner == owner && !d->Name.empty() && (name.empty() || d->Name == name)) Finish(*d);
}

bool Engine::HasDelay(const Component* owner, std::string_view name) const {
    return std::any_of(_delays.begin(), _delays.end(),
                       [&](auto& d) { return !d->Dead && d->Owner == owner && d->Name == name; });
}

void Engine::RunDelays() {
    const std::size_t n = _delays.size();
    for (std::size_t i = 0; i < n; ++i) {
        DelayEntry* d = _delays[i].get();
        if (d->Dead || _time.Time < d->Until || _time.FrameCount <= d->SetFrame) continue;
        // Finished before the call, so the function can schedule the same name again and its
        // owner's count is already right.
        Finish(*d);
        Call(d->Owner, "delay", [d] { d->Fn(); });
    }
    std::erase_if(_delays, [](auto& d) { return d->Dead; });
}

// Ends everything tied to the component while it still exists, because Finish writes to its
// counters. Entries left in the lists are dead, so their owner is not touched again.
void Engine::ComponentDestroyed(const Component* owner) {
    if (owner->_published) _context.OwnerDestroyed(*owner);
    StopRoutines(owner);
    if (owner->_delayCount > 0)
        for (auto& d : _delays)
            if (d->Owner == owner) Finish(*d);
    // The queue holds plain pointers, so a destroyed component must not stay in it.
    std::erase(_firstFrameQueue, owner);
}

void Engine::ReportException(const Component* c, const char* hook, const char* what) {
    if (c && c->_object)
        Log::Error("Exception in {}.{} on '{}': {}", c->TypeName(), hook, c->_object->Path(), what);
    else
        Log::Error("Exception in {}: {}", hook, what);
}

}  // namespace platform
