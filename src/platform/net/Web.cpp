#include "platform/net/Web.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/core/Log.h"

namespace platform::net {
namespace {

Web* g_current = nullptr;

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
struct CurlString {
    char* text = nullptr;
    ~CurlString() { curl_free(text); }
};

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8, written as a dotted quad.
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

struct Transfer {
    std::shared_ptr<WebRequest> request;
    std::unique_ptr<CURL, EasyDeleter> easy;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace

std::optional<std::string> CheckUrl(std::string_view url) {
    GlobalInit();
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return "out of memory";
    const std::string text(url);
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return "not a web address: '" + text + "'";
    CurlString scheme, host;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme.text, 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host.text, 0) != CURLUE_OK)
        return "not a web address: '" + text + "'";
    const std::string_view s = scheme.text;
    if (s == "https") return std::nullopt;
    if (s == "http") {
        if (IsLoopbackHost(host.text)) return std::nullopt;
        return "plain http is only allowed to this machine (127.0.0.1, localhost); use https for '" +
               std::string(host.text) + "'";
    }
    return "unsupported scheme '" + std::string(s) + "' in '" + text + "'";
}

std::string EscapeComponent(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

struct Web::Impl {
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::vector<std::unique_ptr<Transfer>> transfers;

    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& r = *static_cast<WebRequest*>(user);
        const std::size_t bytes = size * count;
        if (r._body.size() + bytes > r._options.maxBytes) {
            r._overflow = true;
            return 0;  // aborts the transfer
        }
        r._body.append(data, bytes);
        return bytes;
    }

    static void Finish(Transfer& t, CURLcode code) {
        WebRequest& r = *t.request;
        long status = 0;
        curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        r._status = status;
        if (code != CURLE_OK) {
            if (r._overflow)
                r._error = "the answer is larger than " + std::to_string(r._options.maxBytes) + " bytes";
            else
                r._error =
                    t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
        } else if (status < 200 || status >= 300) {
            r._error = "HTTP " + std::to_string(status);
        }
        if (!r._error.empty()) r._body.clear();
        r._done = true;
    }

    static void Fail(WebRequest& r, std::string error) {
        r._error = std::move(error);
        r._done = true;
    }

    void Remove(std::size_t i) {
        if (multi) curl_multi_remove_handle(multi.get(), transfers[i]->easy.get());
        transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(i));
    }

    bool Configure(Transfer& t) {
        CURL* h = t.easy.get();
        WebRequest& r = *t.request;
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
        set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ms(r._options.timeoutSeconds)));
        set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ms(r._options.connectTimeoutSeconds)));
        set(curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r._options.maxBytes)));
        set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
        set(curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, ""));
        set(curl_easy_setopt(h, CURLOPT_USERAGENT, "Tunnelkin"));
        set(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.errorBuffer));
        set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::WriteBody));
        set(curl_easy_setopt(h, CURLOPT_WRITEDATA, &r));
        return ok;
    }
};

Web::Web() : _impl(std::make_unique<Impl>()) {
    GlobalInit();
    _impl->multi.reset(curl_multi_init());
    if (!_impl->multi) Log::Error("Web requests are unavailable: libcurl could not start");
    _previous = g_current;
    g_current = this;
}

Web::~Web() {
    while (!_impl->transfers.empty()) {
        Impl::Fail(*_impl->transfers.back()->request, "cancelled");
        _impl->Remove(_impl->transfers.size() - 1);
    }
    if (g_current == this) g_current = _previous;
}

Web* Web::Current() {
    return g_current;
}

std::size_t Web::ActiveCount() const {
    return _impl->transfers.size();
}

std::shared_ptr<WebRequest> Web::Get(std::string url, RequestOptions options) {
    auto request = std::make_shared<WebRequest>();
    request->_url = std::move(url);
    request->_options = options;
    if (auto refused = CheckUrl(request->_url)) {
        Impl::Fail(*request, *refused);
        return request;
    }
    if (!_impl->multi) {
        Impl::Fail(*request, "web requests are unavailable");
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy.reset(curl_easy_init());
    if (!transfer->easy || !_impl->Configure(*transfer) ||
        curl_multi_add_handle(_impl->multi.get(), transfer->easy.get()) != CURLM_OK) {
        Impl::Fail(*request, "the request could not be set up");
        return request;
    }
    _impl->transfers.push_back(std::move(transfer));
    Pump();  // connects at once; the answer comes in later frames
    return request;
}

void Web::Pump() {
    if (!_impl->multi || _impl->transfers.empty()) return;
    // Requests nobody waits for any more are dropped.
    for (std::size_t i = _impl->transfers.size(); i-- > 0;)
        if (_impl->transfers[i]->request.use_count() == 1) _impl->Remove(i);
    int running = 0;
    curl_multi_perform(_impl->multi.get(), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_impl->multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        for (std::size_t i = 0; i < _impl->transfers.size(); ++i) {
            if (_impl->transfers[i]->easy.get() != message->easy_handle) continue;
            Impl::Finish(*_impl->transfers[i], message->data.result);
            _impl->Remove(i);
            break;
        }
    }
}

}  // namespace platform::net
