#pragma once
// What the analytics façade needs of its two back ends. The first takes named events with typed
// parameters and ad-revenue records (the local event log, AnalyticsEventLog); the second needs a
// readiness check before use and takes events with string parameters and a standard
// ad-impression event (the HTTP collector client, CollectorClient). Tests plug in fakes.

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A parameter value keeps its type for the first back end (an int stays a number).
using AnalyticsValue = std::variant<bool, long long, double, std::string>;
// Parameters in the order they were given (the order the second back end sends them in).
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;
using AnalyticsTextParams = std::vector<std::pair<std::string, std::string>>;

// The text form of a value as the second back end receives it: "10", "0.5", "true", the text.
std::string AnalyticsText(const AnalyticsValue& value);

enum class AdRevenueType { Banner, Interstitial, Rewarded, MediumRectangle, Other };
const char* AdRevenueTypeName(AdRevenueType type);

// The first back end's ad-revenue record.
struct AdRevenueRecord {
    double Revenue = 0;
    std::string Currency;
    AdRevenueType AdType = AdRevenueType::Other;
    std::string AdNetwork;
};

class IAnalyticsLog {
public:
    virtual ~IAnalyticsLog() = default;
    virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
    virtual void ReportAdRevenue(const AdRevenueRecord& record) = 0;
};

// Outcome of the second back end's readiness check; Available is the one that means ready.
enum class CollectorStatus { Available, Unavailable, Unreachable, NotConfigured, Refused };
const char* CollectorStatusName(CollectorStatus status);

class IAnalyticsCollector {
public:
    virtual ~IAnalyticsCollector() = default;
    // Starts the readiness check; done runs once with its outcome, possibly on another thread,
    // and may only set flags and call the set-up operations below. It has run (or will never
    // run) by the time the back end is destroyed.
    virtual void CheckDependencies(std::function<void(CollectorStatus)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void SetSessionTimeout(double seconds) = 0;
    virtual void LogEvent(const std::string& name, const AnalyticsTextParams& params) = 0;
    // The standard ad-impression event: platform, format, source, currency and a numeric value.
    virtual void LogAdImpression(const std::string& platform, const std::string& format,
                                 const std::string& source, const std::string& currency, double value) = 0;
};
