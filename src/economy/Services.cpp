#include "economy/Services.h"

#include <chrono>

#include "platform/core/Log.h"

namespace economy {

double WallClockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

platform::Subscription RegisterRewardAction(std::function<void()>) {
    return {};
}

void ShowRewarded() {}

void ShowInterstitial() {}

void ReportBuy(const std::string& value) {
    platform::Log::Info("Buy obj={}", value);
}

std::string Localized(std::string_view key) {
    return std::string(key);
}

std::string Substitute(std::string text, int n, std::string_view value) {
    const std::string mark = "{" + std::to_string(n) + "}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace economy
