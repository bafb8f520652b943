/*
 * Turns a choice of state into a Play on layer 0 of the player. Play, Enabled and Frame all change
 * state through Enter, which keeps the current index and the ended flag in step. Created has to
 * find the player first: without one, Enter does nothing and no state becomes current.
 */
#include "platform/anim/Animator.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

Animator& Animator::AddState(StateDef state) {
    _states.push_back(std::move(state));
    return *this;
}

Animator& Animator::AddTransition(TransitionDef transition) {
    _transitions.push_back(std::move(transition));
    return *this;
}

// The trigger flag counts only when the parameter is created. The reference points into a vector,
// so use it before another name is added.
Animator::Param& Animator::ParamFor(std::string_view name, bool trigger) {
    for (Param& p : _params)
        if (p.Name == name) return p;
    _params.push_back({std::string(name), 0, trigger, false});
    return _params.back();
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (const Param& p : _params)
        if (p.Name == name) return &p;
    return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
    Param& p = ParamFor(name, true);
    // Also turns a parameter first made by SetFloat into a trigger.
    p.Trigger = true;
    p.Set = true;
}

void Animator::ResetTrigger(std::string_view name) {
    ParamFor(name, true).Set = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->Trigger && p->Set;
}

void Animator::SetFloat(std::string_view name, float value) {
    ParamFor(name, false).Value = value;
}

float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? p->Value : 0.0f;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return _current >= 0 ? _states[static_cast<std::size_t>(_current)].Name : none;
}

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].Name == name) return static_cast<int>(i);
    return -1;
}

void Animator::Play(std::string_view stateName, float fadeDuration) {
    const int i = FindState(stateName);
    if (i < 0) {
        Log::Warning("Animator on '{}' has no state '{}'", Object().Name(), stateName);
        return;
    }
    Enter(i, fadeDuration);
}

void Animator::Enter(int index, float fade) {
    if (!_player) return;
    _current = index;
    _ended = false;
    StateDef& s = _states[static_cast<std::size_t>(index)];
    AnimationLayer& base = _player->Layer(0);
    AnimationState* state = s.Blend ? base.Play(*s.Blend, fade) : base.Play(s.Clip, fade);
    // The index check ignores the end of a clip already left: if state 0 ends after state 1 was
    // entered, the flag stays clear. Blends get no callback, so AtEnd does not fire from them.
    if (state && !s.Blend)
        state->OnEnd = [this, index] {
            if (_current == index) _ended = true;
        };
}

void Animator::Created() {
    _player = GetComponent<AnimationPlayer>();
    if (!_player)
        Log::Warning("Animator on '{}' has no AnimationPlayer; it animates nothing", Object().Name());
}

void Animator::Enabled() {
    if (_player) Subscribe(_player->OnAnimationEvent, [this](const std::string& name) { Relay(name); });
    // Enabling again keeps the current state. An unknown default name falls back to the first
    // state.
    if (_current < 0 && !_states.empty()) {
        const int i = _defaultState.empty() ? 0 : FindState(_defaultState);
        Enter(i < 0 ? 0 : i, 0);
    }
}

void Animator::Frame() {
    if (!_player || _current < 0) return;
    StateDef& cur = _states[static_cast<std::size_t>(_current)];
    if (cur.Blend && !cur.BlendParameter.empty())
        if (AnimationState* st = _player->Layer(0).FindState(*cur.Blend))
            st->Parameter = GetFloat(cur.BlendParameter);
    for (TransitionDef& t : _transitions) {
        // With From empty, a transition to the current state is skipped; with From named, it may
        // re-enter that same state.
        if (!t.From.empty() ? t.From != cur.Name : t.To == cur.Name) continue;
        bool fire = false;
        // The first condition filled in decides alone: a trigger hides the float test, and either
        // hides AtEnd.
        if (!t.Trigger.empty()) {
            Param& p = ParamFor(t.Trigger, true);
            if (p.Set) {
                p.Set = false;
                fire = true;
            }
        } else if (!t.FloatParameter.empty()) {
            const float v = GetFloat(t.FloatParameter);
            // Both comparisons are strict: at threshold 0.5, a value of exactly 0.5 fires neither
            // way.
            fire = t.Greater ? v > t.Threshold : v < t.Threshold;
        } else if (t.AtEnd) {
            fire = _ended;
        }
        if (!fire) continue;
        const int to = FindState(t.To);
        if (to >= 0) Enter(to, t.FadeDuration);
        // Ends the frame's search even when To names no state; the trigger is spent by then.
        return;
    }
}

void Animator::Describe(Description& d) const {
    d.Set("state", CurrentStateName());
    for (const Param& p : _params) d.Set(p.Name, p.Trigger ? (p.Set ? 1.0f : 0.0f) : p.Value);
}

}  // namespace platform
