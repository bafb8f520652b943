#pragma once
// The game's one façade over adverts. Rewarded adverts follow register-then-show: a caller adds
// its reward action to OnRewardedGet(), then calls ShowRewarded(); the actions run when the
// provider reports the reward earned, and the list is emptied after every completion, closing or
// failure. So an action runs once, when the reward is earned, at once when ads are disabled, and
// never after an advert closed early or failed. An action that throws is logged and the others
// still run; the list is emptied all the same.
//
// Interstitials are shown on request when one is ready; OnInterStart is raised after every
// request that ads are enabled for, ready or not. Every impression with a disclosed price is
// reported to analytics as revenue (CPM / 1000 x 0.9).
//
// The object survives scene loads; a second one destroys its own object. Before the first
// frame it finds the provider (IAdsProvider) and subscribes to its notices; until then the show
// operations find no advert ready. "--no-ads" switches ads off for the run (DemoDisableAds).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "services/IAdsProvider.h"

class AdsInit : public platform::Component {
public:
    static constexpr const char* NoAdsOption = "no-ads";
    static constexpr double RevenueShare = 0.9;  // what is left of an impression's revenue

    static AdsInit* Instance() { return platform::Published<AdsInit>(); }
    // Reward actions waiting for the current rewarded advert.
    static platform::Event<>& OnRewardedGet();
    // Raised after every interstitial request that is not suppressed.
    static platform::Event<>& OnInterStart();
    // Switches ads off for the rest of the run: rewarded requests grant at once.
    static void DemoDisableAds();

    void ShowInterstitial();
    void ShowRewarded();
    void HandleUserEarnedReward();
    void ClearRewardHandler();
    void ClearRewardHandler(const std::string& failure);
    void OnAdOpening(const AdImpression& impression);
    // The impression's revenue as reported: CPM / 1000 x 0.9.
    static double ImpressionValue(double cpm) { return cpm / 1000.0 * RevenueShare; }

    bool IsAdsEnabled() const { return _isAdsEnabled; }
    bool IsInited() const { return _isInited; }
    bool IsInterstitialReady() const;
    bool IsRewardedReady() const;
    std::size_t RegisteredActions() const { return _onRewardedGet.Count(); }
    // The advert on screen ("Interstitial"/"Rewarded"), empty when none.
    std::string Showing() const;
    // The published provider, if any.
    IAdsProvider* Provider() const;

    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

protected:
    // Finds the provider and subscribes to its notices.
    virtual void InitMediation();

private:
    void SubscribeProvider();

    platform::Event<> _onRewardedGet;
    platform::Event<> _onInterStart;
    std::vector<platform::Subscription> _providerSubscriptions;
    bool _isInited = false;
    bool _isAdsEnabled = true;
};
