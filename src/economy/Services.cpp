/*
 * Thin forwarding calls from the economy to the adverts, analytics, localisation and clock, plus a
 * placeholder replacer for texts. The advert calls look up the scene's AdsInit at each call and do
 * nothing more than log, or nothing at all, when there is none.
 */
#include "economy/Services.h"

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/WallClock.h"
#include "platform/text/Localization.h"
#include "services/AdsInit.h"
#include "services/AnalyticsSender.h"

namespace economy {

double WallClockSeconds() {
    return platform::WallClock::UnixSeconds();
}

platform::Subscription RegisterRewardAction(std::function<void()> action) {
    return AdsInit::OnRewardedGet().Subscribe(std::move(action));
}

void ShowRewarded() {
    if (AdsInit* ads = AdsInit::Instance())
        ads->ShowRewarded();
    else
        platform::Log::Warning("No advert can be shown: the scene has no AdsInit");
}

void ShowInterstitial() {
    if (AdsInit* ads = AdsInit::Instance()) ads->ShowInterstitial();
}

void ShowInterstitialAfterWarning() {
    if (platform::Templates::Has("InterAlert"))
        platform::Templates::Instantiate("InterAlert");
    else
        ShowInterstitial();
}

void ReportBuy(const std::string& value) {
    AnalyticsSender::SendEvent(AnalyticsEventType::Buy, "obj", value);
}

std::string Localized(std::string_view key) {
    return platform::Localization::Text(key);
}

std::string Substitute(std::string text, int n, std::string_view value) {
    const std::string mark = "{" + std::to_string(n) + "}";
    // The search resumes after the inserted value, so a value that itself contains the mark is not
    // replaced again and the loop ends. With n = 0 and value "50", "{0} of {0}" becomes "50 of
    // 50".
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace economy
