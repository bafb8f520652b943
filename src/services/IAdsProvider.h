#pragma once
// What the ads façade needs of an advert source (the role an ad mediation SDK plays): whether an
// advert of a format is ready, showing it, and its notices. On the desktop the house-ads provider
// (HouseAds) fills the role; tests plug in fakes. A provider publishes itself as IAdsProvider;
// AdsInit finds it when it starts.
//
// Notices are raised on the main thread, in the order an SDK gives them: for a rewarded advert
// watched to the end, the impression, then RewardedCompleted, then RewardedClosed.

#include <string>

#include "platform/core/Event.h"

enum class AdFormat { Interstitial, Rewarded };
const char* AdFormatName(AdFormat format);

enum class PriceAccuracy { Undisclosed, Floor, Bid };
const char* PriceAccuracyName(PriceAccuracy accuracy);

struct AdImpression {
    std::string Format;   // "Interstitial", "Rewarded", "Banner", "AppReturn", ...
    std::string Network;  // the serving network
    PriceAccuracy Accuracy = PriceAccuracy::Undisclosed;
    double Cpm = 0;  // US dollars per thousand impressions
};

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;
    // The mediation layer's short name, reported with each impression's revenue.
    virtual std::string PlatformName() const = 0;
    virtual bool IsReady(AdFormat format) const = 0;
    // Shows an advert of that format if one is ready; nothing otherwise.
    virtual void Show(AdFormat format) = 0;
    // The advert on screen, if any ("Interstitial"/"Rewarded"; empty when none).
    virtual std::string Showing() const = 0;

    platform::Event<> RewardedCompleted;
    platform::Event<std::string> RewardedLoadFailed;
    platform::Event<std::string> RewardedShowFailed;
    platform::Event<> RewardedClosed;
    platform::Event<AdImpression> Impression;
};
