/*
 * Answers HTTP GET requests for CSV sheets from one background thread that multiplexes its sockets
 * with poll. Start binds the listener, opens a wake pipe and launches Serve; Stop writes to the
 * pipe, joins the thread and then closes what is left. Inside Serve a connection first collects
 * bytes until the blank line that ends the headers, then AnswerRequest turns them into a
 * serialised answer, which goes out as the socket accepts it. Sheet files are read through
 * ServedPath, which confines them to the folder. The request log is shared with other threads
 * under a mutex, while the sockets belong to the serving thread as long as it runs.
 */
#include "BalanceServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <utility>

namespace tunnelkin {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A request line and headers bigger than this are not a spreadsheet export request.
constexpr std::size_t MaxRequestBytes = 16 * 1024;
// Time a client has to take its answer once it is ready.
constexpr auto AnswerTimeout = std::chrono::seconds(10);

// Sole owner of a descriptor, with -1 meaning none. Declaring the moves removes copying, so a
// descriptor is closed once. Connections sit in a vector, and erasing one moves its successors
// down, which closes the erased socket through the move assignment or the destructor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : _fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        // Without this test, a self-move would close the descriptor it is meant to keep.
        if (this != &other) {
            Reset();
            _fd = std::exchange(other._fd, -1);
        }
        return *this;
    }
    ~UniqueFd() { Reset(); }
    int Get() const { return _fd; }
    explicit operator bool() const { return _fd >= 0; }
    void Reset() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }

private:
    int _fd = -1;
};

// Adds O_NONBLOCK to the flags already set. The accept loop in Serve relies on it: it runs until
// accept fails, and a blocking listener would hang the whole server there.
bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// An empty file gives an empty string; nullopt means there is no regular file or it can't be
// opened. The type test keeps out directories and named pipes, which could block the reader.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes percent escapes: "a%20b" becomes "a b", since 2 * 16 + 0 = 32. An incomplete or non-hex
// escape such as "%2" at the end or "%zz" is copied unchanged. A plus is a space only in query
// strings, so paths pass false.
std::string Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += plusIsSpace && c == '+' ? ' ' : c;
        }
    }
    return out;
}

// Splits at '&' and '=' before decoding, so an escaped "%26" stays part of its value. A key
// without '=' gets an empty value, and of duplicate keys the first wins: "gid=1&gid=2" yields 1.
std::map<std::string, std::string> QueryValues(std::string_view query) {
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        const std::string key = Decode(pair.substr(0, eq), true);
        values.emplace(key, eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1), true));
        // The last pair has no '&' after it; npos + 1 wraps to 0, so going on would remove nothing
        // and loop forever.
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return values;
}

struct Answer {
    int Status = 200;
    std::string Body;
    std::string Type = "text/plain";
};

std::string Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Error";
    }
}

// Content-Length counts the bytes of the body, and "Connection: close" matches Serve, which drops
// the connection once the answer is out.
std::string Serialise(const Answer& a) {
    return "HTTP/1.1 " + std::to_string(a.Status) + " " + Reason(a.Status) + "\r\nContent-Type: " + a.Type +
           "\r\nContent-Length: " + std::to_string(a.Body.size()) + "\r\nConnection: close\r\n\r\n" + a.Body;
}

// One client, in one of two phases. While Answering is false, Received grows and Deadline limits
// the wait for the headers; afterwards Sending is fixed, Sent counts the bytes already taken, and
// Deadline limits the delivery.
struct Connection {
    UniqueFd Socket;
    std::string Received;
    std::string Sending;
    std::size_t Sent = 0;
    Clock::time_point Deadline;
    bool Answering = false;
};

}  // namespace

// Needs no lock: Start fills it before the thread exists, Serve alone uses it while running, and
// Stop touches the rest only after the join. The write end of the pipe is the exception, used by
// Stop to wake the thread.
struct BalanceServer::Impl {
    UniqueFd Listener;
    UniqueFd WakeRead, WakeWrite;  // a byte written here ends the serving loop
    std::vector<Connection> Connections;
};

BalanceServer::BalanceServer(Options options)
    : _options(std::move(options)), _impl(std::make_unique<Impl>()) {}

// The thread must be joined before the members go away: it uses them, and destroying a joinable
// std::thread terminates the process.
BalanceServer::~BalanceServer() {
    Stop();
}

// The file need not exist, so a missing sheet still gets a path here and fails later in ReadFile.
// An absolute name replaces the folder in the join and is then judged like any other path.
std::optional<fs::path> BalanceServer::ServedPath(const fs::path& folder, const fs::path& name) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return std::nullopt;
    // Resolves every link, so a link that leads out of the folder is caught like "../x" is.
    const fs::path file = fs::weakly_canonical(folder / name, ec);
    if (ec) return std::nullopt;
    // Compares whole path components, so "/data/sheets-old/a.csv" does not count as inside
    // "/data/sheets". The whole root must match and at least one component must remain, which also
    // rules out the folder itself.
    const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end() || fileAt == file.end()) return std::nullopt;
    return file;
}

// The path is resolved again at each read, so a link changed while the server runs is judged by
// where it leads now.
std::optional<std::string> BalanceServer::ReadServed(const fs::path& name) const {
    const auto path = ServedPath(_options.folder, name);
    if (!path) return std::nullopt;
    return ReadFile(*path);
}

std::optional<std::string> BalanceServer::SheetText(std::int64_t sheet) const {
    if (sheet == 0) {
        if (auto text = ReadServed("version.csv")) return text;
        // FNV-1a over every data sheet: any edit gives another version.
        std::uint32_t hash = 2166136261u;
        // The map iterates in ascending sheet number, so unchanged files give the same hash each
        // time. The number goes into the hash too, so swapping the contents of two sheets changes
        // the input.
        for (const auto& [number, name] : _options.sheets) {
            // A sheet that can't be read counts as empty text, so one missing file does not stop
            // the version from being made.
            const std::string text = ReadServed(name).value_or("");
            for (unsigned char c : std::to_string(number) + ":" + text) {
                hash ^= c;
                hash *= 16777619u;
            }
        }
        // Maps the hash to 1..2000000000, which is never 0 and fits a signed 32-bit integer:
        // 4294967295 % 2000000000 + 1 = 294967296.
        return std::to_string(hash % 2000000000u + 1);
    }
    auto it = _options.sheets.find(sheet);
    if (it == _options.sheets.end()) return std::nullopt;
    return ReadServed(it->second);
}

std::vector<std::int64_t> BalanceServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::string BalanceServer::Url() const {
    return "http://" + _options.bindAddress + ":" + std::to_string(_port);
}

// Runs on the serving thread, file reads included. `head` is the request line and headers, without
// the final blank line. Each failed check returns its own status at once; the header fields are
// not looked at.
std::string BalanceServer::AnswerRequest(std::string_view head) {
    Answer a;
    const auto lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const auto space1 = line.find(' ');
    // Without a first space the search starts at the end of the line and finds nothing, so a line
    // such as "GET" ends in the 400 below.
    const auto space2 = line.find(' ', space1 == std::string_view::npos ? line.size() : space1 + 1);
    if (space1 == std::string_view::npos || space2 == std::string_view::npos) {
        a.Status = 400;
        a.Body = "not an HTTP request";
        return Serialise(a);
    }
    if (line.substr(0, space1) != "GET") {
        a.Status = 405;
        a.Body = "only GET is served";
        return Serialise(a);
    }
    const std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
    const auto question = target.find('?');
    // The '?' is searched before decoding, so an escaped "%3F" stays in the path instead of
    // starting a query.
    const std::string path = Decode(target.substr(0, question), false);
    const auto query =
        QueryValues(question == std::string_view::npos ? std::string_view() : target.substr(question + 1));
    constexpr std::string_view prefix = "/spreadsheets/d/", suffix = "/export";
    // The size test demands at least one character of document id. "/spreadsheets/d/export" passes
    // both affix tests by sharing a slash, but has 22 characters against 16 + 7 = 23, and the
    // subtraction would wrap around.
    const std::string_view document =
        path.starts_with(prefix) && path.ends_with(suffix) && path.size() > prefix.size() + suffix.size()
            ? std::string_view(path).substr(prefix.size(), path.size() - prefix.size() - suffix.size())
            : std::string_view();
    if (document.empty() || document.find('/') != std::string_view::npos) {
        a.Status = 404;
        a.Body = "not found";
        return Serialise(a);
    }
    const auto value = [&query](const std::string& key) {
        const auto it = query.find(key);
        return it == query.end() ? std::string() : it->second;
    };
    if (!_options.documentId.empty() && document != _options.documentId) {
        a.Status = 404;
        a.Body = "unknown document";
        return Serialise(a);
    }
    if (value("format") != "csv") {
        a.Status = 400;
        a.Body = "only format=csv is served";
        return Serialise(a);
    }
    const std::string gid = value("gid");
    std::int64_t sheet = -1;
    // The whole value must be a number: "3x" leaves ptr at the 'x', while an empty gid or one too
    // big for 64 bits sets ec.
    const auto [ptr, ec] = std::from_chars(gid.data(), gid.data() + gid.size(), sheet);
    if (ec != std::errc() || ptr != gid.data() + gid.size()) {
        a.Status = 400;
        a.Body = "gid must be a sheet number";
        return Serialise(a);
    }
    {
        // Logged before the lookup, so a request for an unknown sheet number appears too. The lock
        // ends with this block, so Requests() never waits for a file read.
        std::lock_guard lock(_mutex);
        _requests.push_back(sheet);
    }
    auto text = SheetText(sheet);
    if (!text) {
        a.Status = 404;
        a.Body = "no sheet " + gid;
        return Serialise(a);
    }
    a.Body = std::move(*text);
    a.Type = "text/csv; charset=utf-8";
    return Serialise(a);
}

// Returns true without a change when already running. The thread starts last, once the descriptors
// it uses are in place.
bool BalanceServer::Start() {
    if (_thread.joinable()) return true;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST forbids name lookups, so bindAddress must be a numeric address; "localhost"
    // makes Start return false.
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(std::max(0, _options.port));
    if (::getaddrinfo(_options.bindAddress.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return false;
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    UniqueFd listener(::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol));
    if (!listener) return false;
    // Lets a restart bind the same port while old connections still linger in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(listener.Get(), found->ai_addr, found->ai_addrlen) != 0 ||
        ::listen(listener.Get(), SOMAXCONN) != 0 || !SetNonBlocking(listener.Get()))
        return false;
    // With port 0 the system picks the port, so the real one is asked back. sockaddr_storage has
    // room for both IPv4 and IPv6.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) return false;
    _port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                        : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    _impl->WakeRead = UniqueFd(wake[0]);
    _impl->WakeWrite = UniqueFd(wake[1]);
    _impl->Listener = std::move(listener);
    _thread = std::thread([this] { Serve(); });
    return true;
}

// The order matters: wake, join, then close, because Serve uses these descriptors until it
// returns. Start can be called again afterwards, and the request log is kept.
void BalanceServer::Stop() {
    if (!_thread.joinable()) return;
    const char byte = 0;
    // A write interrupted by a signal is retried; if the byte were lost, the join below would wait
    // forever.
    while (::write(_impl->WakeWrite.Get(), &byte, 1) < 0 && errno == EINTR) {
    }
    _thread.join();
    _impl->Connections.clear();
    _impl->Listener.Reset();
    _impl->WakeRead.Reset();
    _impl->WakeWrite.Reset();
}

// One thread, one poll: a client that is slow to send or to take its answer holds only its own
// slot, and a slot it holds past its deadline is taken back.
void BalanceServer::Serve() {
    auto& connections = _impl->Connections;
    const auto headerTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(0.01, _options.headerTimeoutSeconds)));
    // At least 1, so a full list is never empty and the eviction below has an element to erase.
    const std::size_t maxConnections = std::max<std::size_t>(1, _options.maxConnections);
    std::vector<pollfd> polled;
    for (;;) {
        polled.clear();
        polled.push_back({_impl->WakeRead.Get(), POLLIN, 0});
        polled.push_back({_impl->Listener.Get(), POLLIN, 0});
        auto next = Clock::now() + std::chrono::seconds(1);
        for (const Connection& c : connections) {
            polled.push_back({c.Socket.Get(), static_cast<short>(c.Answering ? POLLOUT : POLLIN), 0});
            next = std::min(next, c.Deadline);
        }
        // The cast cuts off part of a millisecond, so 1 is added; otherwise poll would return just
        // before a deadline and spin until it passes.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        if (::poll(polled.data(), polled.size(), static_cast<int>(std::clamp<long long>(wait + 1, 0, 1000))) <
                0 &&
            errno != EINTR)
            return;
        // Checked after an interrupted poll too: revents was pushed as 0, so the round then only
        // looks at deadlines.
        if (polled[0].revents) return;
        const auto now = Clock::now();

        // Walk the connections before accepting, so the indices of `polled` still match.
        for (std::size_t i = connections.size(); i-- > 0;) {
            // Going backwards, an erase shifts only connections already visited. The offset of 2
            // below skips the wake pipe and the listener.
            Connection& c = connections[i];
            const short events = polled[i + 2].revents;
            bool done = false;
            if (!c.Answering && (events & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[4096];
                const ssize_t n = ::recv(c.Socket.Get(), buffer, sizeof buffer, 0);
                if (n > 0) {
                    c.Received.append(buffer, static_cast<std::size_t>(n));
                    const auto end = c.Received.find("\r\n\r\n");
                    if (end != std::string::npos) {
                        // Keeps the line break of the last header line, so AnswerRequest finds the
                        // end of the request line even when no headers follow.
                        c.Sending = AnswerRequest(std::string_view(c.Received).substr(0, end + 2));
                    } else if (c.Received.size() > MaxRequestBytes) {
                        Answer tooBig;
                        tooBig.Status = 431;
                        tooBig.Body = "the request is too large";
                        c.Sending = Serialise(tooBig);
                    }
                    if (!c.Sending.empty()) {
                        c.Answering = true;
                        // Set before the deadline test below, so a request completed just as its
                        // header time runs out still gets its answer.
                        c.Deadline = now + AnswerTimeout;
                    }
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    done = true;
                }
            } else if (c.Answering && (events & (POLLOUT | POLLHUP | POLLERR))) {
                // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
                // SIGPIPE that would end the process. A partial send continues from Sent in a
                // later round.
                const ssize_t n = ::send(c.Socket.Get(), c.Sending.data() + c.Sent, c.Sending.size() - c.Sent,
                                         MSG_NOSIGNAL);
                if (n > 0) c.Sent += static_cast<std::size_t>(n);
                done = c.Sent == c.Sending.size() ||
                       (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
            }
            if (done || now >= c.Deadline)
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
        }

        if (polled[1].revents & POLLIN) {
            for (;;) {
                UniqueFd client(
                    ::accept4(_impl->Listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
                if (!client) break;
                // Full: the connection that has waited longest without a whole request makes room,
                // so idle connections can never keep a real request out.
                if (connections.size() >= maxConnections) {
                    // Unanswered connections sort before answering ones, then by earliest
                    // deadline. If all are answering, the one nearest its deadline is dropped.
                    auto oldest = std::min_element(
                        connections.begin(), connections.end(), [](const Connection& a, const Connection& b) {
                            return a.Answering < b.Answering ||
                                   (a.Answering == b.Answering && a.Deadline < b.Deadline);
                        });
                    connections.erase(oldest);
                }
                Connection c;
                c.Socket = std::move(client);
                // Fixed at accept and not extended by arriving bytes, so sending one byte at a
                // time gains a client no extra time.
                c.Deadline = Clock::now() + headerTime;
                connections.push_back(std::move(c));
            }
        }
    }
}

}  // namespace tunnelkin
