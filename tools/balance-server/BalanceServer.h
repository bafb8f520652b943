#pragma once
// A balance server for designers and tests: serves a folder of CSV sheets the way the balance
// spreadsheet exports them, at "/spreadsheets/d/{document}/export?format=csv&gid={sheet}".
//
// Sheet 0 is the version: the text of "version.csv" in the folder, or, without that file, a
// number made from the contents of the other sheets, so that every edit of a sheet is a new
// version and the game picks it up at its next start. The other sheets are files of the folder
// by number (default: 1 purchases.csv, 2 stats.csv, 3 parameters.csv). Files are read at each
// request, so edits need no restart.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
    };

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
    Options _options;
    std::unique_ptr<Impl> _impl;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<std::int64_t> _requests;
};

}  // namespace tunnelkin
