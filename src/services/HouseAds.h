#pragma once
// Our own adverts, for a desktop without an ad network: full-screen cards promoting the game's
// obby mode, pets and skins, in turn. It stands in the ads façade's provider role (IAdsProvider).
//
// An advert of each format becomes ready ReadySeconds after the start and again after each
// showing, so a request may find none ready, as with a real network. A rewarded card counts down
// RewardedSeconds (5 by default; the setting "ads.rewardedSeconds", 1 to 60) and reports the
// reward only when the count reaches 0; closing it earlier forfeits the reward. An interstitial
// card shows its close control after InterstitialSeconds. Every showing is an impression of
// network "house" with the CPM the balance sheets give for its format.
//
// The card itself (its objects and labels) is built by the content and handed over with SetCard;
// texts come from the localisation table. Counting uses real time, so a paused game still counts.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "services/IAdsProvider.h"

namespace platform {
class Button;
class Image;
class Label;
class SceneObject;
}  // namespace platform

struct HouseAdCard {
    platform::SceneObject* Root = nullptr;  // shown while an advert is on screen
    platform::Image* Panel = nullptr;       // takes the promotion's colour
    platform::Label* Title = nullptr;
    platform::Label* Body = nullptr;
    platform::Label* Countdown = nullptr;
    platform::Button* Close = nullptr;
    platform::Label* CloseText = nullptr;
};

struct HouseAdPromo {
    std::string TitleKey;  // localisation keys
    std::string BodyKey;
    platform::Color Color{0.2f, 0.3f, 0.6f, 1};
};

struct HouseAdsDef {
    static constexpr const char* RewardedSecondsKey = "ads.rewardedSeconds";

    double ReadySeconds = 3;         // until an advert is ready, after the start and each showing (0 to 600)
    double RewardedSeconds = 5;      // a rewarded card's length; the setting overrides it (1 to 60)
    double InterstitialSeconds = 3;  // until an interstitial card can be closed (0 to 60)
    // The CPM of an impression of this format (US dollars per thousand), from the balance sheets.
    std::function<double(AdFormat)> Cpm{};
    PriceAccuracy Accuracy = PriceAccuracy::Floor;
    std::string Platform = "house";
    std::string Network = "house";
    std::vector<HouseAdPromo> Promos{};  // shown in turn; none: one plain card
};

class HouseAds : public platform::Component, public IAdsProvider {
public:
    explicit HouseAds(HouseAdsDef def = {});

    void SetCard(const HouseAdCard& card);

    std::string PlatformName() const override { return _platform; }
    bool IsReady(AdFormat format) const override;
    void Show(AdFormat format) override;
    std::string Showing() const override;

    // What the player (or a script: "ad complete|close|fail") can do with the card on screen.
    // Complete: watched to the end (a rewarded card reports its reward), then closed.
    bool Complete();
    // Closed now; a rewarded card closed before its end gives no reward.
    bool CloseAdvert();
    // The advert breaks off as a network's failure to show would.
    bool Fail();

    double SecondsLeft() const { return _left; }
    double RewardedSeconds() const { return _rewardedSeconds; }

    void Created() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    void Present();
    void Hide();
    void UpdateTexts();
    void Finish();
    int Slot(AdFormat format) const { return format == AdFormat::Rewarded ? 1 : 0; }

    double _readySeconds, _rewardedSeconds, _interstitialSeconds;
    std::function<double(AdFormat)> _cpm;
    PriceAccuracy _accuracy;
    std::string _platform, _network;
    std::vector<HouseAdPromo> _promos;

    HouseAdCard _card;
    double _readyAt[2] = {0, 0};  // real seconds since start
    bool _showing = false;
    AdFormat _format = AdFormat::Interstitial;
    double _left = 0;
    bool _rewardReported = false;
    std::size_t _nextPromo = 0;
    std::size_t _promo = 0;
    std::size_t _shown = 0;
    platform::Subscription _closeClick;
};
