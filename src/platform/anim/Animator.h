#pragma once
// A small state graph over an AnimationPlayer on the same object, driven by named parameters:
// triggers (set until a transition consumes them) and floats. Each state plays a clip, or a 1-D
// blend whose parameter follows a named float. Transitions leave a state (or any state) when a
// trigger is set, when a float crosses a threshold, or when the state's clip has ended; the
// first matching transition in the order added wins, once per frame. Clip events of whatever
// the player plays reach OnAnimationEvent.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

class Animator : public Component {
public:
    struct StateDef {
        std::string Name{};
        ClipTransition Clip{};                         // used when Blend is empty
        std::optional<LinearMixerTransition> Blend{};  // parameter from BlendParameter
        std::string BlendParameter{};
    };
    struct TransitionDef {
        std::string From{};  // empty: from any state other than To
        std::string To{};
        std::string Trigger{};         // fires when set (and consumes it)
        std::string FloatParameter{};  // or: fires when the float is above/below Threshold
        float Threshold = 0;
        bool Greater = true;
        bool AtEnd = false;  // or: fires when From's clip has ended
        float FadeDuration = 0.2f;
    };

    Animator& AddState(StateDef state);
    Animator& AddTransition(TransitionDef transition);
    // The state entered when the animator is first enabled (default: the first added).
    void SetDefaultState(std::string name) { _defaultState = std::move(name); }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    const std::string& CurrentStateName() const;
    void Play(std::string_view stateName, float fadeDuration = 0);

    // Relayed clip events ("Attack" on a guide's swing).
    Event<const std::string&> OnAnimationEvent;

    AnimationPlayer* Player() const { return _player; }

    void Describe(Description& d) const override;
    void Created() override;
    void Enabled() override;
    void Frame() override;

private:
    struct Param {
        std::string Name;
        float Value = 0;
        bool Trigger = false;
        bool Set = false;
    };
    Param& ParamFor(std::string_view name, bool trigger);
    const Param* FindParam(std::string_view name) const;
    int FindState(std::string_view name) const;
    void Enter(int index, float fade);
    void Relay(const std::string& name) { OnAnimationEvent.Raise(name); }

    AnimationPlayer* _player = nullptr;
    std::vector<StateDef> _states;
    std::vector<TransitionDef> _transitions;
    std::vector<Param> _params;
    std::string _defaultState;
    int _current = -1;
    bool _ended = false;
};

}  // namespace platform
