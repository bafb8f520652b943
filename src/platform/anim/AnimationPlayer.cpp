/*
 * Turns the clips and blends in play into bone transforms, animated float values and callbacks.
 * Evaluate drives it: each layer moves its weight and its states' weights and times, then the
 * weighted samples are summed in a Blend accumulator and laid over the layers below. The result
 * goes to the bones before the IK pass, because IK reads the nodes' world positions. Ends and clip
 * events noticed while time advances are just recorded, and run once the pose and IK are finished.
 * States are created on first play and then kept and reused by their layer, so a pointer to one
 * stays valid as long as the layer lives.
 */
#include "platform/anim/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {

// Weighted sum of poses and floats; rotations are summed on one hemisphere and normalised.
struct Blend {
    // Running quaternion sums as plain vectors; they are not unit length until Resolve.
    std::array<Vec4, HumanBoneCount> Rotations{};
    Vec3 Hips{0};
    float Weight = 0;
    std::array<float, AnimationPlayer::MaxFloats> Floats{};
    // Weight gathered per curve slot, apart from Weight, so a clip without a given curve does not
    // pull that float toward zero.
    std::array<float, AnimationPlayer::MaxFloats> FloatWeights{};

    void AddPose(const Pose& p, float w) {
        for (std::size_t b = 0; b < HumanBoneCount; ++b) {
            Vec4 q(p.Rotations[b].x, p.Rotations[b].y, p.Rotations[b].z, p.Rotations[b].w);
            // q and -q are the same rotation. Without the flip, two similar poses stored with
            // opposite signs would cancel instead of averaging. The first pose meets a zero sum,
            // so its dot is 0 and it goes in unchanged.
            if (glm::dot(q, Rotations[b]) < 0) q = -q;
            Rotations[b] += q * w;
        }
        Hips += p.HipsOffset * w;
        Weight += w;
    }
    // Dividing each sum by its own length makes the result independent of the total weight. A sum
    // near zero, from no input or from rotations that cancel, has no direction and falls back to
    // identity, the rest pose.
    void Resolve(Pose& out) const {
        for (std::size_t b = 0; b < HumanBoneCount; ++b) {
            const Vec4& s = Rotations[b];
            const float len = glm::length(s);
            out.Rotations[b] =
                len > 1e-6f ? Quat(s.w / len, s.x / len, s.y / len, s.z / len) : Quat(1, 0, 0, 0);
        }
        out.HipsOffset = Weight > 0 ? Hips / Weight : Vec3(0);
    }
};

// Adds the clip's curves to the slots registered on the player. The state's time keeps growing
// over many cycles, so it is first brought into the clip's range: wrapped for a looping clip,
// clamped for a one-shot.
void AddFloats(const AnimationClip& clip, float time, float w, const std::array<std::string, 8>& names,
               std::size_t count, Blend& acc) {
    for (std::size_t i = 0; i < count; ++i) {
        if (const AnimationCurve* c = clip.FindCurve(names[i])) {
            float t = time;
            if (clip.IsLooping()) {
                t = std::fmod(t, clip.Length());
                // fmod keeps the sign of its input: in a 2 s clip, -0.3 stays -0.3 and is moved to
                // 1.7 here.
                if (t < 0) t += clip.Length();
            } else {
                t = std::clamp(t, 0.0f, clip.Length());
            }
            acc.Floats[i] += c->Evaluate(t) * w;
            acc.FloatWeights[i] += w;
        }
    }
}

// Weight change per second. FixedSpeed takes duration as the time of a full 0 to 1 fade, so going
// from 0.5 to 1 over 0.2 s runs at 5 per second and ends after 0.1 s. FixedDuration divides the
// actual gap, giving 2.5 per second and the whole 0.2 s. Infinity means the target is reached in
// one step.
float FadeSpeed(float from, float to, float duration, FadeMode mode) {
    if (duration <= 0) return std::numeric_limits<float>::infinity();
    if (mode == FadeMode::FixedSpeed) return 1.0f / duration;
    const float gap = std::fabs(to - from);
    return gap > 0 ? gap / duration : std::numeric_limits<float>::infinity();
}

float MoveTowards(float v, float target, float maxDelta) {
    // The slack absorbs rounding, so a fade of exactly N frames ends on its Nth frame.
    if (std::fabs(target - v) <= maxDelta + 1e-5f) return target;
    return v + (target > v ? maxDelta : -maxDelta);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AnimationState

float AnimationState::Length() const {
    // The fallback of 1 second, here and for a blend without weighted synchronised children, keeps
    // callers from dividing by zero.
    if (!_isMixer) return _clip ? _clip->Length() : 1;
    float sum = 0, weights = 0;
    for (const Child& c : _children) {
        if (!c.Synchronize || c.Weight <= 0 || !c.Transition.Clip) continue;
        // A child played at double speed counts with half its length. The absolute value lets
        // reversed children count too, and the floor avoids a division by zero.
        const float speed = std::max(1e-4f, std::fabs(c.Transition.Speed));
        sum += c.Weight * c.Transition.Clip->Length() / speed;
        weights += c.Weight;
    }
    // Example: children of 1 s and 2 s at speed 1 and weights 0.5 each give 1.5 s, so the shared
    // cycle slows smoothly as the blend shifts to the longer clip.
    return weights > 0 ? sum / weights : 1;
}

// Also moves the children's own clocks, so unsynchronised children jump to the same phase. The end
// flags are left as they are; Restart is the variant that re-arms them.
void AnimationState::SetNormalizedTime(float t) {
    _normalized = t;
    if (_isMixer)
        for (Child& c : _children)
            if (c.Transition.Clip) c.Time = t * c.Transition.Clip->Length();
}

float AnimationState::ChildNormalizedTime(std::size_t i) const {
    if (i >= _children.size()) return 0;
    const Child& c = _children[i];
    if (c.Synchronize || !c.Transition.Clip) return _normalized;
    return c.Time / c.Transition.Clip->Length();
}

void AnimationState::Restart(float normalized) {
    SetNormalizedTime(normalized);
    _endFired = false;
    _endPending = false;
}

// Gives weight to at most two neighbouring children, summing to 1. Thresholds must be in ascending
// order, since the first and last are taken as the ends of the range, and a Parameter outside it
// holds the nearest end child.
void AnimationState::UpdateChildWeights() {
    const std::size_t n = _children.size();
    for (Child& c : _children) c.Weight = 0;
    if (n == 0) return;
    if (n == 1 || Parameter <= _children.front().Threshold) {
        _children.front().Weight = 1;
        return;
    }
    if (Parameter >= _children.back().Threshold) {
        _children.back().Weight = 1;
        return;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float a = _children[i].Threshold, b = _children[i + 1].Threshold;
        if (Parameter >= a && Parameter <= b) {
            // Thresholds 0 and 2 with Parameter 0.5 give f = 0.25, so weights 0.75 and 0.25. Two
            // equal thresholds would divide by zero and give the lower child everything.
            const float f = b > a ? (Parameter - a) / (b - a) : 0;
            _children[i].Weight = 1 - f;
            _children[i + 1].Weight = f;
            return;
        }
    }
}

// Moves the state's time by dt, which already includes the player's speed. allowEnd is false on a
// layer that is being faded out, which silences both clip events and the end.
void AnimationState::Advance(float dt, bool allowEnd, AnimationPlayer& player) {
    const float before = _normalized;
    if (_isMixer) {
        // The weights must be fresh before Length is asked, because the length of the blend's
        // cycle depends on them.
        UpdateChildWeights();
        const float length = Length();
        _normalized += dt * Speed / std::max(1e-4f, length);
        // Synchronised children need no step of their own: Evaluate derives their time from
        // _normalized. The others run in seconds at their own transition speed.
        for (Child& c : _children)
            if (!c.Synchronize) c.Time += dt * Speed * c.Transition.Speed;
    } else if (_clip) {
        const float prevTime = before * _clip->Length();
        _normalized += dt * Speed / _clip->Length();
        // Clip events between the previous and the new time, across a loop's wrap.
        if (_weight > 0 && !_clip->Events().empty() && allowEnd) {
            const float len = _clip->Length();
            const float newTime = _normalized * len;
            for (const auto& e : _clip->Events()) {
                bool crossed = false;
                if (_clip->IsLooping()) {
                    // Counts how many times the event's moment has passed up to each time. With a
                    // 2 s clip and an event at 0.5 s, going from 2.4 to 2.6 moves the count from 0
                    // to 1, so it fires. A step that spans several cycles still fires the event
                    // once.
                    const float k0 = std::floor((prevTime - e.Time) / len);
                    const float k1 = std::floor((newTime - e.Time) / len);
                    crossed = k1 > k0;
                } else {
                    // The previous time is excluded and the new one included, so an event landing
                    // exactly on a frame's time does not fire again on the next frame.
                    crossed = prevTime < e.Time && newTime >= e.Time;
                }
                if (crossed) player.QueueEvent(e.Name);
            }
        }
    }
    // Needs a real crossing in this step. An infinite NormalizedEndTime, as blends get, is never
    // crossed.
    if (allowEnd && !_endFired && before < NormalizedEndTime && _normalized >= NormalizedEndTime) {
        _endFired = true;
        // The callback must already be set when the end is crossed; one assigned later is not run
        // for this pass.
        _endPending = static_cast<bool>(OnEnd);
    }
}

// ---------------------------------------------------------------------------------------------
// AnimationLayer

AnimationState* AnimationLayer::FindState(const ClipTransition& transition) const {
    // States are matched by clip, not by transition, so two transitions with the same clip share
    // one state on a layer.
    for (const auto& s : _states)
        if (!s->_isMixer && s->_key == transition.Clip.get()) return s.get();
    return nullptr;
}

AnimationState* AnimationLayer::FindState(const LinearMixerTransition& blend) const {
    // A blend is recognised by the address of its definition. Playing a copy creates a second
    // state, so callers should keep one definition object and pass that.
    for (const auto& s : _states)
        if (s->_isMixer && s->_key == &blend) return s.get();
    return nullptr;
}

AnimationState& AnimationLayer::StateFor(const ClipTransition& transition) {
    if (AnimationState* s = FindState(transition)) return *s;
    auto state = std::make_unique<AnimationState>();
    state->_key = transition.Clip.get();
    // The state shares ownership of the clip, which also keeps alive the event names that
    // QueueEvent points to.
    state->_clip = transition.Clip;
    _states.push_back(std::move(state));
    return *_states.back();
}

AnimationState& AnimationLayer::StateFor(const LinearMixerTransition& blend) {
    AnimationState* s = FindState(blend);
    if (!s) {
        auto state = std::make_unique<AnimationState>();
        state->_isMixer = true;
        state->_key = &blend;
        // Set just on creation, so a Parameter the caller has changed survives the next play.
        state->Parameter = blend.DefaultParameter;
        _states.push_back(std::move(state));
        s = _states.back().get();
    }
    // The definition may have changed since the last play (a skin swaps a clip).
    if (s->_children.size() != blend.Children.size()) s->_children.resize(blend.Children.size());
    // Refreshes the definition's fields and leaves each child's Time and Weight, so replaying a
    // visible blend does not make it jump.
    for (std::size_t i = 0; i < blend.Children.size(); ++i) {
        s->_children[i].Transition = blend.Children[i].Transition;
        s->_children[i].Threshold = blend.Children[i].Threshold;
        s->_children[i].Synchronize = blend.Children[i].Synchronize;
    }
    return *s;
}

AnimationState* AnimationLayer::Play(const ClipTransition& transition) {
    return Play(transition, transition.FadeDuration, FadeMode::FixedSpeed);
}

AnimationState* AnimationLayer::Play(const ClipTransition& transition, float fadeDuration, FadeMode mode) {
    if (!transition.Clip) return nullptr;
    AnimationState& state = StateFor(transition);
    state.Speed = transition.Speed;
    state.NormalizedEndTime = transition.EndTime();
    // Zero or less, and NaN, all mean no automatic fade-out.
    state.FadeOutDuration = transition.FadeOutDuration > 0 ? transition.FadeOutDuration : 0;
    return Begin(state, transition.NormalizedStartTime, fadeDuration, mode);
}

AnimationState* AnimationLayer::Play(const LinearMixerTransition& blend) {
    return Play(blend, blend.FadeDuration, FadeMode::FixedSpeed);
}

AnimationState* AnimationLayer::Play(const LinearMixerTransition& blend, float fadeDuration, FadeMode mode) {
    if (blend.Children.empty()) return nullptr;
    AnimationState& state = StateFor(blend);
    state.Speed = blend.Speed;
    state.NormalizedEndTime = std::numeric_limits<float>::infinity();
    state.FadeOutDuration = 0;
    // NaN stands for "no start time asked": Begin then continues a visible state and restarts a
    // hidden one.
    return Begin(state, std::numeric_limits<float>::quiet_NaN(), fadeDuration, mode);
}

// Common end of every Play: settles where the state starts, resets its end handling, then sets the
// fades. Play writes Speed and NormalizedEndTime beforehand because the end check here uses them.
AnimationState* AnimationLayer::Begin(AnimationState& state, float normalizedStart, float fadeDuration,
                                      FadeMode mode) {
    _endFading = false;
    // A layer that has faded out entirely starts over: nothing of its last use shows through.
    if (_weight <= 0 && _targetWeight <= 0)
        for (auto& s : _states) {
            s->_weight = s->_targetWeight = 0;
            s->_playing = false;
        }
    // Read after the reset above, so a state left over from a layer that had faded out counts as
    // hidden and starts over.
    const bool visible = state._playing && state._weight > 0;
    if (!std::isnan(normalizedStart))
        state.Restart(normalizedStart);
    else if (!visible)
        state.Restart(0);
    // A state that starts at or beyond its end counts as already ended.
    state._endFired = state._normalized >= state.NormalizedEndTime;
    state._endPending = false;
    // Callers must set OnEnd after Play returns, as anything set earlier is dropped here.
    state.OnEnd = nullptr;
    state._playing = true;
    _current = &state;

    // With the layer itself at weight 0 there is nothing to cross-fade from. The state takes full
    // weight at once and the layer's weight does the fading; fading both would multiply the two
    // and make the entry too slow at first.
    if (fadeDuration <= 0 || _weight <= 0) {
        for (auto& s : _states) {
            if (s.get() == &state) continue;
            s->_weight = s->_targetWeight = 0;
            s->_playing = false;
        }
        state._weight = state._targetWeight = 1;
        if (fadeDuration <= 0)
            SetWeight(1);
        else
            StartFade(1, fadeDuration);  // the layer comes into sight instead of the state
        return &state;
    }
    state._targetWeight = 1;
    state._fadeSpeed = FadeSpeed(state._weight, 1, fadeDuration, mode);
    for (auto& s : _states) {
        if (s.get() == &state) continue;
        s->_targetWeight = 0;
        // The other states fade out under the same mode. In FixedSpeed, one at 0.5 is gone in half
        // the time.
        s->_fadeSpeed = FadeSpeed(s->_weight, 0, fadeDuration, mode);
    }
    // Brings back a layer that was on its way out, or sits at partial weight; playing on a layer
    // implies full weight.
    if (_targetWeight < 1) {
        _targetWeight = 1;
        _fadeSpeed = FadeSpeed(_weight, 1, fadeDuration, mode);
    }
    return &state;
}

void AnimationLayer::Stop() {
    _endFading = false;
    for (auto& s : _states) {
        s->_weight = s->_targetWeight = 0;
        s->_playing = false;
        // Also clears the end flags, so an end already noticed this frame is not called after a
        // stop.
        s->Restart(0);
        s->OnEnd = nullptr;
    }
    _current = nullptr;
}

// Cancels a running fade. Setting 0 this way hides the layer but leaves its states as they are,
// unlike a completed StartFade to 0.
void AnimationLayer::SetWeight(float weight) {
    _endFading = false;
    _weight = _targetWeight = Math::Clamp01(weight);
    _fadeSpeed = 0;
}

void AnimationLayer::StartFade(float targetWeight, float duration) {
    _endFading = false;
    targetWeight = Math::Clamp01(targetWeight);
    if (duration <= 0) {
        SetWeight(targetWeight);
        // Matches what Advance does when a timed fade reaches 0.
        if (targetWeight <= 0) Stop();
        return;
    }
    _targetWeight = targetWeight;
    _fadeSpeed = FadeSpeed(_weight, targetWeight, duration, FadeMode::FixedDuration);
}

// Called at the start of each Advance so the fade begins in the same step that finds the end near.
// It leaves alone a layer already heading to 0.
void AnimationLayer::FadeOutBeforeEnd(const AnimationPlayer& player) {
    AnimationState* s = _current;
    if (_endFading || !s || !(s->FadeOutDuration > 0) || !(_targetWeight > 0)) return;
    if (!s->_playing || s->_endFired || s->_isMixer || !s->_clip) return;
    // Cycles per second in real time: a 2 s clip at speed 1 gives 0.5, so at 0.9 of the way to an
    // end of 1 there are 0.2 s left. The player's speed belongs here because fades run on unscaled
    // dt.
    const float rate = s->Speed * player.Speed / std::max(1e-4f, s->_clip->Length());  // per second
    if (!(rate > 0)) return;
    const float left = (s->NormalizedEndTime - s->_normalized) / rate;
    if (left > s->FadeOutDuration) return;
    // Reaches 0 as the clip reaches its end, from whatever weight the layer has now.
    _targetWeight = 0;
    // Uses the time really left instead of FadeOutDuration: full weight with 0.2 s to go fades at
    // 5 per second.
    _fadeSpeed = _weight / std::max(1e-4f, left);
    _endFading = true;
}

// Fades use plain dt while the states' times also take the player's speed, so slowing playback
// does not stretch the fades.
void AnimationLayer::Advance(float dt, AnimationPlayer& player) {
    FadeOutBeforeEnd(player);
    if (_weight != _targetWeight) {
        _weight = MoveTowards(_weight, _targetWeight, _fadeSpeed * dt);
        // A fade toward the clip's end keeps the clip playing to that end, for its callback.
        if (_weight <= 0 && _targetWeight <= 0 && !_endFading) {
            // Returning at once means the states are not advanced, so no end or event comes from a
            // layer that has just gone.
            Stop();
            return;
        }
    }
    const bool allowEnd = !(_targetWeight <= 0) || _endFading;
    for (auto& s : _states) {
        AnimationState& st = *s;
        if (st._weight != st._targetWeight)
            st._weight = MoveTowards(st._weight, st._targetWeight, st._fadeSpeed * dt);
        // A state that has faded out stops advancing. Its weight of 0 is what makes the next Play
        // without a start time restart it.
        if (st._weight <= 0 && st._targetWeight <= 0) st._playing = false;
        if (st._playing) st.Advance(dt * player.Speed, allowEnd, player);
    }
}

// ---------------------------------------------------------------------------------------------
// AnimationPlayer

AnimationPlayer::AnimationPlayer() {
    _layers.push_back(std::make_unique<AnimationLayer>());
    _layers[0]->SetWeight(1);
}

AnimationPlayer::~AnimationPlayer() = default;

AnimationLayer& AnimationPlayer::Layer(std::size_t index) {
    while (_layers.size() <= index) _layers.push_back(std::make_unique<AnimationLayer>());
    // Layers are held by pointer, so this reference stays good when more layers are added later.
    return *_layers[index];
}

// Finds the bones and takes their current local transforms as the rest pose. Call it while the
// figure stands in rest, otherwise the animated pose becomes the base for all later frames. A bone
// that is not found stays null and is skipped when writing.
void AnimationPlayer::BindRig() {
    _boneCount = 0;
    for (std::size_t b = 0; b < HumanBoneCount; ++b) {
        _bones[b] = nullptr;
        const std::string_view name = HumanBoneName(static_cast<HumanBone>(b));
        // Depth-first under the figure's root, the root itself excluded.
        std::vector<SceneNode*> open(Node().Children().begin(), Node().Children().end());
        while (!open.empty()) {
            SceneNode* n = open.back();
            open.pop_back();
            if (n->Object().Name() == name) {
                _bones[b] = n;
                break;
            }
            // Newly found children go to the back and are taken from there, which makes the search
            // depth-first. If a name occurs twice, the first node reached is used.
            open.insert(open.end(), n->Children().begin(), n->Children().end());
        }
        if (_bones[b]) {
            _restPositions[b] = _bones[b]->LocalPosition();
            _restRotations[b] = _bones[b]->LocalRotation();
            ++_boneCount;
        }
    }
}

// Slots are handed out in order and not given back, so an index can be kept by the caller.
int AnimationPlayer::FloatIndex(std::string_view name) {
    for (std::size_t i = 0; i < _floatCount; ++i)
        if (_floatNames[i] == name) return static_cast<int>(i);
    if (_floatCount >= MaxFloats) return -1;
    _floatNames[_floatCount] = std::string(name);
    return static_cast<int>(_floatCount++);
}

float AnimationPlayer::GetFloat(int index) const {
    // The -1 that FloatIndex returns when full is accepted here and reads as 0.
    return index >= 0 && static_cast<std::size_t>(index) < _floatCount ? _floatValues[index] : 0.0f;
}

float AnimationPlayer::GetFloat(std::string_view name) const {
    for (std::size_t i = 0; i < _floatCount; ++i)
        if (_floatNames[i] == name) return _floatValues[i];
    return 0;
}

// Keeps a pointer and not a copy, to avoid allocating during the walk; the name must live until
// Evaluate raises it. Events beyond the fixed capacity in one frame are dropped.
void AnimationPlayer::QueueEvent(const std::string& name) {
    if (_pendingEventCount < _pendingEvents.size()) _pendingEvents[_pendingEventCount++] = &name;
}

void AnimationPlayer::Evaluate(float dt) {
    // All layers advance before anything is sampled, so the whole pose belongs to the same moment.
    for (auto& layer : _layers) layer->Advance(dt, *this);

    // Blend the layers over the rest pose.
    Pose pose;
    // Starts at 0 each frame, so a float that no playing clip drives returns to 0.
    std::array<float, MaxFloats> floats{};
    for (std::size_t li = 0; li < _layers.size(); ++li) {
        const AnimationLayer& layer = *_layers[li];
        if (layer._weight <= 0) continue;
        Blend acc;
        Pose sample;
        for (const auto& s : layer._states) {
            const AnimationState& st = *s;
            if (st._weight <= 0) continue;
            if (!st._isMixer) {
                if (!st._clip) continue;
                const float t = st._normalized * st._clip->Length();
                st._clip->Sample(t, sample);
                acc.AddPose(sample, st._weight);
                AddFloats(*st._clip, t, st._weight, _floatNames, _floatCount, acc);
                continue;
            }
            for (const auto& c : st._children) {
                if (c.Weight <= 0 || !c.Transition.Clip) continue;
                const AnimationClip& clip = *c.Transition.Clip;
                const float t = c.Synchronize ? st._normalized * clip.Length() : c.Time;
                clip.Sample(t, sample);
                // A child's share is its weight within the blend times the state's own weight: 0.5
                // of a state at 0.4 counts 0.2.
                const float w = st._weight * c.Weight;
                acc.AddPose(sample, w);
                AddFloats(clip, t, w, _floatNames, _floatCount, acc);
            }
        }
        // A layer with nothing visible leaves the pose below untouched.
        if (acc.Weight <= 0) continue;
        Pose layerPose;
        acc.Resolve(layerPose);
        // While a layer's states sum to less than 1, the pose below shows through: states at 0.4
        // on a full layer blend at 0.4. Sums above 1 are capped because Resolve already averaged
        // them.
        const float a = layer._weight * std::min(1.0f, acc.Weight);
        // The base layer covers the whole body and ignores its mask.
        const bool all = li == 0;
        for (std::size_t b = 0; b < HumanBoneCount; ++b)
            if (all || layer._mask.Has(static_cast<HumanBone>(b)))
                pose.Rotations[b] = glm::slerp(pose.Rotations[b], layerPose.Rotations[b], a);
        if (all || layer._mask.Has(HumanBone::Hips))
            pose.HipsOffset = glm::mix(pose.HipsOffset, layerPose.HipsOffset, a);
        for (std::size_t i = 0; i < _floatCount; ++i) {
            if (acc.FloatWeights[i] <= 0) continue;
            const float v = acc.Floats[i] / acc.FloatWeights[i];
            const float fa = layer._weight * std::min(1.0f, acc.FloatWeights[i]);
            // Same layering as for the bones: 0.2 from below and a value of 1 at fa 0.5 give 0.6.
            floats[i] = floats[i] + (v - floats[i]) * fa;
        }
    }
    _pose = pose;
    _floatValues = floats;
    WritePose();

    // IK: goals start at the animated feet; the pass may move them and set weights.
    if (HasRig()) {
        bool anyIK = false;
        for (std::size_t li = 0; li < _layers.size(); ++li) {
            if (!_layers[li]->ApplyAnimatorIK) continue;
            if (!anyIK) {
                // The goals are seeded once, before the first IK layer's callback, so later layers
                // see what earlier ones set. The goals' weights are not reset and carry over from
                // frame to frame until changed.
                anyIK = true;
                const HumanBone feet[2] = {HumanBone::LeftFoot, HumanBone::RightFoot};
                for (int g = 0; g < 2; ++g)
                    if (SceneNode* f = Bone(feet[g])) {
                        _goals[g].Position = f->Position();
                        _goals[g].Rotation = f->Rotation();
                    }
            }
            if (OnAnimatorIK) OnAnimatorIK(static_cast<int>(li));
        }
        // The legs are solved once, after every layer's callback has had its say.
        if (anyIK) {
            SolveLeg(HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, _goals[0]);
            SolveLeg(HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, _goals[1]);
        }
    }

    // Callbacks last. Walk by index: a callback may start states on any layer.
    for (std::size_t li = 0; li < _layers.size(); ++li)
        for (std::size_t si = 0; si < _layers[li]->_states.size(); ++si) {
            AnimationState& st = *_layers[li]->_states[si];
            if (!st._endPending) continue;
            // Cleared before the call, so the flag is down whatever the callback does to this
            // state.
            st._endPending = false;
            // A copy: the callback may replace OnEnd by playing this state again.
            if (auto fn = st.OnEnd) fn();
        }
    const std::size_t events = _pendingEventCount;
    _pendingEventCount = 0;
    for (std::size_t i = 0; i < events; ++i) OnAnimationEvent.Raise(*_pendingEvents[i]);
}

void AnimationPlayer::WritePose() {
    for (std::size_t b = 0; b < HumanBoneCount; ++b) {
        SceneNode* n = _bones[b];
        if (!n) continue;
        // The keyed rotation is applied within the bone's rest frame. Every bound bone is
        // rewritten each frame, so the last frame's IK does not accumulate.
        n->SetLocalRotation(_restRotations[b] * _pose.Rotations[b]);
        if (b == Index(HumanBone::Hips)) n->SetLocalPosition(_restPositions[b] + _pose.HipsOffset);
    }
}

// Two-bone solve: the knee is bent until the hip-to-foot distance is right, then the whole leg is
// swung toward the target. Does nothing if one of the three bones is missing.
void AnimationPlayer::SolveLeg(HumanBone upper, HumanBone lower, HumanBone foot, const IKGoal& goal) {
    SceneNode* a = Bone(upper);
    SceneNode* b = Bone(lower);
    SceneNode* c = Bone(foot);
    if (!a || !b || !c) return;
    if (goal.PositionWeight > 0) {
        const Vec3 pa = a->Position(), pb = b->Position(), pc = c->Position();
        // The weight blends the target and not the joint angles, so at 0.5 the foot aims halfway
        // between its animated place and the goal.
        const Vec3 target = glm::mix(pc, goal.Position, goal.PositionWeight);
        const float lab = glm::length(pb - pa), lbc = glm::length(pc - pb);
        if (lab > 1e-5f && lbc > 1e-5f) {
            // Keeps the triangle solvable, just short of fully straight or fully folded. With two
            // 0.4 m bones, a target 1 m away is treated as 0.7999 m.
            const float reach =
                std::clamp(glm::length(target - pa), std::fabs(lab - lbc) + 1e-4f, lab + lbc - 1e-4f);
            // Knee: from its current angle to the one the law of cosines asks for.
            const Vec3 ba = glm::normalize(pa - pb), bc = glm::normalize(pc - pb);
            const float current = std::acos(std::clamp(glm::dot(ba, bc), -1.0f, 1.0f));
            // With both bones 0.4 m and a reach of 0.4 m the cosine is 0.16 / 0.32 = 0.5, a knee
            // angle of 60 degrees. The clamp guards acos against rounding.
            const float wanted =
                std::acos(std::clamp((lab * lab + lbc * lbc - reach * reach) / (2 * lab * lbc), -1.0f, 1.0f));
            Vec3 axis = glm::cross(bc, ba);
            // A straight leg bends the way knees do: the shin swings back about the hips' right.
            if (glm::length(axis) < 1e-5f)
                axis = Bone(HumanBone::Hips) ? Bone(HumanBone::Hips)->Right() : Math::Right;
            axis = glm::normalize(axis);
            // A positive angle turns the shin toward the thigh and closes the knee; a negative one
            // opens it. Multiplying on the left applies the turn in world space.
            b->SetRotation(glm::angleAxis(current - wanted, axis) * b->Rotation());
            // Thigh: swing the hip-to-foot line onto the hip-to-target line.
            const Vec3 from = c->Position() - pa, to = target - pa;
            if (glm::length(from) > 1e-5f && glm::length(to) > 1e-5f)
                a->SetRotation(glm::rotation(glm::normalize(from), glm::normalize(to)) * a->Rotation());
        }
    }
    // Done after the leg has moved, since turning the thigh and shin carries the foot with them.
    if (goal.RotationWeight > 0)
        c->SetRotation(glm::slerp(c->Rotation(), goal.Rotation, goal.RotationWeight));
}

void AnimationPlayer::Describe(Description& d) const {
    d.Set("layers", static_cast<int>(_layers.size()));
    d.Set("bones", static_cast<int>(_boneCount));
    d.Set("speed", Speed);
    for (std::size_t li = 0; li < _layers.size(); ++li) {
        const AnimationLayer& l = *_layers[li];
        const std::string p = "layer" + std::to_string(li) + ".";
        d.Set(p + "weight", l.Weight());
        const AnimationState* s = l.CurrentState();
        // A dash marks a layer with no current state. A blend has no single clip to name, hence
        // the fixed word.
        d.Set(p + "state", s ? (s->IsMixer() ? std::string("blend") : s->Clip()->Name()) : std::string("-"));
        if (s) d.Set(p + "time", s->NormalizedTime());
    }
    for (std::size_t i = 0; i < _floatCount; ++i) d.Set("float." + _floatNames[i], _floatValues[i]);
}

void AnimationPlayer::Created() {
    BindRig();
}

void AnimationPlayer::Enabled() {
    if (auto* system = AnimationSystem::Current()) {
        system->Add(*this);
        // Set just when a system was there to join, so Disabled does not try to leave one this
        // player never entered.
        _registered = true;
    }
}

void AnimationPlayer::Disabled() {
    if (!_registered) return;
    _registered = false;
    // The system is looked up again instead of being stored, as there may be none by the time the
    // player is disabled.
    if (auto* system = AnimationSystem::Current()) system->Remove(*this);
}

}  // namespace platform
