/*
 * Runs tweens kept in reusable slots, which handles reach through an id made of slot index and
 * generation. Each Frame steps the running tweens: the delay runs out, Start captures the start
 * value, and ApplyAt turns the clock into eased progress for the driver. A sequence is a slot as
 * well, but its step moves child tweens along a timeline through RenderLoop and ChildGoto. Killing
 * or finishing a tween just marks it Dead; Compact frees the slots after the walk, so references
 * held by a running step stay valid while callbacks create or kill tweens.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace detail {

// Child points to a slot owned by the system; it stays allocated until the sequence itself is
// released, even if the child dies earlier.
struct SequenceItem {
    float At = 0;
    TweenData* Child = nullptr;  // or a callback
    std::function<void()> Callback;
};

// State of one tween or sequence. Slots are reused and Allocate resets them by assigning a default
// Data, so a new field needs a default that suits a fresh tween.
struct TweenData {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0;
    bool InUse = false;
    bool Dead = false;
    bool Nested = false;  // driven by a sequence, not by the system
    bool Started = false;
    bool Paused = false;
    bool Unscaled = false;
    bool IsSequence = false;
    // Stays true after Link has become null, which is how a lost object is told from a tween that
    // was never linked.
    bool Linked = false;
    bool CompleteFired = false;  // nested: OnComplete ran in the current play of the sequence
    std::unique_ptr<TweenDriver> Driver;
    float Duration = 0;
    float Delay = 0;
    float DelayLeft = 0;
    float Position = 0;  // seconds of play after the delay
    int Loops = 1;
    platform::LoopType LoopType = platform::LoopType::Restart;
    platform::Ease Ease = platform::Ease::OutQuad;
    const void* Target = nullptr;
    SceneObject* Link = nullptr;  // null once the linked object is gone
    std::function<void()> OnComplete;
    // Sequences only.
    std::vector<SequenceItem> Items;  // by ascending `at`
    float LastStart = 0;
    // With CurElapsed, the point of the timeline rendered last, before easing. The next step
    // renders from here, so a callback is not run again by the following frame.
    int CurLoop = 0;
    float CurElapsed = -1;  // within curLoop; negative before the loop's start
};

}  // namespace detail

namespace {
std::uint32_t g_generation = 0;  // process-wide, so a stale handle never matches a later system

// Lies before every item, since At is never negative; a callback at time 0 therefore still passes
// the test At > from when a loop begins.
constexpr float Before = -1.0f;

// Seconds a child occupies on the timeline: delay 0.5, duration 1 and 2 loops give 2.5. An endless
// child counts as one play, which keeps the timeline finite.
float ChildSpan(const detail::TweenData& c) {
    return c.Delay + c.Duration * static_cast<float>(c.Loops < 1 ? 1 : c.Loops);
}
}  // namespace

// Lives on a linked object; its destruction is the object's, whenever and however that happens.
class TweenLink final : public Component {
public:
    ~TweenLink() override {
        if (auto* system = TweenSystem::Current(); _object && system) system->ObjectGone(_object);
    }
    std::string TypeName() const override { return "TweenLink"; }
    void Bind(SceneObject& object) { _object = &object; }

private:
    SceneObject* _object = nullptr;
};

// ---- system ----

TweenSystem::TweenSystem(Engine& engine) : _engine(engine) {
    _engine.AddSystem(*this);
}

TweenSystem::~TweenSystem() {
    _engine.RemoveSystem(*this);
}

TweenSystem* TweenSystem::Current() {
    return CurrentInstance<TweenSystem>::Get();
}

// A reused slot carries a new generation, so an old id fails the comparison. A dead tween is still
// found until Compact releases it, so callers that care must check Dead.
TweenSystem::Data* TweenSystem::Find(std::uint64_t id) const {
    if (id == 0) return nullptr;
    const auto index = static_cast<std::uint32_t>(id & 0xffffffffu);
    const auto generation = static_cast<std::uint32_t>(id >> 32);
    if (index >= _all.size()) return nullptr;
    Data* d = _all[index].get();
    return d->InUse && d->Generation == generation ? d : nullptr;
}

TweenSystem::Data& TweenSystem::Allocate() {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_all.size());
        _all.push_back(std::make_unique<Data>());
    }
    Data& d = *_all[index];
    d = Data{};
    d.Index = index;
    // Skips 0 when the counter wraps, so no tween gets the id 0, which Find treats as no tween.
    if (++g_generation == 0) ++g_generation;
    d.Generation = g_generation;
    d.InUse = true;
    (_walking > 0 ? _added : _running).push_back(index);
    return d;
}

void TweenSystem::Release(Data& t) {
    // Children left _running when they were nested, so their sequence is the one to free them.
    for (auto& item : t.Items)
        if (item.Child) Release(*item.Child);
    t.Items.clear();
    t.Driver.reset();
    t.OnComplete = nullptr;
    t.InUse = false;
    _free.push_back(t.Index);
}

// Must run only when no walk is under way, because it changes _running and frees slots that a step
// may still refer to.
void TweenSystem::Compact() {
    _running.insert(_running.end(), _added.begin(), _added.end());
    _added.clear();
    std::erase_if(_running, [this](std::uint32_t index) {
        Data& t = *_all[index];
        if (t.Nested) return true;  // its sequence owns it now
        if (!t.Dead) return false;
        Release(t);
        return true;
    });
}

Tween TweenSystem::Create(std::unique_ptr<detail::TweenDriver> driver, float duration) {
    Data& d = Allocate();
    d.Driver = std::move(driver);
    // A zero duration makes ApplyAt report the end on the first step after the delay.
    d.Duration = duration > 0 ? duration : 0;
    // Generation in the high half, index in the low half: generation 3 and index 5 give 3 * 2^32 +
    // 5.
    return Tween((static_cast<std::uint64_t>(d.Generation) << 32) | d.Index);
}

Sequence TweenSystem::CreateSequence() {
    Data& d = Allocate();
    d.IsSequence = true;
    d.Ease = Ease::Linear;
    return Sequence((static_cast<std::uint64_t>(d.Generation) << 32) | d.Index);
}

// Returns ids instead of pointers, so callers can run callbacks between entries: Tween::Kill looks
// each one up again and ignores those that have died meanwhile.
std::vector<std::uint64_t> TweenSystem::IdsWhere(const std::function<bool(const Data&)>& pred) const {
    std::vector<std::uint64_t> ids;
    for (auto& d : _all)
        if (d->InUse && !d->Dead && pred(*d))
            ids.push_back((static_cast<std::uint64_t>(d->Generation) << 32) | d->Index);
    return ids;
}

void TweenSystem::Kill(const void* target, bool complete) {
    if (!target) return;
    // Collected first: completion callbacks may make or kill tweens while we go.
    for (auto id : IdsWhere([target](const Data& d) { return d.Target == target; })) Tween(id).Kill(complete);
}

void TweenSystem::KillAll(bool complete) {
    // Nested tweens are left out because completing or killing their sequence takes care of them.
    for (auto id : IdsWhere([](const Data& d) { return !d.Nested; })) Tween(id).Kill(complete);
}

bool TweenSystem::IsTweening(const void* target) const {
    if (!target) return false;
    return std::any_of(_all.begin(), _all.end(),
                       [target](auto& d) { return d->InUse && !d->Dead && d->Target == target; });
}

std::size_t TweenSystem::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(_all.begin(), _all.end(), [](auto& d) { return d->InUse && !d->Dead && !d->Nested; }));
}

void TweenSystem::Link(Data& t, SceneObject& object) {
    t.Linked = true;
    // An object on its way out must not get a component: its hooks may be walking its list.
    if (object.IsDestroyed()) {
        t.Link = nullptr;
        t.Dead = true;
        return;
    }
    t.Link = &object;
    // One TweenLink serves all tweens linked to the object, since ObjectGone searches every slot
    // for it.
    if (!object.GetComponent<TweenLink>()) object.AddComponent<TweenLink>().Bind(object);
}

void TweenSystem::ObjectGone(const SceneObject* object) {
    // Clears the raw pointer as well as marking the tween, so nothing reads the object after its
    // destruction.
    for (auto& d : _all)
        if (d->InUse && d->Link == object) {
            d->Link = nullptr;
            d->Dead = true;
        }
}

void TweenSystem::SceneUnloading(Scene& scene) {
    for (auto& d : _all)
        if (d->InUse && d->Link && &d->Link->GetScene() == &scene) d->Dead = true;
}

// ---- update ----

void TweenSystem::Frame(float dt) {
    const float unscaledDt = _engine.Time().UnscaledDeltaTime;
    ++_walking;
    // Tweens made during the walk wait in _added and get their first step in the next frame;
    // _running therefore keeps its size and order here.
    const std::size_t n = _running.size();
    for (std::size_t i = 0; i < n; ++i) {
        Data& t = *_all[_running[i]];
        Step(t, t.Unscaled ? unscaledDt : dt);
    }
    --_walking;
    if (_walking == 0) Compact();
}

// Stops exceptions at the callback, so a sequence goes on with its next items; one that reached
// Step would mark the whole tween dead.
void TweenSystem::RunCallback(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("Exception in tween callback: {}", e.what());
    } catch (...) {
        Log::Error("Exception in tween callback: unknown exception");
    }
}

void TweenSystem::Start(Data& t) {
    t.Started = true;
    if (t.Driver) t.Driver->Capture();
}

void TweenSystem::Step(Data& t, float dt) {
    if (t.Dead || t.Nested || t.Paused) return;
    if (t.Linked && (!t.Link || t.Link->IsDestroyed())) {
        t.Dead = true;
        return;
    }
    try {
        if (!t.Started) {
            t.DelayLeft -= dt;
            if (t.DelayLeft > 0) return;
            // The time left over after the delay is played at once: 0.01 s left and a step of
            // 0.016 s start the tween at 0.006 s. Without a delay the full step comes through.
            dt = -t.DelayLeft;
            t.DelayLeft = 0;
            Start(t);
        }
        t.Position += dt;
        const bool done = t.IsSequence ? StepSequence(t, false) : StepValue(t);
        if (done && !t.Dead) Finish(t);
    } catch (const std::exception& e) {
        Log::Error("Exception in tween update: {}", e.what());
        // A driver that throws would otherwise throw again in every frame.
        t.Dead = true;
    }
}

// Applies the state at p seconds of play and returns whether the last loop has ended. With a
// duration of 2 and three yoyo loops, p = 2.5 lies a quarter into loop 1, which runs backwards, so
// u is 0.75; p = 6 ends on 1. infiniteAsOne lets an endless child of a sequence end after a single
// play.
bool TweenSystem::ApplyAt(Data& t, float p, bool infiniteAsOne) {
    const bool infinite = t.Loops < 0 && !infiniteAsOne;
    const int loops = t.Loops < 1 ? 1 : t.Loops;
    const bool yoyo = t.LoopType == LoopType::Yoyo;
    float u;
    bool done = false;
    if (t.Duration <= 0 || (!infinite && p >= t.Duration * static_cast<float>(loops))) {
        // An even number of yoyo loops ends back at the start value.
        u = yoyo && loops % 2 == 0 ? 0.0f : 1.0f;
        done = true;
    } else {
        const float q = p < 0 ? 0 : p;
        const int loop = static_cast<int>(std::floor(q / t.Duration));
        u = (q - static_cast<float>(loop) * t.Duration) / t.Duration;
        if (yoyo && loop % 2 == 1) u = 1 - u;
    }
    if (t.Driver) t.Driver->Apply(Evaluate(t.Ease, u));
    return done;
}

bool TweenSystem::StepValue(Data& t) {
    if (t.Loops < 0 && t.Duration > 0) {
        // Endless tweens keep their clock small so it never loses precision.
        const float period = t.Duration * (t.LoopType == LoopType::Yoyo ? 2.0f : 1.0f);
        if (t.Position >= period) t.Position = std::fmod(t.Position, period);
    }
    return ApplyAt(t, t.Position, false) && t.Loops >= 0;
}

void TweenSystem::Finish(Data& t) {
    // Dead is set before the callback, so killing or completing the tween from inside it does
    // nothing. Moving the function out keeps it alive even if the callback sets a new OnComplete
    // on the same handle.
    t.Dead = true;
    auto fn = std::move(t.OnComplete);
    t.OnComplete = nullptr;
    RunCallback(fn);
}

void TweenSystem::CompleteNow(Data& t) {
    if (t.Dead) return;
    if (t.Linked && (!t.Link || t.Link->IsDestroyed())) {
        t.Dead = true;
        return;
    }
    // Completing during the delay skips the rest of it, but the start value must still be captured
    // before the driver applies anything.
    if (!t.Started) Start(t);
    if (t.IsSequence) {
        StepSequence(t, true);
    } else if (t.Loops < 0) {
        // Endless: land on the end of the current play.
        if (t.Driver) t.Driver->Apply(1.0f);
    } else {
        ApplyAt(t, t.Duration * static_cast<float>(t.Loops < 1 ? 1 : t.Loops), false);
    }
    if (!t.Dead) Finish(t);
}

// ---- sequences ----

bool TweenSystem::StepSequence(Data& s, bool toEnd) {
    const float d = s.Duration;
    const bool infinite = s.Loops < 0;
    const int loops = s.Loops < 1 ? 1 : s.Loops;
    int targetLoop;
    float targetElapsed;
    bool done = false;
    if (d <= 0) {
        targetLoop = infinite ? s.CurLoop : loops - 1;
        targetElapsed = 0;
        done = true;
    } else if (toEnd) {
        targetLoop = infinite ? s.CurLoop : loops - 1;
        targetElapsed = d;
        done = true;
    } else if (!infinite && s.Position >= d * static_cast<float>(loops)) {
        targetLoop = loops - 1;
        targetElapsed = d;
        done = true;
    } else {
        targetLoop = static_cast<int>(std::floor(s.Position / d));
        targetElapsed = s.Position - static_cast<float>(targetLoop) * d;
    }
    while (s.CurLoop < targetLoop) {
        RenderLoop(s, s.CurLoop, s.CurElapsed, d);
        // A callback may have killed the sequence; the remaining loops must not play then.
        if (s.Dead) return false;
        ++s.CurLoop;
        s.CurElapsed = Before;
        if (s.LoopType == LoopType::Restart) Rewind(s);
    }
    RenderLoop(s, targetLoop, s.CurElapsed, targetElapsed);
    s.CurElapsed = targetElapsed;
    if (infinite && s.CurLoop >= 2) {
        // Dropping an even number of loops keeps the clock small: loop 5 becomes loop 1 and the
        // position falls by four lengths.
        const int k = s.CurLoop / 2 * 2;  // keeps the yoyo direction
        s.CurLoop -= k;
        s.Position -= static_cast<float>(k) * d;
    }
    return done;
}

// Turns elapsed time within a loop into eased timeline time. On the way back the progress is
// mirrored before easing, so the same path is retraced: length 2, Linear, 0.5 s into an odd loop
// gives 1.5.
void TweenSystem::RenderLoop(Data& s, int loop, float fromElapsed, float toElapsed) {
    const float d = s.Duration;
    const bool backward = s.LoopType == LoopType::Yoyo && loop % 2 == 1;
    auto timeAt = [&](float e) {
        // The start of a loop lies outside the timeline on the side it comes from, so items at the
        // very edge are included.
        if (e < 0) return backward ? d + 1 : Before;
        if (d <= 0) return 0.0f;
        const float u = e / d;
        return d * Evaluate(s.Ease, backward ? 1 - u : u);
    };
    if (backward)
        RenderBackward(s, timeAt(fromElapsed), timeAt(toElapsed));
    else
        RenderForward(s, timeAt(fromElapsed), timeAt(toElapsed));
}

void TweenSystem::RenderForward(Data& s, float from, float to) {
    for (std::size_t i = 0; i < s.Items.size() && !s.Dead; ++i) {
        auto& item = s.Items[i];
        if (item.Child) {
            Data& c = *item.Child;
            if (to < item.At) continue;
            // Skips a child that was already past its end and has reported completion. One that
            // ends within this step still gets its final value.
            if (from >= item.At + ChildSpan(c) && c.CompleteFired) continue;
            ChildGoto(c, to - item.At, true);
        } else if (item.At > from && item.At <= to) {
            RunCallback(item.Callback);
        }
    }
}

void TweenSystem::RenderBackward(Data& s, float from, float to) {
    for (std::size_t i = s.Items.size(); i-- > 0 && !s.Dead;) {
        auto& item = s.Items[i];
        if (!item.Child) continue;
        Data& c = *item.Child;
        // Skips children that begin after the stretch being crossed or end before it.
        if (item.At > from || item.At + ChildSpan(c) < to) continue;
        ChildGoto(c, to - item.At, false);
    }
}

void TweenSystem::Rewind(Data& s) {
    // Later items first, so a property tweened twice ends on the first tween's start value.
    for (std::size_t i = s.Items.size(); i-- > 0;) {
        Data* c = s.Items[i].Child;
        if (!c) continue;
        // Allows OnComplete to run again in the next loop. Started stays set, so every loop reuses
        // the start value captured first.
        c->CompleteFired = false;
        if (c->Started && !c->Dead) ChildGoto(*c, c->Delay, false);
    }
}

// Moves a child to a time measured from its place in the sequence. It is started when the timeline
// first gets past its delay, so it captures what earlier items have left. Before that point a
// started child is held at its start value and an unstarted one is not touched.
void TweenSystem::ChildGoto(Data& c, float local, bool forward) {
    if (c.Dead) return;
    if (c.Linked && (!c.Link || c.Link->IsDestroyed())) {
        c.Dead = true;
        return;
    }
    const float p = local - c.Delay;
    if (p < 0) {
        if (c.Started) ApplyAt(c, 0, true);
        return;
    }
    if (!c.Started) Start(c);
    const bool done = ApplyAt(c, p, true);
    if (done && forward && !c.CompleteFired) {
        c.CompleteFired = true;
        RunCallback(c.OnComplete);
    }
}

// Checks run before any change, so a refused tween stays as it was and keeps playing by itself. op
// is the calling method's name for the log.
void TweenSystem::AddChild(Data& s, std::uint64_t childId, float at, const char* op) {
    Data* c = Find(childId);
    const char* why = nullptr;
    if (s.Started || s.Dead)
        why = "the sequence has already started";
    else if (!c || c->Dead)
        why = "the tween is no longer active";
    else if (c == &s)
        why = "a sequence can't contain itself";
    else if (c->IsSequence)
        why = "sequences can't be nested";
    else if (c->Nested)
        why = "the tween already belongs to a sequence";
    else if (c->Started)
        why = "the tween has already started";
    if (why) {
        Log::Warning("Sequence.{} ignored: {}", op, why);
        return;
    }
    // From here on Step skips the tween and Compact drops it from _running, so its own Paused and
    // Unscaled no longer count.
    c->Nested = true;
    if (at < 0) at = 0;
    // Items with equal times keep the order in which they were added.
    auto pos = std::upper_bound(s.Items.begin(), s.Items.end(), at,
                                [](float t, const detail::SequenceItem& item) { return t < item.At; });
    s.Items.insert(pos, detail::SequenceItem{at, c, {}});
    s.LastStart = at;
    // Inserting a span of 2 at time 1 into a timeline of length 2 makes it 3. The length is not
    // worked out again, which is why SetDelay and SetLoops refuse nested tweens.
    s.Duration = std::max(s.Duration, at + ChildSpan(*c));
}

// ---- handles ----

bool Tween::IsActive() const {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    return d && !d->Dead;
}

bool Tween::IsPlaying() const {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    return d && !d->Dead && !d->Paused;
}

// Without complete the animated value stays where it is, and OnComplete does not run.
void Tween::Kill(bool complete) const {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d || d->Dead) return;
    if (complete)
        s->CompleteNow(*d);
    else
        d->Dead = true;
}

Tween& Tween::Pause() {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->Paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->Paused = false;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->Ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d) return *this;
    if (d->Started || d->Nested) {
        Log::Warning("Tween.SetDelay ignored: the tween has already started or belongs to a sequence");
        return *this;
    }
    d->Delay = d->DelayLeft = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int n, LoopType type) {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d) return *this;
    if (d->Nested) {
        Log::Warning("Tween.SetLoops ignored: the tween belongs to a sequence");
        return *this;
    }
    // Zero means one play, and any negative number is stored as -1.
    d->Loops = n < 0 ? -1 : (n == 0 ? 1 : n);
    d->LoopType = type;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->OnComplete = std::move(fn);
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->Target = target;
    return *this;
}

Tween& Tween::SetLink(SceneObject& object) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) s->Link(*d, object);
    return *this;
}

Tween& Tween::SetLink(Component& component) {
    return SetLink(component.Object());
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->Unscaled = unscaledTime;
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) s->AddChild(*d, tween.Id(), d->Duration, "Append");
    return *this;
}

// After appending A (1 s) and B (2 s), joining C (3 s) places C at 1, and the next Append starts
// at 4.
Sequence& Sequence::Join(Tween tween) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) s->AddChild(*d, tween.Id(), d->LastStart, "Join");
    return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) s->AddChild(*d, tween.Id(), time, "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d) return *this;
    if (d->Started) {
        Log::Warning("Sequence.AppendInterval ignored: the sequence has already started");
        return *this;
    }
    // The interval counts as the item added last, so a following Join starts with the interval,
    // not after it.
    d->LastStart = d->Duration;
    d->Duration += seconds > 0 ? seconds : 0;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d) return *this;
    return InsertCallback(d->Duration, std::move(fn));
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d) return *this;
    if (d->Started) {
        Log::Warning("Sequence.InsertCallback ignored: the sequence has already started");
        return *this;
    }
    if (time < 0) time = 0;
    auto pos = std::upper_bound(d->Items.begin(), d->Items.end(), time,
                                [](float t, const detail::SequenceItem& item) { return t < item.At; });
    d->Items.insert(pos, detail::SequenceItem{time, nullptr, std::move(fn)});
    d->LastStart = time;
    // A callback beyond the current end lengthens the timeline, so the clock does reach it.
    d->Duration = std::max(d->Duration, time);
    return *this;
}

// Leaves out the sequence's own delay and loops; a stale handle gives 0.
float Sequence::Duration() const {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    return d ? d->Duration : 0;
}

}  // namespace platform
