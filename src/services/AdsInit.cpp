/*
 * Passes advert requests to the published provider and turns the provider's notices into rewards
 * and revenue reports. The list of reward actions is the shared state: callers fill it before
 * ShowRewarded, and the handlers for reward, closing and failure each empty it. Subscriptions
 * exist only after FirstFrame has set _isInited; from then on each enable renews them and each
 * disable drops them.
 */
#include "services/AdsInit.h"

#include <exception>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "services/AnalyticsSender.h"

const char* AdFormatName(AdFormat format) {
    // Without a default case a compiler can warn when a new enumerator is not handled; the return
    // after the switch covers values outside the enum.
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
    }
    return "Unknown";
}

const char* PriceAccuracyName(PriceAccuracy accuracy) {
    switch (accuracy) {
        case PriceAccuracy::Undisclosed:
            return "undisclosed";
        case PriceAccuracy::Floor:
            return "floor";
        case PriceAccuracy::Bid:
            return "bid";
    }
    return "undisclosed";
}

platform::Event<>& AdsInit::OnRewardedGet() {
    return platform::PublishedEvent<AdsInit, platform::Event<>, &AdsInit::_onRewardedGet>();
}

platform::Event<>& AdsInit::OnInterStart() {
    return platform::PublishedEvent<AdsInit, platform::Event<>, &AdsInit::_onInterStart>();
}

void AdsInit::DemoDisableAds() {
    // The flag belongs to the published instance, so a call made before one exists changes
    // nothing.
    if (AdsInit* ads = Instance()) {
        ads->_isAdsEnabled = false;
        platform::Log::Info("Ads disabled for this run");
    }
}

void AdsInit::Created() {
    // A duplicate leaves before Publish, so the first instance stays the one that callers reach.
    if (Instance() && Instance() != this) {
        Object().GetScene().Destroy(Object());
        return;
    }
    // Has to come before the option check below, because DemoDisableAds finds its object through
    // Instance().
    Publish(*this);
    platform::Engine::Current().DontDestroyOnLoad(Object());
    if (platform::LaunchOption(NoAdsOption)) DemoDisableAds();
}

void AdsInit::FirstFrame() {
    InitMediation();
}

void AdsInit::InitMediation() {
    // Set first, since SubscribeProvider returns at once while this is false.
    _isInited = true;
    SubscribeProvider();
}

void AdsInit::Enabled() {
    // Does nothing before InitMediation has run; later it restores what Disabled dropped.
    SubscribeProvider();
}

void AdsInit::Disabled() {
    _providerSubscriptions.clear();
}

void AdsInit::SubscribeProvider() {
    if (!_isInited) return;
    // Starting from an empty list keeps one subscription per notice. Otherwise a second enable
    // could report the same impression twice.
    _providerSubscriptions.clear();
    IAdsProvider* provider = Provider();
    if (!provider) {
        platform::Log::Warning("Ads: no advert provider in the run; no advert will be ready");
        return;
    }
    _providerSubscriptions.push_back(
        provider->RewardedCompleted.Subscribe([this] { HandleUserEarnedReward(); }));
    _providerSubscriptions.push_back(
        provider->RewardedLoadFailed.Subscribe([this](std::string error) { ClearRewardHandler(error); }));
    _providerSubscriptions.push_back(
        provider->RewardedShowFailed.Subscribe([this](std::string message) { ClearRewardHandler(message); }));
    // Closing empties the list, so the provider has to report completion before closing for the
    // reward to be given.
    _providerSubscriptions.push_back(provider->RewardedClosed.Subscribe([this] { ClearRewardHandler(); }));
    _providerSubscriptions.push_back(
        provider->Impression.Subscribe([this](AdImpression impression) { OnAdOpening(impression); }));
}

IAdsProvider* AdsInit::Provider() const {
    // Looked up on each call and not stored, so callers must handle null each time.
    return platform::Published<IAdsProvider>();
}

bool AdsInit::IsInterstitialReady() const {
    IAdsProvider* provider = _isInited ? Provider() : nullptr;
    return provider && provider->IsReady(AdFormat::Interstitial);
}

bool AdsInit::IsRewardedReady() const {
    IAdsProvider* provider = _isInited ? Provider() : nullptr;
    return provider && provider->IsReady(AdFormat::Rewarded);
}

std::string AdsInit::Showing() const {
    // Unlike the readiness checks, this asks the provider even before _isInited is set.
    IAdsProvider* provider = Provider();
    return provider ? provider->Showing() : std::string();
}

void AdsInit::ShowInterstitial() {
    if (!_isAdsEnabled) return;
    // Before start-up there is no provider to ask, so nothing is ready; the request still counts.
    if (IsInterstitialReady()) Provider()->Show(AdFormat::Interstitial);
    _onInterStart.Raise();
}

void AdsInit::ShowRewarded() {
    if (!_isAdsEnabled) {
        // With ads off the actions run inside this call, so they must be registered before it; one
        // added afterwards waits for the next reward.
        HandleUserEarnedReward();
        return;
    }
    // Not ready: the actions stay registered until the next rewarded notice of any advert.
    if (IsRewardedReady()) Provider()->Show(AdFormat::Rewarded);
}

void AdsInit::HandleUserEarnedReward() {
    platform::Log::Info("RewardHandler");
    // An action that throws is another subsystem's fault: it must neither keep the later ones
    // from their reward nor leave itself registered for the next advert.
    _onRewardedGet.RaiseGuarded([](std::exception_ptr failure) {
        // Rethrowing is how the type of a stored exception is recovered. The second handler takes
        // anything not derived from std::exception, which has no text to log.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            platform::Log::Error("Ads: a reward action failed: {}", e.what());
        } catch (...) {
            platform::Log::Error("Ads: a reward action failed");
        }
    });
    _onRewardedGet.Clear();
}

void AdsInit::ClearRewardHandler() {
    _onRewardedGet.Clear();
}

void AdsInit::ClearRewardHandler(const std::string& failure) {
    platform::Log::Info("Ads: rewarded advert failed: {}", failure);
    _onRewardedGet.Clear();
}

void AdsInit::OnAdOpening(const AdImpression& impression) {
    // An impression without a disclosed price is left out of the revenue reports altogether.
    if (impression.Accuracy == PriceAccuracy::Undisclosed) return;
    IAdsProvider* provider = Provider();
    // A CPM of 2 is reported as 2 / 1000 x 0.9 = 0.0018. If no provider is published by now, the
    // event still goes out, with an empty platform name.
    AnalyticsSender::HandleAdRevenueEvent(
        AdRevenueEvent(provider ? provider->PlatformName() : "", impression.Format, impression.Network, "USD",
                       PriceAccuracyName(impression.Accuracy), ImpressionValue(impression.Cpm)));
}

void AdsInit::Describe(platform::Description& d) const {
    d.Set("enabled", _isAdsEnabled);
    d.Set("inited", _isInited);
    d.Set("interstitialReady", IsInterstitialReady());
    d.Set("rewardedReady", IsRewardedReady());
    d.Set("registeredActions", static_cast<int>(RegisteredActions()));
    d.Set("showing", Showing());
}
