#pragma once
// Where the game keeps its files. The persistent data folder holds everything the player's progress
// needs (settings store, cached balance sheets, ghost recordings); the read-only data folder is the
// installed `assets/` tree.

#include <filesystem>

namespace platform {

class Folders {
public:
    // `$XDG_DATA_HOME/tunnelkin`, else `$HOME/.local/share/tunnelkin`, unless overridden. Created on
    // first use after each change, so callers can write into it straight away.
    static std::filesystem::path PersistentDataPath();
    // `--data-dir`. An empty path goes back to the default (which is then looked up afresh).
    static void SetPersistentDataPath(const std::filesystem::path& path);

    // In order: the override, `$TUNNELKIN_ASSETS`, an `assets` folder next to the executable or up to
    // three folders above it, the compiled-in `TK_ASSETS_DIR` (a string literal), `./assets`.
    static std::filesystem::path ReadOnlyDataPath();
    // An empty path goes back to the default.
    static void SetReadOnlyDataPath(const std::filesystem::path& path);
};

}  // namespace platform
