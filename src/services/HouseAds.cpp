/*
 * Plays the game's own adverts on a card and reports them as an ads provider, one advert at a
 * time. Show picks the next promo, fills the card and raises Impression; Frame then runs the
 * countdown, and a rewarded advert that reaches zero earns its reward through Finish. CloseAdvert
 * and Fail both end the advert through Hide, which starts the waiting time before that format is
 * ready again.
 */
#include "services/HouseAds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {
// A value out of range is replaced by the fallback, not by the nearest bound: a rewarded length of
// 90 with bounds 1 to 60 and fallback 5 becomes 5. NaN and infinity take the same way.
double Clamped(double value, double low, double high, double fallback, const char* what) {
    if (std::isfinite(value) && value >= low && value <= high) return value;
    platform::Log::Warning("House ads: {} {} lies outside {} to {}; using {}", what, value, low, high,
                           fallback);
    return fallback;
}

double Now() {
    return platform::Engine::HasCurrent() ? platform::Engine::Current().Time().UnscaledTime : 0;
}
}  // namespace

HouseAds::HouseAds(HouseAdsDef def)
    : _readySeconds(Clamped(def.ReadySeconds, 0, 600, 3, "ready delay")),
      _rewardedSeconds(Clamped(def.RewardedSeconds, 1, 60, 5, "rewarded length")),
      _interstitialSeconds(Clamped(def.InterstitialSeconds, 0, 60, 3, "interstitial length")),
      _cpm(std::move(def.Cpm)),
      _accuracy(def.Accuracy),
      _platform(std::move(def.Platform)),
      _network(std::move(def.Network)),
      _promos(std::move(def.Promos)) {
    // The list is never empty after this, which Show relies on when it takes the remainder by its
    // size.
    if (_promos.empty()) _promos.push_back(HouseAdPromo{"Ad.Title", "Ad.Body"});
}

void HouseAds::Created() {
    // A copy that arrives with a reloaded scene leaves the run's provider in place.
    if (IAdsProvider* other = platform::Published<IAdsProvider>(); other && other != this) return;
    Publish<IAdsProvider>(*this);
    // A stored setting overrides the length from the def; if it is out of range the result is 5,
    // not the def's value.
    if (platform::Settings::HasKey(HouseAdsDef::RewardedSecondsKey))
        _rewardedSeconds = Clamped(platform::Settings::GetFloat(HouseAdsDef::RewardedSecondsKey, 5), 1, 60, 5,
                                   "setting ads.rewardedSeconds");
    const double now = Now();
    _readyAt[0] = _readyAt[1] = now + _readySeconds;
    if (platform::Localization::Current())
        SubscribeUntilDestroyed(platform::Localization::OnLanguageChanged(), [this] { UpdateTexts(); });
}

void HouseAds::SetCard(const HouseAdCard& card) {
    _card = card;
    // Drops the subscription to the former card's button, which would otherwise go on closing
    // adverts.
    _closeClick.Reset();
    if (_card.Close) _closeClick = _card.Close->OnClick.Subscribe([this] { CloseAdvert(); });
    if (_card.Root) _card.Root->SetActive(_showing);
}

bool HouseAds::IsReady(AdFormat format) const {
    // The tiny allowance keeps rounding in the summed times from delaying readiness. While an
    // advert shows, neither format is ready.
    return !_showing && Now() + 1e-9 >= _readyAt[Slot(format)];
}

std::string HouseAds::Showing() const {
    return _showing ? AdFormatName(_format) : "";
}

void HouseAds::Show(AdFormat format) {
    if (!IsReady(format)) return;
    _showing = true;
    _format = format;
    _rewardReported = false;
    _left = format == AdFormat::Rewarded ? _rewardedSeconds : _interstitialSeconds;
    // One counter serves both formats, so three promos appear in the order 0, 1, 2, 0 whatever is
    // shown.
    _promo = _nextPromo++ % _promos.size();
    ++_shown;
    Present();
    const double cpm = _cpm ? _cpm(format) : 0;
    // Raised last, when the state and the card are already set, so a handler sees the advert as
    // showing. A missing or non-finite cpm is reported as 0.
    Impression.Raise(AdImpression{AdFormatName(format), _network, _accuracy, std::isfinite(cpm) ? cpm : 0});
}

void HouseAds::Present() {
    if (_card.Root) _card.Root->SetActive(true);
    if (_card.Panel) _card.Panel->Color = _promos[_promo].Color;
    UpdateTexts();
}

void HouseAds::UpdateTexts() {
    if (!_showing) return;
    using platform::Localization;
    const HouseAdPromo& promo = _promos[_promo];
    if (_card.Title) _card.Title->SetText(Localization::Text(promo.TitleKey));
    if (_card.Body) _card.Body->SetText(Localization::Text(promo.BodyKey));
    // Rounds up, so 2.1 s left reads "3" and "0" appears only when the time is over.
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(std::max(0.0, _left))));
    std::string countdown;
    if (_format == AdFormat::Rewarded)
        countdown = _rewardReported ? Localization::Text("Ad.RewardReady")
                                    : Localization::Text("Ad.RewardIn", {seconds});
    else if (_left > 0)
        countdown = Localization::Text("Ad.CloseIn", {seconds});
    if (_card.Countdown) _card.Countdown->SetText(countdown);
    // A rewarded card can be left at any time (forfeiting the reward); an interstitial only
    // once its count is over.
    const bool closable = _format == AdFormat::Rewarded || _left <= 0;
    if (_card.Close) _card.Close->Object().SetActive(closable);
    if (_card.CloseText)
        _card.CloseText->SetText(
            Localization::Text(_format == AdFormat::Rewarded && !_rewardReported ? "Ad.Skip" : "Ad.Close"));
}

void HouseAds::Frame() {
    if (!_showing) return;
    const double before = _left;
    _left = std::max(0.0, _left - platform::Time::UnscaledDeltaTime());
    // Testing the time before and after makes this fire only on the frame that crosses zero. A
    // rewarded length is at least 1 s, so there is such a crossing.
    if (_left <= 0 && before > 0 && _format == AdFormat::Rewarded) Finish();
    // Texts change only with the whole second: from 2.05 to 1.98 the count goes from 3 to 2, while
    // from 2.60 to 2.58 nothing is redrawn.
    if (std::ceil(before) != std::ceil(_left) || _left <= 0) UpdateTexts();
}

void HouseAds::Finish() {
    if (_rewardReported) return;
    // Set before the event is raised, so a handler that ends up here again cannot earn the reward
    // twice.
    _rewardReported = true;
    UpdateTexts();
    RewardedCompleted.Raise();
}

// Ends the advert as if its time had run out; for a rewarded one RewardedCompleted is raised
// before RewardedClosed.
bool HouseAds::Complete() {
    if (!_showing) return false;
    _left = 0;
    if (_format == AdFormat::Rewarded) Finish();
    return CloseAdvert();
}

// Does not look at the countdown; an interstitial is held open only by its hidden button. A
// rewarded advert left early raises RewardedClosed without RewardedCompleted.
bool HouseAds::CloseAdvert() {
    if (!_showing) return false;
    const AdFormat format = _format;
    // Hiding first lets a handler of the event find no advert showing.
    Hide();
    if (format == AdFormat::Rewarded) RewardedClosed.Raise();
    return true;
}

bool HouseAds::Fail() {
    if (!_showing) return false;
    const AdFormat format = _format;
    Hide();
    if (format == AdFormat::Rewarded) RewardedShowFailed.Raise("the house advert broke off");
    return true;
}

void HouseAds::Hide() {
    _showing = false;
    _left = 0;
    // Only the format just shown has to wait: hidden at 40 s with a delay of 3 s, it is ready at
    // 43 s, while the other keeps its own time.
    _readyAt[Slot(_format)] = Now() + _readySeconds;
    if (_card.Root) _card.Root->SetActive(false);
}

void HouseAds::Describe(platform::Description& d) const {
    d.Set("showing", Showing());
    d.Set("secondsLeft", _left);
    // Keeps the last advert's outcome after it closes, until the next Show resets it.
    d.Set("rewardReported", _rewardReported);
    d.Set("interstitialReady", IsReady(AdFormat::Interstitial));
    d.Set("rewardedReady", IsReady(AdFormat::Rewarded));
    d.Set("rewardedSeconds", _rewardedSeconds);
    d.Set("shown", static_cast<long long>(_shown));
}
