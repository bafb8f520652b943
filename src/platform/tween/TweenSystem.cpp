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

struct SequenceItem {
    float at = 0;
    TweenData* child = nullptr;  // or a callback
    std::function<void()> callback;
};

struct TweenData {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool inUse = false;
    bool dead = false;
    bool nested = false;  // driven by a sequence, not by the system
    bool started = false;
    bool paused = false;
    bool unscaled = false;
    bool isSequence = false;
    bool linked = false;
    bool completeFired = false;  // nested: OnComplete ran in the current play of the sequence
    std::unique_ptr<TweenDriver> driver;
    float duration = 0;
    float delay = 0;
    float delayLeft = 0;
    float position = 0;  // seconds of play after the delay
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    const void* target = nullptr;
    SceneObject* link = nullptr;  // null once the linked object is gone
    std::function<void()> onComplete;
    // Sequences only.
    std::vector<SequenceItem> items;  // by ascending `at`
    float lastStart = 0;
    int curLoop = 0;
    float curElapsed = -1;  // within curLoop; negative before the loop's start
};

}  // namespace detail

namespace {
TweenSystem* g_current = nullptr;
std::uint32_t g_generation = 0;  // process-wide, so a stale handle never matches a later system

constexpr float Before = -1.0f;

float ChildSpan(const detail::TweenData& c) {
    return c.delay + c.duration * static_cast<float>(c.loops < 1 ? 1 : c.loops);
}
}  // namespace

// Lives on a linked object; its destruction is the object's, whenever and however that happens.
class TweenLink final : public Component {
public:
    ~TweenLink() override {
        if (_object && g_current) g_current->ObjectGone(_object);
    }
    std::string TypeName() const override { return "TweenLink"; }
    void Bind(SceneObject& object) { _object = &object; }

private:
    SceneObject* _object = nullptr;
};

// ---- system ----

TweenSystem::TweenSystem(Engine& engine) : _engine(engine) {
    _previous = g_current;
    g_current = this;
    _engine.AddSystem(*this);
}

TweenSystem::~TweenSystem() {
    _engine.RemoveSystem(*this);
    g_current = _previous;
}

TweenSystem* TweenSystem::Current() {
    return g_current;
}

TweenSystem::Data* TweenSystem::Find(std::uint64_t id) const {
    if (id == 0) return nullptr;
    const auto index = static_cast<std::uint32_t>(id & 0xffffffffu);
    const auto generation = static_cast<std::uint32_t>(id >> 32);
    if (index >= _all.size()) return nullptr;
    Data* d = _all[index].get();
    return d->inUse && d->generation == generation ? d : nullptr;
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
    d.index = index;
    if (++g_generation == 0) ++g_generation;
    d.generation = g_generation;
    d.inUse = true;
    (_walking > 0 ? _added : _running).push_back(index);
    return d;
}

void TweenSystem::Release(Data& t) {
    for (auto& item : t.items)
        if (item.child) Release(*item.child);
    t.items.clear();
    t.driver.reset();
    t.onComplete = nullptr;
    t.inUse = false;
    _free.push_back(t.index);
}

void TweenSystem::Compact() {
    _running.insert(_running.end(), _added.begin(), _added.end());
    _added.clear();
    std::erase_if(_running, [this](std::uint32_t index) {
        Data& t = *_all[index];
        if (t.nested) return true;  // its sequence owns it now
        if (!t.dead) return false;
        Release(t);
        return true;
    });
}

Tween TweenSystem::Create(std::unique_ptr<detail::TweenDriver> driver, float duration) {
    Data& d = Allocate();
    d.driver = std::move(driver);
    d.duration = duration > 0 ? duration : 0;
    return Tween((static_cast<std::uint64_t>(d.generation) << 32) | d.index);
}

Sequence TweenSystem::CreateSequence() {
    Data& d = Allocate();
    d.isSequence = true;
    d.ease = Ease::Linear;
    return Sequence((static_cast<std::uint64_t>(d.generation) << 32) | d.index);
}

std::vector<std::uint64_t> TweenSystem::IdsWhere(const std::function<bool(const Data&)>& pred) const {
    std::vector<std::uint64_t> ids;
    for (auto& d : _all)
        if (d->inUse && !d->dead && pred(*d))
            ids.push_back((static_cast<std::uint64_t>(d->generation) << 32) | d->index);
    return ids;
}

void TweenSystem::Kill(const void* target, bool complete) {
    if (!target) return;
    // Collected first: completion callbacks may make or kill tweens while we go.
    for (auto id : IdsWhere([target](const Data& d) { return d.target == target; })) Tween(id).Kill(complete);
}

void TweenSystem::KillAll(bool complete) {
    for (auto id : IdsWhere([](const Data& d) { return !d.nested; })) Tween(id).Kill(complete);
}

bool TweenSystem::IsTweening(const void* target) const {
    if (!target) return false;
    return std::any_of(_all.begin(), _all.end(),
                       [target](auto& d) { return d->inUse && !d->dead && d->target == target; });
}

std::size_t TweenSystem::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(_all.begin(), _all.end(), [](auto& d) { return d->inUse && !d->dead && !d->nested; }));
}

void TweenSystem::Link(Data& t, SceneObject& object) {
    t.linked = true;
    // An object on its way out must not get a component: its hooks may be walking its list.
    if (object.IsDestroyed()) {
        t.link = nullptr;
        t.dead = true;
        return;
    }
    t.link = &object;
    if (!object.GetComponent<TweenLink>()) object.AddComponent<TweenLink>().Bind(object);
}

void TweenSystem::ObjectGone(const SceneObject* object) {
    for (auto& d : _all)
        if (d->inUse && d->link == object) {
            d->link = nullptr;
            d->dead = true;
        }
}

void TweenSystem::SceneUnloading(Scene& scene) {
    for (auto& d : _all)
        if (d->inUse && d->link && &d->link->GetScene() == &scene) d->dead = true;
}

// ---- update ----

void TweenSystem::Frame(float dt) {
    const float unscaledDt = _engine.Time().unscaledDeltaTime;
    ++_walking;
    const std::size_t n = _running.size();
    for (std::size_t i = 0; i < n; ++i) {
        Data& t = *_all[_running[i]];
        Step(t, t.unscaled ? unscaledDt : dt);
    }
    --_walking;
    if (_walking == 0) Compact();
}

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
    t.started = true;
    if (t.driver) t.driver->Capture();
}

void TweenSystem::Step(Data& t, float dt) {
    if (t.dead || t.nested || t.paused) return;
    if (t.linked && (!t.link || t.link->IsDestroyed())) {
        t.dead = true;
        return;
    }
    try {
        if (!t.started) {
            t.delayLeft -= dt;
            if (t.delayLeft > 0) return;
            dt = -t.delayLeft;
            t.delayLeft = 0;
            Start(t);
        }
        t.position += dt;
        const bool done = t.isSequence ? StepSequence(t, false) : StepValue(t);
        if (done && !t.dead) Finish(t);
    } catch (const std::exception& e) {
        Log::Error("Exception in tween update: {}", e.what());
        t.dead = true;
    }
}

bool TweenSystem::ApplyAt(Data& t, float p, bool infiniteAsOne) {
    const bool infinite = t.loops < 0 && !infiniteAsOne;
    const int loops = t.loops < 1 ? 1 : t.loops;
    const bool yoyo = t.loopType == LoopType::Yoyo;
    float u;
    bool done = false;
    if (t.duration <= 0 || (!infinite && p >= t.duration * static_cast<float>(loops))) {
        u = yoyo && loops % 2 == 0 ? 0.0f : 1.0f;
        done = true;
    } else {
        const float q = p < 0 ? 0 : p;
        const int loop = static_cast<int>(std::floor(q / t.duration));
        u = (q - static_cast<float>(loop) * t.duration) / t.duration;
        if (yoyo && loop % 2 == 1) u = 1 - u;
    }
    if (t.driver) t.driver->Apply(Evaluate(t.ease, u));
    return done;
}

bool TweenSystem::StepValue(Data& t) {
    if (t.loops < 0 && t.duration > 0) {
        // Endless tweens keep their clock small so it never loses precision.
        const float period = t.duration * (t.loopType == LoopType::Yoyo ? 2.0f : 1.0f);
        if (t.position >= period) t.position = std::fmod(t.position, period);
    }
    return ApplyAt(t, t.position, false) && t.loops >= 0;
}

void TweenSystem::Finish(Data& t) {
    t.dead = true;
    auto fn = std::move(t.onComplete);
    t.onComplete = nullptr;
    RunCallback(fn);
}

void TweenSystem::CompleteNow(Data& t) {
    if (t.dead) return;
    if (t.linked && (!t.link || t.link->IsDestroyed())) {
        t.dead = true;
        return;
    }
    if (!t.started) Start(t);
    if (t.isSequence) {
        StepSequence(t, true);
    } else if (t.loops < 0) {
        // Endless: land on the end of the current play.
        if (t.driver) t.driver->Apply(1.0f);
    } else {
        ApplyAt(t, t.duration * static_cast<float>(t.loops < 1 ? 1 : t.loops), false);
    }
    if (!t.dead) Finish(t);
}

// ---- sequences ----

bool TweenSystem::StepSequence(Data& s, bool toEnd) {
    const float d = s.duration;
    const bool infinite = s.loops < 0;
    const int loops = s.loops < 1 ? 1 : s.loops;
    int targetLoop;
    float targetElapsed;
    bool done = false;
    if (d <= 0) {
        targetLoop = infinite ? s.curLoop : loops - 1;
        targetElapsed = 0;
        done = true;
    } else if (toEnd) {
        targetLoop = infinite ? s.curLoop : loops - 1;
        targetElapsed = d;
        done = true;
    } else if (!infinite && s.position >= d * static_cast<float>(loops)) {
        targetLoop = loops - 1;
        targetElapsed = d;
        done = true;
    } else {
        targetLoop = static_cast<int>(std::floor(s.position / d));
        targetElapsed = s.position - static_cast<float>(targetLoop) * d;
    }
    while (s.curLoop < targetLoop) {
        RenderLoop(s, s.curLoop, s.curElapsed, d);
        if (s.dead) return false;
        ++s.curLoop;
        s.curElapsed = Before;
        if (s.loopType == LoopType::Restart) Rewind(s);
    }
    RenderLoop(s, targetLoop, s.curElapsed, targetElapsed);
    s.curElapsed = targetElapsed;
    if (infinite && s.curLoop >= 2) {
        const int k = s.curLoop / 2 * 2;  // keeps the yoyo direction
        s.curLoop -= k;
        s.position -= static_cast<float>(k) * d;
    }
    return done;
}

void TweenSystem::RenderLoop(Data& s, int loop, float fromElapsed, float toElapsed) {
    const float d = s.duration;
    const bool backward = s.loopType == LoopType::Yoyo && loop % 2 == 1;
    auto timeAt = [&](float e) {
        if (e < 0) return backward ? d + 1 : Before;
        if (d <= 0) return 0.0f;
        const float u = e / d;
        return d * Evaluate(s.ease, backward ? 1 - u : u);
    };
    if (backward)
        RenderBackward(s, timeAt(fromElapsed), timeAt(toElapsed));
    else
        RenderForward(s, timeAt(fromElapsed), timeAt(toElapsed));
}

void TweenSystem::RenderForward(Data& s, float from, float to) {
    for (std::size_t i = 0; i < s.items.size() && !s.dead; ++i) {
        auto& item = s.items[i];
        if (item.child) {
            Data& c = *item.child;
            if (to < item.at) continue;
            if (from >= item.at + ChildSpan(c) && c.completeFired) continue;
            ChildGoto(c, to - item.at, true);
        } else if (item.at > from && item.at <= to) {
            RunCallback(item.callback);
        }
    }
}

void TweenSystem::RenderBackward(Data& s, float from, float to) {
    for (std::size_t i = s.items.size(); i-- > 0 && !s.dead;) {
        auto& item = s.items[i];
        if (!item.child) continue;
        Data& c = *item.child;
        if (item.at > from || item.at + ChildSpan(c) < to) continue;
        ChildGoto(c, to - item.at, false);
    }
}

void TweenSystem::Rewind(Data& s) {
    // Later items first, so a property tweened twice ends on the first tween's start value.
    for (std::size_t i = s.items.size(); i-- > 0;) {
        Data* c = s.items[i].child;
        if (!c) continue;
        c->completeFired = false;
        if (c->started && !c->dead) ChildGoto(*c, c->delay, false);
    }
}

void TweenSystem::ChildGoto(Data& c, float local, bool forward) {
    if (c.dead) return;
    if (c.linked && (!c.link || c.link->IsDestroyed())) {
        c.dead = true;
        return;
    }
    const float p = local - c.delay;
    if (p < 0) {
        if (c.started) ApplyAt(c, 0, true);
        return;
    }
    if (!c.started) Start(c);
    const bool done = ApplyAt(c, p, true);
    if (done && forward && !c.completeFired) {
        c.completeFired = true;
        RunCallback(c.onComplete);
    }
}

void TweenSystem::AddChild(Data& s, std::uint64_t childId, float at, const char* op) {
    Data* c = Find(childId);
    const char* why = nullptr;
    if (s.started || s.dead)
        why = "the sequence has already started";
    else if (!c || c->dead)
        why = "the tween is no longer active";
    else if (c == &s)
        why = "a sequence can't contain itself";
    else if (c->isSequence)
        why = "sequences can't be nested";
    else if (c->nested)
        why = "the tween already belongs to a sequence";
    else if (c->started)
        why = "the tween has already started";
    if (why) {
        Log::Warning("Sequence.{} ignored: {}", op, why);
        return;
    }
    c->nested = true;
    if (at < 0) at = 0;
    auto pos = std::upper_bound(s.items.begin(), s.items.end(), at,
                                [](float t, const detail::SequenceItem& item) { return t < item.at; });
    s.items.insert(pos, detail::SequenceItem{at, c, {}});
    s.lastStart = at;
    s.duration = std::max(s.duration, at + ChildSpan(*c));
}

// ---- handles ----

bool Tween::IsActive() const {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    return d && !d->dead;
}

bool Tween::IsPlaying() const {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    return d && !d->dead && !d->paused;
}

void Tween::Kill(bool complete) const {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d || d->dead) return;
    if (complete)
        s->CompleteNow(*d);
    else
        d->dead = true;
}

Tween& Tween::Pause() {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->paused = false;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d) return *this;
    if (d->started || d->nested) {
        Log::Warning("Tween.SetDelay ignored: the tween has already started or belongs to a sequence");
        return *this;
    }
    d->delay = d->delayLeft = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int n, LoopType type) {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d) return *this;
    if (d->nested) {
        Log::Warning("Tween.SetLoops ignored: the tween belongs to a sequence");
        return *this;
    }
    d->loops = n < 0 ? -1 : (n == 0 ? 1 : n);
    d->loopType = type;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) d->target = target;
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
        if (auto* d = s->Find(_id)) d->unscaled = unscaledTime;
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) s->AddChild(*d, tween.Id(), d->duration, "Append");
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (auto* s = TweenSystem::Current())
        if (auto* d = s->Find(_id)) s->AddChild(*d, tween.Id(), d->lastStart, "Join");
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
    if (d->started) {
        Log::Warning("Sequence.AppendInterval ignored: the sequence has already started");
        return *this;
    }
    d->lastStart = d->duration;
    d->duration += seconds > 0 ? seconds : 0;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d) return *this;
    return InsertCallback(d->duration, std::move(fn));
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    if (!d) return *this;
    if (d->started) {
        Log::Warning("Sequence.InsertCallback ignored: the sequence has already started");
        return *this;
    }
    if (time < 0) time = 0;
    auto pos = std::upper_bound(d->items.begin(), d->items.end(), time,
                                [](float t, const detail::SequenceItem& item) { return t < item.at; });
    d->items.insert(pos, detail::SequenceItem{time, nullptr, std::move(fn)});
    d->lastStart = time;
    d->duration = std::max(d->duration, time);
    return *this;
}

float Sequence::Duration() const {
    auto* s = TweenSystem::Current();
    auto* d = s ? s->Find(_id) : nullptr;
    return d ? d->duration : 0;
}

}  // namespace platform
