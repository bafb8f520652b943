#include "platform/store/Settings.h"

#include "platform/core/Log.h"
#include "platform/store/FolderLock.h"
#include "platform/store/Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform {
namespace fs = std::filesystem;

namespace {
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

using Value = SettingValue;

// Written to disk: never renumber.
constexpr int kStoredInt = 0;
constexpr int kStoredFloat = 1;
constexpr int kStoredString = 2;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "int_value INTEGER, float_value REAL, text_value TEXT)";

struct Database {
    DbHandle Db;
    StmtHandle Write;
    StmtHandle Remove;
    StmtHandle RemoveAll;
};

struct OpenFailure {
    bool Corrupt = false;  // the file's content is at fault, not the system around it
    std::string Reason;
    int Code = SQLITE_ERROR;
};

std::atomic<std::int64_t> g_retryBudgetMs{5000};

// Another connection holds the write lock (or the schema lock): worth waiting for.
bool IsBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs `attempt` until it is not refused for being busy or the retry budget is spent, pausing a little
// longer each time. Returns the last result and counts the tries.
template <class F>
int WithRetry(F&& attempt, int& tries) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(g_retryBudgetMs.load());
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        ++tries;
        const int rc = attempt();
        if (!IsBusy(rc)) return rc;
        const auto now = Clock::now();
        if (now >= deadline) return rc;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
    }
}

bool IsContentError(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_SCHEMA ||
           primary == SQLITE_ERROR;
}

OpenFailure Failure(sqlite3* db, int code, std::string_view step) {
    return OpenFailure{IsContentError(code),
                       fmt::format("{}: {}", step, db ? sqlite3_errmsg(db) : "out of memory"), code};
}

StmtHandle Prepare(sqlite3* db, std::string_view sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                            nullptr);
    return StmtHandle(raw);
}

std::string_view ColumnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : "";
}

// A table left by some other program or an old build would make REPLACE keep duplicate keys or
// drop columns silently; only the exact layout (or no table yet) is trusted.
std::optional<OpenFailure> CheckLayout(sqlite3* db) {
    int rc = 0;
    StmtHandle info = Prepare(db, "PRAGMA table_info(settings)", rc);
    if (rc != SQLITE_OK) return Failure(db, rc, "reading the table layout");
    std::string layout;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW)
        layout +=
            fmt::format("{}{}{} ", ColumnText(info.get(), 1), sqlite3_column_int(info.get(), 5) ? "*" : "",
                        sqlite3_column_int(info.get(), 3) ? "!" : "");
    if (rc != SQLITE_DONE) return Failure(db, rc, "reading the table layout");
    if (!layout.empty() && layout != "key*! type! int_value float_value text_value ")
        return OpenFailure{true, fmt::format("unexpected settings table layout '{}'", layout)};
    return std::nullopt;
}

std::optional<OpenFailure> LoadRows(sqlite3* db, std::map<std::string, Value, std::less<>>& rows) {
    int rc = 0;
    StmtHandle select = Prepare(db, "SELECT key, type, int_value, float_value, text_value FROM settings", rc);
    if (rc != SQLITE_OK) return Failure(db, rc, "reading the settings");
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        std::string key(ColumnText(s, 0));
        switch (sqlite3_column_int(s, 1)) {
            case kStoredInt: {
                sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (v < INT_MIN || v > INT_MAX) {
                    Log::Warning("Settings: int '{}' holds {}, out of range; ignoring it", key, v);
                    continue;
                }
                rows[std::move(key)] = static_cast<int>(v);
                break;
            }
            case kStoredFloat:
                // The exact bits live in int_value; float_value is for people reading the file.
                if (sqlite3_column_type(s, 2) == SQLITE_INTEGER)
                    rows[std::move(key)] =
                        std::bit_cast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(s, 2)));
                else
                    rows[std::move(key)] = static_cast<float>(sqlite3_column_double(s, 3));
                break;
            case kStoredString:
                rows[std::move(key)] = std::string(ColumnText(s, 4));
                break;
            default:
                Log::Warning("Settings: key '{}' has unknown type {}; ignoring it", key,
                             sqlite3_column_int(s, 1));
        }
    }
    if (rc != SQLITE_DONE) return Failure(db, rc, "reading the settings");
    return std::nullopt;
}

// Read-only: only loads the rows (for a store we may not write), with no check that could move it aside.
std::variant<Database, OpenFailure> OpenDatabase(const fs::path& file,
                                                 std::map<std::string, Value, std::less<>>& rows,
                                                 bool readOnly = false) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw,
                             readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    Database d;
    d.Db.reset(raw);  // sqlite hands out a handle even when opening fails; it must still be closed
    if (rc != SQLITE_OK) return Failure(raw, rc, "opening");
    sqlite3_extended_result_codes(raw, 1);
    // A short wait inside sqlite; longer waits are the retry loop's, which can report how long it tried.
    sqlite3_busy_timeout(raw, 20);
    if (readOnly) {
        if (auto failure = CheckLayout(raw)) return *failure;
        if (auto failure = LoadRows(raw, rows)) return *failure;
        return d;
    }

    // Everything is checked before the first write, so a file moved aside keeps its exact bytes.
    std::string check;
    rc = sqlite3_exec(
        raw, "PRAGMA quick_check",
        [](void* out, int n, char** values, char**) {
            if (n > 0 && values[0]) *static_cast<std::string*>(out) += values[0];
            return 0;
        },
        &check, nullptr);
    if (rc != SQLITE_OK) return Failure(raw, rc, "integrity check");
    if (check != "ok") return OpenFailure{true, fmt::format("integrity check: {}", check)};
    if (auto failure = CheckLayout(raw)) return *failure;

    // WAL + FULL syncs each commit before it returns.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema})
        if (rc = sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return Failure(raw, rc, sql == kSchema ? "creating the table" : sql);
    if (auto failure = LoadRows(raw, rows)) return *failure;

    d.Write = Prepare(raw,
                      "INSERT OR REPLACE INTO settings (key, type, int_value, float_value, text_value) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)",
                      rc);
    if (rc != SQLITE_OK) return Failure(raw, rc, "preparing writes");
    d.Remove = Prepare(raw, "DELETE FROM settings WHERE key = ?1", rc);
    if (rc != SQLITE_OK) return Failure(raw, rc, "preparing deletes");
    d.RemoveAll = Prepare(raw, "DELETE FROM settings", rc);
    if (rc != SQLITE_OK) return Failure(raw, rc, "preparing deletes");
    return d;
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // A default string_view has no data pointer, and binding nullptr would store NULL, not "".
    return sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

// Runs a bound statement once; the bindings point into the caller's strings, so they are cleared here.
int Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string UserName(uid_t uid) {
    if (const passwd* pw = getpwuid(uid); pw && pw->pw_name) return pw->pw_name;
    return fmt::format("uid {}", uid);
}

// Moves `from` to `to` only if nothing is there: a backup of an earlier broken store is never replaced.
bool RenameNoReplace(const fs::path& from, const fs::path& to, int& err) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    err = errno;
    if (err != EINVAL && err != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: a hard link also refuses an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) {
        err = errno;
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

// One change of the file: a key's new value, its deletion (no value), or the deletion of every key.
struct Change {
    std::string Key;
    std::optional<Value> NewValue;
    bool Everything = false;
    std::vector<std::string> Dropped;  // Everything: the keys it deleted, to report them if it fails

    static Change Of(std::string key, std::optional<Value> value) {
        return Change{std::move(key), std::move(value), false, {}};
    }
    static Change DeleteAll(std::vector<std::string> keys) {
        return Change{{}, std::nullopt, true, std::move(keys)};
    }
};
using Changes = std::vector<Change>;

std::string Describe(const Changes& changes) {
    constexpr std::size_t kNamed = 8;  // a round can hold a whole frame's writes; the log line stays short
    std::string out;
    for (std::size_t i = 0; i < changes.size() && i < kNamed; ++i) {
        const Change& c = changes[i];
        out += i == 0 ? "" : ", ";
        out += c.Everything ? std::string("delete all keys")
                            : fmt::format("{} '{}'", c.NewValue ? "save" : "delete", c.Key);
    }
    if (changes.size() > kNamed) out += fmt::format(" and {} more", changes.size() - kNamed);
    return out;
}

// What a write round did with one set of changes.
struct Attempt {
    Changes Done;
    int Code = SQLITE_OK;
    int Tries = 0;
    std::int64_t Ms = 0;
};

struct Store;
Store& TheStore();

// How long the writer gathers changes before it commits them. A process killed at any moment
// loses at most this and one commit's time of writes, and the file always holds every write up
// to some point, in the order made.
constexpr std::chrono::milliseconds kGatherWindow{60};
// The most a kill may lose: a change is on the disk this long after it was made. A slow disk (or
// a machine busy with other work) makes commits slow, and the gathering gives way to them.
constexpr std::chrono::milliseconds kLossBound{100};

// How long to gather when the last commits took `commit`: room for two of them, whatever is left
// of the window after that.
std::chrono::steady_clock::duration GatherFor(std::chrono::steady_clock::duration commit) {
    return std::clamp<std::chrono::steady_clock::duration>(
        kLossBound - 2 * commit, std::chrono::steady_clock::duration::zero(), kGatherWindow);
}

// The file is written by one background thread, so a store blocked by another program (or a slow
// disk) never holds up a frame. Callers change the in-memory view and queue the change; the writer
// takes everything queued, in order, and commits it in one transaction.
struct Store {
    Store() { pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild); }
    ~Store() {
        // A normal exit without Close still gets every queued write onto the disk.
        std::unique_lock lock(Mutex);
        StopWriter(lock);
    }

    // Guards every field below. The writer holds it only to take queued changes and to record how
    // they went, never while sqlite works, so a caller waits for it no longer than a map update.
    std::mutex Mutex;
    // Behind pointers so a child made by fork can drop them: the parent's writer may be waiting on
    // one, and a waiter that does not exist in the child could swallow the child's signals.
    std::unique_ptr<std::condition_variable> Wake =
        std::make_unique<std::condition_variable>();  // the writer's: changes were queued, or stop
    std::unique_ptr<std::condition_variable> Idle =
        std::make_unique<std::condition_variable>();  // the writer finished a round, or stopped
    bool Opened = false;
    bool WarnedNotOpen = false;
    // An open transaction (Settings::BeginTransaction): its thread, its depth and what it wrote.
    std::thread::id GroupThread;
    int GroupDepth = 0;
    Changes Grouped;
    // Set and reset only while no writer runs (Open and Close stop it first). The writer uses the
    // connection without the lock; everyone else only asks whether there is one.
    std::optional<Database> Connection;  // empty: values live in `Cache` only
    fs::path File;
    FolderLock Lock;
    // A file was asked for, so values that do not reach it are unsaved (not just memory by choice).
    bool WantsFile = false;
    // The values as the game last wrote them: reads never wait for the file.
    std::map<std::string, Value, std::less<>> Cache;
    // Latest value of each key that did not reach the file; nullopt stands for a deletion. While a
    // writer runs only the writer changes it.
    std::map<std::string, std::optional<Value>, std::less<>> Unsaved;
    // Groups of changes in the order they were made; a group is never split between transactions.
    std::vector<Changes> Queue;
    std::unique_ptr<std::thread> Writer;  // behind a pointer so a child made by fork can drop it
    bool WriterRunning = false;
    bool StopAsked = false;
    bool Busy = false;  // the writer holds changes taken from Queue whose outcome is not recorded yet
    std::chrono::steady_clock::time_point QueuedSince;  // when the oldest change in Queue was made
    // How long recent rounds took to commit, smoothed toward the slowest: what the gathering
    // leaves room for.
    std::chrono::steady_clock::duration CommitTime{};
    int Flushers = 0;  // callers waiting for every write to land
    // The log is not made for several threads: the writer's lines wait here for the next caller.
    std::vector<std::pair<LogLevel, std::string>> Notes;

    void NoteUse() {
        if (Opened || WarnedNotOpen) return;
        WarnedNotOpen = true;
        Log::Warning("Settings: no store is open; keeping settings in memory only, they will not be saved");
    }

    // --- The writer's side: sqlite work, without the lock ---

    int StoreRow(std::string_view key, const Value& value) {
        sqlite3_stmt* s = Connection->Write.get();
        int rc = BindText(s, 1, key);
        std::int64_t intValue = 0;
        std::optional<double> floatValue;
        const std::string* text = nullptr;
        int type = kStoredInt;
        if (auto* i = std::get_if<int>(&value)) {
            intValue = *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            type = kStoredFloat;
            intValue = std::bit_cast<std::uint32_t>(*f);  // REAL drops -0 and NaN; the bits don't
            floatValue = *f;
        } else {
            type = kStoredString;
            text = &std::get<std::string>(value);
        }
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, type);
        if (rc == SQLITE_OK && type != kStoredString) rc = sqlite3_bind_int64(s, 3, intValue);
        if (rc == SQLITE_OK && floatValue) rc = sqlite3_bind_double(s, 4, *floatValue);
        if (rc == SQLITE_OK && text) rc = BindText(s, 5, *text);
        return rc == SQLITE_OK ? Run(s) : (sqlite3_clear_bindings(s), rc);
    }

    int RemoveRow(std::string_view key) {
        sqlite3_stmt* stmt = Connection->Remove.get();
        int rc = BindText(stmt, 1, key);
        return rc == SQLITE_OK ? Run(stmt) : (sqlite3_clear_bindings(stmt), rc);
    }

    int Apply(const Change& c) {
        if (c.Everything) return Run(Connection->RemoveAll.get());
        return c.NewValue ? StoreRow(c.Key, *c.NewValue) : RemoveRow(c.Key);
    }

    // All of `changes` or none of them reach the file.
    int Transaction(const Changes& changes) {
        if (changes.size() == 1) return Apply(changes.front());
        sqlite3* db = Connection->Db.get();
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Change& c : changes)
            if (rc == SQLITE_OK) rc = Apply(c);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

    Attempt Try(Changes changes) {
        Attempt a{std::move(changes)};
        const auto start = std::chrono::steady_clock::now();
        a.Code = WithRetry([&] { return Transaction(a.Done); }, a.Tries);
        a.Ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                   .count();
        return a;
    }

    // What a round of groups leaves in the file, with the steps nobody can see dropped: inside one
    // transaction only a key's last change counts, and nothing before the last deletion of every key.
    static Changes Coalesce(const std::vector<Changes>& groups) {
        std::size_t total = 0;
        for (const Changes& g : groups) total += g.size();
        std::vector<const Change*> all;
        all.reserve(total);
        for (const Changes& g : groups)
            for (const Change& c : g) all.push_back(&c);
        std::size_t from = 0;
        for (std::size_t i = all.size(); i-- > 0;)
            if (all[i]->Everything) {
                from = i;
                break;
            }
        std::unordered_map<std::string_view, std::size_t> last;
        last.reserve(all.size() - from);
        for (std::size_t i = from; i < all.size(); ++i)
            if (!all[i]->Everything) last[all[i]->Key] = i;
        Changes out;
        out.reserve(last.size() + 1);
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i]->Everything || last[all[i]->Key] == i) out.push_back(*all[i]);
        return out;
    }

    std::vector<Attempt> WriteRound(const std::vector<Changes>& groups) {
        std::vector<Attempt> attempts;
        if (groups.size() > 1) {
            attempts.push_back(Try(Coalesce(groups)));
            if (attempts.back().Code == SQLITE_OK || IsBusy(attempts.back().Code)) return attempts;
            attempts.clear();
        }
        // One change the file refuses (a string over sqlite's limit) must not keep the others out.
        for (const Changes& g : groups) attempts.push_back(Try(g));
        return attempts;
    }

    // --- The writer's side: bookkeeping, under the lock ---

    void Note(LogLevel level, std::string text) { Notes.emplace_back(level, std::move(text)); }

    void Record(const Attempt& a) {
        if (a.Code == SQLITE_OK) {
            for (const Change& c : a.Done) {
                if (c.Everything)
                    Unsaved.clear();
                else if (auto it = Unsaved.find(c.Key); it != Unsaved.end())
                    Unsaved.erase(it);
            }
            return;
        }
        Note(LogLevel::Error,
             fmt::format("Settings: could not {} in {} after {} tries in {} ms: {}; kept for this run only",
                         Describe(a.Done), File.string(), a.Tries, a.Ms, sqlite3_errstr(a.Code)));
        for (const Change& c : a.Done) {
            if (c.Everything)
                for (const std::string& key : c.Dropped) Unsaved.insert_or_assign(key, std::nullopt);
            else
                Unsaved.insert_or_assign(c.Key, c.NewValue);
        }
    }

    // The store answers again: earlier failures get one more try, without waiting.
    void RetryUnsaved(std::unique_lock<std::mutex>& lock) {
        if (Unsaved.empty()) return;
        Changes retry;
        for (const auto& [key, value] : Unsaved) retry.push_back(Change::Of(key, value));
        lock.unlock();
        std::vector<int> codes{Transaction(retry)};
        if (codes[0] != SQLITE_OK && !IsBusy(codes[0]) && retry.size() > 1) {
            codes.clear();
            for (const Change& c : retry) codes.push_back(Apply(c));
        }
        lock.lock();
        // Only this thread changes Unsaved while it runs, so these entries are the ones just written.
        for (std::size_t i = 0; i < retry.size(); ++i) {
            if (codes[codes.size() == 1 ? 0 : i] != SQLITE_OK) continue;
            Note(LogLevel::Info, fmt::format("Settings: '{}' is saved now", retry[i].Key));
            if (auto it = Unsaved.find(retry[i].Key); it != Unsaved.end()) Unsaved.erase(it);
        }
    }

    void WriterLoop() {
        std::unique_lock lock(Mutex);
        WriterRunning = true;
        Idle->notify_all();
        for (;;) {
            Wake->wait(lock, [&] { return StopAsked || !Queue.empty(); });
            if (Queue.empty()) break;  // asked to stop, with everything written
            // The writes of the next moment join this round: one commit (one sync of the disk)
            // for every write of a few frames, not one per write. Stopping or someone waiting for
            // the writes cuts the wait short.
            Wake->wait_until(lock, QueuedSince + GatherFor(CommitTime),
                             [&] { return StopAsked || Flushers > 0; });
            const std::vector<Changes> groups = std::exchange(Queue, std::vector<Changes>{});
            Busy = true;
            lock.unlock();
            const auto started = std::chrono::steady_clock::now();
            const std::vector<Attempt> attempts = WriteRound(groups);
            const auto took = std::chrono::steady_clock::now() - started;
            lock.lock();
            // A slow commit counts at once, a fast one brings the figure down only slowly: one
            // quick round on a busy disk says little about the next.
            CommitTime = took > CommitTime ? took : CommitTime - (CommitTime - took) / 8;
            for (const Attempt& a : attempts) Record(a);
            if (std::all_of(attempts.begin(), attempts.end(),
                            [](const Attempt& a) { return a.Code == SQLITE_OK; }))
                RetryUnsaved(lock);
            Busy = false;
            Idle->notify_all();
        }
        WriterRunning = false;
        Idle->notify_all();
    }

    // --- The callers' side, under the lock ---

    // Returns once the writer runs: a fork while a new thread is still starting could copy the
    // allocator's locks held.
    void StartWriter(std::unique_lock<std::mutex>& lock) {
        try {
            Writer = std::make_unique<std::thread>([this] { WriterLoop(); });
            Idle->wait(lock, [&] { return WriterRunning; });
        } catch (const std::system_error& e) {
            Connection.reset();
            Log::Error("Settings: cannot start the store's writer ({}); keeping settings in memory only",
                       e.what());
        }
    }

    // Joined, not just awaited: a thread still ending in the background could hold the allocator's
    // locks when a fork copies them.
    void StopWriter(std::unique_lock<std::mutex>& lock) {
        if (!Writer) {
            Idle->wait(lock, [&] { return !WriterRunning; });  // another caller is joining it
            return;
        }
        StopAsked = true;
        Wake->notify_all();
        const std::unique_ptr<std::thread> writer = std::move(Writer);
        lock.unlock();
        writer->join();
        lock.lock();
        StopAsked = false;
    }

    void WaitForWrites(std::unique_lock<std::mutex>& lock) {
        ++Flushers;
        Wake->notify_all();
        Idle->wait(lock, [&] { return !WriterRunning || (Queue.empty() && !Busy); });
        --Flushers;
    }

    void Enqueue(Changes group) {
        // Inside a transaction the thread that opened it collects its changes; they go out as one
        // group when the outermost transaction ends.
        if (GroupDepth > 0 && std::this_thread::get_id() == GroupThread) {
            for (Change& c : group) Grouped.push_back(std::move(c));
            return;
        }
        if (WriterRunning) {
            // Only the first change of a round wakes the writer; it gathers the rest itself.
            const bool first = Queue.empty();
            if (first) QueuedSince = std::chrono::steady_clock::now();
            Queue.push_back(std::move(group));
            if (first) Wake->notify_one();
            return;
        }
        if (!WantsFile) return;
        for (Change& c : group) {
            if (c.Everything)
                for (const std::string& key : c.Dropped) Unsaved.insert_or_assign(key, std::nullopt);
            else
                Unsaved.insert_or_assign(std::move(c.Key), std::move(c.NewValue));
        }
    }

    // Returns false (changing nothing) when another thread holds a transaction open.
    bool BeginGroup() {
        if (GroupDepth > 0 && std::this_thread::get_id() != GroupThread) return false;
        if (GroupDepth++ == 0) GroupThread = std::this_thread::get_id();
        return true;
    }
    void EndGroup() {
        if (GroupDepth <= 0 || --GroupDepth > 0) return;
        Changes group = std::move(Grouped);
        Grouped = {};
        if (!group.empty() && Keeps()) Enqueue(std::move(group));
    }

    void Remember(std::string_view key, Value value) {
        if (auto it = Cache.find(key); it != Cache.end())
            it->second = std::move(value);
        else
            Cache.emplace(std::string(key), std::move(value));
    }

    // Whether a change has anywhere to go: a store in memory only (tests, a refused file) keeps
    // nothing, and building the change would cost an allocation per write for nothing.
    bool Keeps() const { return WriterRunning || WantsFile; }

    void Write(std::string_view key, Value value) {
        NoteUse();
        if (Keeps()) Enqueue(Changes{Change::Of(std::string(key), value)});
        // The run goes on with the new value even if the disk refuses it.
        Remember(key, std::move(value));
    }

    void WriteMany(std::vector<Settings::KeyValue> values) {
        NoteUse();
        Changes group;
        group.reserve(values.size());
        for (auto& v : values) {
            group.push_back(Change::Of(v.Key, v.Value));
            Remember(v.Key, std::move(v.Value));
        }
        Enqueue(std::move(group));
    }

    void Remove(std::string_view key) {
        NoteUse();
        if (Keeps()) Enqueue(Changes{Change::Of(std::string(key), std::nullopt)});
        if (auto it = Cache.find(key); it != Cache.end()) Cache.erase(it);
    }

    void RemoveAll() {
        NoteUse();
        std::vector<std::string> keys;
        for (const auto& [key, value] : Cache) keys.push_back(key);
        Enqueue(Changes{Change::DeleteAll(std::move(keys))});
        Cache.clear();
    }

    template <class T>
    const T* Read(std::string_view key) {
        NoteUse();
        auto it = Cache.find(key);
        return it == Cache.end() ? nullptr : std::get_if<T>(&it->second);
    }

    bool MoveAside(const fs::path& from, fs::path& to) {
        auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
        int err = 0;
        bool moved = false;
        // Two broken files within one second must not overwrite each other: the first free name wins,
        // and taking it is atomic.
        for (int n = 0; n < 1000 && !moved; ++n) {
            to = WithSuffix(from,
                            n == 0 ? fmt::format(".corrupt-{}", now) : fmt::format(".corrupt-{}-{}", now, n));
            moved = RenameNoReplace(from, to, err);
            if (!moved && err != EEXIST) break;
        }
        if (!moved) return false;
        // Journal files belong to the broken database; a fresh one must not pick them up.
        std::error_code ec;
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            fs::path side = WithSuffix(from, suffix);
            if (fs::exists(side, ec) && !RenameNoReplace(side, WithSuffix(to, suffix), err))
                fs::remove(side, ec);
        }
        return true;
    }

    struct Unwritable {
        std::string Files;     // each with why: its owner, or that it is read-only
        bool Foreign = false;  // one belongs to another user, whom only chown can replace
        bool ReadOnlyFileSystem = false;
    };

    // Files of the store that we cannot write; no Files when all is well.
    Unwritable UnwritableFiles(const fs::path& dbFile, const fs::path& folder) {
        Unwritable found;
        const uid_t me = ::geteuid();
        auto check = [&](const fs::path& p) {
            struct stat st {};
            if (::stat(p.c_str(), &st) != 0) return;
            if (::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0) return;
            std::string why = "read-only";
            if (errno == EROFS) {
                found.ReadOnlyFileSystem = true;
                why = "on a read-only file system";
            } else if (st.st_uid != me) {
                found.Foreign = true;
                why = fmt::format("owned by {}", UserName(st.st_uid));
            }
            found.Files += fmt::format("{}{} ({})", found.Files.empty() ? "" : ", ", p.string(), why);
        };
        check(folder);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) check(WithSuffix(dbFile, suffix));
        return found;
    }

    Settings::OpenOutcome Open(const fs::path& dbFile, std::unique_lock<std::mutex>& lock) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(dbFile, ec);
        const fs::path folder = (ec ? dbFile : absolute).parent_path();
        if (!folder.empty()) fs::create_directories(folder, ec);

        FolderLock newLock;
        std::string lockError;
        switch (newLock.Acquire(folder.empty() ? fs::path(".") : folder, &lockError)) {
            case FolderLock::Result::InUse:
                Log::Error(
                    "Settings: the data folder {} is in use by another running game; {} was not opened",
                    folder.string(), dbFile.string());
                return Settings::OpenOutcome::FolderInUse;
            case FolderLock::Result::Unsupported:
                if (fs::is_directory(folder, ec))
                    Log::Warning(
                        "Settings: cannot lock the data folder {} ({}); another game could use it too",
                        folder.string(), lockError);
                break;
            case FolderLock::Result::Held:
                break;
        }

        CloseLocked(lock);
        Lock = std::move(newLock);
        Opened = true;
        WantsFile = true;

        if (const Unwritable unwritable = UnwritableFiles(dbFile, folder); !unwritable.Files.empty()) {
            const std::string me = UserName(::geteuid());
            if (unwritable.Foreign)
                Log::Error(
                    "Settings: {} cannot be written by {}; settings are kept in memory only this run. Fix: "
                    "chown -R {} '{}'",
                    unwritable.Files, me, me, folder.string());
            else if (unwritable.ReadOnlyFileSystem)
                Log::Error(
                    "Settings: the store is read-only: {}; settings are kept in memory only this run. Fix: "
                    "use a data folder on a writable file system",
                    unwritable.Files);
            else
                Log::Error(
                    "Settings: the store is read-only: {}; settings are kept in memory only this run. Fix: "
                    "chmod -R u+w '{}'",
                    unwritable.Files, folder.string());
            // The player's values still show; nothing can change on disk.
            if (auto loaded = OpenDatabaseRetrying(dbFile, true); std::holds_alternative<OpenFailure>(loaded))
                Cache.clear();
            return Settings::OpenOutcome::MemoryOnly;
        }

        bool existed = fs::exists(dbFile, ec);
        auto result = OpenDatabaseRetrying(dbFile, false);
        // The failed attempt has already closed its connection, so the file can be renamed.
        if (auto* failure = std::get_if<OpenFailure>(&result); failure && existed && failure->Corrupt) {
            std::string reason = failure->Reason;
            Cache.clear();
            fs::path aside;
            if (!MoveAside(dbFile, aside)) {
                Log::Error(
                    "Settings: {} is unreadable ({}) and could not be moved aside; keeping settings in "
                    "memory only",
                    dbFile.string(), reason);
                return Settings::OpenOutcome::MemoryOnly;
            }
            Log::Error(
                "Settings: {} is not a usable settings database ({}); moved it to {} and started a fresh "
                "store",
                dbFile.string(), reason, aside.string());
            result = OpenDatabaseRetrying(dbFile, false);
        }
        if (auto* failure = std::get_if<OpenFailure>(&result)) {
            Cache.clear();
            Log::Error("Settings: cannot open {} ({}); keeping settings in memory only", dbFile.string(),
                       failure->Reason);
            return Settings::OpenOutcome::MemoryOnly;
        }
        Connection = std::move(std::get<Database>(result));
        File = dbFile;
        StartWriter(lock);
        return Connection ? Settings::OpenOutcome::Stored : Settings::OpenOutcome::MemoryOnly;
    }

    std::variant<Database, OpenFailure> OpenDatabaseRetrying(const fs::path& dbFile, bool readOnly) {
        std::variant<Database, OpenFailure> result = OpenFailure{};
        int tries = 0;
        WithRetry(
            [&] {
                Cache.clear();
                result = OpenDatabase(dbFile, Cache, readOnly);
                auto* failure = std::get_if<OpenFailure>(&result);
                return failure ? failure->Code : SQLITE_OK;
            },
            tries);
        return result;
    }

    void CloseLocked(std::unique_lock<std::mutex>& lock) {
        StopWriter(lock);
        Connection.reset();
        File.clear();
        Cache.clear();
        Unsaved.clear();
        Opened = false;
        WantsFile = false;
        WarnedNotOpen = false;
        Lock.Release();
    }

    // A fork waits for the writer's round, so the child finds sqlite and these fields whole.
    static void BeforeFork() {
        Store& s = TheStore();
        std::unique_lock lock(s.Mutex);
        s.Idle->wait(lock, [&] { return !s.Busy; });
        lock.release();  // held across the fork, given back by the handlers below
    }
    static void AfterForkInParent() { TheStore().Mutex.unlock(); }
    static void AfterForkInChild() {
        Store& s = TheStore();
        // The writer thread did not come along; its queue is the parent's to write.
        if (s.WriterRunning) {
            // Not joinable here, and destroying a joinable thread ends the process: left to the end.
            (void)s.Writer.release();
            (void)s.Wake.release();
            (void)s.Idle.release();
            s.Wake = std::make_unique<std::condition_variable>();
            s.Idle = std::make_unique<std::condition_variable>();
        }
        s.WriterRunning = false;
        s.Busy = false;
        s.Flushers = 0;
        s.Queue.clear();
        if (s.Connection) {
            // The parent's connection is never closed here: closing it could checkpoint or remove
            // the journal the parent is still using. Its handles are left to the end of the child.
            (void)s.Connection->Write.release();
            (void)s.Connection->Remove.release();
            (void)s.Connection->RemoveAll.release();
            (void)s.Connection->Db.release();
            s.Connection.reset();
        }
        s.Mutex.unlock();
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

// Holds the store's lock; lines the writer left are logged when the caller lets go, on its thread.
class Access {
public:
    Access() : _store(TheStore()), _lock(_store.Mutex) {}
    ~Access() {
        if (_store.Notes.empty()) return;
        auto notes = std::exchange(_store.Notes, decltype(_store.Notes){});
        _lock.unlock();
        for (const auto& [level, text] : notes) Log::Write(level, text);
    }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    Store* operator->() { return &_store; }
    std::unique_lock<std::mutex>& Lock() { return _lock; }

private:
    Store& _store;
    std::unique_lock<std::mutex> _lock;
};
}  // namespace

std::string Settings::Entry::ValueText() const {
    return std::visit([](const auto& v) { return fmt::format("{}", v); }, Value);
}

Settings::OpenOutcome Settings::OpenStore(const fs::path& dbFile) {
    Access s;
    return s->Open(dbFile, s.Lock());
}

bool Settings::Open(const fs::path& dbFile) {
    return OpenStore(dbFile) == OpenOutcome::Stored;
}

void Settings::Close() {
    Access s;
    s->StopWriter(s.Lock());
    if (!s->Unsaved.empty())
        s->Note(
            LogLevel::Error,
            fmt::format("Settings: closing {} with {} unsaved setting(s); their values are lost",
                        s->File.empty() ? std::string("the store") : s->File.string(), s->Unsaved.size()));
    s->CloseLocked(s.Lock());
}

bool Settings::IsOpen() {
    Access s;
    return s->Opened;
}

bool Settings::Persistent() {
    Access s;
    return s->Connection.has_value();
}

fs::path Settings::File() {
    Access s;
    return s->File;
}

fs::path Settings::DefaultFile() {
    return Folders::PersistentDataPath() / "settings.db";
}

template <class T, class Default>
T Settings::Get(std::string_view key, Default def) {
    Access s;
    const T* v = s->template Read<T>(key);
    return v ? *v : T(def);
}

template <class T>
void Settings::Set(std::string_view key, T value) {
    Access s;
    s->Write(key, Value(std::in_place_type<T>, std::move(value)));
}

void Settings::SetInt(std::string_view key, int value) {
    Set<int>(key, value);
}
int Settings::GetInt(std::string_view key, int def) {
    return Get<int>(key, def);
}
void Settings::SetFloat(std::string_view key, float value) {
    Set<float>(key, value);
}
float Settings::GetFloat(std::string_view key, float def) {
    return Get<float>(key, def);
}
void Settings::SetString(std::string_view key, std::string_view value) {
    Set<std::string>(key, std::string(value));
}
std::string Settings::GetString(std::string_view key, std::string_view def) {
    return Get<std::string>(key, def);
}

void Settings::SetMany(std::vector<KeyValue> values) {
    Access s;
    s->WriteMany(std::move(values));
}

bool Settings::BeginTransaction() {
    Access s;
    return s->BeginGroup();
}

void Settings::EndTransaction() {
    Access s;
    s->EndGroup();
}

bool Settings::HasKey(std::string_view key) {
    Access s;
    s->NoteUse();
    return s->Cache.find(key) != s->Cache.end();
}

void Settings::DeleteKey(std::string_view key) {
    Access s;
    s->Remove(key);
}

void Settings::DeleteAll() {
    Access s;
    s->RemoveAll();
}

std::vector<Settings::Entry> Settings::All() {
    Access s;
    s->NoteUse();
    std::vector<Entry> entries;
    entries.reserve(s->Cache.size());
    for (const auto& [key, value] : s->Cache)
        entries.push_back(Entry{key, static_cast<SettingType>(value.index()), value});
    return entries;
}

void Settings::WaitForWrites() {
    Access s;
    s->WaitForWrites(s.Lock());
}

std::vector<std::string> Settings::UnsavedKeys() {
    Access s;
    s->WaitForWrites(s.Lock());
    std::vector<std::string> keys;
    keys.reserve(s->Unsaved.size());
    for (const auto& [key, value] : s->Unsaved) keys.push_back(key);
    return keys;
}

void Settings::SetWriteRetryBudget(std::chrono::milliseconds budget) {
    g_retryBudgetMs = std::max<std::int64_t>(0, budget.count());
}

std::chrono::milliseconds Settings::WriteRetryBudget() {
    return std::chrono::milliseconds(g_retryBudgetMs.load());
}

SettingsSession::SettingsSession() : SettingsSession(Settings::DefaultFile()) {}
SettingsSession::SettingsSession(const fs::path& dbFile) {
    const auto outcome = Settings::OpenStore(dbFile);
    _persistent = outcome == Settings::OpenOutcome::Stored;
    _owns = outcome != Settings::OpenOutcome::FolderInUse;
}
SettingsSession::~SettingsSession() {
    if (_owns) Settings::Close();
}

}  // namespace platform
