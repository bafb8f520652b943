#pragma once
// The second analytics back end: a client of an HTTP event collector (tunnelkin-collector, or any
// service answering the same two paths).
//
// Readiness: a worker thread asks GET {url}/health; 200 is ready ("Available"), any other answer
// "Unavailable", no answer within 3 s "Unreachable", no address "NotConfigured", an address the
// game may not use (plain http off this machine) "Refused".
//
// Delivery: once collection is on, each event is first written to the outbox table of the
// settings database, so an event queued before a crash is sent after the next start; a sender
// thread posts the outbox in order as POST {url}/batch with
//   {"api_key":KEY,"batch":[{"event":NAME,"properties":{...},"timestamp":"...Z"},...]}
// retrying with growing pauses; rows leave the outbox only after a 2xx answer. When the client
// goes (the end of a run) the sender has 2 s to deliver what is queued; the rest waits in the
// outbox for the next start.
//
// Configured by the launch options or settings "analytics-url" and "analytics-key".

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Description.h"
#include "services/AnalyticsBackends.h"

struct CollectorClientDef {
    static constexpr const char* UrlOption = "analytics-url";
    static constexpr const char* KeyOption = "analytics-key";

    std::string Url;                   // scheme, host, port (and path prefix); empty: none
    std::string ApiKey;                // sent with every batch
    double CheckTimeoutSeconds = 3;    // the readiness check's whole wait
    double PostTimeoutSeconds = 5;     // one batch's wait
    double DeliverOnCloseSeconds = 2;  // what the end of a run waits for the outbox, at most
    double FirstRetrySeconds = 0.25;   // pause after the first failed post; doubles up to the next
    double MaxRetrySeconds = 30;
    std::size_t MaxBatch = 50;  // events per post (1 to 1000)
    // The outbox's database; empty: the settings store's file (memory only when it has none).
    std::string OutboxFile;

    // Url and ApiKey from the launch options, else the settings store.
    static CollectorClientDef FromLaunch();
};

class CollectorClient final : public IAnalyticsCollector {
public:
    explicit CollectorClient(CollectorClientDef def);
    ~CollectorClient() override;
    CollectorClient(const CollectorClient&) = delete;
    CollectorClient& operator=(const CollectorClient&) = delete;

    void CheckDependencies(std::function<void(CollectorStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override;
    void SetSessionTimeout(double seconds) override;
    void LogEvent(const std::string& name, const AnalyticsTextParams& params) override;
    void LogAdImpression(const std::string& platform, const std::string& format, const std::string& source,
                         const std::string& currency, double value) override;

    // Events waiting in the outbox (this run's and earlier ones').
    std::size_t Pending() const;
    std::size_t Delivered() const { return _delivered.load(); }
    // Blocks until the readiness check has answered or seconds have passed; true when it has.
    // Scripted runs wait for it, so what a script sends does not depend on the network's speed.
    bool WaitForCheck(double seconds) const;
    // Blocks until the outbox is empty or seconds have passed; true when empty. For tests.
    bool WaitUntilDelivered(double seconds) const;
    void Describe(platform::Description& d) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::atomic<std::size_t> _delivered{0};
};
