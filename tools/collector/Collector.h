#pragma once
// The analytics collector for designers and tests: answers the two paths the game's collector
// client uses and appends every event it receives to a JSON-lines file.
//
//   GET  /health  200 "ok"
//   POST /batch   {"api_key":KEY,"batch":[{"event":NAME,"properties":{...},"timestamp":T},...]}
//                 200 {"accepted":N} once every event is in the file (one line each, as sent);
//                 400 for a body that is not such a batch, 401 for a key other than the one
//                 configured (when one is), 413 for a body over 1 MiB.
//
// Lines are flushed and synced before the answer, so an answer of 200 means the events are kept.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tunnelkin {

class Collector {
public:
    struct Options {
        std::filesystem::path out{};  // the JSON-lines file; empty: kept in memory only
        std::string bindAddress = "127.0.0.1";
        int port = 0;          // 0: a free port
        std::string apiKey{};  // empty: any key is taken
        std::size_t maxBodyBytes = 1 << 20;
    };

    explicit Collector(Options options);
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Binds and serves on a thread of its own; false when the address cannot be bound.
    bool Start();
    void Stop();
    int Port() const { return _port; }
    // "http://<address>:<port>", what the game's --analytics-url takes.
    std::string Url() const;

    // Every event received so far, as the JSON text of its line, in order.
    std::vector<std::string> Events() const;
    std::size_t Batches() const;

    // While set, every batch is answered 503 and kept nowhere, as a collector that is overloaded
    // (tests hold events in the game's outbox with it).
    void SetRefuseBatches(bool refuse) { _refuse = refuse; }

    // The answer to one POST /batch body: its status and body text (tests call it directly).
    std::pair<int, std::string> TakeBatch(const std::string& body);

private:
    struct Impl;
    Options _options;
    std::unique_ptr<Impl> _impl;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<std::string> _events;
    std::size_t _batches = 0;
    std::atomic<bool> _refuse{false};
};

}  // namespace tunnelkin
