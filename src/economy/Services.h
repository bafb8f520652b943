#pragma once
// The one place where the economy reaches the advert and analytics façades, the localisation
// table and the wall clock, so the purchase code reads in its own terms.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace economy {

// The wall clock, seconds since 1970-01-01 UTC (settable in tests and scripts).
double WallClockSeconds();

// Adds action to the next rewarded advert's reward; the handle removes it (the façade also
// drops it after each reward, close or failure).
[[nodiscard]] platform::Subscription RegisterRewardAction(std::function<void()> action);
void ShowRewarded();
void ShowInterstitial();
// The interstitial after the "InterAlert" warning's countdown, so what the player just got stays
// in view for a moment; at once where there is no such template.
void ShowInterstitialAfterWarning();

// The `Buy` event with "obj" = value.
void ReportBuy(const std::string& value);

// The text of key in the current language.
std::string Localized(std::string_view key);

}  // namespace economy

namespace economy {
// text with every "{n}" replaced by value.
std::string Substitute(std::string text, int n, std::string_view value);
}  // namespace economy
