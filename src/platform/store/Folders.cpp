/*
 * Works out where the game's writable data and its installed assets live. Each getter resolves its
 * path on first use, from the override if one is set and otherwise from the environment and file
 * system, then answers from the cache. A setter stores the override and clears the cached path, so
 * the next getter call resolves it again. All of this state sits in one FolderState behind one
 * mutex.
 */
#include "platform/store/Folders.h"

#include "platform/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {
// An empty override means the default applies; an empty Persistent or ReadOnly means not resolved
// yet.
struct FolderState {
    std::mutex Mutex;
    fs::path PersistentOverride;
    fs::path ReadOnlyOverride;
    // Resolved lazily and cached; cleared by the setters so environment changes are picked up then.
    fs::path Persistent;
    fs::path ReadOnly;
    // Says that creation was tried, not that it worked.
    bool PersistentCreated = false;
};
FolderState& State() {
    // Built on first use, so static initialisers in other source files can already ask for
    // folders.
    static FolderState state;
    return state;
}

// A variable set to an empty string counts as unset.
const char* NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

fs::path HomeFolder() {
    if (const char* home = NonEmptyEnv("HOME")) return home;
    // Services and some sandboxes start us without HOME; the password database still knows it.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

fs::path DefaultPersistentPath() {
    // XDG says relative paths in these variables are invalid and must be ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "tunnelkin";
    if (fs::path home = HomeFolder(); !home.empty()) return home / ".local" / "share" / "tunnelkin";
    std::error_code ec;
    // If the working directory cannot be read, current_path gives an empty path and this becomes
    // the relative "tunnelkin-data".
    fs::path fallback = fs::current_path(ec) / "tunnelkin-data";
    Log::Warning("Folders: neither XDG_DATA_HOME nor HOME is set; keeping data in {}", fallback.string());
    return fallback;
}

// The error_code overload does not throw on file system errors: a path that cannot be examined is
// simply no directory.
bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

fs::path DefaultReadOnlyPath() {
    if (const char* env = NonEmptyEnv("TUNNELKIN_ASSETS")) {
        if (IsDirectory(env)) return fs::absolute(env);
        Log::Warning("Folders: TUNNELKIN_ASSETS={} is not a folder; looking next to the executable", env);
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        // Level 0 is the executable's own folder. For /opt/game/bin/run this tries assets in
        // /opt/game/bin, /opt/game, /opt and then /.
        for (int level = 0; level <= 3 && !dir.empty(); ++level) {
            if (IsDirectory(dir / "assets")) return dir / "assets";
            // The root is its own parent, so going on would only test it again.
            if (dir == dir.parent_path()) break;
            dir = dir.parent_path();
        }
    }
#ifdef TK_ASSETS_DIR
    if (IsDirectory(TK_ASSETS_DIR)) return fs::path(TK_ASSETS_DIR);
#endif
    fs::path fallback = fs::absolute("assets", ec);
    Log::Warning("Folders: no assets folder found (TUNNELKIN_ASSETS, next to {}); using {}", exe.string(),
                 fallback.string());
    return fallback;
}

fs::path Absolute(const fs::path& p) {
    // `--data-dir relative/path` must keep meaning the same folder if the working directory changes.
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    return ec ? p : abs;
}
}  // namespace

fs::path Folders::PersistentDataPath() {
    auto& s = State();
    // Held while the folder is created too, so no other caller gets the path before the attempt is
    // over.
    std::lock_guard lock(s.Mutex);
    if (s.Persistent.empty())
        s.Persistent = s.PersistentOverride.empty() ? DefaultPersistentPath() : s.PersistentOverride;
    if (!s.PersistentCreated) {
        // Tried once per path: a folder we cannot create would otherwise log on every call.
        s.PersistentCreated = true;
        std::error_code ec;
        fs::create_directories(s.Persistent, ec);
        if (ec)
            Log::Error("Folders: cannot create the persistent data folder {}: {}", s.Persistent.string(),
                       ec.message());
    }
    return s.Persistent;
}

void Folders::SetPersistentDataPath(const fs::path& path) {
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    s.PersistentOverride = path.empty() ? fs::path() : Absolute(path);
    s.Persistent.clear();
    // The new path has not been tried yet, so the next PersistentDataPath call must create it.
    s.PersistentCreated = false;
}

// Unlike the persistent folder, this one is never created here; the path may name a folder that
// does not exist.
fs::path Folders::ReadOnlyDataPath() {
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    if (s.ReadOnly.empty())
        s.ReadOnly = s.ReadOnlyOverride.empty() ? DefaultReadOnlyPath() : s.ReadOnlyOverride;
    return s.ReadOnly;
}

void Folders::SetReadOnlyDataPath(const fs::path& path) {
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    s.ReadOnlyOverride = path.empty() ? fs::path() : Absolute(path);
    s.ReadOnly.clear();
}

}  // namespace platform
