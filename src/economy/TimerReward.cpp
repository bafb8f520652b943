/*
 * Runs the timer gift as a cycle: StartTimer loads the stored gift and starts Countdown, which
 * makes the gift ready; Click starts Drop, which ends in GiveGift, and that calls StartTimer again
 * for the next gift or hides the badge after the last. The flags _isStarted, _isReady and
 * _isDropping record the stage, so that Enabled can resume it after the badge was inactive. The
 * gift's index and seconds left live in the settings, and GiveGift changes both together with the
 * pet.
 */
#include "economy/TimerReward.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "economy/PurchaseController.h"
#include "economy/TutorialProgress.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/AnalyticsSender.h"

namespace Log = platform::Log;
using platform::Settings;
using platform::Vec3;

namespace {
// Stored when the countdown has not begun: any negative value means the gift's full countdown.
constexpr int NoCountdown = -100;
// A curve value of 0.2 turns the picture by 25 degrees.
constexpr float DropTurn = 125;    // degrees per unit of the rotation curve
constexpr float DropHeight = 200;  // reference pixels per unit of the position curve
}  // namespace

TimerReward::TimerReward(TimerRewardDef def)
    : _rewardPetIds(std::move(def.RewardPetIds)),
      _rewardTimers(std::move(def.RewardTimers)),
      _dropImage(def.DropImage),
      _dropRotation(std::move(def.DropRotation)),
      _dropScale(std::move(def.DropScale)),
      _dropPosition(std::move(def.DropPosition)),
      _dropPoint(def.DropPoint),
      _pulseNode(def.PulseNode),
      _startDelay(def.StartDelay),
      _revealScale(def.RevealScale),
      _revealOffset(def.RevealOffset) {
    if (_rewardPetIds.size() != _rewardTimers.size()) {
        // Pets and countdowns are paired by index, so both lists are cut to the shorter: five pets
        // with three countdowns leave three gifts. Later code indexes both lists with _nextReward
        // and relies on equal lengths.
        const std::size_t n = std::min(_rewardPetIds.size(), _rewardTimers.size());
        Log::Error("TimerReward: {} gift pets but {} countdowns; the first {} gifts are used",
                   _rewardPetIds.size(), _rewardTimers.size(), n);
        _rewardPetIds.resize(n);
        _rewardTimers.resize(n);
    }
    for (std::size_t i = 0; i < _rewardTimers.size(); ++i) {
        const int clamped = std::clamp(_rewardTimers[i], 0, MaxTimer);
        if (clamped != _rewardTimers[i])
            Log::Error("TimerReward: the countdown of gift {} is {} s, not from 0 to {} s; {} s is used", i,
                       _rewardTimers[i], MaxTimer, clamped);
        _rewardTimers[i] = clamped;
    }
    if (!(std::isfinite(_startDelay) && _startDelay >= 0 && _startDelay <= 60)) {
        Log::Error("TimerReward: a start delay of {} s is not from 0 to 60 s; 5 s is used", _startDelay);
        _startDelay = 5;
    }
    if (!(std::isfinite(_revealScale) && _revealScale >= 0.01f && _revealScale <= 10)) {
        Log::Error("TimerReward: a reveal scale of {} is not from 0.01 to 10; 0.45 is used", _revealScale);
        _revealScale = 0.45f;
    }
    if (!(std::isfinite(_revealOffset) && std::abs(_revealOffset) <= 5)) {
        Log::Error("TimerReward: a reveal offset of {} m is not from -5 to 5 m; -0.75 m is used",
                   _revealOffset);
        _revealOffset = -0.75f;
    }
}

platform::RectTransform* TimerReward::Rect() const {
    return GetComponent<platform::RectTransform>();
}

platform::RectTransform* TimerReward::DropRect() const {
    return _dropImage ? _dropImage->GetComponent<platform::RectTransform>() : nullptr;
}

void TimerReward::Created() {
    // Invisible until StartTimer grows the badge to full size.
    Node().SetLocalScale(Vec3(0));
    if (platform::RectTransform* rect = Rect()) {
        // Taken before a drop can move the badge; ResetAnimation puts these values back.
        _defaultAnchorMin = rect->AnchorMin;
        _defaultAnchorMax = rect->AnchorMax;
        _defaultLocalPos = rect->AnchoredPosition;
    }
    if (_dropImage) _dropImage->SetEnabled(false);
}

void TimerReward::Enabled() {
    // A deactivated badge's routines stopped: an interrupted countdown starts over from the
    // seconds left, an interrupted drop from its beginning.
    if (_isDropping) {
        // A drop is checked before readiness because _isReady stays true while dropping. The
        // interrupted run may have moved the badge and bent the picture, so both are put back
        // before the drop plays again.
        ResetAnimation();
        _drop = StartRoutine(Drop());
    } else if (_isStarted && !_isReady) {
        // Countdown reads _timerValue, which was lowered at every step, so the seconds already
        // counted are not lost.
        _countdown = StartRoutine(Countdown());
    } else if (_isReady) {
        StartPulse();
    }
}

void TimerReward::FirstFrame() {
    if (TutorialProgress::IsComplete()) {
        _startAsked = true;
        Delay(_startDelay, [this] { StartTimer(); });
        return;
    }
    // The subscription stays until the badge is destroyed, so _startAsked makes a repeated
    // tutorial end do nothing instead of restarting the timer.
    SubscribeUntilDestroyed(TutorialProgress::OnTutorialEnd(), [this] {
        if (_startAsked) return;
        _startAsked = true;
        StartTimer();
    });
}

void TimerReward::StartTimer() {
    // Two countdowns running at once would both lower _timerValue, so an earlier one is stopped
    // first.
    StopRoutine(_countdown);
    const int count = GiftCount();
    const int stored = Settings::GetInt(NextRewardKey, 0);
    // The value count itself is valid: it means that every gift has been given, and the badge
    // hides below. With three gifts, 0 to 2 name a gift and 3 means done.
    _nextReward = std::clamp(stored, 0, count);
    if (_nextReward != stored)
        Log::Warning("TimerReward: the stored \"{}\" {} lies outside 0 to {}; {} is used", NextRewardKey,
                     stored, count, _nextReward);
    if (_nextReward >= count) {
        Hide();
        return;
    }
    const int full = _rewardTimers[static_cast<std::size_t>(_nextReward)];
    _timerValue = Settings::GetInt(TimerKey, NoCountdown);
    // Any negative value, the default for a missing key or the -1 that GiveGift stores, means a
    // fresh countdown. With a full countdown of 300 s, a stored 40 resumes at 40, 400 is cut to
    // 300, and 0 stays 0, so the gift gets ready without counting.
    if (_timerValue < 0) {
        _timerValue = full;
    } else if (_timerValue > full) {
        Log::Warning("TimerReward: the stored \"{}\" {} s is longer than gift {}'s countdown; {} s is used",
                     TimerKey, _timerValue, _nextReward, full);
        _timerValue = full;
    }
    _rewardPetId = _rewardPetIds[static_cast<std::size_t>(_nextReward)];
    IPetGifts* pets = platform::Published<IPetGifts>();
    // The look is kept for the whole cycle: the picture is set from it here and the reveal in
    // GiveGift uses its model.
    _rewardPet = pets ? pets->FindPet(_rewardPetId) : std::nullopt;
    if (!_rewardPet) {
        // The gift stays stored as it is, for a build whose catalogue has the pet.
        if (pets)
            Log::Error(
                "TimerReward: gift {} names pet \"{}\", which the catalogue does not have; no gift is shown",
                _nextReward, _rewardPetId);
        else
            Log::Error("TimerReward: there are no pets to give in this scene; no gift is shown");
        Hide();
        return;
    }
    if (_dropImage) {
        // A pet without a picture sheet is shown as its rarity colour instead, with no sprite
        // chosen; a pictured one uses white so that the colour does not tint it.
        const bool pictured = !_rewardPet->PictureSheet.empty();
        _dropImage->SpriteSheet = pictured ? _rewardPet->PictureSheet : std::string();
        _dropImage->Sprite = pictured ? 0 : -1;
        _dropImage->Color = pictured ? platform::Color{1, 1, 1, 1} : _rewardPet->RarityColor;
        _dropImage->SetEnabled(true);
    }
    if (!Object().ActiveInHierarchy()) return;
    _isStarted = true;
    _countdown = StartRoutine(Countdown());
    platform::Tweens::ScaleTo(Node(), 1, 0.5f).SetEase(platform::Ease::OutElastic).SetLink(*this);
}

platform::Routine TimerReward::Countdown() {
    // Listeners get the first value a second after the start. From 3 s they hear 3, 2, 1 and 0,
    // and the gift is ready about 4 s after the start; from 0 s it is ready after this one wait.
    co_await platform::WaitForSeconds{1};
    _timer = std::chrono::seconds(_timerValue);
    _onTimerUpdated.Raise(_timer);
    while (_timer > std::chrono::seconds::zero()) {
        co_await platform::WaitForSeconds{1};
        // _timer is what listeners see and _timerValue is what is stored and resumed from; they
        // must step together.
        _timer -= _second;
        _onTimerUpdated.Raise(_timer);
        --_timerValue;
        Settings::SetInt(TimerKey, _timerValue);
    }
    // Needed for a countdown of 0 s, where the loop never runs and the store may still hold a
    // negative value or nothing.
    Settings::SetInt(TimerKey, 0);
    _isReady = true;
    // The growing tween may still be running after a short countdown and would overwrite the scale
    // set next.
    platform::Tweens::Kill(&Node());
    Node().SetLocalScale(Vec3(1));
    StartPulse();
}

void TimerReward::Click() {
    // _isReady stays true through the drop, so _isDropping is what refuses a second touch.
    if (!_isReady || _isDropping) return;
    // "TimerRewardT" keeps its 0 until the pet is given, so quitting during the drop leaves the
    // gift ready for the next launch instead of starting its countdown over.
    platform::Tweens::Kill(&Node());
    StopPulse();
    Node().SetLocalScale(Vec3(1));
    // Set before the routine starts, so that Enabled restarts the drop if the badge is deactivated
    // during it.
    _isDropping = true;
    _drop = StartRoutine(Drop());
}

platform::Routine TimerReward::Drop() {
    if (platform::RectTransform* rect = Rect(); rect && _dropPoint) {
        rect->AnchorMin = _dropPoint->AnchorMin;
        rect->AnchorMax = _dropPoint->AnchorMax;
        rect->AnchoredPosition = _dropPoint->AnchoredPosition;
    }
    platform::RectTransform* picture = DropRect();
    // Without a picture the loops below still run for their time and the gift is given all the
    // same.
    platform::SceneNode* node = _dropImage ? &_dropImage->Node() : nullptr;
    float t = 0;
    while (t < 0.8f) {
        // Progress advances by half a unit a second, so this part lasts about 1.6 s and the fall
        // after it about 0.4 s.
        t += platform::Time::DeltaTime() * 0.5f;
        if (node) {
            node->SetLocalScale({1, _dropScale.Evaluate(t), 1});
            node->SetLocalEulerAngles({0, 0, _dropRotation.Evaluate(t) * DropTurn});
        }
        co_await platform::NextFrame{};
    }
    while (t < 1) {
        const float dt = platform::Time::DeltaTime();
        t += dt * 0.5f;
        // The position curve has its own start: t from 0.8 to 1 is read as 0 to 0.2. Meanwhile the
        // picture grows by 0.5 a second on each axis, about 0.2 in total.
        if (picture) picture->AnchoredPosition = {0, _dropPosition.Evaluate(t - 0.8f) * DropHeight};
        if (node) node->SetLocalScale(node->LocalScale() + Vec3(dt * 0.5f));
        co_await platform::NextFrame{};
    }
    GiveGift();
}

void TimerReward::GiveGift() {
    // Kept apart because _nextReward moves on below, while the log and the analytics event name
    // the gift just taken.
    const int index = _nextReward;
    IPetGifts* pets = platform::Published<IPetGifts>();
    bool given = false;
    {
        // The pet, the count and the next countdown reach the store together or not at all.
        platform::SettingsTransaction transaction;
        given = pets && pets->GivePet(_rewardPetId);
        if (given) {
            Settings::SetInt(NextRewardKey, index + 1);
            // The store still holds 0 from the finished countdown, which would make the next gift
            // ready at once. A negative value makes StartTimer use the next gift's full countdown.
            Settings::SetInt(TimerKey, -1);
        }
    }
    // Done for both outcomes: the badge returns to its place and can be touched again.
    _isDropping = false;
    ResetAnimation();
    if (!given) {
        Log::Error("TimerReward: pet \"{}\" of gift {} could not be given; the gift stays ready",
                   _rewardPetId, index);
        // _isReady is still true and neither key was changed here, so another touch tries the same
        // gift again.
        StartPulse();
        return;
    }
    ++_given;
    // The reveal has to come before StartTimer, which replaces _rewardPet with the next gift's
    // look.
    if (_rewardPet)
        PurchaseController::ShowPurchasedModel(_rewardPet->ModelTemplate, _revealScale, _revealOffset);
    AnalyticsSender::SendEvent(AnalyticsEventType::Gift, "ByTimer", std::to_string(index));
    _nextReward = index + 1;
    // StartTimer does not clear this flag itself; left true, it would let a touch take the next
    // gift during its countdown.
    _isReady = false;
    // After the last gift _nextReward equals the gift count, so this call hides the badge instead
    // of counting.
    StartTimer();
}

void TimerReward::ResetAnimation() {
    if (platform::RectTransform* rect = Rect()) {
        rect->AnchorMin = _defaultAnchorMin;
        rect->AnchorMax = _defaultAnchorMax;
        rect->AnchoredPosition = _defaultLocalPos;
    }
    if (_dropImage) {
        // The picture goes back to where the curves begin, with its full scale, undoing the turn,
        // stretch and growth of the drop.
        _dropImage->Node().SetLocalEulerAngles({0, 0, _dropRotation.Evaluate(0) * DropTurn});
        _dropImage->Node().SetLocalScale(Vec3(1));
    }
    if (platform::RectTransform* picture = DropRect())
        picture->AnchoredPosition = {0, _dropPosition.Evaluate(0) * DropHeight};
}

void TimerReward::Hide() {
    // Both flags are cleared before deactivation, so if the object is activated again Enabled
    // resumes neither a countdown nor a pulse.
    _isStarted = false;
    _isReady = false;
    StopPulse();
    Object().SetActive(false);
}

void TimerReward::StartPulse() {
    // Enabled may call this while the earlier pulse still lives; a second tween on the same node
    // would compete with it.
    if (!_pulseNode || _pulse.IsActive()) return;
    // Swings between the node's current scale and 1.15 without end, 0.4 s each way. StopPulse
    // resets the scale to 1, so the next pulse starts from full size and not from wherever the
    // last one was cut off.
    _pulse = platform::Tweens::ScaleTo(*_pulseNode, 1.15f, 0.4f)
                 .SetEase(platform::Ease::InOutSine)
                 .SetLoops(-1, platform::LoopType::Yoyo)
                 .SetLink(*this);
}

void TimerReward::StopPulse() {
    _pulse.Kill();
    _pulse = {};
    if (_pulseNode) _pulseNode->SetLocalScale(Vec3(1));
}

void TimerReward::Describe(platform::Description& d) const {
    d.Set("index", _nextReward);
    d.Set("gifts", GiftCount());
    d.Set("pet", _rewardPetId);
    // This is the stored count, while "timer" is the value last raised to listeners. They differ
    // in the first second of a countdown, before _timer is loaded.
    d.Set("secondsLeft", _timerValue);
    d.Set("timer", static_cast<int>(_timer.count()));
    d.Set("started", _isStarted);
    d.Set("ready", _isReady);
    d.Set("dropping", _isDropping);
    d.Set("given", _given);
}
