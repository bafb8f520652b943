/*
 * Receives batches of JSON events over HTTP and keeps them in memory and, if configured, in a file
 * with one event per line. Start binds the port and runs the HTTP library's loop on its own
 * thread; posts to /batch go through TakeBatch, which returns the status and body to send. The
 * event list and batch count are guarded by a mutex, as handlers and callers of Events or Batches
 * run on different threads.
 */
#include "Collector.h"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace tunnelkin {

struct Collector::Impl {
    httplib::Server Server;
};

Collector::Collector(Options options) : _options(std::move(options)) {}

Collector::~Collector() {
    Stop();
}

std::string Collector::Url() const {
    return "http://" + _options.bindAddress + ":" + std::to_string(_port);
}

std::vector<std::string> Collector::Events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

std::size_t Collector::Batches() const {
    std::lock_guard lock(_mutex);
    return _batches;
}

// Takes a batch whole or not at all: each entry is checked before anything is stored, so one bad
// entry rejects the rest with it.
std::pair<int, std::string> Collector::TakeBatch(const std::string& body) {
    if (_refuse) return {503, R"({"error":"busy"})"};
    // With exceptions off, malformed JSON comes back as a discarded value and is answered with 400
    // instead of throwing.
    const nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
    if (request.is_discarded() || !request.is_object())
        return {400, R"({"error":"the body is not a JSON object"})"};
    const auto key = request.find("api_key");
    if (!_options.apiKey.empty() && (key == request.end() || !key->is_string() || *key != _options.apiKey))
        return {401, R"({"error":"wrong api_key"})"};
    const auto batch = request.find("batch");
    if (batch == request.end() || !batch->is_array()) return {400, R"({"error":"no batch array"})"};
    std::string lines;
    for (const auto& event : *batch) {
        if (!event.is_object() || !event.contains("event") || !event["event"].is_string())
            return {400, R"({"error":"a batch entry without an event name"})"};
        // dump() without indentation escapes line breaks inside strings, so each event takes
        // exactly one line.
        lines += event.dump() + "\n";
    }
    // Held across both the file write and the memory update, so concurrent batches don't
    // interleave and both keep the same order.
    std::lock_guard lock(_mutex);
    if (!_options.out.empty()) {
        // Appended and synced before the answer: a 200 means the events survive a crash of ours.
        const int fd = ::open(_options.out.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        bool ok = fd >= 0;
        // write may take fewer bytes than asked, so the loop resumes at `done`. An empty batch
        // skips it and is accepted with a count of 0.
        for (std::size_t done = 0; ok && done < lines.size();) {
            const ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
            ok = n > 0;
            if (ok) done += static_cast<std::size_t>(n);
        }
        ok = ok && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok) {
            std::fprintf(stderr, "tunnelkin-collector: cannot append to %s\n", _options.out.c_str());
            return {500, R"({"error":"the events could not be stored"})"};
        }
    }
    // Comes after the file step, so a batch answered with 500 shows up in neither Events() nor
    // Batches().
    for (const auto& event : *batch) _events.push_back(event.dump());
    ++_batches;
    return {200, "{\"accepted\":" + std::to_string(batch->size()) + "}"};
}

bool Collector::Start() {
    // A repeated Start is a restart: the old server is shut down and a new one gets its routes
    // afresh.
    Stop();
    _impl = std::make_unique<Impl>();
    auto& server = _impl->Server;
    server.set_payload_max_length(_options.maxBodyBytes);
    server.set_read_timeout(5, 0);
    server.Get("/health",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Post("/batch", [this](const httplib::Request& req, httplib::Response& res) {
        auto [status, body] = TakeBatch(req.body);
        res.status = status;
        res.set_content(body, "application/json");
    });
    // Binding happens here and not on the thread, so a taken port is reported as false. Both
    // branches give a value of 0 or less on failure.
    if (_options.port == 0)
        _port = server.bind_to_any_port(_options.bindAddress);
    else
        _port = server.bind_to_port(_options.bindAddress, _options.port) ? _options.port : -1;
    if (_port <= 0) {
        _impl.reset();
        _port = 0;
        return false;
    }
    // The next Start takes the same port, so a client sees the collector go down and come back.
    _options.port = _port;
    // listen_after_bind blocks until stop() is called. Start then waits until the loop is running,
    // so that a Stop right after it has a running server to stop.
    _thread = std::thread([this] { _impl->Server.listen_after_bind(); });
    while (!_impl->Server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The thread uses _impl, so it must be joined before the reset. Without a server this does
// nothing, so repeated calls and the destructor are fine.
void Collector::Stop() {
    if (!_impl) return;
    _impl->Server.stop();
    if (_thread.joinable()) _thread.join();
    _impl.reset();
}

}  // namespace tunnelkin
