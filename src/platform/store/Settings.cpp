#include "platform/store/Settings.h"

#include "platform/core/Log.h"
#include "platform/store/Folders.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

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

using Value = std::variant<int, float, std::string>;

// Written to disk: never renumber.
constexpr int kStoredInt = 0;
constexpr int kStoredFloat = 1;
constexpr int kStoredString = 2;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "int_value INTEGER, float_value REAL, text_value TEXT)";

struct Database {
    DbHandle db;
    StmtHandle write;
    StmtHandle remove;
    StmtHandle removeAll;
};

struct OpenFailure {
    bool corrupt = false;  // the file's content is at fault, not the system around it
    std::string reason;
};

bool IsContentError(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_SCHEMA ||
           primary == SQLITE_ERROR;
}

OpenFailure Failure(sqlite3* db, int code, std::string_view step) {
    return OpenFailure{IsContentError(code),
                       fmt::format("{}: {}", step, db ? sqlite3_errmsg(db) : "out of memory")};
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

std::variant<Database, OpenFailure> OpenDatabase(const fs::path& file,
                                                 std::map<std::string, Value, std::less<>>& rows) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database d;
    d.db.reset(raw);  // sqlite hands out a handle even when opening fails; it must still be closed
    if (rc != SQLITE_OK) return Failure(raw, rc, "opening");
    sqlite3_extended_result_codes(raw, 1);
    // Another instance of the game writing at the same moment should wait, not fail.
    sqlite3_busy_timeout(raw, 2000);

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

    d.write = Prepare(raw,
                      "INSERT OR REPLACE INTO settings (key, type, int_value, float_value, text_value) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)",
                      rc);
    if (rc != SQLITE_OK) return Failure(raw, rc, "preparing writes");
    d.remove = Prepare(raw, "DELETE FROM settings WHERE key = ?1", rc);
    if (rc != SQLITE_OK) return Failure(raw, rc, "preparing deletes");
    d.removeAll = Prepare(raw, "DELETE FROM settings", rc);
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

struct Store {
    std::mutex mutex;
    bool open = false;
    bool warnedNotOpen = false;
    std::optional<Database> database;  // empty: values live in `cache` only
    fs::path file;
    // Reads are frequent (every frame in places); the database is only read when opening.
    std::map<std::string, Value, std::less<>> cache;

    void NoteUse() {
        if (open || warnedNotOpen) return;
        warnedNotOpen = true;
        Log::Warning("Settings: no store is open; keeping settings in memory only, they will not be saved");
    }

    void ReportWrite(int rc, std::string_view what, std::string_view key) {
        if (rc == SQLITE_OK) return;
        Log::Error("Settings: could not {} '{}' in {}: {}", what, key, file.string(),
                   database ? sqlite3_errmsg(database->db.get()) : sqlite3_errstr(rc));
    }

    void Write(std::string_view key, Value value) {
        NoteUse();
        if (database) {
            sqlite3_stmt* s = database->write.get();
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
            rc = rc == SQLITE_OK ? Run(s) : (sqlite3_clear_bindings(s), rc);
            ReportWrite(rc, "store", key);
        }
        // The run goes on with the new value even if the disk refused it; the error is logged above.
        if (auto it = cache.find(key); it != cache.end())
            it->second = std::move(value);
        else
            cache.emplace(std::string(key), std::move(value));
    }

    template <class T>
    const T* Read(std::string_view key) {
        NoteUse();
        auto it = cache.find(key);
        return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
    }

    bool MoveAside(const fs::path& from, fs::path& to) {
        auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
        std::error_code ec;
        to = from;
        to += fmt::format(".corrupt-{}", now);
        // Two broken files within one second must not overwrite each other.
        for (int n = 1; fs::exists(to, ec); ++n) {
            to = from;
            to += fmt::format(".corrupt-{}-{}", now, n);
        }
        fs::rename(from, to, ec);
        if (ec) return false;
        // Journal files belong to the broken database; a fresh one must not pick them up.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            fs::path side = from, sideTo = to;
            side += suffix;
            sideTo += suffix;
            if (fs::exists(side, ec)) fs::rename(side, sideTo, ec);
        }
        return true;
    }

    bool Open(const fs::path& dbFile) {
        CloseLocked();
        open = true;
        std::error_code ec;
        if (dbFile.has_parent_path()) fs::create_directories(dbFile.parent_path(), ec);
        bool existed = fs::exists(dbFile, ec);

        auto result = OpenDatabase(dbFile, cache);
        // The failed attempt has already closed its connection, so the file can be renamed.
        if (auto* failure = std::get_if<OpenFailure>(&result); failure && existed && failure->corrupt) {
            std::string reason = failure->reason;
            cache.clear();
            fs::path aside;
            if (!MoveAside(dbFile, aside)) {
                Log::Error(
                    "Settings: {} is unreadable ({}) and could not be moved aside; keeping settings in "
                    "memory only",
                    dbFile.string(), reason);
                return false;
            }
            Log::Error(
                "Settings: {} is not a usable settings database ({}); moved it to {} and started a fresh "
                "store",
                dbFile.string(), reason, aside.string());
            result = OpenDatabase(dbFile, cache);
        }
        if (auto* failure = std::get_if<OpenFailure>(&result)) {
            cache.clear();
            Log::Error("Settings: cannot open {} ({}); keeping settings in memory only", dbFile.string(),
                       failure->reason);
            return false;
        }
        database = std::move(std::get<Database>(result));
        file = dbFile;
        return true;
    }

    void CloseLocked() {
        database.reset();
        file.clear();
        cache.clear();
        open = false;
        warnedNotOpen = false;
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

bool Settings::Open(const fs::path& dbFile) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.Open(dbFile);
}

void Settings::Close() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.CloseLocked();
}

bool Settings::IsOpen() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.open;
}

fs::path Settings::File() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.file;
}

fs::path Settings::DefaultFile() {
    return Folders::PersistentDataPath() / "settings.db";
}

void Settings::SetInt(std::string_view key, int value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Write(key, value);
}

int Settings::GetInt(std::string_view key, int def) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    const int* v = s.Read<int>(key);
    return v ? *v : def;
}

void Settings::SetFloat(std::string_view key, float value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Write(key, value);
}

float Settings::GetFloat(std::string_view key, float def) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    const float* v = s.Read<float>(key);
    return v ? *v : def;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Write(key, std::string(value));
}

std::string Settings::GetString(std::string_view key, std::string_view def) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    const std::string* v = s.Read<std::string>(key);
    return v ? *v : std::string(def);
}

bool Settings::HasKey(std::string_view key) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.NoteUse();
    return s.cache.find(key) != s.cache.end();
}

void Settings::DeleteKey(std::string_view key) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.NoteUse();
    if (s.database) {
        sqlite3_stmt* stmt = s.database->remove.get();
        int rc = BindText(stmt, 1, key);
        rc = rc == SQLITE_OK ? Run(stmt) : (sqlite3_clear_bindings(stmt), rc);
        s.ReportWrite(rc, "delete", key);
    }
    if (auto it = s.cache.find(key); it != s.cache.end()) s.cache.erase(it);
}

void Settings::DeleteAll() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.NoteUse();
    if (s.database) s.ReportWrite(Run(s.database->removeAll.get()), "delete", "all keys");
    s.cache.clear();
}

std::vector<Settings::Entry> Settings::All() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.NoteUse();
    std::vector<Entry> entries;
    entries.reserve(s.cache.size());
    for (const auto& [key, value] : s.cache)
        entries.push_back(Entry{key, static_cast<SettingType>(value.index()), value});
    return entries;
}

SettingsSession::SettingsSession() : SettingsSession(Settings::DefaultFile()) {}
SettingsSession::SettingsSession(const fs::path& dbFile) : _persistent(Settings::Open(dbFile)) {}
SettingsSession::~SettingsSession() {
    Settings::Close();
}

}  // namespace platform
