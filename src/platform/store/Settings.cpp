#include "platform/store/Settings.h"

#include "platform/core/Log.h"
#include "platform/store/FolderLock.h"
#include "platform/store/Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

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

    // WAL + FULL syncs each commit before it returns; every write is its own autocommit transaction.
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

struct Store {
    std::mutex Mutex;
    bool Opened = false;
    bool WarnedNotOpen = false;
    std::optional<Database> Connection;  // empty: values live in `cache` only
    fs::path File;
    FolderLock Lock;
    // A file was asked for, so values that do not reach it are unsaved (not just memory by choice).
    bool WantsFile = false;
    // Reads are frequent (every frame in places); the database is only read when opening.
    std::map<std::string, Value, std::less<>> Cache;
    // Latest value of each key that did not reach the file; nullopt stands for a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> Unsaved;

    void NoteUse() {
        if (Opened || WarnedNotOpen) return;
        WarnedNotOpen = true;
        Log::Warning("Settings: no store is open; keeping settings in memory only, they will not be saved");
    }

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

    int Apply(std::string_view key, const std::optional<Value>& value) {
        return value ? StoreRow(key, *value) : RemoveRow(key);
    }

    // Writes one key with retries; a failure is logged and the key stays unsaved.
    void Commit(std::string_view key, std::optional<Value> value) {
        if (!Connection) {
            if (WantsFile) Unsaved.insert_or_assign(std::string(key), std::move(value));
            return;
        }
        int tries = 0;
        const auto start = std::chrono::steady_clock::now();
        const int rc = WithRetry([&] { return Apply(key, value); }, tries);
        if (rc != SQLITE_OK) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            Log::Error(
                "Settings: could not {} '{}' in {} after {} tries in {} ms: {}; the value is kept for this "
                "run only",
                value ? "save" : "delete", key, File.string(), tries, ms.count(),
                sqlite3_errmsg(Connection->Db.get()));
            Unsaved.insert_or_assign(std::string(key), std::move(value));
            return;
        }
        if (auto it = Unsaved.find(key); it != Unsaved.end()) Unsaved.erase(it);
        FlushUnsaved();
    }

    // The store answers again: earlier failures get one more try each, without waiting.
    void FlushUnsaved() {
        for (auto it = Unsaved.begin(); it != Unsaved.end();) {
            if (Apply(it->first, it->second) != SQLITE_OK) return;
            Log::Info("Settings: '{}' is saved now", it->first);
            it = Unsaved.erase(it);
        }
    }

    void Write(std::string_view key, Value value) {
        NoteUse();
        Commit(key, value);
        // The run goes on with the new value even if the disk refused it.
        if (auto it = Cache.find(key); it != Cache.end())
            it->second = std::move(value);
        else
            Cache.emplace(std::string(key), std::move(value));
    }

    void Remove(std::string_view key) {
        NoteUse();
        Commit(key, std::nullopt);
        if (auto it = Cache.find(key); it != Cache.end()) Cache.erase(it);
    }

    void RemoveAll() {
        NoteUse();
        int rc = SQLITE_OK, tries = 0;
        if (Connection) rc = WithRetry([&] { return Run(Connection->RemoveAll.get()); }, tries);
        if (rc != SQLITE_OK || (!Connection && WantsFile)) {
            if (Connection)
                Log::Error("Settings: could not delete all keys in {} after {} tries: {}", File.string(),
                           tries, sqlite3_errmsg(Connection->Db.get()));
            for (const auto& [key, value] : Cache) Unsaved.insert_or_assign(key, std::nullopt);
        } else {
            Unsaved.clear();
        }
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

    // Files of the store that we cannot write, with their owners; empty when all is well.
    std::string UnwritableFiles(const fs::path& dbFile, const fs::path& folder) {
        std::string found;
        auto check = [&](const fs::path& p) {
            struct stat st {};
            if (::stat(p.c_str(), &st) != 0) return;
            if (::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0) return;
            found +=
                fmt::format("{}{} (owned by {})", found.empty() ? "" : ", ", p.string(), UserName(st.st_uid));
        };
        check(folder);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) check(WithSuffix(dbFile, suffix));
        return found;
    }

    Settings::OpenOutcome Open(const fs::path& dbFile) {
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

        CloseLocked();
        Lock = std::move(newLock);
        Opened = true;
        WantsFile = true;

        if (std::string unwritable = UnwritableFiles(dbFile, folder); !unwritable.empty()) {
            const std::string me = UserName(::geteuid());
            Log::Error(
                "Settings: {} cannot be written by {}; settings are kept in memory only this run. Fix: "
                "chown -R {} '{}'",
                unwritable, me, me, folder.string());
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
        return Settings::OpenOutcome::Stored;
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

    void CloseLocked() {
        Connection.reset();
        File.clear();
        Cache.clear();
        Unsaved.clear();
        Opened = false;
        WantsFile = false;
        WarnedNotOpen = false;
        Lock.Release();
    }
};

Store& TheStore() {
    static Store store;
    return store;
}
}  // namespace

std::string Settings::Entry::ValueText() const {
    return std::visit([](const auto& v) { return fmt::format("{}", v); }, Value);
}

Settings::OpenOutcome Settings::OpenStore(const fs::path& dbFile) {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    return s.Open(dbFile);
}

bool Settings::Open(const fs::path& dbFile) {
    return OpenStore(dbFile) == OpenOutcome::Stored;
}

void Settings::Close() {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    if (!s.Unsaved.empty())
        Log::Error("Settings: closing {} with {} unsaved setting(s); their values are lost",
                   s.File.empty() ? std::string("the store") : s.File.string(), s.Unsaved.size());
    s.CloseLocked();
}

bool Settings::IsOpen() {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    return s.Opened;
}

bool Settings::Persistent() {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    return s.Connection.has_value();
}

fs::path Settings::File() {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    return s.File;
}

fs::path Settings::DefaultFile() {
    return Folders::PersistentDataPath() / "settings.db";
}

template <class T, class Default>
T Settings::Get(std::string_view key, Default def) {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    const T* v = s.Read<T>(key);
    return v ? *v : T(def);
}

template <class T>
void Settings::Set(std::string_view key, T value) {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    s.Write(key, Value(std::in_place_type<T>, std::move(value)));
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

bool Settings::HasKey(std::string_view key) {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    s.NoteUse();
    return s.Cache.find(key) != s.Cache.end();
}

void Settings::DeleteKey(std::string_view key) {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    s.Remove(key);
}

void Settings::DeleteAll() {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    s.RemoveAll();
}

std::vector<Settings::Entry> Settings::All() {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    s.NoteUse();
    std::vector<Entry> entries;
    entries.reserve(s.Cache.size());
    for (const auto& [key, value] : s.Cache)
        entries.push_back(Entry{key, static_cast<SettingType>(value.index()), value});
    return entries;
}

std::vector<std::string> Settings::UnsavedKeys() {
    auto& s = TheStore();
    std::lock_guard lock(s.Mutex);
    std::vector<std::string> keys;
    keys.reserve(s.Unsaved.size());
    for (const auto& [key, value] : s.Unsaved) keys.push_back(key);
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
