#pragma once
// A balance server for designers and tests: serves a folder of CSV sheets the way the balance
// spreadsheet exports them, at "/spreadsheets/d/{document}/export?format=csv&gid={sheet}".
//
// Sheet 0 is the version: the text of "version.csv" in the folder, or, without that file, a
// number made from the contents of the other sheets, so that every edit of a sheet is a new
// version and the game picks it up at its next start. The other sheets are files of the folder
// by number (default: 1 purchases.csv, 2 stats.csv, 3 parameters.csv). Files are read at each
// request, so edits need no restart. Only regular files inside the folder are served: a link or a
// sheet name that leads out of it is answered as a missing sheet.
//
// A client has a few seconds to send its request, and only so many connections wait for theirs;
// one more pushes out the one that has waited longest, so idle clients never keep a real one out.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tunnelkin {

class BalanceServer {
public:
    struct Options {
        std::filesystem::path folder;
        std::string documentId;  // empty: any document id is served
        std::string bindAddress = "127.0.0.1";
        int port = 0;  // 0: a free port
        std::map<std::int64_t, std::string> sheets{
            {1, "purchases.csv"}, {2, "stats.csv"}, {3, "parameters.csv"}};
        double headerTimeoutSeconds = 5;  // from the connection to the end of its request's headers
        std::size_t maxConnections = 32;  // connections waiting for their request at one time
    };

    // The file `name` stands for, when it is inside `folder` once every link is followed.
    static std::optional<std::filesystem::path> ServedPath(const std::filesystem::path& folder,
                                                           const std::filesystem::path& name);

    explicit BalanceServer(Options options);
    ~BalanceServer();
    BalanceServer(const BalanceServer&) = delete;
    BalanceServer& operator=(const BalanceServer&) = delete;

    // Binds and starts serving on a thread of its own; false when the address cannot be bound.
    bool Start();
    void Stop();
    int Port() const { return _port; }
    // "http://<address>:<port>", what the game's --balance-host takes.
    std::string Url() const;

    // The text of a sheet as served, or nothing when there is no such sheet.
    std::optional<std::string> SheetText(std::int64_t sheet) const;
    // Sheet numbers of the requests answered so far, in order (tests check download order).
    std::vector<std::int64_t> Requests() const;

private:
    struct Impl;
    void Serve();
    std::string AnswerRequest(std::string_view head);
    std::optional<std::string> ReadServed(const std::filesystem::path& name) const;
    Options _options;
    std::unique_ptr<Impl> _impl;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<std::int64_t> _requests;
};

}  // namespace tunnelkin
