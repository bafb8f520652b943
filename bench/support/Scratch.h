#pragma once
// A folder of the benchmark's own under the build folder it was built in (beside the program),
// fresh for each run of the program: benchmarks write nowhere else, and two runs never share one.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace tk_bench {

inline std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

// <build>/bench/scratch/<name>-<pid>, emptied.
inline std::filesystem::path ScratchFolder(const std::string& name) {
    const std::filesystem::path dir =
        ProgramFolder() / "scratch" / (name + "-" + std::to_string(static_cast<long>(getpid())));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir;
}

// Removes its folder when the benchmark is done with it.
class ScratchScope {
public:
    explicit ScratchScope(const std::string& name) : _dir(ScratchFolder(name)) {}
    ~ScratchScope() {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;
    const std::filesystem::path& Path() const { return _dir; }

private:
    std::filesystem::path _dir;
};

}  // namespace tk_bench
