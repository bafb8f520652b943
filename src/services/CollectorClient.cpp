/*
 * Queues analytics events in a stored outbox and posts them in batches to an HTTP collector.
 * CheckDependencies asks for the collector's health on one thread; its continuation may turn
 * collection on, which starts a second thread that empties the outbox. The logging methods only
 * add a row and wake that thread, so callers do not wait for the network. One mutex guards the
 * state shared by callers and threads, and the destructor gives both threads a common deadline
 * before it stops and joins them.
 */
#include "services/CollectorClient.h"

#include <algorithm>
#include <chrono>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/WallClock.h"
#include "platform/net/Web.h"
#include "platform/serial/Json.h"
#include "platform/store/Outbox.h"
#include "platform/store/Settings.h"
#include "services/IsoTime.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr const char* OutboxTable = "analytics_outbox";
constexpr const char* AdImpressionEvent = "ad_impression";

std::string Join(std::string url, std::string_view path) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + std::string(path);
}

// Negative lengths count as zero, so a deadline built from one is simply now.
Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, s)));
}
}  // namespace

// A launch option wins whenever it is present, even with empty text; the stored setting is used
// only when the option is absent.
CollectorClientDef CollectorClientDef::FromLaunch() {
    CollectorClientDef def;
    def.Url = platform::LaunchOption(UrlOption).value_or(platform::Settings::GetString(UrlOption));
    def.ApiKey = platform::LaunchOption(KeyOption).value_or(platform::Settings::GetString(KeyOption));
    return def;
}

// Mutex guards the flags, Deadline, State, LastError and the starting of both threads. Def, Outbox
// and Delivered are set in the constructor before a thread exists and are not reassigned, so the
// threads read them without the lock.
struct CollectorClient::Impl {
    CollectorClientDef Def;
    std::unique_ptr<platform::Outbox> Outbox;
    // Points at the client's own counter, which stays valid for the sender because the client's
    // destructor joins the threads first.
    std::atomic<std::size_t>* Delivered = nullptr;

    std::thread Check;
    std::thread Sender;
    mutable std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable SenderDone;
    bool Closing = false;  // the client is going: deliver until the deadline
    bool Stop = false;     // the sender must end now
    bool SenderExited = false;
    bool Enabled = false;
    // Has a meaning only once Closing is true; both are set under one lock.
    Clock::time_point Deadline;
    std::atomic<bool> Cancel{false};  // aborts a transfer in flight
    // Goes from "unchecked" to "checking" and then to "ready" or "failed"; an address that is
    // missing or refused goes straight to "failed".
    std::string State = "unchecked";
    std::string LastError;
    double SessionTimeout = 0;

    // Body of the sender thread: peek at the oldest rows, post them, remove them on success, or
    // pause and try the same rows again. The lock is held only around the flags and waits, not
    // during a post, so logging is not held up by a slow collector.
    void RunSender() {
        double pause = Def.FirstRetrySeconds;
        for (;;) {
            {
                std::unique_lock lock(Mutex);
                if (Stop || (Closing && Clock::now() >= Deadline)) break;
            }
            std::vector<platform::Outbox::Row> rows = Outbox->Peek(Def.MaxBatch);
            if (rows.empty()) {
                std::unique_lock lock(Mutex);
                // While closing, an empty outbox means the work is done; otherwise the thread
                // sleeps until there is more.
                if (Closing || Stop) break;
                // A row added between the peek and this wait gives its signal too early to be
                // heard. The one-second limit bounds the delay in that case.
                Wake.wait_for(lock, std::chrono::seconds(1));
                continue;
            }
            const std::string body = BatchBody(rows);
            if (body.empty()) {  // every row of the batch was unreadable and is gone
                continue;
            }
            // While closing, a post may use only what is left until the deadline: with a 5 s limit
            // and 1.2 s left it gets 1.2 s.
            double timeout = Def.PostTimeoutSeconds;
            {
                std::lock_guard lock(Mutex);
                if (Closing)
                    timeout =
                        std::min(timeout, std::chrono::duration<double>(Deadline - Clock::now()).count());
            }
            if (timeout <= 0) break;
            platform::net::RequestOptions options{timeout, std::min(timeout, 3.0), 1 << 20};
            const platform::net::HttpResult result = platform::net::Send(
                "POST", Join(Def.Url, "/batch"), body, "application/json", options, &Cancel);
            // After a failure the rows stay queued. A batch that arrived but whose answer was lost
            // is therefore posted again, and the collector can see its events twice.
            if (result.Succeeded()) {
                Outbox->RemoveThrough(rows.back().Id);
                *Delivered += rows.size();
                pause = Def.FirstRetrySeconds;
                std::lock_guard lock(Mutex);
                LastError.clear();
                continue;
            }
            {
                std::unique_lock lock(Mutex);
                // Only a changed error is logged, so a long outage does not repeat the same
                // warning at each attempt.
                if (LastError != result.Error)
                    platform::Log::Warning(
                        "Analytics: {} events could not be posted to {} ({}); trying again", rows.size(),
                        Def.Url, result.Error);
                LastError = result.Error;
                Clock::time_point until = Clock::now() + Seconds(pause);
                if (Closing) until = std::min(until, Deadline);
                // New events signal Wake too, but the predicate lets only Stop cut the pause
                // short, so a busy game does not hammer a failing collector.
                Wake.wait_until(lock, until, [this] { return Stop; });
            }
            // With the default settings the pauses run 0.25, 0.5, 1, 2, 4, 8, 16 and then 30 s.
            pause = std::min(pause * 2, Def.MaxRetrySeconds);
        }
        std::lock_guard lock(Mutex);
        // Set under the lock on every way out of the loop, since the destructor waits for this
        // flag.
        SenderExited = true;
        SenderDone.notify_all();
    }

    // The batch of the rows that read as events; unreadable rows (a damaged database) are
    // dropped with a line, or they would hold up every later event for good.
    std::string BatchBody(const std::vector<platform::Outbox::Row>& rows) {
        std::string batch;
        std::int64_t lastBad = 0;
        for (const auto& row : rows) {
            auto parsed = platform::Json::Parse(row.Text);
            if (!parsed || !parsed.Value.IsObject() || !parsed.Value.Get("event").IsString()) {
                platform::Log::Error("Analytics: outbox row {} is not an event ('{}'); it is dropped", row.Id,
                                     row.Text.substr(0, 80));
                lastBad = row.Id;
                continue;
            }
            if (lastBad) break;  // send the good rows before it in order; the bad one goes below
            if (!batch.empty()) batch += ',';
            batch += parsed.Value.Dump();
        }
        // Unreadable rows at the head of the batch are removed at once. The empty body sends the
        // caller back to peek, which then starts behind them.
        if (lastBad && batch.empty()) {
            Outbox->RemoveThrough(lastBad);
            return {};
        }
        if (batch.empty()) return {};
        // The key goes through Json so that quotes and backslashes in it are escaped; the batch
        // entries are JSON already.
        return "{\"api_key\":" + platform::Json(Def.ApiKey).Dump() + ",\"batch\":[" + batch + "]}";
    }
};

// Brings the settings into workable ranges before anything uses them; a batch size of 0, for one,
// becomes 1. No thread starts here: that waits for CheckDependencies and SetCollectionEnabled.
CollectorClient::CollectorClient(CollectorClientDef def) : _impl(std::make_unique<Impl>()) {
    def.MaxBatch = std::clamp<std::size_t>(def.MaxBatch, 1, 1000);
    def.CheckTimeoutSeconds = std::clamp(def.CheckTimeoutSeconds, 0.1, 60.0);
    def.PostTimeoutSeconds = std::clamp(def.PostTimeoutSeconds, 0.1, 120.0);
    def.DeliverOnCloseSeconds = std::clamp(def.DeliverOnCloseSeconds, 0.0, 60.0);
    def.FirstRetrySeconds = std::clamp(def.FirstRetrySeconds, 0.01, 60.0);
    // FirstRetrySeconds must be clamped first, as it is the lower bound here and std::clamp needs
    // its low bound not above its high one. A first pause of 10 s with a maximum of 5 s gives a
    // maximum of 10 s.
    def.MaxRetrySeconds = std::clamp(def.MaxRetrySeconds, def.FirstRetrySeconds, 3600.0);
    _impl->Def = std::move(def);
    _impl->Delivered = &_delivered;
    const std::filesystem::path file = _impl->Def.OutboxFile.empty()
                                           ? platform::Settings::File()
                                           : std::filesystem::path(_impl->Def.OutboxFile);
    _impl->Outbox = std::make_unique<platform::Outbox>(file, OutboxTable);
}

// Waits for the check, lets the sender deliver, then stops and joins both threads. All the waiting
// shares one deadline: if the check takes 1.5 s of the 2 s, delivery has 0.5 s left.
CollectorClient::~CollectorClient() {
    Impl& d = *_impl;
    const Clock::time_point deadline = Clock::now() + Seconds(d.Def.DeliverOnCloseSeconds);
    // A check still in flight may yet start the sender: a short run delivers what waits too.
    while (Clock::now() < deadline) {
        {
            std::lock_guard lock(d.Mutex);
            if (d.State != "checking") break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
        std::unique_lock lock(d.Mutex);
        d.Closing = true;
        d.Deadline = deadline;
        d.Wake.notify_all();
        if (d.Sender.joinable()) {
            // The wait releases the mutex, which the sender needs in order to read the flags and
            // to report its exit.
            d.SenderDone.wait_until(lock, d.Deadline, [&d] { return d.SenderExited; });
            if (!d.SenderExited && d.Outbox->Count() > 0)
                platform::Log::Info("Analytics: {} events wait in the outbox for the next start",
                                    d.Outbox->Count());
        }
        // From here on SetCollectionEnabled starts no sender, so a check that finishes late cannot
        // leave a new thread behind.
        d.Stop = true;
        d.Cancel = true;
        d.Wake.notify_all();
    }
    // The joins come after the lock is released, since both threads take the mutex before they
    // end. Check goes first because its continuation may be what creates Sender; after that join
    // the handle no longer changes.
    if (d.Check.joinable()) d.Check.join();
    if (d.Sender.joinable()) d.Sender.join();
}

// The callback runs on the caller's thread when the address is missing or refused, and on the
// check's thread otherwise. A call made once a check thread was started returns without calling
// done.
void CollectorClient::CheckDependencies(std::function<void(CollectorStatus)> done) {
    Impl& d = *_impl;
    std::unique_lock lock(d.Mutex);
    if (d.Check.joinable() || d.Stop) return;  // one check per run
    // Without a usable address there is nothing to wait for: the outcome is known at once, so a
    // run without a collector is the same run however fast its threads are.
    std::string refusal;
    if (d.Def.Url.empty())
        refusal = "no collector address (--analytics-url)";
    else if (auto refused = platform::net::CheckUrl(d.Def.Url))
        refusal = *refused;
    if (!refusal.empty()) {
        d.State = "failed";
        d.LastError = refusal;
        // The callback may call SetCollectionEnabled, which takes the same mutex; calling it with
        // the lock held would deadlock, as std::mutex is not recursive.
        lock.unlock();
        platform::Log::Info("Analytics collector: {}", refusal);
        done(d.Def.Url.empty() ? CollectorStatus::NotConfigured : CollectorStatus::Refused);
        return;
    }
    // Set before the thread starts, still under the lock, so the destructor and WaitForCheck
    // cannot take a check under way for one that never began.
    d.State = "checking";
    d.Check = std::thread([&d, done = std::move(done)] {
        const double t = d.Def.CheckTimeoutSeconds;
        const auto result = platform::net::Send("GET", Join(d.Def.Url, "/health"), {}, {},
                                                platform::net::RequestOptions{t, t, 64 * 1024}, &d.Cancel);
        CollectorStatus status = CollectorStatus::Available;
        std::string detail;
        // Only 200 counts as ready: a 204 gives Unavailable with the detail "HTTP 204". Status 0
        // stands for a request that got no answer.
        if (result.Status == 200)
            status = CollectorStatus::Available;
        else if (result.Status == 0)
            status = CollectorStatus::Unreachable, detail = result.Error;
        else
            status = CollectorStatus::Unavailable, detail = "HTTP " + std::to_string(result.Status);
        if (!detail.empty()) platform::Log::Info("Analytics collector {}: {}", d.Def.Url, detail);
        done(status);
        // After done, so whoever waits for the check finds its outcome already applied.
        std::lock_guard lock(d.Mutex);
        d.State = status == CollectorStatus::Available ? "ready" : "failed";
        d.LastError = detail;
    });
}

// Turning collection off makes the logging methods discard new events, but the sender keeps
// posting what is already queued.
void CollectorClient::SetCollectionEnabled(bool enabled) {
    Impl& d = *_impl;
    std::lock_guard lock(d.Mutex);
    d.Enabled = enabled;
    // The joinable test keeps this to one sender, however often collection is switched on.
    if (enabled && !d.Sender.joinable() && !d.Stop) d.Sender = std::thread([&d] { d.RunSender(); });
    d.Wake.notify_all();
}

void CollectorClient::SetSessionTimeout(double seconds) {
    std::lock_guard lock(_impl->Mutex);
    _impl->SessionTimeout = seconds;
}

// The time is taken when the event happens and stored with it, so an event delivered in a later
// run keeps its own timestamp.
void CollectorClient::LogEvent(const std::string& name, const AnalyticsTextParams& params) {
    platform::Json properties = platform::Json::MakeObject();
    for (const auto& [key, value] : params) properties.Set(key, value);
    platform::Json event = platform::Json::MakeObject({{"event", name}});
    event.Set("properties", std::move(properties));
    event.Set("timestamp", IsoTime(platform::WallClock::Now()));
    Impl& d = *_impl;
    {
        std::lock_guard lock(d.Mutex);
        // An event logged while collection is off is dropped, not queued.
        if (!d.Enabled) return;
    }
    // The row is written after the lock is released, so the outbox write does not block the
    // sender's checks of its flags, and before the signal, so a woken sender can find it.
    d.Outbox->Add(event.Dump());
    d.Wake.notify_all();
}

// Queued just like LogEvent's events, but under a fixed event name and with value kept as a JSON
// number instead of text.
void CollectorClient::LogAdImpression(const std::string& platform, const std::string& format,
                                      const std::string& source, const std::string& currency, double value) {
    platform::Json properties = platform::Json::MakeObject({{"ad_platform", platform},
                                                            {"ad_format", format},
                                                            {"ad_source", source},
                                                            {"currency", currency},
                                                            {"value", value}});
    platform::Json event = platform::Json::MakeObject({{"event", AdImpressionEvent}});
    event.Set("properties", std::move(properties));
    event.Set("timestamp", IsoTime(platform::WallClock::Now()));
    Impl& d = *_impl;
    {
        std::lock_guard lock(d.Mutex);
        if (!d.Enabled) return;
    }
    d.Outbox->Add(event.Dump());
    d.Wake.notify_all();
}

std::size_t CollectorClient::Pending() const {
    return _impl->Outbox->Count();
}

// Polls the state, looking at it before the clock, so even 0 seconds gives one look. If no check
// was started it waits the whole time and returns false.
bool CollectorClient::WaitForCheck(double seconds) const {
    const auto until = Clock::now() + Seconds(seconds);
    for (;;) {
        {
            std::lock_guard lock(_impl->Mutex);
            if (_impl->State == "ready" || _impl->State == "failed") return true;
        }
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Only watches the outbox and starts nothing: without a running sender, queued rows make it wait
// the full time. Unreadable rows that were dropped also count as gone.
bool CollectorClient::WaitUntilDelivered(double seconds) const {
    const auto until = Clock::now() + Seconds(seconds);
    while (Pending() > 0) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void CollectorClient::Describe(platform::Description& d) const {
    // The worker threads change State and LastError, so they are read under the lock; the
    // delivered count is atomic.
    std::lock_guard lock(_impl->Mutex);
    d.Set("collectorUrl", _impl->Def.Url);
    d.Set("collectorState", _impl->State);
    d.Set("collectorLastError", _impl->LastError);
    d.Set("delivered", static_cast<long long>(_delivered.load()));
}
