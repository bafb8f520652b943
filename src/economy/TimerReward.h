#pragma once
// The timer gift: a badge that counts down and, once touched after the countdown, gives the next
// pet of a fixed list, one after another across launches. The countdown runs on game time while
// the badge is active, so time with the game closed does not count; the seconds left are stored
// at every step ("TimerRewardT") with the index of the gift ("NextReward").
//
// The badge is this component's object: it grows in when a countdown starts, pulses while the
// gift is ready, moves to the drop point and lets the gift's picture fall when touched, and is
// deactivated for good after the last gift. It starts 5 s after the first frame when the tutorial
// is complete, else when the tutorial ends. The pets are reached through IPetGifts.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "economy/IPetGifts.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"
#include "values/IPublicTimer.h"

namespace platform {
class Image;
class RectTransform;
class SceneNode;
}  // namespace platform

struct TimerRewardDef {
    std::vector<std::string> RewardPetIds{};  // pet ids of the gifts, in the order they are given
    std::vector<int> RewardTimers{};          // seconds of the countdown before each gift, 0..MaxTimer
    platform::Image* DropImage = nullptr;     // the gift's picture, which drops when taken
    // The drop's shape over its progress: rotation (x 125 degrees about z) and height scale over
    // 0..0.8, then height (x 200 reference pixels) over 0..0.2.
    platform::AnimationCurve DropRotation = platform::AnimationCurve::Constant(0);
    platform::AnimationCurve DropScale = platform::AnimationCurve::Constant(1);
    platform::AnimationCurve DropPosition = platform::AnimationCurve::Constant(0);
    platform::RectTransform* DropPoint = nullptr;  // where the badge moves when the gift is taken
    platform::SceneNode* PulseNode = nullptr;      // pulses while the gift is ready; unset: no pulse
    float StartDelay = 5;                          // seconds after the first frame, 0..60
    // The reveal of the given pet: its model's scale (0.01..10) and height in the view (-5..5 m).
    float RevealScale = 0.45f;
    float RevealOffset = -0.75f;
};

class TimerReward : public platform::Component, public IPublicTimer {
public:
    static constexpr const char* NextRewardKey = "NextReward";
    static constexpr const char* TimerKey = "TimerRewardT";
    static constexpr int MaxTimer = 7 * 24 * 3600;  // seconds: a week
    static constexpr std::chrono::seconds _second{1};

    explicit TimerReward(TimerRewardDef def = {});

    // Reads the stored gift and its countdown and starts counting (or hides the badge for good).
    void StartTimer();
    // The badge's touch: takes the gift when it is ready. Further touches until the pet is given
    // do nothing.
    void Click();

    std::chrono::seconds Timer() const override { return _timer; }
    platform::Event<std::chrono::seconds>& OnTimerUpdated() override { return _onTimerUpdated; }

    int NextReward() const { return _nextReward; }
    int TimerValue() const { return _timerValue; }
    int GiftCount() const { return static_cast<int>(_rewardPetIds.size()); }
    bool IsStarted() const { return _isStarted; }
    bool IsReady() const { return _isReady; }
    bool IsDropping() const { return _isDropping; }
    int Given() const { return _given; }

    void Created() override;
    void Enabled() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Routine Countdown();
    platform::Routine Drop();
    void GiveGift();
    void Hide();
    void StartPulse();
    void StopPulse();
    void ResetAnimation();
    platform::RectTransform* Rect() const;
    platform::RectTransform* DropRect() const;

    std::vector<std::string> _rewardPetIds;
    std::vector<int> _rewardTimers;
    platform::Image* _dropImage = nullptr;
    platform::AnimationCurve _dropRotation;
    platform::AnimationCurve _dropScale;
    platform::AnimationCurve _dropPosition;
    platform::RectTransform* _dropPoint = nullptr;
    platform::SceneNode* _pulseNode = nullptr;
    float _startDelay = 5;
    float _revealScale = 0.45f;
    float _revealOffset = -0.75f;

    // The badge's place, taken at creation: anchors and position of its rectangle.
    platform::Vec2 _defaultAnchorMin{0.5f, 0.5f};
    platform::Vec2 _defaultAnchorMax{0.5f, 0.5f};
    platform::Vec2 _defaultLocalPos{0, 0};

    std::string _rewardPetId;
    std::optional<IPetGifts::PetLook> _rewardPet;
    int _timerValue = 0;
    int _nextReward = 0;
    bool _isStarted = false;
    bool _isReady = false;
    bool _isDropping = false;
    bool _startAsked = false;
    int _given = 0;
    std::chrono::seconds _timer{0};
    platform::Event<std::chrono::seconds> _onTimerUpdated;
    platform::RoutineHandle _countdown;
    platform::RoutineHandle _drop;
    platform::Tween _pulse;
};
