#pragma once
// A durable queue of texts in a table of the settings database: what must reach a server even
// if the game is killed before it could send (analytics events). Add commits the row before it
// returns (write-ahead log, full sync), so a text added and then lost to a kill -9 is read back
// at the next start; rows come out in the order added and leave only when removed, after the
// server has taken them.
//
// Safe to use from the main thread and a sender thread at once (one connection, one lock). The
// settings store's own connection works beside it on the same file. Without a file (a memory-only
// store, tests) the queue lives in memory for the run.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Outbox {
public:
    struct Row {
        std::int64_t Id = 0;
        std::string Text;
    };

    // The table `name` (letters, digits and '_') in the database file; an empty file, or one
    // that cannot be opened (logged), keeps the queue in memory.
    Outbox(const std::filesystem::path& file, std::string name);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Stored for good when it returns true; false (logged) when the write failed, and the text is
    // then kept in memory for this run only.
    bool Add(std::string_view text);
    // Up to max of the oldest rows, oldest first.
    std::vector<Row> Peek(std::size_t max) const;
    // Removes the rows with ids up to and including lastId (what Peek gave and the server took).
    bool RemoveThrough(std::int64_t lastId);
    std::size_t Count() const;
    bool Persistent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
