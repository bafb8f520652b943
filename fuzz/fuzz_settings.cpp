// Settings loader: any bytes as settings.db open as a store (or are moved aside for a fresh one, or
// leave memory only); every entry read has the type it claims, and a write is read back at once.
#include "platform/core/Log.h"
#include "platform/store/Settings.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// One folder per fuzzing process; memory-backed when the machine has one, since each open syncs.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path p = base / ("tk-fuzz-settings-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Log::SetQuiet(true);
    const fs::path db = Folder() / "settings.db";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Folder(), ec)) fs::remove_all(e.path(), ec);
    {
        std::ofstream out(db, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto outcome = platform::Settings::OpenStore(db);
    if (outcome == platform::Settings::OpenOutcome::FolderInUse) std::abort();  // nothing else holds it
    for (const auto& entry : platform::Settings::All()) {
        if (static_cast<std::size_t>(entry.Type) != entry.Value.index()) std::abort();
        (void)entry.ValueText();
    }
    platform::Settings::SetInt("fuzz.written", 7);
    if (platform::Settings::GetInt("fuzz.written") != 7) std::abort();
    // A file may hold triggers that refuse writes, so what reached it is not checked; only that the
    // store neither crashes nor hangs on it, and opens again.
    (void)platform::Settings::UnsavedKeys();
    platform::Settings::Close();
    if (outcome == platform::Settings::OpenOutcome::Stored) {
        (void)platform::Settings::Open(db);
        (void)platform::Settings::All();
        platform::Settings::Close();
    }
    return 0;
}
