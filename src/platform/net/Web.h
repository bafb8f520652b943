#pragma once
// Web requests for the game: HTTP GET with the body, the status and an error text, waited on
// between frames (a routine co_awaits WaitUntil{[r]{ return r->IsDone(); }}). In play, transfers
// run inside the frame loop's FrameStart without blocking it; scripted runs wait for them.
//
// Safe by default: https with the peer's certificate and host name verified; plain http only to
// loopback addresses (a designer's local balance server); a time-out and a size cap on every
// request; redirects followed only to https.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/CurrentInstance.h"
#include "platform/core/Engine.h"

namespace platform::net {

struct RequestOptions {
    double TimeoutSeconds = 20;
    double ConnectTimeoutSeconds = 8;
    std::size_t MaxBytes = 16 * 1024 * 1024;
};

class WebRequest {
public:
    const std::string& Url() const { return _url; }
    bool IsDone() const { return _done; }
    // Done, without a transport error, with a 2xx status.
    bool Succeeded() const { return _done && _error.empty(); }
    long Status() const { return _status; }
    const std::string& Body() const { return _body; }
    // Empty on success; otherwise what went wrong, for the log.
    const std::string& Error() const { return _error; }

private:
    friend class Web;
    std::string _url;
    RequestOptions _options;
    std::string _body;
    std::string _error;
    long _status = 0;
    bool _done = false;
    bool _overflow = false;
};

// The outcome of a blocking request.
struct HttpResult {
    long Status = 0;    // 0: no answer came
    std::string Body;   // kept whatever the status (a collector's error text)
    std::string Error;  // empty when a 2xx answer came; else what went wrong, for the log
    bool TimedOut = false;
    bool Cancelled = false;
    bool Succeeded() const { return Error.empty(); }
};

// A blocking request for a worker thread of its own (never the frame loop): GET, or POST with a
// body, under the same rules as Web::Get (refused addresses, https verified, time-out, size cap).
// A set cancel flag ends the transfer within a tenth of a second. Safe on any thread.
HttpResult Send(std::string_view method, const std::string& url, const std::string& body = {},
                std::string_view contentType = "application/json", RequestOptions options = {},
                const std::atomic<bool>* cancel = nullptr);

// Why the game refuses to fetch this address, or nothing when it may.
std::optional<std::string> CheckUrl(std::string_view url);
// Percent-encodes text for use inside a path segment or a query value.
std::string EscapeComponent(std::string_view text);

class Web final : public EngineSystem {
public:
    Web();
    ~Web() override;
    Web(const Web&) = delete;
    Web& operator=(const Web&) = delete;

    // The Runtime's facility, or nullptr outside a Runtime.
    static Web* Current();

    // Starts a GET. A refused or malformed address gives a request that is already done with its
    // error. Dropping every handle to a request cancels it.
    std::shared_ptr<WebRequest> Get(std::string url, RequestOptions options = {});

    // Advances transfers; the frame loop calls it at the start of each frame.
    void Pump();
    void FrameStart(float) override { Pump(); }
    // Blocks until every request in flight is answered, fails or times out. Scripted runs call it
    // between frames so that their outcome does not depend on the machine's or the network's speed.
    void WaitForRequests();
    std::size_t ActiveCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    CurrentInstance<Web> _current{*this};  // last, so it is undone first
};

}  // namespace platform::net
