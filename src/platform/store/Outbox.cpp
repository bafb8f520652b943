/*
 * Queues texts in an SQLite table until the caller removes them, with a queue in memory for when
 * the database cannot be used. Add stores a row, Peek reads the oldest ones without removing them,
 * and RemoveThrough deletes them once the caller is done, so a text that was read but not removed
 * is still there after a restart if it was stored. The constructor opens the file and prepares
 * four statements that later calls reuse under the mutex.
 */
#include "platform/store/Outbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>

#include "platform/core/Log.h"

namespace platform {
namespace {
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// The table name is spliced into the SQL, since SQLite cannot bind identifiers as parameters. This
// keeps quotes, spaces and semicolons out of it.
bool ValidName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}
}  // namespace

struct Outbox::Impl {
    // Held for the whole of each queue operation: the prepared statements are shared, and one
    // caller's bind, step and reset must not mix with another's.
    mutable std::mutex Mutex;
    std::string Name;
    std::string File;
    DbHandle Db;
    // Declared after Db, so they are destroyed before it and finalised while the connection is
    // still open.
    StmtHandle Insert, Select, Delete, CountRows;
    // Rows that could not be stored (or all rows without a file); ids continue the table's.
    std::deque<Row> Memory;
    std::int64_t NextMemoryId = 1;

    StmtHandle Prepare(const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        // The persistent flag tells SQLite that the statement will be kept and reused many times.
        if (sqlite3_prepare_v3(Db.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(raw);
            return nullptr;
        }
        return StmtHandle(raw);
    }

    // On false the handles may be half set up. The constructor reads Error first and then drops
    // them all.
    bool Open(const std::filesystem::path& file) {
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // SQLite usually returns a handle even when opening fails. It is taken over before the
        // check, so that it gets closed and Error can read its message.
        Db.reset(raw);
        if (rc != SQLITE_OK) return false;
        sqlite3_extended_result_codes(raw, 1);
        // The settings writer commits beside us; a second is plenty to wait for its short writes.
        sqlite3_busy_timeout(raw, 1000);
        // AUTOINCREMENT keeps SQLite from giving the id of a deleted row to a new one.
        const std::string create = "CREATE TABLE IF NOT EXISTS " + Name +
                                   " (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL)";
        // WAL lets readers carry on while another connection writes; FULL syncs the log at each
        // commit, so a stored text survives a power cut.
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
            if (sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        if (sqlite3_exec(raw, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        Insert = Prepare("INSERT INTO " + Name + " (text) VALUES (?1)");
        Select = Prepare("SELECT id, text FROM " + Name + " ORDER BY id LIMIT ?1");
        Delete = Prepare("DELETE FROM " + Name + " WHERE id <= ?1");
        CountRows = Prepare("SELECT COUNT(*) FROM " + Name);
        return Insert && Select && Delete && CountRows;
    }

    const char* Error() const { return Db ? sqlite3_errmsg(Db.get()) : "no database"; }
};

Outbox::Outbox(const std::filesystem::path& file, std::string name) : _impl(std::make_unique<Impl>()) {
    // An unusable name such as "a-b" falls back to "outbox".
    _impl->Name = ValidName(name) ? std::move(name) : "outbox";
    _impl->File = file.string();
    // No path means a queue in memory by choice, so nothing is logged.
    if (file.empty()) return;
    if (!_impl->Open(file)) {
        Log::Error("Outbox {}: {} cannot be used ({}); queued texts are kept for this run only", _impl->Name,
                   file.string(), _impl->Error());
        _impl->Insert.reset();
        _impl->Select.reset();
        _impl->Delete.reset();
        _impl->CountRows.reset();
        _impl->Db.reset();
    }
}

Outbox::~Outbox() = default;

bool Outbox::Persistent() const {
    std::lock_guard lock(_impl->Mutex);
    return _impl->Db != nullptr;
}

bool Outbox::Add(std::string_view text) {
    std::lock_guard lock(_impl->Mutex);
    Impl& d = *_impl;
    // A row kept in memory must not be overtaken by later stored ones: once one is there,
    // the rest of the run queues behind it in memory.
    if (d.Db && d.Memory.empty()) {
        sqlite3_stmt* s = d.Insert.get();
        // An empty view may have a null pointer, which SQLite would bind as NULL and the NOT NULL
        // column would refuse; "" stores an empty text instead. SQLITE_TRANSIENT makes SQLite take
        // its own copy.
        int rc = sqlite3_bind_text(s, 1, text.data() ? text.data() : "", static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        // A statement must be reset before it can be bound again, whether or not the step worked.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_DONE) return true;
        Log::Error("Outbox {}: a text could not be stored in {} ({}); it is kept for this run only", d.Name,
                   d.File, d.Error());
    }
    const std::int64_t id = std::max(
        d.NextMemoryId, static_cast<std::int64_t>(d.Db ? sqlite3_last_insert_rowid(d.Db.get()) + 1 : 1));
    d.NextMemoryId = id + 1;
    d.Memory.push_back(Row{id, std::string(text)});
    // Without a database, memory is the expected place and counts as success; with one, false
    // tells the caller that the text will not outlive this run.
    return d.Db == nullptr;
}

// Stored rows come first, then those in memory. With max 3, two stored and two in memory, the
// result is both stored rows and the first from memory.
std::vector<Outbox::Row> Outbox::Peek(std::size_t max) const {
    std::lock_guard lock(_impl->Mutex);
    Impl& d = *_impl;
    std::vector<Row> rows;
    if (d.Db) {
        sqlite3_stmt* s = d.Select.get();
        sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(max));
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            // sqlite3_column_bytes follows sqlite3_column_text so that it gives the length of that
            // same UTF-8 text. The string copies it, because the pointer dies at the next step.
            rows.push_back(Row{sqlite3_column_int64(s, 0),
                               text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, 1)))
                                    : std::string()});
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    for (const Row& row : d.Memory) {
        if (rows.size() >= max) break;
        rows.push_back(row);
    }
    return rows;
}

// lastId itself is included: 5 removes rows 3, 4 and 5 and leaves 6. Deleting nothing is also a
// success, so a repeated call does no harm.
bool Outbox::RemoveThrough(std::int64_t lastId) {
    std::lock_guard lock(_impl->Mutex);
    Impl& d = *_impl;
    while (!d.Memory.empty() && d.Memory.front().Id <= lastId) d.Memory.pop_front();
    if (!d.Db) return true;
    sqlite3_stmt* s = d.Delete.get();
    sqlite3_bind_int64(s, 1, lastId);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        Log::Warning("Outbox {}: sent texts could not be removed from {} ({}); they may be sent again",
                     d.Name, d.File, d.Error());
        return false;
    }
    return true;
}

std::size_t Outbox::Count() const {
    std::lock_guard lock(_impl->Mutex);
    Impl& d = *_impl;
    // Add puts a text in either memory or the table, so the two counts can be summed.
    std::size_t n = d.Memory.size();
    if (d.Db) {
        sqlite3_stmt* s = d.CountRows.get();
        if (sqlite3_step(s) == SQLITE_ROW) n += static_cast<std::size_t>(sqlite3_column_int64(s, 0));
        // A single step stops at the row without finishing the statement; the reset ends its read
        // transaction, which would otherwise stay open.
        sqlite3_reset(s);
    }
    return n;
}

}  // namespace platform
