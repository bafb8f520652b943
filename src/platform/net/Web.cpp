/*
 * Runs HTTP transfers through libcurl in two ways that share the address check in CheckUrl. Send
 * blocks its caller on one easy handle and returns the outcome in an HttpResult. Web keeps its
 * transfers on one multi handle: Get checks the address, configures an easy handle and adds it,
 * then Pump moves data, finishes completed transfers and drops abandoned ones. Callers follow a
 * transfer through the shared WebRequest, which WriteBody and Finish fill in. An easy handle must
 * leave the multi handle before it is cleaned up, so transfers go out through Impl::Remove.
 */
#include "platform/net/Web.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/core/Log.h"

namespace platform::net {
namespace {

// Send may run on several threads at once, so call_once makes one of them initialise libcurl while
// the others wait.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct UrlDeleter {
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
// Owns a string that curl_url_get allocated, which has to be released with curl_free. A null Text
// is fine, so a failed lookup needs no special case.
struct CurlString {
    char* Text = nullptr;
    ~CurlString() { curl_free(Text); }
};

// Only addresses that cannot leave this machine: a name merely starting with "localhost" or
// "127." is resolved by DNS and may point anywhere.
bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost") return true;
    // libcurl hands back an IPv6 host in its brackets, which inet_pton does not accept: "[::1]" is
    // checked as "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string inner(host.substr(1, host.size() - 2));
        in6_addr v6{};
        return inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    // inet_pton takes only the plain dotted quad, each part 0..255.
    const std::string text(host);
    in_addr v4{};
    return inet_pton(AF_INET, text.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// libcurl keeps raw pointers to ErrorBuffer and to the WebRequest, so a Transfer must stay at one
// address while it runs; Impl holds it by unique_ptr for that. Easy is declared after Request and
// so is cleaned up before the request is released.
struct Transfer {
    std::shared_ptr<WebRequest> Request;
    std::unique_ptr<CURL, EasyDeleter> Easy;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace

// Returns nullopt when the address may be fetched, otherwise the text for the error field.
std::optional<std::string> CheckUrl(std::string_view url) {
    GlobalInit();
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return "out of memory";
    const std::string text(url);
    // With no flags set, libcurl does not guess a scheme, so "example.com/a" is refused here.
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return "not a web address: '" + text + "'";
    CurlString scheme, host;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme.Text, 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host.Text, 0) != CURLUE_OK)
        return "not a web address: '" + text + "'";
    const std::string_view s = scheme.Text;
    if (s == "https") return std::nullopt;
    if (s == "http") {
        if (IsLoopbackHost(host.Text)) return std::nullopt;
        return "plain http is only allowed to this machine (127.0.0.1, localhost); use https for '" +
               std::string(host.Text) + "'";
    }
    return "unsupported scheme '" + std::string(s) + "' in '" + text + "'";
}

// Works byte by byte, so a UTF-8 character of two bytes gives two escapes: bytes C3 A9 become
// "%C3%A9". A slash is escaped as well, so pass single components and not whole paths.
std::string EscapeComponent(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would give a negative index
        // into digits.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += ch;
        } else {
            out += '%';
            // High half first: '/' is 0x2F, so 2 gives '2' and 15 gives 'F'.
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

namespace {
// Lives on the stack of Send and is reached by both callbacks through a raw pointer, which works
// because curl_easy_perform returns only after the transfer has ended.
struct SendState {
    HttpResult* Result;
    std::size_t MaxBytes;
    bool Overflow = false;
    const std::atomic<bool>* Cancel;
};

std::size_t WriteSendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<SendState*>(user);
    const std::size_t bytes = size * count;
    // Refuses the whole chunk when it would pass the limit; a body of exactly MaxBytes is
    // accepted. Returning fewer bytes than were given makes libcurl abort with a write error, and
    // Overflow lets Send tell this from other write failures.
    if (state.Result->Body.size() + bytes > state.MaxBytes) {
        state.Overflow = true;
        return 0;
    }
    state.Result->Body.append(data, bytes);
    return bytes;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Send reports as
// cancelled. Relaxed order is enough because no other data is read on the strength of the flag.
int SendProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& state = *static_cast<SendState*>(user);
    return state.Cancel && state.Cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
}  // namespace

// Failures before the transfer starts return with Status 0 and an Error. After that, Status and
// Body hold whatever arrived, even when Error is set.
HttpResult Send(std::string_view method, const std::string& url, const std::string& body,
                std::string_view contentType, RequestOptions options, const std::atomic<bool>* cancel) {
    HttpResult result;
    if (auto refused = CheckUrl(url)) {
        result.Error = *refused;
        return result;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        result.Error = "the request could not be set up";
        return result;
    }
    CURL* h = easy.get();
    SendState state{&result, options.MaxBytes, false, cancel};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    // libcurl reads a time-out of 0 as "use the default", which for the whole transfer means no
    // limit. The floor of 1 ms prevents that: 0.0004 seconds gives 0.4, raised to 1.
    const auto ms = [](double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000)); };
    bool ok = true;
    // One failed option makes ok false for good, so a single test after the last option covers
    // them all, including the certificate checks.
    auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
    set(curl_easy_setopt(h, CURLOPT_URL, url.c_str()));
    // POSTFIELDS stores only the pointer, so body has to outlive the transfer; the explicit size
    // lets it contain zero bytes. A method other than "POST" is sent as a GET and its body is
    // ignored.
    if (method == "POST") {
        set(curl_easy_setopt(h, CURLOPT_POST, 1L));
        set(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
        set(curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str()));
        const std::string header = "Content-Type: " + std::string(contentType);
        // curl_slist_append copies the text, so header may go out of scope, but the list itself
        // must last until the transfer is over.
        headers.reset(curl_slist_append(nullptr, header.c_str()));
        set(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()));
    } else {
        set(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
    }
    set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
    // A redirected POST would be re-sent elsewhere; only GETs follow, and only to https.
    set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, method == "POST" ? 0L : 1L));
    set(curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L));
    set(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
    set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ms(options.TimeoutSeconds)));
    set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                         ms(std::min(options.ConnectTimeoutSeconds, options.TimeoutSeconds))));
    set(curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.MaxBytes)));
    set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(h, CURLOPT_USERAGENT, "Tunnelkin"));
    set(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer));
    set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteSendBody));
    set(curl_easy_setopt(h, CURLOPT_WRITEDATA, &state));
    set(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
    set(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &SendProgress));
    set(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state));
    if (!ok) {
        result.Error = "the request could not be set up";
        return result;
    }
    // Blocks until the transfer ends, calling WriteSendBody and SendProgress on this thread.
    const CURLcode code = curl_easy_perform(h);
    // Read before the result code is looked at, so a transfer cut short after the headers still
    // reports its status.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.Status);
    if (code != CURLE_OK) {
        result.TimedOut = code == CURLE_OPERATION_TIMEDOUT;
        result.Cancelled = code == CURLE_ABORTED_BY_CALLBACK;
        if (state.Overflow || code == CURLE_FILESIZE_EXCEEDED)
            result.Error = "the answer is larger than " + std::to_string(options.MaxBytes) + " bytes";
        else if (result.Cancelled)
            result.Error = "cancelled";
        else
            result.Error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    } else if (result.Status < 200 || result.Status >= 300) {
        result.Error = "HTTP " + std::to_string(result.Status);
    }
    return result;
}

// Multi is declared first and so destroyed last, after the transfers whose easy handles were added
// to it.
struct Web::Impl {
    std::unique_ptr<CURLM, MultiDeleter> Multi;
    std::vector<std::unique_ptr<Transfer>> Transfers;

    // The user pointer is the WebRequest itself, as set in Configure, not the Transfer.
    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& r = *static_cast<WebRequest*>(user);
        const std::size_t bytes = size * count;
        if (r._body.size() + bytes > r._options.MaxBytes) {
            r._overflow = true;
            return 0;  // aborts the transfer
        }
        r._body.append(data, bytes);
        return bytes;
    }

    // Turns libcurl's result into the final state of the request. A completed transfer with a
    // status outside 200 to 299 counts as a failure too.
    static void Finish(Transfer& t, CURLcode code) {
        WebRequest& r = *t.Request;
        long status = 0;
        curl_easy_getinfo(t.Easy.get(), CURLINFO_RESPONSE_CODE, &status);
        r._status = status;
        if (code != CURLE_OK) {
            // A body announced too large is refused before it comes; one that grows too large is cut.
            if (r._overflow || code == CURLE_FILESIZE_EXCEEDED)
                r._error = "the answer is larger than " + std::to_string(r._options.MaxBytes) + " bytes";
            else
                r._error =
                    t.ErrorBuffer[0] ? std::string(t.ErrorBuffer) : std::string(curl_easy_strerror(code));
        } else if (status < 200 || status >= 300) {
            r._error = "HTTP " + std::to_string(status);
        }
        // Unlike Send, a failed request keeps no body, so a partial answer or an error page cannot
        // be taken for the data.
        if (!r._error.empty()) r._body.clear();
        r._done = true;
    }

    // Ends a request without asking libcurl for a result; used when it never started or when Web
    // is destroyed.
    static void Fail(WebRequest& r, std::string error) {
        r._error = std::move(error);
        r._done = true;
    }

    // Detaches the easy handle before erase destroys it, then gives up Web's reference to the
    // request. Later transfers move down by one index, which matters to loops that remove while
    // iterating.
    void Remove(std::size_t i) {
        if (Multi) curl_multi_remove_handle(Multi.get(), Transfers[i]->Easy.get());
        Transfers.erase(Transfers.begin() + static_cast<std::ptrdiff_t>(i));
    }

    bool Configure(Transfer& t) {
        CURL* h = t.Easy.get();
        WebRequest& r = *t.Request;
        // Same floor of 1 ms as in Send, since 0 would not mean "at once" to libcurl.
        const auto ms = [](double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000)); };
        bool ok = true;
        auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
        set(curl_easy_setopt(h, CURLOPT_URL, r._url.c_str()));
        set(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
        set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
        set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L));
        set(curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L));
        set(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
        set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
        set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
        set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ms(r._options.TimeoutSeconds)));
        set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ms(r._options.ConnectTimeoutSeconds)));
        set(curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r._options.MaxBytes)));
        set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
        set(curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, ""));
        set(curl_easy_setopt(h, CURLOPT_USERAGENT, "Tunnelkin"));
        set(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.ErrorBuffer));
        set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::WriteBody));
        set(curl_easy_setopt(h, CURLOPT_WRITEDATA, &r));
        return ok;
    }
};

Web::Web() : _impl(std::make_unique<Impl>()) {
    GlobalInit();
    _impl->Multi.reset(curl_multi_init());
    if (!_impl->Multi) Log::Error("Web requests are unavailable: libcurl could not start");
}

// Callers may still hold their requests, so each one is marked done with an error first; otherwise
// code waiting on IsDone would wait forever.
Web::~Web() {
    while (!_impl->Transfers.empty()) {
        Impl::Fail(*_impl->Transfers.back()->Request, "cancelled");
        _impl->Remove(_impl->Transfers.size() - 1);
    }
}

Web* Web::Current() {
    return CurrentInstance<Web>::Get();
}

std::size_t Web::ActiveCount() const {
    return _impl->Transfers.size();
}

// Never returns null: each failure gives a request that is already done and carries its error, so
// callers need only one path.
std::shared_ptr<WebRequest> Web::Get(std::string url, RequestOptions options) {
    auto request = std::make_shared<WebRequest>();
    request->_url = std::move(url);
    request->_options = options;
    if (auto refused = CheckUrl(request->_url)) {
        Impl::Fail(*request, *refused);
        return request;
    }
    if (!_impl->Multi) {
        Impl::Fail(*request, "web requests are unavailable");
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->Request = request;
    transfer->Easy.reset(curl_easy_init());
    // The order matters: the handle is created, then configured, and joins the multi handle only
    // when both worked. On failure transfer goes out of scope and cleans up.
    if (!transfer->Easy || !_impl->Configure(*transfer) ||
        curl_multi_add_handle(_impl->Multi.get(), transfer->Easy.get()) != CURLM_OK) {
        Impl::Fail(*request, "the request could not be set up");
        return request;
    }
    _impl->Transfers.push_back(std::move(transfer));
    // The local request is a second reference beside the one in the transfer, so this call does
    // not drop the new transfer as abandoned.
    Pump();  // connects at once; the answer comes in later frames
    return request;
}

void Web::WaitForRequests() {
    Pump();
    // Every transfer has its own time-out, so this ends; the poll sleeps until a socket stirs.
    while (_impl->Multi && !_impl->Transfers.empty()) {
        // Returns after at most 100 ms even when no socket stirs, so Pump keeps running.
        curl_multi_poll(_impl->Multi.get(), nullptr, 0, 100, nullptr);
        Pump();
    }
}

// A use count of 1 means that only the Transfer still holds the request. The loop that drops those
// runs from the back, so a removal does not shift the entries still to be visited.
void Web::Pump() {
    if (!_impl->Multi || _impl->Transfers.empty()) return;
    // Requests nobody waits for any more are dropped.
    for (std::size_t i = _impl->Transfers.size(); i-- > 0;)
        if (_impl->Transfers[i]->Request.use_count() == 1) _impl->Remove(i);
    int running = 0;
    curl_multi_perform(_impl->Multi.get(), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_impl->Multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        for (std::size_t i = 0; i < _impl->Transfers.size(); ++i) {
            if (_impl->Transfers[i]->Easy.get() != message->easy_handle) continue;
            // The message is no longer valid once its handle leaves the multi handle, so the
            // result is taken before Remove, and the loop stops because the indices have shifted.
            Impl::Finish(*_impl->Transfers[i], message->data.result);
            _impl->Remove(i);
            break;
        }
    }
}

}  // namespace platform::net
