#pragma once
// The game's settings store: ints, floats and strings by key. The game has no save step: progress is
// stored the moment it changes. A write changes the in-memory view at once (reads see it) and is
// committed by a background writer a moment later, in the order written, so a store blocked by
// another program never holds up a frame. Closing the store, or a normal exit, waits for the writer;
// a process killed mid-run loses at most the writes of the last moment, never older ones.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

enum class SettingType { Int, Float, String };
// The C++ type of each SettingType, in its order, so that index() names the type.
using SettingValue = std::variant<int, float, std::string>;

class Settings {
public:
    struct Entry {
        std::string Key;
        SettingType Type = SettingType::Int;
        SettingValue Value;  // holds the alternative named by Type

        std::string ValueText() const;  // for the state dump and the debug panel
    };

    enum class OpenOutcome {
        Stored,      // values are read from and written to the file
        MemoryOnly,  // the file could not be used (the reason has been logged); nothing is saved
        FolderInUse  // another store (this process or another game) holds the folder; nothing changed
    };

    // Opens or creates the store and locks its folder for as long as it is open; a store already open
    // is closed first, unless the new folder is in use, which leaves everything as it was. A file that
    // is not a usable settings database is moved aside to "<name>.corrupt-<unix time>" (a free name,
    // never replacing an earlier backup) and a fresh one started.
    static OpenOutcome OpenStore(const std::filesystem::path& dbFile);
    // OpenStore() == Stored.
    static bool Open(const std::filesystem::path& dbFile);
    static void Close();
    static bool IsOpen();
    static bool Persistent();                    // open with a file behind it
    static std::filesystem::path File();         // the database in use; empty when memory only
    static std::filesystem::path DefaultFile();  // "settings.db" in the persistent data folder

    // A key holds one type: writing another type replaces it, and reading it as another type gives
    // the default.
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int def = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float def = 0.f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view def = "");
    struct KeyValue {
        std::string Key;
        SettingValue Value;
    };
    // Writes all of `values` in one transaction: the file never holds some of them without the others.
    static void SetMany(std::vector<KeyValue> values);
    // Everything this thread writes from Begin to the matching End reaches the file in one
    // transaction, so a process killed meanwhile leaves all of it or none (reads see each write at
    // once, as always). Transactions nest; the outermost End sends the lot. Begin returns false,
    // and the writes go out one by one, while another thread holds one open. Prefer
    // SettingsTransaction.
    static bool BeginTransaction();
    static void EndTransaction();
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static std::vector<Entry> All();  // sorted by key

    // Waits until every write made so far has reached the file or been reported unsaved (up to the
    // retry budget when the store is blocked). For the end of a run and for tests, never a frame.
    static void WaitForWrites();
    // Keys whose latest value (or deletion) did not reach the file: the store could not be opened or
    // a write kept failing. They hold their value for this run; each later write tries them again.
    // Waits for the writes in flight first, so the answer is final.
    static std::vector<std::string> UnsavedKeys();  // sorted

    // How long the writer retries a write blocked by another connection (with growing pauses) before
    // it is reported as failed.
    static void SetWriteRetryBudget(std::chrono::milliseconds budget);
    static std::chrono::milliseconds WriteRetryBudget();

private:
    // T is an alternative of SettingValue; `def` converts to it when the key holds no T.
    template <class T, class Default = T>
    static T Get(std::string_view key, Default def);
    template <class T>
    static void Set(std::string_view key, T value);
};

// One settings transaction for its lifetime (see Settings::BeginTransaction).
class SettingsTransaction {
public:
    SettingsTransaction() : _open(Settings::BeginTransaction()) {}
    ~SettingsTransaction() {
        if (_open) Settings::EndTransaction();
    }
    SettingsTransaction(const SettingsTransaction&) = delete;
    SettingsTransaction& operator=(const SettingsTransaction&) = delete;

private:
    bool _open;
};

// Keeps a store open for its lifetime.
class SettingsSession {
public:
    SettingsSession();  // Settings::DefaultFile()
    explicit SettingsSession(const std::filesystem::path& dbFile);
    ~SettingsSession();
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;

    bool Persistent() const { return _persistent; }
    bool FolderInUse() const { return !_owns; }  // another store had the folder; it was left open

private:
    bool _persistent = false;
    bool _owns = false;
};

}  // namespace platform
