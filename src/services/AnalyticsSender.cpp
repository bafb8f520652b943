/*
 * Turns static calls from the game into records for two back ends, the event log and the
 * collector. A static entry point looks up the published sender, logs a warning and drops the
 * event when there is none, and otherwise passes it on to Send or Report. Those write to the log
 * first and go on to the collector only while the ready flag is set. Created must run before
 * anything is sent, because it fills in the back ends that were left null, and FirstFrame then
 * starts the check that sets the flag.
 */
#include "services/AnalyticsSender.h"

#include <cstdio>
#include <type_traits>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "services/AnalyticsEventLog.h"
#include "services/CollectorClient.h"

std::string_view EventName(AnalyticsEventType type) {
    // There is no default label, so compilers that check enum switches can point out a newly added
    // member. The results are string literals, so the returned view stays valid for the whole run.
    switch (type) {
        case AnalyticsEventType::Tutorial:
            return "Tutorial";
        case AnalyticsEventType::Buy:
            return "Buy";
        case AnalyticsEventType::Skill:
            return "Skill";
        case AnalyticsEventType::Gift:
            return "Gift";
        case AnalyticsEventType::Progress:
            return "Progress";
    }
    return "Unknown";
}

// The alternative held by the value picks its branch at compile time: true becomes "true", the
// integer 12 becomes "12", and a string passes through unchanged.
std::string AnalyticsText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The branches must be settled at compile time, since the last one returns v itself
            // and would not compile for a number.
            if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, long long>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, double>)
                return platform::Format("{}", v);
            else
                return v;
        },
        value);
}

const char* AdRevenueTypeName(AdRevenueType type) {
    switch (type) {
        case AdRevenueType::Banner:
            return "banner";
        case AdRevenueType::Interstitial:
            return "interstitial";
        case AdRevenueType::Rewarded:
            return "rewarded";
        case AdRevenueType::MediumRectangle:
            return "medium_rectangle";
        case AdRevenueType::Other:
            return "other";
    }
    return "other";
}

const char* CollectorStatusName(CollectorStatus status) {
    switch (status) {
        case CollectorStatus::Available:
            return "Available";
        case CollectorStatus::Unavailable:
            return "Unavailable";
        case CollectorStatus::Unreachable:
            return "Unreachable";
        case CollectorStatus::NotConfigured:
            return "NotConfigured";
        case CollectorStatus::Refused:
            return "Refused";
    }
    return "Unavailable";
}

AnalyticsSender::AnalyticsSender(AnalyticsSenderDef def)
    : _log(std::move(def.Log)), _collector(std::move(def.Collector)) {}

AnalyticsSender::~AnalyticsSender() = default;

void AnalyticsSender::Created() {
    // The last one made wins: a scene that brings its own sender replaces the run's.
    Publish(*this);
    platform::Engine::Current().DontDestroyOnLoad(Object());
    // Defaults are made here and not in the constructor, so both pointers may be null until
    // Created has run; the sending methods use them without a test.
    if (!_log) _log = std::make_shared<AnalyticsEventLog>();
    if (!_collector) _collector = std::make_shared<CollectorClient>(CollectorClientDef::FromLaunch());
}

// Depending on the collector, the continuation runs either inside this call or later on another
// thread. CollectorClient does the former for a missing or refused address.
void AnalyticsSender::FirstFrame() {
    // The continuation may run on the check's worker thread, after this component is gone: it
    // holds the flag and the collector (which finishes its check before it goes), never the
    // component.
    IAnalyticsCollector* collector = _collector.get();
    std::shared_ptr<std::atomic<bool>> ready = _ready;
    _collector->CheckDependencies([collector, ready](CollectorStatus status) {
        if (status != CollectorStatus::Available) {
            platform::Log::Warning("Analytics initialization failed: {}", CollectorStatusName(status));
            return;
        }
        // Collection has to be on before the flag is set: CollectorClient discards events while it
        // is disabled, so an event sent on the strength of the flag alone would be lost there.
        collector->SetCollectionEnabled(true);
        collector->SetSessionTimeout(5 * 60);
        platform::Log::Info("Analytics initialized successfully: {}", CollectorStatusName(status));
        // The release store pairs with the acquire load in CollectorReady: a thread that sees true
        // also sees the collector set up by the lines above.
        ready->store(true, std::memory_order_release);
    });
}

// Also false when no sender is published, so callers need not test for one.
bool AnalyticsSender::IsAnalyticsInitialized() {
    const AnalyticsSender* sender = Instance();
    return sender && sender->CollectorReady();
}

// Replaces spaces one for one: "level  up" with two spaces gets two underscores. Tabs and other
// white space stay as they are.
std::string AnalyticsSender::RemoveSpaces(std::string_view str) {
    std::string out(str);
    for (char& c : out)
        if (c == ' ') c = '_';
    return out;
}

// The log receives the typed values under name, the collector their text under collectorName. The
// event counts as sent even when the collector is not ready.
void AnalyticsSender::Send(const std::string& name, const AnalyticsParams& params,
                           const std::string& collectorName) {
    ++_eventsSent;
    _log->ReportEvent(name, params);
    // Returning here also saves the conversion to text for events that only the log takes.
    if (!CollectorReady()) return;
    AnalyticsTextParams text;
    text.reserve(params.size());
    for (const auto& [key, value] : params) text.emplace_back(key, AnalyticsText(value));
    _collector->LogEvent(collectorName, text);
}

void AnalyticsSender::SendEvent(std::string_view message) {
    AnalyticsSender* sender = Instance();
    if (!sender) {
        platform::Log::Warning("Analytics: no sender in the run; event '{}' is lost", message);
        return;
    }
    // The log keeps the message as written while the collector gets the changed name, so "Level
    // Up" is logged as such and collected as "Level_Up".
    sender->Send(std::string(message), {}, RemoveSpaces(message));
}

void AnalyticsSender::SendEvent(AnalyticsEventType type, const AnalyticsParams& message) {
    AnalyticsSender* sender = Instance();
    const std::string name(EventName(type));
    if (!sender) {
        platform::Log::Warning("Analytics: no sender in the run; event '{}' is lost", name);
        return;
    }
    sender->Send(name, message, name);
}

void AnalyticsSender::SendEvent(AnalyticsEventType type, std::string_view key, std::string_view value) {
    AnalyticsSender* sender = Instance();
    if (!sender) {
        platform::Log::Warning("Analytics: no sender in the run; event '{}' is lost", EventName(type));
        return;
    }
    sender->SendEventInstance(type, key, value);
}

void AnalyticsSender::SendEventInstance(AnalyticsEventType type, std::string_view key,
                                        std::string_view value) {
    // The one-entry list is a member that is cleared and refilled for each call, so its storage
    // can be reused. Send works on a reference to it, so the list must not change until Send
    // returns.
    _singleValuePack.clear();
    _singleValuePack.emplace_back(std::string(key), std::string(value));
    const std::string name(EventName(type));
    Send(name, _singleValuePack, name);
}

void AnalyticsSender::HandleAdRevenueEvent(const AdRevenueEvent& e) {
    AnalyticsSender* sender = Instance();
    if (!sender) {
        platform::Log::Warning("Analytics: no sender in the run; an ad revenue report is lost");
        return;
    }
    sender->Report(e);
}

// Ad revenue bypasses Send: it does not raise the event count and goes to the back ends' own ad
// methods.
void AnalyticsSender::Report(const AdRevenueEvent& e) {
    platform::Log::Info("Anal report");
    AdRevenueRecord record;
    record.Revenue = e.Value;
    record.Currency = e.Currency;
    // Only the log's record carries the mapped type; the collector below gets the format text
    // itself. The comparison is exact, so "banner" in lower case would land in Other.
    if (e.Format == "Banner")
        record.AdType = AdRevenueType::Banner;
    else if (e.Format == "Interstitial")
        record.AdType = AdRevenueType::Interstitial;
    else if (e.Format == "Rewarded")
        record.AdType = AdRevenueType::Rewarded;
    else if (e.Format == "AppReturn")
        record.AdType = AdRevenueType::MediumRectangle;
    else {
        // An unmatched format is still recorded, and its text is logged because the record keeps
        // only Other.
        record.AdType = AdRevenueType::Other;
        platform::Log::Info("{}", e.Format);
    }
    record.AdNetwork = e.Network;
    _log->ReportAdRevenue(record);
    if (CollectorReady()) _collector->LogAdImpression(e.Platform, e.Format, e.Network, e.Currency, e.Value);
}

void AnalyticsSender::Describe(platform::Description& d) const {
    d.Set("instance", Instance() == this);
    d.Set("collectorReady", CollectorReady());
    d.Set("eventsSent", static_cast<long long>(_eventsSent));
    // Either back end may have been supplied through the def, so the details that only the
    // standard classes offer are added when the cast succeeds.
    if (auto* client = dynamic_cast<const CollectorClient*>(_collector.get())) client->Describe(d);
    if (auto* log = dynamic_cast<const AnalyticsEventLog*>(_log.get()))
        d.Set("linesLogged", static_cast<long long>(log->LinesWritten()));
}
