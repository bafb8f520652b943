#pragma once
// The revenue of one advert impression, as the ads façade reports it to analytics.

#include <string>
#include <utility>

struct AdRevenueEvent {
    AdRevenueEvent() = default;
    AdRevenueEvent(std::string platform, std::string format, std::string network, std::string currency,
                   std::string priceAccuracy, double value)
        : Platform(std::move(platform)),
          Format(std::move(format)),
          Network(std::move(network)),
          Currency(std::move(currency)),
          PriceAccuracy(std::move(priceAccuracy)),
          Value(value) {}

    std::string Platform;       // the mediation layer that served the advert
    std::string Format;         // "Banner", "Interstitial", "Rewarded", "AppReturn" or another name
    std::string Network;        // the network that served the impression
    std::string Currency;       // revenue currency code, "USD"
    std::string PriceAccuracy;  // "floor" or "bid"
    double Value = 0;           // revenue of this one impression, in Currency
};
