#pragma once
// The one way the game reports what players do. Every event goes to both back ends: the local
// event log at once, the collector only once its readiness check has succeeded (events before
// that moment reach the log alone; nothing is kept back for the collector). Advert impressions
// become each back end's ad-revenue record.
//
// The object survives scene loads; the last one created is Instance. The readiness check runs
// on a worker thread, whose only act is to set the ready flag, an atomic read by the main thread.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "services/AdRevenueEvent.h"
#include "services/AnalyticsBackends.h"
#include "services/AnalyticsEventType.h"

struct AnalyticsSenderDef {
    // Null: the local event log in the data folder ("analytics/<date>.jsonl").
    std::shared_ptr<IAnalyticsLog> Log{};
    // Null: the HTTP collector client, configured by the "analytics-url" and "analytics-key"
    // launch options or settings (no address: its check fails and nothing is sent).
    std::shared_ptr<IAnalyticsCollector> Collector{};
};

class AnalyticsSender : public platform::Component {
public:
    explicit AnalyticsSender(AnalyticsSenderDef def = {});
    ~AnalyticsSender() override;

    static AnalyticsSender* Instance() { return platform::Published<AnalyticsSender>(); }

    // Event named message, without parameters (spaces become "_" for the collector).
    static void SendEvent(std::string_view message);
    // Event named after type with message as its parameters: typed for the log, as text for
    // the collector, in the given order.
    static void SendEvent(AnalyticsEventType type, const AnalyticsParams& message);
    // One string parameter; forwards to Instance()->SendEventInstance.
    static void SendEvent(AnalyticsEventType type, std::string_view key, std::string_view value);
    void SendEventInstance(AnalyticsEventType type, std::string_view key, std::string_view value);
    static void HandleAdRevenueEvent(const AdRevenueEvent& e);
    static std::string RemoveSpaces(std::string_view str);

    // The collector's readiness check succeeded (this run).
    static bool IsAnalyticsInitialized();
    bool CollectorReady() const { return _ready->load(std::memory_order_acquire); }
    std::size_t EventsSent() const { return _eventsSent; }

    IAnalyticsLog* EventLog() const { return _log.get(); }
    IAnalyticsCollector* Collector() const { return _collector.get(); }

    void Created() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    void Send(const std::string& name, const AnalyticsParams& params, const std::string& collectorName);
    void Report(const AdRevenueEvent& e);

    std::shared_ptr<IAnalyticsLog> _log;
    std::shared_ptr<IAnalyticsCollector> _collector;
    AnalyticsParams _singleValuePack;
    // Shared with the check's continuation, which may outlive this component by a moment.
    std::shared_ptr<std::atomic<bool>> _ready = std::make_shared<std::atomic<bool>>(false);
    std::size_t _eventsSent = 0;
};
